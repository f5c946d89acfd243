#include "SmallDisk.h"

#include "database/NotificationLog.h"
#include "database/U_Global_Library.h"
#include "platform/Errors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <cerrno>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/resource.h>
#endif

using database::NotificationLog;

namespace {

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QDateTime at(int year, int month, int day, int hour, int minute, int second)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second));
}

// Every writer of these tests, the second programs included, reads this instant from the clock.
QDateTime testInstant()
{
    return at(2025, 11, 24, 18, 10, 23);
}

// Started with this option, the test program is a second writer of the log instead:
// <option> <folder> <tag> <count> writes count messages of the tag and prints "pronto" before the
// first, then "ok" or "erro <text>" for each.
constexpr char SecondWriterOption[] = "--second-log-writer";

// Long messages, so that a line cut by another writer's line could not pass for a whole one.
QString messageOf(const QString &tag, int number)
{
    return QStringLiteral("%1 %2 ").arg(tag).arg(number) + QString(2000, tag.at(0));
}

int runSecondWriter(const QStringList &arguments)
{
    NotificationLog::setClock(testInstant);
    const NotificationLog log(arguments.at(2));
    const QString tag = arguments.at(3);
    const int count = arguments.at(4).toInt();
    QTextStream out(stdout);
    out << "pronto" << Qt::endl;
    for (int i = 0; i < count; ++i) {
        try {
            log.save(messageOf(tag, i), QString());
            out << "ok" << Qt::endl;
        } catch (const platform::Error &error) {
            out << "erro " << error.text() << Qt::endl;
        }
    }
    return 0;
}

// What one writer achieved: the numbers of the messages it wrote, and the errors of the attempts
// that failed.
struct WriterReport
{
    QList<int> written;
    QStringList errors;

    void add(int number, const QString &error)
    {
        if (error.isEmpty())
            written.append(number);
        else
            errors.append(error);
    }
};

// This test program started again as a second writer of the log.
class SecondWriterProgram
{
public:
    SecondWriterProgram(const QString &folder, const QString &tag, int count)
    {
        m_process.start(
            QCoreApplication::applicationFilePath(),
            {QString::fromLatin1(SecondWriterOption), folder, tag, QString::number(count)});
    }

    // Waits until the program is about to write its first message.
    bool waitUntilReady()
    {
        while (!m_process.canReadLine())
            if (!m_process.waitForReadyRead(60000))
                return false;
        return m_process.readLine().trimmed() == "pronto";
    }

    WriterReport finish()
    {
        WriterReport report;
        if (!m_process.waitForFinished(60000) || m_process.exitCode() != 0)
            return report;
        int number = 0;
        for (QByteArray line : m_process.readAllStandardOutput().split('\n')) {
            // Windows' text-mode standard output ends each line with CR LF.
            if (line.endsWith('\r'))
                line.chop(1);
            if (line == "ok")
                report.add(number++, {});
            else if (line.startsWith("erro "))
                report.add(number++, QString::fromUtf8(line.mid(5)));
        }
        return report;
    }

private:
    QProcess m_process;
};

// The messages each tag wrote, in the order of their lines; empty when any line is not exactly a
// whole line of one message.
QMap<QString, QList<int>> wholeLinesOf(const QByteArray &file, const QStringList &tags)
{
    QMap<QString, QList<int>> written;
    const QByteArray stamp = "24/11/2025 18:10:23 - ";
    QList<QByteArray> lines = file.split('\n');
    if (lines.takeLast() != QByteArray())
        return {};
    for (const QByteArray &line : lines) {
        const QList<QByteArray> words = line.mid(stamp.size()).split(' ');
        const QString tag = QString::fromLatin1(words.value(0));
        const int number = words.value(1).toInt();
        if (!tags.contains(tag) || line != stamp + messageOf(tag, number).toLatin1() + "\r")
            return {};
        written[tag].append(number);
    }
    return written;
}

#ifdef Q_OS_LINUX
// How many of this process's descriptors are open on the file.
int openDescriptors(const QString &path)
{
    const QString target = QFileInfo(path).canonicalFilePath();
    int count = 0;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString &fd : fds.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
        if (QFileInfo(fds.filePath(fd)).symLinkTarget() == target)
            ++count;
    return count;
}

// Lets no file of the process grow past its current size, as a full disk would, until the
// object goes.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t size)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_savedHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        limit.rlim_cur = size;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_savedHandler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_saved{};
    void (*m_savedHandler)(int) = nullptr;
};
#endif

} // namespace

class NotificationLogTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_now = testInstant();
        NotificationLog::setClock([this] { return m_now; });
    }
    void cleanup()
    {
        NotificationLog::setClock({});
        NotificationLog::setWhileHeld({});
        m_dir.reset();
    }

    void firstCallCreatesSecondAppends()
    {
        // The folder and any missing folder above it are created on the first call.
        const NotificationLog log(m_dir->filePath(QStringLiteral("programa/LogPDV")));
        log.save(QStringLiteral("primeira"), QString());
        const QString file = log.folder() + QStringLiteral("/Notificacoes_251124.txt");
        QCOMPARE(contents(file), QByteArray("24/11/2025 18:10:23 - primeira\r\n"));

        m_now = at(2025, 11, 24, 18, 11, 2);
        log.save(QStringLiteral("segunda"), QString());
        QCOMPARE(contents(file), QByteArray("24/11/2025 18:10:23 - primeira\r\n"
                                            "24/11/2025 18:11:02 - segunda\r\n"));
    }

    void midnightStartsANewFile()
    {
        const NotificationLog log(m_dir->filePath(QStringLiteral("LogPDV")));
        m_now = at(2025, 12, 31, 23, 59, 59);
        log.save(QStringLiteral("antes"), QStringLiteral("Balanca"));
        m_now = at(2026, 1, 1, 0, 0, 0);
        log.save(QStringLiteral("depois"), QStringLiteral("Balanca"));

        QCOMPARE(contents(log.folder() + QStringLiteral("/Balanca251231.txt")),
                 QByteArray("31/12/2025 23:59:59 - antes\r\n"));
        QCOMPARE(contents(log.folder() + QStringLiteral("/Balanca260101.txt")),
                 QByteArray("01/01/2026 00:00:00 - depois\r\n"));
    }

    void kindsOfLine_data()
    {
        QTest::addColumn<QString>("msg");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("INICIO alone") << "INICIO" << QByteArray("INICIO\r\n");
        QTest::newRow("INICIO after other words")
            << "Carga do lote INICIO" << QByteArray("Carga do lote INICIO\r\n");
        QTest::newRow("INICIO and FIM opens") << "INICIO FIM" << QByteArray("INICIO FIM\r\n");
        QTest::newRow("FIM alone") << "FIM" << QByteArray("FIM\r\n\r\n");
        QTest::newRow("FIM inside a word")
            << "SERAFIM enviou" << QByteArray("SERAFIM enviou\r\n\r\n");
        QTest::newRow("lower case is a plain message")
            << "inicio e fim" << QByteArray("24/11/2025 18:10:23 - inicio e fim\r\n");
        QTest::newRow("empty message") << "" << QByteArray("24/11/2025 18:10:23 - \r\n");
        // Windows-1252 holds the accents and the dash; the rest becomes "?", never vanishes.
        QTest::newRow("outside Windows-1252") << QStringLiteral("Balança – 東京")
                                              << QByteArray("24/11/2025 18:10:23 - Balan\xe7"
                                                            "a \x96 ??\r\n");
    }
    void kindsOfLine()
    {
        QFETCH(QString, msg);
        QFETCH(QByteArray, written);
        const NotificationLog log(m_dir->filePath(QStringLiteral("LogPDV")));
        log.save(msg, QString());
        QCOMPARE(contents(log.folder() + QStringLiteral("/Notificacoes_251124.txt")), written);
    }

    void fileNames_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("file");
        QTest::newRow("default") << QString() << at(2025, 11, 24, 8, 0, 0)
                                 << "Notificacoes_251124.txt";
        QTest::newRow("named") << "Balanca_" << at(2025, 11, 24, 8, 0, 0) << "Balanca_251124.txt";
        QTest::newRow("two-digit fields")
            << "Abate" << at(2009, 1, 5, 8, 0, 0) << "Abate090105.txt";
    }
    void fileNames()
    {
        QFETCH(QString, nome);
        QFETCH(QDateTime, now);
        QFETCH(QString, file);
        m_now = now;
        const NotificationLog log(m_dir->filePath(QStringLiteral("LogPDV")));
        log.save(QStringLiteral("mensagem"), nome);
        QCOMPARE(QDir(log.folder()).entryList(QDir::Files), QStringList{file});
    }

    // The name only prefixes a file of the log folder: nothing is written anywhere else.
    void namesLeadingOutOfTheFolderAreRefused_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::newRow("parent folder") << "../Notificacoes_";
        QTest::newRow("sub-folder") << "sub/Notificacoes_";
        QTest::newRow("backslash") << "sub\\Notificacoes_";
        QTest::newRow("absolute") << "/tmp/Notificacoes_";
        QTest::newRow("dots alone") << "..";
    }
    void namesLeadingOutOfTheFolderAreRefused()
    {
        QFETCH(QString, nome);
        const NotificationLog log(m_dir->filePath(QStringLiteral("programa/LogPDV")));
        QVERIFY_THROWS_EXCEPTION(platform::Error, log.save(QStringLiteral("mensagem"), nome));
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList());
    }

    // A program started from a place where "LogPDV" cannot be made: the notification is lost
    // without a word to the caller.
    void folderThatCannotBeCreatedIsSilent()
    {
        QFile blocker(m_dir->filePath(QStringLiteral("programa")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const NotificationLog log(m_dir->filePath(QStringLiteral("programa/LogPDV")));
        log.save(QStringLiteral("mensagem"), QString());
        QVERIFY(!QFileInfo::exists(log.folder()));
    }

    void fileThatCannotBeOpenedRaises()
    {
        const NotificationLog log(m_dir->filePath(QStringLiteral("LogPDV")));
        QVERIFY(QDir().mkpath(log.folder() + QStringLiteral("/Notificacoes_251124.txt")));
        QVERIFY_THROWS_EXCEPTION(platform::InOutError,
                                 log.save(QStringLiteral("mensagem"), QString()));
    }

#ifdef Q_OS_LINUX
    void failedWriteRaisesAndKeepsEarlierLines_data()
    {
        QTest::addColumn<int>("room");
        QTest::newRow("no room at all") << 0;
        QTest::newRow("room for part of the line") << 10;
    }

    // A write that fails (here: no room to grow past a few bytes, as on a full disk) raises the
    // input/output error, the file is closed and ends with the lines already in it, whole: a
    // line written in part is cut off again.
    void failedWriteRaisesAndKeepsEarlierLines()
    {
        QFETCH(int, room);
        const NotificationLog log(m_dir->filePath(QStringLiteral("LogPDV")));
        const QString file = log.folder() + QStringLiteral("/Notificacoes_251124.txt");
        log.save(QStringLiteral("primeira"), QString());
        const QByteArray before = contents(file);
        {
            const FileSizeLimit full(rlim_t(before.size() + room));
            QVERIFY_THROWS_EXCEPTION(platform::InOutError,
                                     log.save(QStringLiteral("segunda"), QString()));
        }
        QCOMPARE(openDescriptors(file), 0);
        QCOMPARE(contents(file), before);
    }

    // The same on a disk that is really full: the last block of the file has room for the start
    // of the line only. The error names the cause.
    void fullDiskCutsThePartLineBack()
    {
        SmallDisk disk;
        if (!disk.isMounted())
            QSKIP("cannot mount a small file system of our own (needs root)");
        const NotificationLog log(disk.filePath(QStringLiteral("LogPDV")));
        const QString file = log.folder() + QStringLiteral("/Notificacoes_251124.txt");
        log.save(QStringLiteral("primeira"), QString());
        const QByteArray before = contents(file);
        disk.fill();
        try {
            log.save(QString(3 * 4096, QLatin1Char('x')), QString());
            QFAIL("the full disk went unnoticed");
        } catch (const platform::InOutError &error) {
            QVERIFY2(error.text().contains(qt_error_string(ENOSPC)), qPrintable(error.text()));
            QVERIFY2(error.text().contains(QStringLiteral("Notificacoes_251124.txt")),
                     qPrintable(error.text()));
        }
        QCOMPARE(openDescriptors(file), 0);
        QCOMPARE(contents(file), before);
    }
#endif

    // While a call holds the day's file a second writer, of this program or of another, fails
    // with an error that says so and writes nothing; once the file is released it writes again.
    void secondWriterFailsWhileTheFileIsHeld_data()
    {
        QTest::addColumn<bool>("otherProgram");
        QTest::newRow("same program") << false;
        QTest::newRow("other program") << true;
    }
    void secondWriterFailsWhileTheFileIsHeld()
    {
        QFETCH(bool, otherProgram);
        const NotificationLog log(m_dir->filePath(QStringLiteral("LogPDV")));
        const QString file = log.folder() + QStringLiteral("/Notificacoes_251124.txt");
        const auto secondWriter = [&] {
            if (otherProgram) {
                SecondWriterProgram program(log.folder(), QStringLiteral("B"), 1);
                return program.finish();
            }
            WriterReport report;
            try {
                log.save(messageOf(QStringLiteral("B"), 0), QString());
                report.add(0, {});
            } catch (const platform::Error &error) {
                report.add(0, error.text());
            }
            return report;
        };

        log.save(messageOf(QStringLiteral("A"), 0), QString());
        WriterReport whileHeld;
        bool tried = false;
        NotificationLog::setWhileHeld([&] {
            if (!std::exchange(tried, true))
                whileHeld = secondWriter();
        });
        log.save(messageOf(QStringLiteral("A"), 1), QString());
        NotificationLog::setWhileHeld({});

        QVERIFY(tried);
        QCOMPARE(whileHeld.written, QList<int>());
        QCOMPARE(whileHeld.errors.size(), 1);
        QVERIFY2(whileHeld.errors.at(0).contains(QStringLiteral("em uso")),
                 qPrintable(whileHeld.errors.at(0)));
        QCOMPARE(wholeLinesOf(contents(file), {"A", "B"}),
                 (QMap<QString, QList<int>>{{"A", {0, 1}}}));

        const WriterReport released = secondWriter();
        QCOMPARE(released.errors, QStringList());
        QCOMPARE(wholeLinesOf(contents(file), {"A", "B"}),
                 (QMap<QString, QList<int>>{{"A", {0, 1}}, {"B", {0}}}));
    }

    // Two programs writing many lines at once: every line that a writer was told is written is
    // in the file, whole and once, and a writer that was turned away was told the file is in use.
    void twoProgramsNeverMixTheirLines()
    {
        const int count = 300;
        const NotificationLog log(m_dir->filePath(QStringLiteral("LogPDV")));
        SecondWriterProgram program(log.folder(), QStringLiteral("B"), count);
        QVERIFY(program.waitUntilReady());
        WriterReport here;
        for (int i = 0; i < count; ++i) {
            try {
                log.save(messageOf(QStringLiteral("A"), i), QString());
                here.add(i, {});
            } catch (const platform::Error &error) {
                here.add(i, error.text());
            }
        }
        const WriterReport there = program.finish();

        QCOMPARE(here.written.size() + here.errors.size(), count);
        QCOMPARE(there.written.size() + there.errors.size(), count);
        for (const QString &error : here.errors + there.errors)
            QVERIFY2(error.contains(QStringLiteral("em uso")), qPrintable(error));
        const auto written = wholeLinesOf(
            contents(log.folder() + QStringLiteral("/Notificacoes_251124.txt")), {"A", "B"});
        QVERIFY(!written.isEmpty());
        QCOMPARE(written.value(QStringLiteral("A")), here.written);
        QCOMPARE(written.value(QStringLiteral("B")), there.written);
    }

    // The data module's SaveLog writes to "LogPDV" beside the running program.
    void saveLogWritesBesideTheProgram()
    {
        const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/LogPDV");
        const bool folderExisted = QFileInfo::exists(folder);
        const QString nome =
            QStringLiteral("TesteSaveLog%1_").arg(QCoreApplication::applicationPid());
        const QString file = folder + QLatin1Char('/') + nome + QStringLiteral("251124.txt");

        TGlobal_Library module;
        module.SaveLog(QStringLiteral("INICIO"), nome);
        const QByteArray written = contents(file);
        QFile::remove(file);
        if (!folderExisted)
            QDir().rmdir(folder);

        QCOMPARE(written, QByteArray("INICIO\r\n"));
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QDateTime m_now;
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], SecondWriterOption) == 0)
        return runSecondWriter(QCoreApplication::arguments());
    NotificationLogTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "NotificationLogTest.moc"
