#include "host/Library.h"
#include "platform/ErrorHandler.h"
#include "platform/Errors.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// What a failed export does besides its code, in-process: the library's one error handler shows
// the text unless the settings say that the host reads the codes; a silent abort shows nothing.
class ExportErrorsTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void failureReachesTheErrorBox_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<bool>("silentAbort");
        QTest::addColumn<bool>("shown");
        const QByteArray codes = "[host]\nerrors=codes\n";
        QTest::newRow("error, no settings file") << QByteArray() << false << true;
        QTest::newRow("error, settings without [host]")
            << QByteArray("[database]\ndriver=QPSQL\n") << false << true;
        QTest::newRow("error, host reads codes") << codes << false << false;
        QTest::newRow("silent abort") << QByteArray() << true << false;
        QTest::newRow("silent abort, host reads codes") << codes << true << false;
    }
    void failureReachesTheErrorBox()
    {
        QFETCH(QByteArray, settings);
        QFETCH(bool, silentAbort);
        QFETCH(bool, shown);
        const QString path = m_dir.filePath(QStringLiteral("settings.ini"));
        QFile::remove(path);
        if (!settings.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(settings);
        }
        qputenv("V95396_IR20391_CONFIG", QFile::encodeName(path));
        QStringList boxes;
        const platform::ErrorPresenter previous =
            platform::setErrorPresenter([&boxes](const QString &text) { boxes << text; });
        const int code = host::Library::instance().runExport([silentAbort] {
            if (silentAbort)
                throw platform::SilentAbort();
            throw platform::DatabaseError(QStringLiteral("Falha ao conectar ao banco de dados"));
        });
        platform::setErrorPresenter(previous);
        QCOMPARE(code, 1);
        const QString kept = QString::fromUtf8(host::Library::instance().lastError());
        QVERIFY(!kept.isEmpty());
        QCOMPARE(boxes, shown ? QStringList{kept} : QStringList());
    }
};

QTEST_MAIN(ExportErrorsTest)
#include "ExportErrorsTest.moc"
