#include "database/NotificationLog.h"
#include "database/U_Global_Library.h"
#include "platform/Errors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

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
        m_now = at(2025, 11, 24, 18, 10, 23);
        NotificationLog::setClock([this] { return m_now; });
    }
    void cleanup()
    {
        NotificationLog::setClock({});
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
        QVERIFY_THROWS_EXCEPTION(platform::Error, log.save(QStringLiteral("mensagem"), QString()));
    }

#ifdef Q_OS_LINUX
    // A write that fails (here: no room to grow, as on a full disk) reaches the caller, the file
    // is closed and the lines already in it stay as they were.
    void failedWriteRaisesAndKeepsEarlierLines()
    {
        const NotificationLog log(m_dir->filePath(QStringLiteral("LogPDV")));
        const QString file = log.folder() + QStringLiteral("/Notificacoes_251124.txt");
        log.save(QStringLiteral("primeira"), QString());
        const QByteArray before = contents(file);
        {
            const FileSizeLimit full(rlim_t(before.size()));
            QVERIFY_THROWS_EXCEPTION(platform::Error,
                                     log.save(QStringLiteral("segunda"), QString()));
        }
        QCOMPARE(openDescriptors(file), 0);
        QCOMPARE(contents(file), before);
    }
#endif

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

QTEST_GUILESS_MAIN(NotificationLogTest)
#include "NotificationLogTest.moc"
