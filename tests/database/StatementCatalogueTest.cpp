#include "database/StatementCatalogue.h"

#include <QTest>

using database::Dialect;

// The two dialects must offer the same statements with the same parameters: code written against
// one runs unchanged against the other.
class StatementCatalogueTest : public QObject
{
    Q_OBJECT

private slots:
    void sameStatementsInBothDialects()
    {
        const QStringList oracle = database::statementNames(Dialect::Oracle);
        QVERIFY(!oracle.isEmpty());
        QCOMPARE(database::statementNames(Dialect::PostgreSQL), oracle);
    }

    void sameParametersInBothDialects()
    {
        for (const QString &name : database::statementNames(Dialect::Oracle)) {
            QStringList oracle =
                database::statementParameters(database::statementText(Dialect::Oracle, name));
            QStringList postgres =
                database::statementParameters(database::statementText(Dialect::PostgreSQL, name));
            for (QStringList *list : {&oracle, &postgres}) {
                for (QString &p : *list)
                    p = p.toLower();
                list->sort();
            }
            QVERIFY2(oracle == postgres,
                     qPrintable(QStringLiteral("%1: %2 vs %3")
                                    .arg(name, oracle.join(','), postgres.join(','))));
        }
    }

    void parameterScanner_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("binds") << "SELECT 1 FROM T WHERE A = :a AND B=:Bee"
                               << QStringList{"a", "Bee"};
        QTest::newRow("repeated once") << "WHERE A = :a OR C = :a" << QStringList{"a"};
        QTest::newRow("postgres cast is no bind") << "SELECT x::numeric, :p" << QStringList{"p"};
        QTest::newRow("quoted text skipped") << "SELECT ':no', \":nor\" FROM DUAL" << QStringList{};
        QTest::newRow("comments skipped")
            << "SELECT 1 -- :no\n/* :nor */ FROM DUAL" << QStringList{};
        QTest::newRow("time format literal") << "TO_CHAR(D, 'HH24:MI')" << QStringList{};
        QTest::newRow("marker inside quotes")
            << "SET ROLE ${role} IDENTIFIED BY \"${password}\"" << QStringList{"role", "password"};
    }
    void parameterScanner()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        QCOMPARE(database::statementParameters(text), expected);
    }

    void unknownStatementIsAnError()
    {
        QVERIFY_THROWS_EXCEPTION(std::exception,
                                 database::statementText(Dialect::Oracle, QStringLiteral("nope")));
    }
};

QTEST_GUILESS_MAIN(StatementCatalogueTest)
#include "StatementCatalogueTest.moc"
