#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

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
