#pragma once

// What the tests that compare the report's files share: the connection file report-host reads,
// and the files the writers made, read back as they are on the disk.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QtGlobal>

// The connection text in a file of folder for report-host's --connection; one file per text.
inline QString writeConnectionFile(const QString &folder, const QString &text)
{
    const QString path =
        QDir(folder).filePath(QStringLiteral("connection-%1.txt").arg(qHash(text)));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) != text.toUtf8().size())
        qFatal("cannot write the connection text to %s", qPrintable(path));
    return path;
}

// A file's bytes; empty when it cannot be read.
inline QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One member of a workbook's zip archive, as unzip prints it; empty when it is not there.
inline QByteArray archiveMember(const QString &archive, const QString &member)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), archive, member});
    if (!unzip.waitForFinished(30000) || unzip.exitCode() != 0)
        return {};
    return unzip.readAllStandardOutput();
}
