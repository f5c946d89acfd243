#pragma once

#include <QByteArray>
#include <QFile>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

class QTemporaryDir;

// What a stand-in host process printed and how it ended (normally, with status 0, or not).
struct HostRun
{
    QStringList lines;
    QString errors;
    bool endedNormally = false;
};

// Runs a host program to its end (a host that hangs for a minute stops the test program).
HostRun runHost(const QString &program, const QStringList &arguments,
                const QProcessEnvironment &environment);

// A process that ends with the library still loaded leaves the library's objects to the
// operating system by design: leaks count only where the host unloads it.
void turnOffLeakCheck(QProcessEnvironment &environment);

// Writes a file in dir, by default readable by its owner only, as the library wants a file that
// may hold a password; returns its path.
QString writePrivateFile(const QTemporaryDir &dir, const QString &name, const QByteArray &content,
                         QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner);

// A private copy of the library settings file at settingsPath with a [host] section of
// hostLines; returns the copy's path in dir.
QString writeHostSettings(const QTemporaryDir &dir, const QString &settingsPath,
                          const QByteArray &hostLines, const QString &name);

// A private copy of the library settings file at settingsPath that also says the host reads the
// exports' codes itself ([host] errors=codes), as every host without a user must: a failed call
// would otherwise wait for someone to close its error box. Returns the copy's path in dir.
QString writeCodesSettings(const QTemporaryDir &dir, const QString &settingsPath,
                           const QString &name = QStringLiteral("codes-settings.ini"));
