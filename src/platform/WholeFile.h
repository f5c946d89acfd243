#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <functional>
#include <memory>

class QFileDevice;

namespace platform {

// A file written whole or not at all. The bytes go into a temporary file beside the target, which
// takes the target's place only when commit() finds that every write succeeded; after a failure,
// or when the object goes away without commit(), the target is as it was before and the
// temporary file is gone. A target that is a device rather than a file (a terminal, a pipe,
// /dev/full) holds nothing that could be replaced: it is written directly, every write checked
// all the same.
//
// Writers that do not look at the results of their writes (QPdfWriter, QImageWriter) may write
// into it: the first failure is remembered and commit() reports it. Failures are thrown as
// platform::InOutError naming the file and the cause ("No space left on device").
//
//     platform::WholeFile file(path); // throws when the temporary file cannot be created
//     write(file);                    // anything that writes to a QIODevice
//     file.commit();                  // throws when any write failed or the file cannot be put
//                                     // in place
class WholeFile : public QIODevice
{
public:
    explicit WholeFile(QString path);
    ~WholeFile() override;
    WholeFile(const WholeFile &) = delete;
    WholeFile &operator=(const WholeFile &) = delete;

    const QString &path() const { return m_path; }

    // True once a write has failed: the file will not be put in place.
    bool hasFailed() const { return !m_failure.isEmpty(); }

    // Writes out what is still gathered and waits until the disk has it; throws
    // platform::InOutError when any write failed, and the file is then dropped. Files that belong
    // together are each finished before the first is committed: a full disk then leaves every
    // target as it was, since putting a finished file in place takes no more room.
    void finish();

    // Puts the file in place (finishing it first); throws platform::InOutError when any write
    // failed or the file cannot take the target's place; the target then stays as it was. The
    // device is closed afterwards either way.
    void commit();

    // Drops what was written; the target stays as it was.
    void discard();

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 length) override;

private:
    void writeThrough(const char *data, qint64 length);
    void flushBuffer();
    void checkDeviceWritesReachedTheDisk();
    [[noreturn]] void fail(const QString &cause);

    QString m_path;
    std::unique_ptr<QFileDevice> m_file;
    QByteArray m_buffer;
    QString m_failure;
};

// Writes path whole or not at all: write gets the open device, and the file is put in place when
// write returns and every write succeeded. Anything write throws leaves the target untouched.
void writeWholeFile(const QString &path, const std::function<void(QIODevice &device)> &write);

// The same for a writer that only takes a file name (a library that opens the file itself):
// write makes its file at the path it is given, in a private temporary folder; that file then
// goes to path through writeWholeFile, and the temporary folder is removed in every case.
void writeWholeFileByName(const QString &path,
                          const std::function<void(const QString &scratchPath)> &write);

} // namespace platform
