#include "platform/Platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdlib>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

extern "C" int __cxa_atexit(void (*handler)(void *), void *argument, void *module);
#endif

namespace platform {

#ifndef _WIN32
namespace {

// Locked by the C library when the process ends, and freed after that; see
// reserveProcessExitMarker() and watchProcessExit().
pthread_mutex_t *exitMarker = nullptr;
bool exitMarkerWatched = false;

// Bytes 0x80 to 0x9F of Windows-1252; the five bytes the code page leaves undefined map to the
// control characters of the same number, as Windows does. Every other byte is its own Latin-1
// character.
constexpr char16_t windows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char encodeWindows1252(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    for (int i = 0; i < 32; ++i)
        if (windows1252High[i] == c)
            return char(0x80 + i);
    return '?';
}

} // namespace
#endif

QString executablePath()
{
#ifdef _WIN32
    wchar_t buffer[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameW(nullptr, buffer, DWORD(std::size(buffer)));
    return QString::fromWCharArray(buffer, int(length));
#else
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
#endif
}

QString libraryPath()
{
#ifdef _WIN32
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                           GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&libraryPath), &module);
    wchar_t buffer[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameW(module, buffer, DWORD(std::size(buffer)));
    return QString::fromWCharArray(buffer, int(length));
#else
    Dl_info info{};
    if (dladdr(reinterpret_cast<void *>(&libraryPath), &info) == 0 || !info.dli_fname)
        return executablePath();
    return QFileInfo(QFile::decodeName(info.dli_fname)).absoluteFilePath();
#endif
}

QString fromAnsi(const char *text)
{
    return text ? fromAnsi(QByteArray(text)) : QString();
}

QString fromAnsi(const QByteArray &bytes)
{
#ifdef _WIN32
    if (bytes.isEmpty())
        return QString();
    const int size = MultiByteToWideChar(1252, 0, bytes.constData(), int(bytes.size()), nullptr, 0);
    std::wstring wide(size_t(size), L'\0');
    MultiByteToWideChar(1252, 0, bytes.constData(), int(bytes.size()), wide.data(), size);
    return QString::fromStdWString(wide);
#else
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes.at(i));
        text[i] = QChar(byte >= 0x80 && byte < 0xA0 ? windows1252High[byte - 0x80] : byte);
    }
    return text;
#endif
}

QByteArray toAnsi(const QString &text)
{
#ifdef _WIN32
    if (text.isEmpty())
        return QByteArray();
    // No best-fit: a character the code page cannot hold becomes "?", never a look-alike. A
    // character beyond 16 bits would become one "?" per half of its surrogate pair, so it is
    // made a single "?" first.
    std::wstring wide;
    wide.reserve(size_t(text.size()));
    for (const char32_t c : text.toUcs4())
        wide.push_back(c > 0xFFFF ? L'?' : wchar_t(c));
    const int size = WideCharToMultiByte(1252, WC_NO_BEST_FIT_CHARS, wide.data(), int(wide.size()),
                                         nullptr, 0, nullptr, nullptr);
    QByteArray bytes(size, '\0');
    WideCharToMultiByte(1252, WC_NO_BEST_FIT_CHARS, wide.data(), int(wide.size()), bytes.data(),
                        size, nullptr, nullptr);
    return bytes;
#else
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const char32_t c : text.toUcs4())
        bytes.append(encodeWindows1252(c));
    return bytes;
#endif
}

QString resolvedFilePath(const QString &path)
{
    // As many links as the system itself follows before it gives up on a loop.
    constexpr int linksFollowed = 40;
    QString resolved = QFileInfo(path).absoluteFilePath();
    for (int link = 0; link < linksFollowed; ++link) {
        const QFileInfo file(resolved);
        if (file.exists()) {
            resolved = file.canonicalFilePath();
            break;
        }
        if (!file.isSymbolicLink()) {
            const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
            if (!folder.isEmpty())
                resolved = QDir(folder).filePath(file.fileName());
            break;
        }
        // A link to a file not written yet: writing through it makes its target.
        resolved = file.symLinkTarget();
    }
    resolved = QDir::cleanPath(resolved);
#ifdef _WIN32
    return resolved.toCaseFolded();
#else
    return resolved;
#endif
}

bool isPrivateFile(const QString &path)
{
#ifdef _WIN32
    Q_UNUSED(path);
    return true;
#else
    struct stat info
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    return (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
#endif
}

#ifdef _WIN32
namespace {
bool processTerminating = false;
}

void reserveProcessExitMarker() {}
void watchProcessExit() {}

void noteProcessTermination()
{
    processTerminating = true;
}

bool processIsExiting()
{
    return processTerminating;
}
#else
void reserveProcessExitMarker()
{
    if (exitMarker)
        return;
    // A handler registered for no module runs only when the process ends, never when the library
    // is unloaded; but the library file may be gone by then, so neither the handlers nor their
    // data may live in it. The marker is a mutex from the C library's heap, which the C library's
    // own free gives back at process exit: registered now, that runs after every clean-up
    // registered later, including the lock of watchProcessExit().
    exitMarker = static_cast<pthread_mutex_t *>(std::malloc(sizeof(pthread_mutex_t)));
    if (!exitMarker)
        return;
    pthread_mutex_init(exitMarker, nullptr);
    __cxa_atexit(&std::free, exitMarker, nullptr);
}

void watchProcessExit()
{
    if (!exitMarker || exitMarkerWatched)
        return;
    exitMarkerWatched = true;
    // The handler is the C library's own mutex lock, so it needs nothing of this library either.
    const auto lock = reinterpret_cast<void (*)()>(&pthread_mutex_lock);
    __cxa_atexit(reinterpret_cast<void (*)(void *)>(lock), exitMarker, nullptr);
}

bool processIsExiting()
{
    if (!exitMarker)
        return false;
    if (pthread_mutex_trylock(exitMarker) != 0)
        return true;
    pthread_mutex_unlock(exitMarker);
    return false;
}
#endif

} // namespace platform
