#include "PlantDatabase.h"

#include "database/Statement.h"
#include "database/U_Global_Library.h"

#include <QDateTime>
#include <QSqlError>
#include <QTest>

// A statement's parameters as the report's statements use them: a name may occur several times
// and in any letter case, and the code binds it once in its own spelling.
class StatementTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<PlantDatabase> m_plant;
    std::unique_ptr<TGlobal_Library> m_module;

private slots:
    void initTestCase()
    {
        m_plant = std::make_unique<PlantDatabase>();
        m_module = std::make_unique<TGlobal_Library>();
        m_module->DBXConnection->setParameters(m_plant->parameters());
    }

    void cleanupTestCase()
    {
        m_module.reset();
        m_plant.reset();
    }

    void parameterNamesIgnoreLetterCase_data()
    {
        QTest::addColumn<QString>("valorName");
        QTest::addColumn<QString>("outroName");
        QTest::newRow("as in the first occurrence") << "Valor"
                                                    << "OUTRO";
        QTest::newRow("lower case") << "valor"
                                    << "outro";
        QTest::newRow("upper case") << "VALOR"
                                    << "Outro";
    }

    void parameterNamesIgnoreLetterCase()
    {
        QFETCH(QString, valorName);
        QFETCH(QString, outroName);
        database::Statement q(*m_module->DBXConnection, QStringLiteral("test_repeated_parameters"));
        q.bind(valorName, 7);
        q.bind(outroName, QStringLiteral("x"));
        q.open();
        QVERIFY(!q.isEmpty());
        // Every occurrence receives the one value; a name inside quotes is no parameter.
        QCOMPARE(q.value(QStringLiteral("A")).toInt(), 7);
        QCOMPARE(q.value(QStringLiteral("B")).toInt(), 8);
        QCOMPARE(q.value(QStringLiteral("C")).toString(), QStringLiteral("x"));
        QCOMPARE(q.value(QStringLiteral("D")).toString(), QStringLiteral(":valor"));
        QCOMPARE(q.value(QStringLiteral("E")).toInt(), 70);
    }

    void commentsDoNotConfuseTheParameters()
    {
        // The driver's own placeholder scan knows quotes but not comments: an apostrophe in a
        // comment must not turn the time format's ":MI" into a parameter.
        database::Statement q(*m_module->DBXConnection,
                              QStringLiteral("test_commented_parameters"));
        q.bind(QStringLiteral("DIA"), QDateTime(QDate(2026, 12, 8), QTime(20, 5)));
        q.bind(QStringLiteral("VALOR"), 3);
        q.open();
        QCOMPARE(q.value(QStringLiteral("T")).toString(), QStringLiteral("08/12/2026 20:05"));
        QCOMPARE(q.value(QStringLiteral("V")).toInt(), 3);
    }

    void rebindingInAnotherCaseReplacesTheValue()
    {
        database::Statement q(*m_module->DBXConnection, QStringLiteral("test_repeated_parameters"));
        q.bind(QStringLiteral("valor"), 1);
        q.bind(QStringLiteral("outro"), QStringLiteral("x"));
        q.open();
        QCOMPARE(q.value(QStringLiteral("B")).toInt(), 2);
        q.close();
        // A second run with the name in another spelling: the new value, not the first one.
        q.bind(QStringLiteral("VALOR"), 5);
        q.open();
        QCOMPARE(q.value(QStringLiteral("A")).toInt(), 5);
        QCOMPARE(q.value(QStringLiteral("E")).toInt(), 50);
    }

    // The server's words of a failure as the error box shows them.
    void serverReasonReadsAsTheServerSaidIt_data()
    {
        QTest::addColumn<QString>("databaseText");
        QTest::addColumn<QString>("driverText");
        QTest::addColumn<QString>("reason");
        QTest::newRow("with the error's code") << "ERRO:  relação \"navro.x\" não existe\n(42P01)"
                                               << "QPSQL: Unable to create query"
                                               << "ERRO:  relação \"navro.x\" não existe\n(42P01)";
        QTest::newRow("session ended: no code, indented hint")
            << "FATAL:  terminating connection due to administrator command\nserver closed the "
               "connection unexpectedly\n\tThis probably means the server terminated "
               "abnormally\n\tbefore or while processing the request.\n()"
            << "QPSQL: Unable to prepare statement"
            << "FATAL:  terminating connection due to administrator command\nserver closed the "
               "connection unexpectedly\nThis probably means the server terminated "
               "abnormally\nbefore or while processing the request.";
        QTest::newRow("the server said nothing") << "()"
                                                 << "QPSQL: Unable to prepare statement"
                                                 << "QPSQL: Unable to prepare statement";
    }
    void serverReasonReadsAsTheServerSaidIt()
    {
        QFETCH(QString, databaseText);
        QFETCH(QString, driverText);
        QFETCH(QString, reason);
        QCOMPARE(database::serverReason(QSqlError(driverText, databaseText)), reason);
    }
};

QTEST_MAIN(StatementTest)
#include "StatementTest.moc"
