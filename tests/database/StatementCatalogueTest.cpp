#include "database/StatementCatalogue.h"

#include <QHash>
#include <QTest>

using database::Dialect;

namespace {

// Where the dialects differ on purpose, and nowhere else. The PostgreSQL stand-in proves the
// role password with a challenge and an answer before its role statement, so no routine of it
// ever receives the password (the server logs bound values with its statements); Oracle's
// SET ROLE carries the password in its text and has no such steps.
const QStringList postgreSQLOnlyStatements{QStringLiteral("session_role_answer"),
                                           QStringLiteral("session_role_challenge")};
const QHash<QString, QStringList> oracleOnlyParameters{
    {QStringLiteral("session_enable_role"), {QStringLiteral("password")}}};

QStringList lowerSorted(QStringList names)
{
    for (QString &name : names)
        name = name.toLower();
    names.sort();
    return names;
}

QStringList parameters(Dialect dialect, const QString &name)
{
    return lowerSorted(database::statementParameters(database::statementText(dialect, name)));
}

} // namespace

// The two dialects must offer the same statements with the same parameters: code written against
// one runs unchanged against the other, but for the exceptions above.
class StatementCatalogueTest : public QObject
{
    Q_OBJECT

private slots:
    void sameStatementsInBothDialects()
    {
        const QStringList oracle = database::statementNames(Dialect::Oracle);
        QVERIFY(!oracle.isEmpty());
        QStringList postgres = database::statementNames(Dialect::PostgreSQL);
        // An exception that no longer holds must go from the list.
        for (const QString &name : postgreSQLOnlyStatements) {
            QVERIFY2(postgres.removeAll(name) == 1, qPrintable(name));
            QVERIFY2(!oracle.contains(name), qPrintable(name));
        }
        QCOMPARE(postgres, oracle);
    }

    void sameParametersInBothDialects()
    {
        for (const QString &name : database::statementNames(Dialect::Oracle)) {
            QStringList oracle = parameters(Dialect::Oracle, name);
            const QStringList postgres = parameters(Dialect::PostgreSQL, name);
            for (const QString &parameter : oracleOnlyParameters.value(name)) {
                QVERIFY2(oracle.removeAll(parameter) == 1, qPrintable(name + ' ' + parameter));
                QVERIFY2(!postgres.contains(parameter), qPrintable(name + ' ' + parameter));
            }
            QVERIFY2(oracle == postgres,
                     qPrintable(QStringLiteral("%1: %2 vs %3")
                                    .arg(name, oracle.join(','), postgres.join(','))));
        }
    }

    // The stand-in's server logs every bound value when statement logging is on.
    void noPostgreSQLStatementTakesAPassword()
    {
        for (const QString &name : database::statementNames(Dialect::PostgreSQL))
            QVERIFY2(!parameters(Dialect::PostgreSQL, name).contains(QStringLiteral("password")),
                     qPrintable(name));
    }

    // The drivers find the ":name" binds by skipping quoted text, and know nothing of comments:
    // a quote in a comment makes them take a later literal for a bind, or a bind for a literal.
    void commentsHoldNoQuotes_data()
    {
        QTest::addColumn<int>("dialect");
        QTest::addColumn<QString>("name");
        for (Dialect dialect : {Dialect::Oracle, Dialect::PostgreSQL})
            for (const QString &name : database::statementNames(dialect))
                QTest::addRow("%s %s", qPrintable(database::dialectFolder(dialect)),
                              qPrintable(name))
                    << int(dialect) << name;
    }
    void commentsHoldNoQuotes()
    {
        QFETCH(int, dialect);
        QFETCH(QString, name);
        const QString text = database::statementText(Dialect(dialect), name);
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            qsizetype end = -1;
            if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                i = text.indexOf(c, i + 1);
                QVERIFY2(i >= 0, "unclosed quote");
            } else if (text.mid(i, 2) == QLatin1String("--")) {
                end = text.indexOf(QLatin1Char('\n'), i);
            } else if (text.mid(i, 2) == QLatin1String("/*")) {
                end = text.indexOf(QLatin1String("*/"), i);
            }
            if (end != -1 || text.mid(i, 2) == QLatin1String("--")) {
                const QString comment = text.mid(i, end < 0 ? -1 : end - i);
                QVERIFY2(!comment.contains(QLatin1Char('\'')) &&
                             !comment.contains(QLatin1Char('"')),
                         qPrintable(comment));
                i = end < 0 ? text.size() : end;
            }
        }
    }

    // The slaughter date reaches the lot dates as a date in both dialects: the Qt Oracle driver
    // binds a date as a timestamp with the workstation's time zone, at 01:00 on a day that
    // starts with a daylight-saving gap, and Oracle would convert the DATE column to compare it
    // (no match where the session's zone differs, no index); PostgreSQL gets the date as text.
    void slaughterDateComparedAsADate_data()
    {
        QTest::addColumn<int>("dialect");
        QTest::addColumn<QString>("name");
        for (Dialect dialect : {Dialect::Oracle, Dialect::PostgreSQL})
            for (const QString &name : database::statementNames(dialect))
                if (parameters(dialect, name).contains(QStringLiteral("data_abate")))
                    QTest::addRow("%s %s", qPrintable(database::dialectFolder(dialect)),
                                  qPrintable(name))
                        << int(dialect) << name;
    }
    void slaughterDateComparedAsADate()
    {
        QFETCH(int, dialect);
        QFETCH(QString, name);
        const QString asDate = Dialect(dialect) == Dialect::Oracle
                                   ? QStringLiteral("TRUNC(CAST(:DATA_ABATE AS DATE))")
                                   : QStringLiteral("CAST(:DATA_ABATE AS date)");
        QString text = database::statementText(Dialect(dialect), name);
        const qsizetype wrapped = text.count(asDate, Qt::CaseInsensitive);
        QVERIFY(wrapped > 0);
        text.replace(asDate, QString(), Qt::CaseInsensitive);
        QVERIFY2(!database::statementParameters(text).contains(QStringLiteral("DATA_ABATE"),
                                                               Qt::CaseInsensitive),
                 "a bare :DATA_ABATE");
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

    // Statements of every subsystem reach the catalogue, in both dialects.
    void subsystemStatementsAreCatalogued_data()
    {
        QTest::addColumn<QString>("name");
        for (const char *name :
             {"clause_rows_delete", "Q_LinhaProducao", "Q_Relatorio", "Q_InsereLegendas",
              "qLegendaHabilitacoes", "Q_Legenda", "Q_DataEmissao", "Q_DadosExecucao"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void subsystemStatementsAreCatalogued()
    {
        QFETCH(QString, name);
        QVERIFY(database::statementNames(Dialect::Oracle).contains(name));
        QVERIFY(database::statementNames(Dialect::PostgreSQL).contains(name));
    }

    void bindSpellings_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("one spelling repeated") << "A = :a OR B = :a" << QStringList{"a"};
        QTest::newRow("two spellings of one name")
            << "A = :DATA_ABATE OR B = :data_abate AND C = :DATA_ABATE"
            << QStringList{"DATA_ABATE", "data_abate"};
        QTest::newRow("markers are no binds") << "SET ROLE ${role} :p" << QStringList{"p"};
        QTest::newRow("comments and quotes skipped")
            << "SELECT ':x' -- :y\n/* :z */ FROM T WHERE A = :w" << QStringList{"w"};
    }
    void bindSpellings()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        QCOMPARE(database::statementBindSpellings(text), expected);
    }

    void unknownStatementIsAnError()
    {
        QVERIFY_THROWS_EXCEPTION(std::exception,
                                 database::statementText(Dialect::Oracle, QStringLiteral("nope")));
    }
};

QTEST_GUILESS_MAIN(StatementCatalogueTest)
#include "StatementCatalogueTest.moc"
