#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <optional>

// A small file system of the test's own (a tmpfs) on which the disk can be filled up, to see
// what a writer does on a full disk. Mounting needs root (as in CI): where it cannot mount,
// isMounted() is false and the test skips that case. Unmounted again when the object goes.
//
//     SmallDisk disk;
//     if (!disk.isMounted())
//         QSKIP("no tmpfs of our own (needs root)");
//     writeEarlierFile(disk.filePath("x.pdf"));
//     disk.fill();                        // the next write that needs room fails
class SmallDisk
{
public:
    explicit SmallDisk(qint64 bytes = 256 * 1024);
    ~SmallDisk();
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool isMounted() const { return m_mounted; }
    QString filePath(const QString &name) const;

    // Takes all the room left with a filler file.
    void fill();
    // The names of the files on the disk, hidden ones included and the filler left out.
    QStringList files() const;

private:
    QTemporaryDir m_mountPoint;
    bool m_mounted = false;
};

// Where a write finds no room, as a full-disk case of a test has it: /dev/full, or a file on a
// SmallDisk that already holds an earlier version and is then filled up. Where the case cannot
// run here, skipReason() says why (the test skips it).
//
//     FullTarget target(fullDevice, "dia.pdf", [](const QString &path) { writeGoodPdf(path); });
//     if (!target.skipReason().isEmpty())
//         QSKIP(qPrintable(target.skipReason()));
//     ... write to target.path() and check the error ...
//     QVERIFY(target.earlierStateKept());
class FullTarget
{
public:
    FullTarget(bool fullDevice, const QString &fileName,
               const std::function<void(const QString &path)> &writeEarlier);
    // An earlier file of these bytes.
    FullTarget(bool fullDevice, const QString &fileName, const QByteArray &earlier);

    QString skipReason() const { return m_skipReason; }
    const QString &path() const { return m_path; }

    // On the small disk: the earlier file holds its earlier bytes and nothing lies beside it. On
    // /dev/full: no plain file has taken the device's place.
    bool earlierStateKept() const;

private:
    std::optional<SmallDisk> m_disk;
    QString m_path = QStringLiteral("/dev/full");
    QByteArray m_earlier;
    QString m_skipReason;
};
