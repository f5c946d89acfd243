#pragma once

#include <QByteArray>
#include <QString>

// The few operating-system calls the library needs, each with a Windows and a POSIX twin.
namespace platform {

// Full path of the running program's executable (the host process, not this library).
QString executablePath();

// Full path of the module file that holds this code (the shared library when loaded by a host).
QString libraryPath();

// Windows-1252 (the ANSI code page of Brazilian Windows) to text and back. A character that the
// code page cannot hold becomes "?".
QString fromAnsi(const char *text);
QString fromAnsi(const QByteArray &bytes);
QByteArray toAnsi(const QString &text);

// True when no user but the owner can read the file (POSIX: no group or other bits; Windows: the
// file's access list is left to the folder it lives in, so this answers true).
bool isPrivateFile(const QString &path);

// The file that path names, as the system finds it: symbolic links followed, the file's own
// too when it does not exist yet (a link to a file still to be written), and a file not there
// yet named in its folder's resolved path; on Windows with the letter case folded, since its
// file systems ignore it (POSIX names keep theirs). Two paths with the same answer are one file.
QString resolvedFilePath(const QString &path);

// Call both once when the library file is loaded: reserveProcessExitMarker() before the objects
// whose clean-up asks processIsExiting() are created, watchProcessExit() after them. Afterwards
// processIsExiting() tells a process that is ending (exit() or a return from main) apart from a
// host that unloads the library: only in the second case may the library still take its
// windows, its connection and its application object apart, since at process exit Qt's own
// globals can be gone before the library's. The few bytes of the marker are given back at
// process exit, after those clean-ups, whether the library was unloaded before or not.
void reserveProcessExitMarker();
void watchProcessExit();
bool processIsExiting();
#ifdef _WIN32
// Windows tells a DLL at detach whether the process is terminating; DllMain reports it here.
void noteProcessTermination();
#endif

} // namespace platform
