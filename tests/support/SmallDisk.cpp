#include "SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_LINUX
#include <sys/mount.h>
#endif

namespace {

const QString fillerName = QStringLiteral(".filler");

} // namespace

SmallDisk::SmallDisk(qint64 bytes)
{
#ifdef Q_OS_LINUX
    if (!m_mountPoint.isValid())
        return;
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0700";
    m_mounted = ::mount("tmpfs", QFile::encodeName(m_mountPoint.path()).constData(), "tmpfs", 0,
                        options.constData()) == 0;
#else
    Q_UNUSED(bytes);
#endif
}

SmallDisk::~SmallDisk()
{
#ifdef Q_OS_LINUX
    if (m_mounted)
        ::umount2(QFile::encodeName(m_mountPoint.path()).constData(), MNT_DETACH);
#endif
}

QString SmallDisk::filePath(const QString &name) const
{
    return m_mountPoint.filePath(name);
}

void SmallDisk::fill()
{
    QFile filler(filePath(fillerName));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return;
    const QByteArray block(4096, 'x');
    while (filler.write(block) > 0) {
    }
    // A last block that fitted only in part leaves less than a block: fill that too.
    while (filler.write("x", 1) > 0) {
    }
}

QStringList SmallDisk::files() const
{
    QStringList names =
        QDir(m_mountPoint.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDir::Name);
    names.removeAll(fillerName);
    return names;
}

FullTarget::FullTarget(bool fullDevice, const QString &fileName,
                       const std::function<void(const QString &path)> &writeEarlier)
{
    if (fullDevice) {
        if (!QFile::exists(m_path))
            m_skipReason = QStringLiteral("no /dev/full here");
        return;
    }
    m_disk.emplace();
    if (!m_disk->isMounted()) {
        m_skipReason = QStringLiteral("cannot mount a small file system of our own (needs root)");
        return;
    }
    m_path = m_disk->filePath(fileName);
    writeEarlier(m_path);
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read the earlier file %s", qPrintable(m_path));
    m_earlier = file.readAll();
    m_disk->fill();
}

FullTarget::FullTarget(bool fullDevice, const QString &fileName, const QByteArray &earlier)
    : FullTarget(fullDevice, fileName, [&earlier](const QString &path) {
          QFile file(path);
          if (!file.open(QIODevice::WriteOnly) || file.write(earlier) != earlier.size())
              qFatal("cannot write the earlier file %s", qPrintable(path));
      })
{}

bool FullTarget::earlierStateKept() const
{
    if (!m_disk)
        return !QFileInfo(m_path).isFile();
    QFile file(m_path);
    return file.open(QIODevice::ReadOnly) && file.readAll() == m_earlier &&
           m_disk->files() == QStringList{QFileInfo(m_path).fileName()};
}
