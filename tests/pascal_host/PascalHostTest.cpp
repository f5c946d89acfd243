#include "HostProcess.h"
#include "PlantDatabase.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The import unit as a Pascal host uses it: the Pascal host program, built with each binding,
// lives one library life against a private copy of the plant database, and its lines and exit
// status are checked here.
class PascalHostTest : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    QString writeFile(const QString &name, const QByteArray &content)
    {
        return writePrivateFile(dir, name, content);
    }

    using Run = HostRun;

    Run host(const QString &program, const QStringList &arguments, bool unloads)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The Pascal host reads the codes itself, as its unit's documentation tells a host to.
        if (env.contains(QStringLiteral("V95396_IR20391_CONFIG")))
            env.insert(QStringLiteral("V95396_IR20391_CONFIG"),
                       writeCodesSettings(dir, env.value(QStringLiteral("V95396_IR20391_CONFIG"))));
#ifdef SANITIZER_PRELOAD
        env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(SANITIZER_PRELOAD));
        if (!unloads) {
            // A library still loaded when the process ends leaves its objects to the operating
            // system by design; leaks count where the host unloads it.
            turnOffLeakCheck(env);
        }
#else
        Q_UNUSED(unloads)
#endif
        return runHost(program, arguments, env);
    }

private slots:
    // Load, a refused password, the connection text with CR LF lines, a company code and two
    // codes that are not finite numbers, the report window without waiting for it, LibExit,
    // unload and a clean end of the process.
    void oneLibraryLife_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<bool>("unloads");
        QTest::addColumn<QString>("loadLine");
        QTest::addColumn<QString>("unloadLine");
        QTest::newRow("static binding")
            << QStringLiteral(PASCAL_HOST_STATIC) << false << "load static"
            << "unload at exit";
        QTest::newRow("dynamic binding")
            << QStringLiteral(PASCAL_HOST_DYNAMIC) << true << "load dynamic"
            << "unload loaded=FALSE";
    }
    void oneLibraryLife()
    {
        QFETCH(QString, program);
        QFETCH(bool, unloads);
        QFETCH(QString, loadLine);
        QFETCH(QString, unloadLine);
#ifdef SANITIZER_PRELOAD
        // With the sanitizer runtime preloaded, the statically bound program hangs in the C
        // library's message-catalogue lock at the first connect; the dynamic binding runs the
        // sanitized library through the same life.
        if (!unloads)
            QSKIP("static binding under the preloaded sanitizer runtime");
#endif
        PlantDatabase plant;
        const QString text = plant.connectionText("1");
        QVERIFY(text.contains("\r\nPASSWORD="));
        const QString wrongPassword = QStringLiteral("WrongPassword4711");
        QString refused = text;
        refused.replace(plant.password(), wrongPassword);

        const Run run = host(program,
                             {writeFile("ok.txt", text.toLatin1()),
                              writeFile("wrong.txt", refused.toLatin1()), LIBRARY_FILE},
                             unloads);

        QVERIFY2(run.endedNormally, qPrintable(run.errors));
        const QStringList expected{
            loadLine,
            "wrong-password rc=1 error=Falha ao conectar",
            "connect rc=0 error=",
            "company 2 rc=0 error=",
            "company nan rc=1 error=Código de empresa inválido: nan",
            "company inf rc=1 error=Código de empresa inválido: inf",
            "company 1 rc=0 error=",
            "report non-modal rc=0 error=",
            "exit rc=0 error=",
            unloadLine,
        };
        QCOMPARE(run.lines.size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i)
            QVERIFY2(run.lines.at(i).startsWith(expected.at(i)), qPrintable(run.lines.at(i)));
        QVERIFY(!run.lines.join('\n').contains(wrongPassword));
        QVERIFY(!run.lines.join('\n').contains(plant.password()));
        QVERIFY(!run.errors.contains(wrongPassword));
        QVERIFY2(!run.errors.contains("Need call dxFinalize"), qPrintable(run.errors));
    }

    // The dynamic binding refuses a file that lacks an export and names the first one missing;
    // a file that does not load names none. Either way nothing stays loaded or assigned. The
    // library itself, loaded and left so, still runs its shut-down when the process ends (which
    // warns without LibExit).
    void dynamicLoadNamesTheMissingExport_data()
    {
        QTest::addColumn<QString>("libraryFile");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("warnsAboutLibExit");
        QTest::newRow("three of five exports")
            << QStringLiteral(PARTIAL_LIBRARY_FILE)
            << "load=FALSE missing=LibExit loaded=FALSE DBSyncXE assigned=FALSE" << false;
        QTest::newRow("no such file")
            << dir.filePath("absent.so")
            << "load=FALSE missing= loaded=FALSE DBSyncXE assigned=FALSE" << false;
        QTest::newRow("the library")
            << QStringLiteral(LIBRARY_FILE)
            << "load=TRUE missing= loaded=TRUE DBSyncXE assigned=TRUE" << true;
    }
    void dynamicLoadNamesTheMissingExport()
    {
        QFETCH(QString, libraryFile);
        QFETCH(QString, expected);
        QFETCH(bool, warnsAboutLibExit);
        const Run run =
            host(QStringLiteral(PASCAL_HOST_DYNAMIC), {"--missing", libraryFile}, false);
        QVERIFY2(run.endedNormally, qPrintable(run.errors));
        QCOMPARE(run.lines, QStringList{expected});
        QCOMPARE(run.errors.contains("Need call dxFinalize before free library!"),
                 warnsAboutLibExit);
    }
};

QTEST_GUILESS_MAIN(PascalHostTest)
#include "PascalHostTest.moc"
