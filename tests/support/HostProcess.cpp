#include "HostProcess.h"

#include <QProcess>
#include <QTemporaryDir>

HostRun runHost(const QString &program, const QStringList &arguments,
                const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForFinished(60000))
        qFatal("host %s did not finish", qPrintable(program));
    const bool endedNormally =
        process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return {QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts),
            QString::fromUtf8(process.readAllStandardError()), endedNormally};
}

void turnOffLeakCheck(QProcessEnvironment &environment)
{
    const QString options = environment.value(QStringLiteral("ASAN_OPTIONS"));
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       options + (options.isEmpty() ? "" : ":") + QStringLiteral("detect_leaks=0"));
}

QString writePrivateFile(const QTemporaryDir &dir, const QString &name, const QByteArray &content,
                         QFile::Permissions permissions)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    file.write(content);
    file.setPermissions(permissions);
    return path;
}

QString writeHostSettings(const QTemporaryDir &dir, const QString &settingsPath,
                          const QByteArray &hostLines, const QString &name)
{
    QFile settings(settingsPath);
    if (!settings.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(settingsPath));
    return writePrivateFile(dir, name, settings.readAll() + "\n[host]\n" + hostLines + "\n");
}

QString writeCodesSettings(const QTemporaryDir &dir, const QString &settingsPath,
                           const QString &name)
{
    return writeHostSettings(dir, settingsPath, "errors=codes", name);
}
