#include "SmallDisk.h"

#include "platform/Errors.h"
#include "platform/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

using platform::InOutError;

namespace {

// Windows keeps a file's access in its access list; of that, Qt shows only whether the file is
// read-only.
#ifdef Q_OS_WIN
constexpr bool permissionsShownInFull = false;
#else
constexpr bool permissionsShownInFull = true;
#endif

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void put(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// As the PDF engine writes: many small pieces, without looking at the results.
const QByteArray piece(100, 'p');
constexpr int pieces = 5000;

void writePieces(QIODevice &device)
{
    for (int i = 0; i < pieces; ++i)
        device.write(piece);
}

void writePiecesToFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw platform::Error(QStringLiteral("no scratch file"));
    writePieces(file);
}

// How the two entry points write path with the pieces.
void writeWhole(const QString &path, bool byName)
{
    if (byName)
        platform::writeWholeFileByName(path, writePiecesToFile);
    else
        platform::writeWholeFile(path, writePieces);
}

QString thrownText(const std::function<void()> &action)
{
    try {
        action();
    } catch (const InOutError &error) {
        return error.text();
    }
    return {};
}

} // namespace

class WholeFileTest : public QObject
{
    Q_OBJECT

private slots:
    void writesTheWholeFile_data()
    {
        QTest::addColumn<bool>("byName");
        QTest::addColumn<bool>("earlierFile");
        QTest::newRow("device, new file") << false << false;
        QTest::newRow("device, over an earlier file") << false << true;
        QTest::newRow("by name, new file") << true << false;
        QTest::newRow("by name, over an earlier file") << true << true;
    }

    // The target holds everything written, nothing else is left in its folder, and a file that
    // was there keeps its permissions.
    void writesTheWholeFile()
    {
        QFETCH(bool, byName);
        QFETCH(bool, earlierFile);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("relatorio.pdf"));
        const QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner |
                                               QFile::ReadUser | QFile::WriteUser |
                                               QFile::ReadGroup;
        QFile::Permissions earlier;
        if (earlierFile) {
            put(path, "antigo");
            QVERIFY(QFile::setPermissions(path, permissions));
            earlier = QFile::permissions(path);
            if (permissionsShownInFull)
                QCOMPARE(earlier, permissions);
        }
        writeWhole(path, byName);
        QCOMPARE(contents(path), piece.repeated(pieces));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("relatorio.pdf")});
        if (earlierFile)
            QCOMPARE(QFile::permissions(path), earlier);
    }

    void fullDiskKeepsTheEarlierFile_data()
    {
        QTest::addColumn<bool>("byName");
        QTest::newRow("device") << false;
        QTest::newRow("by name") << true;
    }

    // Out of room half way: the error names the file and the cause, the earlier file is whole
    // and no temporary file stays behind.
    void fullDiskKeepsTheEarlierFile()
    {
        QFETCH(bool, byName);
        SmallDisk disk;
        if (!disk.isMounted())
            QSKIP("cannot mount a small file system of our own (needs root)");
        const QString path = disk.filePath(QStringLiteral("relatorio.pdf"));
        put(path, "%PDF-1.4 antigo");
        disk.fill();
        const QString error = thrownText([&] { writeWhole(path, byName); });
        QVERIFY2(error.contains(QDir::toNativeSeparators(path)), qPrintable(error));
        QVERIFY2(error.contains(qt_error_string(ENOSPC)), qPrintable(error));
        QCOMPARE(contents(path), QByteArray("%PDF-1.4 antigo"));
        QCOMPARE(disk.files(), QStringList{QStringLiteral("relatorio.pdf")});
    }

    void fullDeviceIsAnError_data() { fullDiskKeepsTheEarlierFile_data(); }

    // A device is written directly (there is nothing to replace), and stays the device it was.
    void fullDeviceIsAnError()
    {
        QFETCH(bool, byName);
        const QString device = QStringLiteral("/dev/full");
        if (!QFile::exists(device))
            QSKIP("no /dev/full here");
        const QString error = thrownText([&] { writeWhole(device, byName); });
        QVERIFY2(error.contains(device), qPrintable(error));
        QVERIFY2(error.contains(qt_error_string(ENOSPC)), qPrintable(error));
        QVERIFY(QFileInfo::exists(device));
        QVERIFY(!QFileInfo(device).isFile());
    }

    // A writer that gives up (an exception) leaves the earlier file as it was and nothing else.
    void writerThatFailsLeavesTheTargetAlone()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("dia.csv"));
        put(path, "antigo");
        QVERIFY_THROWS_EXCEPTION(platform::Error,
                                 platform::writeWholeFile(path, [](QIODevice &device) {
                                     writePieces(device);
                                     throw platform::Error(QStringLiteral("parou"));
                                 }));
        QCOMPARE(contents(path), QByteArray("antigo"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("dia.csv")});
    }

    void missingFolderNamesTheFile()
    {
        const QString path = QStringLiteral("/nonexistent/folder/dia.csv");
        const QString error = thrownText([&] { platform::writeWholeFile(path, writePieces); });
        QVERIFY2(error.startsWith(QStringLiteral("Não foi possível gravar o arquivo %1: ")
                                      .arg(QDir::toNativeSeparators(path))),
                 qPrintable(error));
    }
};

QTEST_GUILESS_MAIN(WholeFileTest)
#include "WholeFileTest.moc"
