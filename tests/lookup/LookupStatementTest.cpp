#include "lookup/LookupStatement.h"
#include "platform/Errors.h"

#include <QTest>

using database::Dialect;
using lookup::CaseChoice;
using lookup::OrderByMarker;
using lookup::ValueKind;
using lookup::WhereMarker;

Q_DECLARE_METATYPE(Dialect)
Q_DECLARE_METATYPE(CaseChoice)
Q_DECLARE_METATYPE(ValueKind)

namespace {

const QString Caller = QStringLiteral("SELECT CODIGO, NOME FROM NAVRO_PEC.PESSOA");

// The statement after a sequence of steps: "search" puts the upper-case "Contendo" condition on
// NOME, "title" orders by CODIGO, "title:<name>" by the named column.
QStringList afterSteps(Dialect dialect, const QString &frame, const QStringList &steps)
{
    QStringList lines = lookup::framedStatement(dialect, frame, Caller);
    for (const QString &step : steps) {
        if (step == QLatin1String("search"))
            lookup::putSearchCondition(
                lines, lookup::searchCondition(dialect, {QStringLiteral("NOME"), ValueKind::Text},
                                               CaseChoice::Upper, QStringLiteral("Contendo"),
                                               QStringLiteral("ana"))
                           .line);
        else if (step == QLatin1String("title"))
            lookup::putOrdering(lines, QStringLiteral("CODIGO"));
        else if (step.startsWith(QLatin1String("title:")))
            lookup::putOrdering(lines, step.mid(6));
    }
    return lines;
}

} // namespace

// The statement line lists of the two dialogs at every stage, and the pieces a search is built
// from. PostgreSQL wants a name for a subquery in FROM, so its single-choice frame closes with one.
class LookupStatementTest : public QObject
{
    Q_OBJECT

private slots:
    void stages_data()
    {
        QTest::addColumn<Dialect>("dialect");
        QTest::addColumn<QString>("frame");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("expected");
        const QString where = QStringLiteral("WHERE Upper(\"NOME\") LIKE :Valor");
        const QString order = QStringLiteral("ORDER BY \"CODIGO\"");
        for (const Dialect dialect : {Dialect::Oracle, Dialect::PostgreSQL}) {
            const QString tag = dialect == Dialect::Oracle ? "oracle" : "postgresql";
            const QString close = dialect == Dialect::Oracle ? ")" : ") AS pesquisa";
            const QStringList single{"SELECT * FROM (", Caller, close};
            QTest::addRow("%s single: after Open", qPrintable(tag))
                << dialect << "lookup_single" << QStringList{}
                << single + QStringList{WhereMarker, OrderByMarker};
            QTest::addRow("%s single: after a search", qPrintable(tag))
                << dialect << "lookup_single" << QStringList{"search"}
                << single + QStringList{WhereMarker, where, OrderByMarker};
            QTest::addRow("%s single: after a title click", qPrintable(tag))
                << dialect << "lookup_single" << QStringList{"title"}
                << single + QStringList{WhereMarker, OrderByMarker, order};
            QTest::addRow("%s single: search after a title click", qPrintable(tag))
                << dialect << "lookup_single" << QStringList{"title", "search"}
                << single + QStringList{WhereMarker, where, OrderByMarker, order};
            QTest::addRow("%s single: title click after a search", qPrintable(tag))
                << dialect << "lookup_single" << QStringList{"search", "title"}
                << single + QStringList{WhereMarker, where, OrderByMarker, order};
            QTest::addRow("%s single: a second search replaces the first", qPrintable(tag))
                << dialect << "lookup_single" << QStringList{"search", "title", "search"}
                << single + QStringList{WhereMarker, where, OrderByMarker, order};
            // A column name may hold a marker's text; only the marker lines themselves count.
            for (const QString &marker : {WhereMarker, OrderByMarker}) {
                const QString name = "X " + marker;
                const QString markedOrder = "ORDER BY \"" + name + "\"";
                QTest::addRow("%s single: search after ordering on a column named %s",
                              qPrintable(tag), qPrintable(name))
                    << dialect << "lookup_single"
                    << QStringList{"search", "title:" + name, "search"}
                    << single + QStringList{WhereMarker, where, OrderByMarker, markedOrder};
                QTest::addRow("%s single: ordering again after a column named %s", qPrintable(tag),
                              qPrintable(name))
                    << dialect << "lookup_single" << QStringList{"title:" + name, "title"}
                    << single + QStringList{WhereMarker, OrderByMarker, order};
            }
            const QStringList multi{"SELECT T.*  FROM (", Caller, ") T "};
            QTest::addRow("%s multi: before a search", qPrintable(tag))
                << dialect << "lookup_multi" << QStringList{}
                << multi + QStringList{WhereMarker, OrderByMarker};
            QTest::addRow("%s multi: after a search", qPrintable(tag))
                << dialect << "lookup_multi" << QStringList{"search"}
                << multi + QStringList{WhereMarker, where, OrderByMarker};
        }
    }
    void stages()
    {
        QFETCH(Dialect, dialect);
        QFETCH(QString, frame);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, expected);
        const QStringList lines = afterSteps(dialect, frame, steps);
        for (qsizetype i = 0; i < qMin(lines.size(), expected.size()); ++i)
            QCOMPARE(lines.at(i), expected.at(i));
        QCOMPARE(lines.size(), expected.size());
    }

    void predicado_data()
    {
        QTest::addColumn<QString>("operador");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("comparison");
        QTest::addColumn<QVariant>("bound");
        QTest::newRow("Contendo") << "Contendo"
                                  << "ab"
                                  << "LIKE :Valor" << QVariant("%ab%");
        QTest::newRow("Iniciado") << "Iniciado"
                                  << "ab"
                                  << "LIKE :Valor" << QVariant("ab%");
        QTest::newRow("Finalizado") << "Finalizado"
                                    << "ab"
                                    << "LIKE :Valor" << QVariant("%ab");
        QTest::newRow("equal") << "="
                               << "ab"
                               << "= :Valor" << QVariant("ab");
        QTest::newRow("less") << "<"
                              << "5"
                              << "< :Valor" << QVariant("5");
        QTest::newRow("not equal") << "<>"
                                   << "5"
                                   << "<> :Valor" << QVariant("5");
        QTest::newRow("blanks and controls trimmed") << "="
                                                     << " \t ab c\r\n"
                                                     << "= :Valor" << QVariant("ab c");
        QTest::newRow("pattern characters kept") << "Contendo"
                                                 << "1_%"
                                                 << "LIKE :Valor" << QVariant("%1_%%");
        QTest::newRow("empty Contendo matches any text") << "Contendo"
                                                         << ""
                                                         << "LIKE :Valor" << QVariant("%%");
        QTest::newRow("empty equal compares with NULL")
            << "="
            << "  "
            << "= :Valor" << QVariant(QMetaType(QMetaType::QString));
        QTest::newRow("quotes stay in the value") << "="
                                                  << "x' OR '1'='1"
                                                  << "= :Valor" << QVariant("x' OR '1'='1");
    }
    void predicado()
    {
        QFETCH(QString, operador);
        QFETCH(QString, valor);
        QFETCH(QString, comparison);
        QFETCH(QVariant, bound);
        const lookup::Comparison result = lookup::predicado(operador, valor);
        QCOMPARE(result.text, comparison);
        QCOMPARE(result.value.isNull(), bound.isNull());
        QCOMPARE(result.value.toString(), bound.toString());
    }

    void searchCondition_data()
    {
        QTest::addColumn<Dialect>("dialect");
        QTest::addColumn<QString>("column");
        QTest::addColumn<ValueKind>("kind");
        QTest::addColumn<CaseChoice>("caseChoice");
        QTest::addColumn<QString>("operador");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("bound");
        const auto ora = Dialect::Oracle;
        const auto pg = Dialect::PostgreSQL;
        QTest::newRow("upper") << ora << "NOME" << ValueKind::Text << CaseChoice::Upper
                               << "Contendo"
                               << "abc"
                               << "WHERE Upper(\"NOME\") LIKE :Valor"
                               << "%ABC%";
        QTest::newRow("lower") << ora << "NOME" << ValueKind::Text << CaseChoice::Lower
                               << "Iniciado"
                               << "ABC"
                               << "WHERE Lower(\"NOME\") LIKE :Valor"
                               << "abc%";
        QTest::newRow("as typed") << ora << "NOME" << ValueKind::Text << CaseChoice::Exact << "="
                                  << "aBc"
                                  << "WHERE \"NOME\" = :Valor"
                                  << "aBc";
        QTest::newRow("accented letters follow the database's Upper")
            << ora << "NOME" << ValueKind::Text << CaseChoice::Upper << "="
            << "ação"
            << "WHERE Upper(\"NOME\") = :Valor"
            << "AÇÃO";
        QTest::newRow("inner quotes doubled")
            << ora << "A\"B" << ValueKind::Text << CaseChoice::Exact << "="
            << "1"
            << "WHERE \"A\"\"B\" = :Valor"
            << "1";
        QTest::newRow("number on Oracle converts by itself")
            << ora << "CODIGO" << ValueKind::Number << CaseChoice::Upper << "Contendo"
            << "1"
            << "WHERE Upper(\"CODIGO\") LIKE :Valor"
            << "%1%";
        QTest::newRow("date on Oracle converts by its session's format")
            << ora << "DATA" << ValueKind::Date << CaseChoice::Exact << "="
            << "08/12/2024"
            << "WHERE \"DATA\" = :Valor"
            << "08/12/2024";
        // PostgreSQL shows each kind as the plant's Oracle session does, with explicit formats.
        QTest::newRow("number as text on PostgreSQL, without trailing zeros nor a leading zero")
            << pg << "codigo" << ValueKind::Number << CaseChoice::Upper << "Contendo"
            << "1"
            << "WHERE Upper(regexp_replace(CAST(trim_scale(CAST(\"codigo\" AS numeric)) AS "
               "text), '^(-?)0[.]', E'\\\\1.')) LIKE :Valor"
            << "%1%";
        QTest::newRow("number LIKE as typed on PostgreSQL")
            << pg << "valor" << ValueKind::Number << CaseChoice::Exact << "Finalizado"
            << "5"
            << "WHERE regexp_replace(CAST(trim_scale(CAST(\"valor\" AS numeric)) AS text), "
               "'^(-?)0[.]', E'\\\\1.') LIKE :Valor"
            << "%5";
        QTest::newRow("number compared as a number on PostgreSQL")
            << pg << "codigo" << ValueKind::Number << CaseChoice::Exact << ">"
            << "1"
            << "WHERE \"codigo\" > :Valor"
            << "1";
        QTest::newRow("date as dd/mm/yyyy on PostgreSQL")
            << pg << "dia" << ValueKind::Date << CaseChoice::Exact << "Contendo"
            << "08/12"
            << "WHERE to_char(\"dia\", 'DD/MM/YYYY') LIKE :Valor"
            << "%08/12%";
        QTest::newRow("date-time as dd/mm/yyyy hh24:mi:ss on PostgreSQL")
            << pg << "momento" << ValueKind::DateTime << CaseChoice::Lower << "Iniciado"
            << "08/12/2024 14"
            << "WHERE Lower(to_char(\"momento\", 'DD/MM/YYYY HH24:MI:SS')) LIKE :Valor"
            << "08/12/2024 14%";
        QTest::newRow("date compared with the typed day on PostgreSQL")
            << pg << "dia" << ValueKind::Date << CaseChoice::Exact << "<="
            << "08/12/2024"
            << "WHERE \"dia\" <= to_date(:Valor, 'DD/MM/YYYY')"
            << "08/12/2024";
        QTest::newRow("date-time compared with the typed moment on PostgreSQL")
            << pg << "momento" << ValueKind::DateTime << CaseChoice::Exact << "="
            << "08/12/2024 14:30:05"
            << "WHERE \"momento\" = (to_timestamp('+00 ' || CAST(:Valor AS text), "
               "'TZH DD/MM/YYYY HH24:MI:SS') AT TIME ZONE 'UTC')"
            << "08/12/2024 14:30:05";
        QTest::newRow("another kind as the database's text on PostgreSQL")
            << pg << "ativo" << ValueKind::Other << CaseChoice::Upper << "="
            << "true"
            << "WHERE Upper(CAST(\"ativo\" AS text)) = :Valor"
            << "TRUE";
    }
    void searchCondition()
    {
        QFETCH(Dialect, dialect);
        QFETCH(QString, column);
        QFETCH(ValueKind, kind);
        QFETCH(CaseChoice, caseChoice);
        QFETCH(QString, operador);
        QFETCH(QString, typed);
        QFETCH(QString, line);
        QFETCH(QString, bound);
        const lookup::SearchCondition condition =
            lookup::searchCondition(dialect, {column, kind}, caseChoice, operador, typed);
        QCOMPARE(condition.line, line);
        QCOMPARE(condition.value.toString(), bound);
    }

    // A ";" ends a statement only outside quoted text, quoted names and comments, as each
    // dialect's server reads them.
    void singleStatement_data()
    {
        QTest::addColumn<Dialect>("dialect");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        const auto ora = Dialect::Oracle;
        const auto pg = Dialect::PostgreSQL;
        for (const Dialect dialect : {ora, pg}) {
            const char *tag = dialect == ora ? "oracle" : "postgresql";
            QTest::addRow("%s: no semicolon", tag) << dialect << "SELECT a FROM t" << true;
            QTest::addRow("%s: in a text", tag)
                << dialect << "SELECT nome || '; ' || cidade FROM t" << true;
            QTest::addRow("%s: in a text with a doubled quote", tag)
                << dialect << "SELECT 'it''s; here' FROM t" << true;
            QTest::addRow("%s: in a quoted name", tag)
                << dialect << "SELECT a AS \"x;y\" FROM t" << true;
            QTest::addRow("%s: in a line comment", tag)
                << dialect << "SELECT a -- one; two\nFROM t" << true;
            QTest::addRow("%s: in a block comment", tag)
                << dialect << "SELECT a /* one; two */ FROM t" << true;
            QTest::addRow("%s: a second statement", tag)
                << dialect << "SELECT a FROM t; DELETE FROM t" << false;
            QTest::addRow("%s: at the end", tag) << dialect << "SELECT a FROM t;" << false;
            QTest::addRow("%s: after a closed text", tag)
                << dialect << "SELECT 'a''' FROM t; DELETE FROM t" << false;
            QTest::addRow("%s: after a line comment's end", tag)
                << dialect << "SELECT a -- x\n; DELETE FROM t" << false;
            QTest::addRow("%s: a text that does not close", tag)
                << dialect << "SELECT 'a FROM t" << false;
            QTest::addRow("%s: a quoted name that does not close", tag)
                << dialect << "SELECT \"a FROM t" << false;
            QTest::addRow("%s: a comment that does not close", tag)
                << dialect << "SELECT a /* FROM t" << false;
        }
        // PostgreSQL's own quotes.
        QTest::newRow("postgresql: in a dollar quote") << pg << "SELECT $$a;b$$ FROM t" << true;
        QTest::newRow("postgresql: in a tagged dollar quote")
            << pg << "SELECT $x$ $$ ; $x$ FROM t" << true;
        QTest::newRow("postgresql: a dollar quote hiding a quote")
            << pg << "SELECT $$'$$ AS a; DELETE FROM t; --'" << false;
        QTest::newRow("postgresql: a parameter is no dollar quote")
            << pg << "SELECT $1 FROM t; SELECT $1" << false;
        QTest::newRow("postgresql: a dollar sign inside a name is no dollar quote")
            << pg << "SELECT a$b$ FROM t; SELECT $b$" << false;
        // Every character outside ASCII continues a name, so a "$$" right after one opens nothing.
        QTest::newRow("postgresql: a sign in a name before a dollar sign")
            << pg << "SELECT 1 AS ×$$) AS pesquisa; DELETE FROM t; SELECT * FROM (SELECT 1 AS ×$$"
            << false;
        QTest::newRow("postgresql: a non-breaking space in a name before a dollar sign")
            << pg << "SELECT 1 AS a\u00a0$$; DELETE FROM t; SELECT $$" << false;
        QTest::newRow("postgresql: a combining accent in a name before a dollar sign")
            << pg << "SELECT 1 AS e\u0301$$; DELETE FROM t; SELECT $$" << false;
        QTest::newRow("postgresql: a dollar quote after a name outside ASCII is still one")
            << pg << "SELECT 1 AS ä, $$;$$ FROM t" << true;
        QTest::newRow("postgresql: in an escaped text") << pg << "SELECT E'\\'; ' FROM t" << true;
        QTest::newRow("postgresql: an escaped text hiding a quote")
            << pg << "SELECT E'\\' ' AS a; DELETE FROM t; --'" << false;
        QTest::newRow("postgresql: a backslash in a plain text is itself")
            << pg << "SELECT replace(a, '\\', '/') FROM t" << true;
        // With standard_conforming_strings off the server would read this ";" as outside.
        QTest::newRow("postgresql: a plain text that an escape would reopen")
            << pg << "SELECT '\\' AS a, '; DELETE FROM t; --' FROM t" << false;
        QTest::newRow("postgresql: in a nested comment")
            << pg << "SELECT a /* /* ; */ ; */ FROM t" << true;
        QTest::newRow("postgresql: a nested comment hiding a quote")
            << pg << "SELECT 1 /* /* */ ' */ AS a; DELETE FROM t; -- '" << false;
        // Oracle's own quotes; its comments do not nest.
        QTest::newRow("oracle: in a q-quote") << ora << "SELECT q'[a;']b]' FROM t" << true;
        QTest::newRow("oracle: in a q-quote with its own delimiter")
            << ora << "SELECT nq'#a;'#' FROM t" << true;
        QTest::newRow("oracle: comments do not nest")
            << ora << "SELECT a /* /* */ ; */ FROM t" << false;
        QTest::newRow("oracle: a sign in a name before a q is no q-quote")
            << ora << "SELECT 1 AS a×q'!' ; DELETE FROM t; --!'" << false;
        QTest::newRow("oracle: a dollar sign is part of a name")
            << ora << "SELECT a FROM v$session; DELETE FROM t" << false;
    }
    void singleStatement()
    {
        QFETCH(Dialect, dialect);
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QString error;
        try {
            lookup::checkSingleStatement(dialect, text);
        } catch (const platform::Error &e) {
            error = e.text();
        }
        QVERIFY2(error.isEmpty() == accepted, qPrintable(error));
        if (!accepted)
            QVERIFY2(
                error.startsWith(QStringLiteral("O comando da pesquisa deve ser um único comando")),
                qPrintable(error));
    }

    // Only a query is a lookup; its first word is read past comments as the server reads them
    // (PostgreSQL nests comments, Oracle ends one at the first "*/").
    void onlyQueries_data()
    {
        QTest::addColumn<Dialect>("dialect");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<bool>("accepted");
        const auto ora = Dialect::Oracle;
        const auto pg = Dialect::PostgreSQL;
        for (const Dialect dialect : {ora, pg}) {
            const char *tag = dialect == ora ? "oracle" : "postgresql";
            QTest::addRow("%s: SELECT", tag) << dialect << "SELECT a FROM t" << true;
            QTest::addRow("%s: WITH after a comment and a parenthesis", tag)
                << dialect << "-- x\n/* y */ (WITH v AS (SELECT 1 AS a) SELECT a FROM v)" << true;
            QTest::addRow("%s: DELETE", tag) << dialect << "DELETE FROM t" << false;
            QTest::addRow("%s: UPDATE behind a comment", tag)
                << dialect << "/* SELECT */ UPDATE t SET a = 0" << false;
            QTest::addRow("%s: empty", tag) << dialect << "" << false;
        }
        QTest::newRow("postgresql: TABLE behind a nested comment")
            << pg << "/* /* */ SELECT */ TABLE public.sentinel" << false;
        QTest::newRow("postgresql: DELETE behind a nested comment")
            << pg << "/* /* */ SELECT */ DELETE FROM public.sentinel" << false;
        QTest::newRow("postgresql: SELECT behind a nested comment")
            << pg << "/* /* */ DELETE */ SELECT 1 AS a" << true;
        QTest::newRow("oracle: the comment ends at the first end")
            << ora << "/* /* */ SELECT 1 AS a FROM dual" << true;
    }
    void onlyQueries()
    {
        QFETCH(Dialect, dialect);
        QFETCH(QString, statement);
        QFETCH(bool, accepted);
        QString error;
        try {
            lookup::checkLookupStatement(dialect, statement);
        } catch (const platform::Error &e) {
            error = e.text();
        }
        QVERIFY2(error.isEmpty() == accepted, qPrintable(error));
        if (!accepted)
            QVERIFY2(
                error.startsWith(QStringLiteral("O comando da pesquisa deve ser uma consulta")),
                qPrintable(error));
    }

    void identifiers_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("quoted");
        QTest::addColumn<bool>("plain");
        QTest::newRow("plain") << "ATIVO"
                               << "\"ATIVO\"" << true;
        QTest::newRow("digits and underscore") << "FL_ATIVO2"
                                               << "\"FL_ATIVO2\"" << true;
        QTest::newRow("quote inside") << "A\"B"
                                      << "\"A\"\"B\"" << false;
        QTest::newRow("blank") << "A B"
                               << "\"A B\"" << false;
        QTest::newRow("statement text") << "1=1 OR ATIVO"
                                        << "\"1=1 OR ATIVO\"" << false;
        QTest::newRow("accented") << "SITUAÇÃO"
                                  << "\"SITUAÇÃO\"" << false;
        QTest::newRow("empty") << ""
                               << "\"\"" << false;
    }
    void identifiers()
    {
        QFETCH(QString, name);
        QFETCH(QString, quoted);
        QFETCH(bool, plain);
        QCOMPARE(lookup::quotedIdentifier(name), quoted);
        QCOMPARE(lookup::isPlainIdentifier(name), plain);
    }

    void markersAreFoundFromTheEnd()
    {
        const QStringList lines{"a", WhereMarker, "b", "x " + WhereMarker, OrderByMarker};
        QCOMPARE(lookup::lastMarkerLine(lines, WhereMarker), 1);
        QCOMPARE(
            lookup::lastMarkerLine(lines + QStringList{"  " + OrderByMarker + " "}, OrderByMarker),
            5);
        QCOMPARE(lookup::lastMarkerLine(lines, QStringLiteral("none")), -1);
    }
};

QTEST_GUILESS_MAIN(LookupStatementTest)
#include "LookupStatementTest.moc"
