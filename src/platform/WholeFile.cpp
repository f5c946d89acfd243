#include "platform/WholeFile.h"

#include "platform/Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

#include <cerrno>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace platform {

namespace {

// Writers such as the PDF engine write a few bytes at a time; they are gathered into blocks of
// this size before they reach the file.
constexpr qsizetype blockSize = 64 * 1024;

// A target that exists and is neither a regular file nor a folder: a character device, a pipe, a
// socket. Renaming a temporary file over it would replace the device with a plain file.
bool isDevice(const QString &path)
{
    const QFileInfo target(path);
    return target.exists() && !target.isFile() && !target.isDir();
}

QString causeOf(const QFileDevice &file)
{
    const QString cause = file.errorString();
    // A write that stops short without a word from the operating system.
    if (cause.isEmpty() || cause == QLatin1String("Unknown error"))
        return QStringLiteral("a gravação foi interrompida");
    return cause;
}

QString failureText(const QString &path, const QString &cause)
{
    return QStringLiteral("Não foi possível gravar o arquivo %1: %2")
        .arg(QDir::toNativeSeparators(path), cause);
}

} // namespace

WholeFile::WholeFile(QString path) : m_path(std::move(path))
{
    if (isDevice(m_path))
        m_file = std::make_unique<QFile>(m_path);
    else
        m_file = std::make_unique<QSaveFile>(m_path);
    // Unbuffered: every write reaches the operating system here, where its result is checked.
    // (QSaveFile's own buffer would hide a failure of its last flush.)
    if (!m_file->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw InOutError(failureText(m_path, causeOf(*m_file)));
    QIODevice::open(QIODevice::WriteOnly);
}

WholeFile::~WholeFile()
{
    discard();
}

qint64 WholeFile::readData(char *, qint64)
{
    return -1;
}

qint64 WholeFile::writeData(const char *data, qint64 length)
{
    if (!m_failure.isEmpty())
        return -1;
    if (m_buffer.size() + length > blockSize) {
        flushBuffer();
        if (length > blockSize) {
            writeThrough(data, length);
            return m_failure.isEmpty() ? length : -1;
        }
    }
    m_buffer.append(data, length);
    return m_failure.isEmpty() ? length : -1;
}

// Writes everything or remembers why not: a write that stops short (the disk filled up in the
// middle of it) is tried again for the rest, which then fails with the operating system's cause.
void WholeFile::writeThrough(const char *data, qint64 length)
{
    while (length > 0 && m_failure.isEmpty()) {
        const qint64 written = m_file->write(data, length);
        if (written <= 0) {
            m_failure = causeOf(*m_file);
            return;
        }
        data += written;
        length -= written;
    }
}

void WholeFile::flushBuffer()
{
    if (!m_buffer.isEmpty())
        writeThrough(m_buffer.constData(), m_buffer.size());
    m_buffer.clear();
}

// Some file systems (network shares above all) report a failed write only when the data is
// forced out to the disk.
void WholeFile::checkDeviceWritesReachedTheDisk()
{
    if (!m_failure.isEmpty())
        return;
#ifdef _WIN32
    // The C runtime's _commit is FlushFileBuffers on the file's handle.
    if (::_commit(m_file->handle()) == 0)
        return;
    const int error = errno;
    // A console or the NUL device has no buffers to flush.
    if (error != EBADF && error != EINVAL)
        m_failure = qt_error_string(error);
#else
    if (::fsync(m_file->handle()) == 0)
        return;
    const int error = errno;
    // Terminals, pipes and the like cannot be synchronised; there is nothing to wait for.
    if (error != EINVAL && error != EROFS && error != ENOTSUP)
        m_failure = qt_error_string(error);
#endif
}

void WholeFile::finish()
{
    if (!m_file)
        fail(QStringLiteral("o arquivo já foi fechado"));
    flushBuffer();
    checkDeviceWritesReachedTheDisk();
    if (!m_failure.isEmpty())
        fail(m_failure);
}

void WholeFile::commit()
{
    finish();
    if (auto *saveFile = qobject_cast<QSaveFile *>(m_file.get())) {
        if (!saveFile->commit())
            fail(causeOf(*saveFile));
    } else {
        m_file->close();
        if (m_file->error() != QFileDevice::NoError)
            fail(causeOf(*m_file));
    }
    m_file.reset();
    QIODevice::close();
}

void WholeFile::discard()
{
    if (auto *saveFile = qobject_cast<QSaveFile *>(m_file.get()))
        saveFile->cancelWriting();
    // The save file removes its temporary file when it goes without a commit.
    m_file.reset();
    m_buffer.clear();
    if (isOpen())
        QIODevice::close();
}

void WholeFile::fail(const QString &cause)
{
    discard();
    throw InOutError(failureText(m_path, cause));
}

void writeWholeFile(const QString &path, const std::function<void(QIODevice &device)> &write)
{
    WholeFile file(path);
    write(file);
    file.commit();
}

void writeWholeFileByName(const QString &path,
                          const std::function<void(const QString &scratchPath)> &write)
{
    const QTemporaryDir scratch;
    if (!scratch.isValid())
        throw InOutError(
            QStringLiteral("Não foi possível criar uma pasta temporária para gravar o arquivo "
                           "%1: %2")
                .arg(QDir::toNativeSeparators(path), scratch.errorString()));
    const QString scratchPath = scratch.filePath(QFileInfo(path).fileName());
    write(scratchPath);
    QFile made(scratchPath);
    if (!made.open(QIODevice::ReadOnly))
        throw InOutError(failureText(path, made.errorString()));
    writeWholeFile(path, [&](QIODevice &device) {
        while (!made.atEnd()) {
            const QByteArray block = made.read(blockSize);
            if (block.isEmpty())
                break;
            if (device.write(block) != block.size())
                return;
        }
        if (made.error() != QFileDevice::NoError)
            throw InOutError(failureText(path, made.errorString()));
    });
}

} // namespace platform
