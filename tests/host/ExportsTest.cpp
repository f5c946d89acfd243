#include "HostProcess.h"
#include "PlantDatabase.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

// The exports as a host sees them: the built shared library loaded with the platform's loader by
// a stand-in host process, one process per scenario.
class ExportsTest : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    QString writeFile(const QString &name, const QByteArray &content)
    {
        return writePrivateFile(dir, name, content);
    }

    using Run = HostRun;

    // The library settings of the plant's server with a [host] section of these lines.
    QString settingsWithHost(const QByteArray &hostLines)
    {
        return writeHostSettings(dir, PlantDatabase::serverDirectory() + "/settings.ini", hostLines,
                                 QStringLiteral("host-settings.ini"));
    }

    // Runs the stand-in host; like every host without a user, it reads the codes itself unless
    // the test gives the settings.
    Run host(const QStringList &calls, const QString &settingsPath = QString())
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("V95396_IR20391_CONFIG"),
                   settingsPath.isEmpty() ? settingsWithHost("errors=codes") : settingsPath);
        if (!calls.contains(QStringLiteral("unload"))) {
            // A process that ends with the library loaded leaves the library's objects, and the
            // threads Qt's print support started for an open report window, to the operating
            // system by design; a leak check there would only scan those threads (and the
            // sanitizer's own scanner fails on one of them). Unloading is where leaks count,
            // and the test of a whole library life checks it.
            turnOffLeakCheck(env);
        }
        return runHost(QStringLiteral(FAKE_HOST), QStringList{QStringLiteral(LIBRARY_FILE)} + calls,
                       env);
    }

private slots:
    void orderlyLifecycle()
    {
        PlantDatabase plant;
        const QString connection = writeFile("ok.txt", plant.connectionText("1").toLatin1());
        const Run run =
            host({"connect", connection, "company", "7", "report", "0", "exit", "unload"});
        QCOMPARE(run.lines.value(0), QStringLiteral("connect rc=0 error="));
        QCOMPARE(run.lines.value(1), QStringLiteral("company rc=0 error="));
        // A non-modal report opens at once: the stand-in host has no message loop to wait in.
        QCOMPARE(run.lines.value(2), QStringLiteral("report rc=0 error="));
        QCOMPARE(run.lines.value(3), QStringLiteral("exit rc=0 error="));
        QVERIFY(!run.errors.contains("Need call dxFinalize"));
    }

    void failuresReachTheHostAsCodesAndTexts_data()
    {
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QString>("expectedStart");
        QTest::newRow("company before any connection")
            << QStringList{"company", "7"} << "company rc=1 error=Falha ao conectar";
        QTest::newRow("null connection text")
            << QStringList{"connect-null"} << "connect-null rc=1 error=Falha ao conectar";
    }
    void failuresReachTheHostAsCodesAndTexts()
    {
        QFETCH(QStringList, calls);
        QFETCH(QString, expectedStart);
        PlantDatabase plant;
        const Run run = host(calls + QStringList{"exit"});
        QVERIFY2(run.lines.value(0).startsWith(expectedStart), qPrintable(run.lines.value(0)));
        QCOMPARE(run.lines.value(1), QStringLiteral("exit rc=0 error="));
    }

    // A host written for exports that return nothing learns of a failure from the library's
    // error box (which, on a platform without a screen, writes its text to standard error); a
    // host that reads the codes says so in the settings and sees no box. The code and the text
    // for LastErrorMessage are the same either way.
    void failedExportsShowTheirErrorUnlessTheHostReadsCodes_data()
    {
        QTest::addColumn<QByteArray>("hostLines");
        QTest::addColumn<bool>("shown");
        QTest::newRow("no host setting") << QByteArray() << true;
        QTest::newRow("errors=box") << QByteArray("errors=box") << true;
        QTest::newRow("errors=codes") << QByteArray("errors=codes") << false;
        QTest::newRow("errors=Codes, any letter case") << QByteArray("errors=Codes") << false;
    }
    void failedExportsShowTheirErrorUnlessTheHostReadsCodes()
    {
        QFETCH(QByteArray, hostLines);
        QFETCH(bool, shown);
        PlantDatabase plant;
        QString refused = plant.connectionText("1");
        refused.replace(plant.password(), QStringLiteral("NotThePassword"));
        const Run run =
            host({"company", "7", "connect", writeFile("bad.txt", refused.toLatin1()), "exit"},
                 settingsWithHost(hostLines));
        for (const QString &call : {QStringLiteral("company"), QStringLiteral("connect")}) {
            // The first line of the call's text; the rest of a text may take further lines.
            const QString prefix = call + QStringLiteral(" rc=1 error=");
            const auto line = std::find_if(run.lines.begin(), run.lines.end(),
                                           [&](const QString &l) { return l.startsWith(prefix); });
            QVERIFY2(line != run.lines.end(), qPrintable(run.lines.join('\n')));
            QVERIFY2(line->startsWith(prefix + QStringLiteral("Falha ao conectar")),
                     qPrintable(*line));
            QVERIFY2(run.errors.contains(line->mid(prefix.size())) == shown,
                     qPrintable(run.errors));
        }
        QCOMPARE(run.lines.value(run.lines.size() - 1), QStringLiteral("exit rc=0 error="));
    }

    // Neither the login password nor the role password may appear in an error text.
    void refusedPasswordsStayOutOfErrorTexts()
    {
        PlantDatabase plant;
        const QString wrongLogin = QStringLiteral("WrongLogin4711");
        QString text = plant.connectionText("1");
        text.replace(plant.password(), wrongLogin);
        const Run refusedLogin = host({"connect", writeFile("bad.txt", text.toLatin1()), "exit"});
        QVERIFY2(refusedLogin.lines.value(0).startsWith("connect rc=1 error="),
                 qPrintable(refusedLogin.lines.value(0)));
        QVERIFY(!refusedLogin.lines.join('\n').contains(wrongLogin));
        QVERIFY(!refusedLogin.errors.contains(wrongLogin));

        const QString wrongRole = QStringLiteral("WrongRole0815");
        const QString settings = writeFile(
            "wrong-role.ini", "[database]\ndriver=QPSQL\n[role]\nname=navro_user\npassword=" +
                                  wrongRole.toLatin1() + "\n[host]\nerrors=codes\n");
        const QString connection = writeFile("ok.txt", plant.connectionText("1").toLatin1());
        const Run refusedRole = host({"connect", connection, "exit"}, settings);
        QVERIFY2(refusedRole.lines.value(0).contains("senha ausente ou inválida para o papel"),
                 qPrintable(refusedRole.lines.value(0)));
        QVERIFY(!refusedRole.lines.join('\n').contains(wrongRole));
        QVERIFY(!refusedRole.lines.join('\n').contains(plant.password()));
    }

    void unloadWithoutLibExitWarnsAndCleansUp()
    {
        PlantDatabase plant;
        const QString connection = writeFile("ok.txt", plant.connectionText("1").toLatin1());
        const Run run = host({"connect", connection, "unload"});
        QCOMPARE(run.lines.value(0), QStringLiteral("connect rc=0 error="));
        QCOMPARE(run.lines.value(1), QStringLiteral("unload"));
        QVERIFY2(run.errors.contains("Need call dxFinalize before free library!"),
                 qPrintable(run.errors));
    }

    // A host process must end cleanly however it leaves the library: with or without LibExit,
    // connected or not, with the library unloaded or still loaded when the process ends. Qt's
    // own globals are torn down at process exit, so the library must not touch them then.
    void processEndsCleanlyOnEveryPath_data()
    {
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("loaded, never called") << QStringList{};
        QTest::newRow("LibExit without a connection") << QStringList{"exit"};
        QTest::newRow("failed connect, left loaded") << QStringList{"connect-null"};
        QTest::newRow("connected, LibExit, left loaded") << QStringList{"connect", "@", "exit"};
        QTest::newRow("connected, no LibExit, left loaded") << QStringList{"connect", "@"};
        QTest::newRow("connected, LibExit, unloaded")
            << QStringList{"connect", "@", "exit", "unload"};
        QTest::newRow("connected, no LibExit, unloaded") << QStringList{"connect", "@", "unload"};
        QTest::newRow("company changed, left loaded")
            << QStringList{"connect", "@", "company", "2", "exit"};
        QTest::newRow("report asked, left loaded") << QStringList{"connect", "@", "report", "0"};
        QTest::newRow("report asked, LibExit, unloaded")
            << QStringList{"connect", "@", "report", "0", "exit", "unload"};
    }
    void processEndsCleanlyOnEveryPath()
    {
        QFETCH(QStringList, calls);
        PlantDatabase plant;
        calls.replaceInStrings(QStringLiteral("@"),
                               writeFile("ok.txt", plant.connectionText("1").toLatin1()));
        const bool libExitCalled = calls.contains(QStringLiteral("exit"));
        // The crash this guards against depended on the order of Qt's own clean-up: run each
        // path a few times.
        for (int round = 0; round < 3; ++round) {
            const Run run = host(calls);
            QVERIFY2(run.endedNormally, qPrintable(run.errors));
            QCOMPARE(run.errors.contains("Need call dxFinalize before free library!"),
                     !libExitCalled);
        }
    }

    void exportsAfterLibExitFail()
    {
        PlantDatabase plant;
        const QString connection = writeFile("ok.txt", plant.connectionText("1").toLatin1());
        const Run run = host({"connect", connection, "exit", "company", "3"});
        QCOMPARE(run.lines.value(1), QStringLiteral("exit rc=0 error="));
        QVERIFY2(run.lines.value(2).startsWith("company rc=1 error="),
                 qPrintable(run.lines.value(2)));
    }
};

QTEST_GUILESS_MAIN(ExportsTest)
#include "ExportsTest.moc"
