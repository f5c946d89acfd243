/*
 * Checks the lookup fetch code against a real PostgreSQL database, reached through the connection
 * that the fixture sets up. Statements are framed as the dialogs' search frames them, given a
 * search condition where a test needs one, and fetched into a MemoryDataSet by the Qt driver's
 * path, by libpq's, or by both in turn. One test compares the two results field by field and value
 * by value; the others feed hostile, odd or failing input and look at the error text and at the
 * rows left behind. The fixture is built once and shared by all tests, so a test that changes its
 * table or the session's zone puts the starting state back itself.
 */
#include "lookup/ResultFetch.h"
#include "LookupFixture.h"
#include "forms/MemoryDataSet.h"
#include "lookup/LookupQuery.h"
#include "lookup/LookupStatement.h"
#include "lookup/PostgresFetch.h"
#include "platform/Errors.h"

#include <QScopeGuard>
#include <QSqlQuery>
#include <QTest>

namespace {

// Every type the plant's statements and a caller's lookup may give, each also as a null.
const QString EveryType = QStringLiteral(
    "SELECT CAST(12 AS numeric(2)) AS n2, CAST(-1234 AS numeric(4)) AS n4, "
    "CAST(12345678 AS numeric(8)) AS n8, CAST(2000000 AS numeric(10)) AS n10, "
    "CAST(1234567.80 AS numeric(10, 2)) AS n10_2, CAST(-2.5 AS numeric(10)) AS n10_round, "
    "CAST(0.1 AS numeric) AS n_free, CAST(12345678901234567890 AS numeric(20)) AS n20, "
    "CAST(7 AS smallint) AS i2, 7 AS i4, "
    "CAST(9007199254740993 AS bigint) AS i8, CAST(1.5 AS double precision) AS f8, "
    "'São João; ok' AS t, CAST('abc' AS varchar(10)) AS vc, CAST('x' AS char(3)) AS c3, "
    "DATE '2024-12-08' AS d, DATE '2018-11-04' AS d_gap, TIMESTAMP '2024-12-08 14:30:05.123456' AS "
    "ts, "
    "TIMESTAMP '1999-12-31 23:59:59' AS ts_whole, true AS b, TIME '08:12:00' AS tm, "
    "CAST(NULL AS numeric(4)) AS null_n4, CAST(NULL AS numeric(10, 2)) AS null_n10_2, "
    "CAST(NULL AS integer) AS null_i4, CAST(NULL AS text) AS null_t, "
    "CAST(NULL AS date) AS null_d, CAST(NULL AS timestamp) AS null_ts, "
    "CAST(NULL AS boolean) AS null_b");

// Values at the limits of their formats: the smallest integer of each width, decimals that are
// zero, tiny, huge or rounded (-2.5 as numeric(10) is stored as -3), and 'ab' padded to five
// characters. The BC date, the five-digit year and the infinities have no four-digit-year form,
// and ts_micro carries 400 microseconds, less than the one millisecond a QDateTime can hold. The
// column t must stay, because framed() puts its search condition on it.
const QString BinaryTypes = QStringLiteral(
    "SELECT CAST(-32768 AS smallint) AS i2, CAST(-2147483648 AS integer) AS i4, "
    "CAST(-9223372036854775808 AS bigint) AS i8, CAST(0 AS numeric) AS n_zero, "
    "CAST(0.00012 AS numeric) AS n_small, CAST(-0.5 AS numeric(10, 2)) AS n_half, "
    "CAST(123456789.0001 AS numeric(20, 6)) AS n_scaled, CAST(1e30 AS numeric) AS n_big, "
    "CAST(10000 AS numeric(8)) AS n_whole, CAST(-2.5 AS numeric(10)) AS n_round, "
    "CAST(99999999.99 AS numeric(10, 2)) AS n_max, "
    "DATE '0001-01-01' AS d_first, DATE '9999-12-31' AS d_last, DATE '0044-03-15 BC' AS d_bc, "
    "DATE '10000-01-01' AS d_far, DATE 'infinity' AS d_inf, DATE '-infinity' AS d_minf, "
    "DATE '1999-12-31' AS d_before, "
    "TIMESTAMP '1999-12-31 23:59:59.25' AS ts_before, "
    "TIMESTAMP '1970-01-01 00:00:00.0004' AS ts_micro, "
    "TIMESTAMP '2024-12-08 14:30:05.1' AS ts_tenth, "
    "'São João' AS t, CAST('abc' AS varchar(10)) AS vc, CAST('ab' AS char(5)) AS c5, "
    "CAST('nome' AS name) AS nm, CAST(NULL AS numeric) AS null_n, CAST(NULL AS bigint) AS null_i8, "
    "CAST(NULL AS date) AS null_d, CAST(NULL AS timestamp) AS null_ts, CAST(NULL AS text) AS "
    "null_t");

} // namespace

// The two ways a lookup reads a PostgreSQL result, the Qt driver's and libpq's, give the same
// fields, types and values, so that the dialogs do not depend on which one ran.
class ResultFetchTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<LookupFixture> m_fixture;

    // Wraps a statement in the lookup_single frame. With search set, it also adds a condition on
    // column "t" with the placeholder :Valor, so such a statement must give a column named t, and
    // the caller must then pass a value to fetchInto.
    QStringList framed(const QString &statement, bool search = false)
    {
        QStringList lines = lookup::framedStatement(lookup::lookupDialect(),
                                                    QStringLiteral("lookup_single"), statement);
        if (search)
            lookup::putSearchCondition(lines, QStringLiteral("WHERE \"t\" LIKE :Valor"));
        return lines;
    }

private slots:
    void initTestCase()
    {
        // A workstation in a zone whose clocks skipped midnight on 04/11/2018.
        qputenv("TZ", "America/Sao_Paulo");
        m_fixture = std::make_unique<LookupFixture>();
        // The grant of DELETE matters: if the role had no such right, a smuggled DELETE would fail
        // on permissions, and the surviving row would prove nothing about second statements.
        m_fixture->plant().exec(
            QStringLiteral("CREATE TABLE lookup_test.sentinela (n integer);"
                           "GRANT SELECT, DELETE ON lookup_test.sentinela TO navro_user;"));
    }
    void cleanupTestCase() { m_fixture.reset(); }

    // postgresFetch can give a null pointer, and the tests below call through its result without a
    // check. Qt Test runs the slots in the order they are declared, so this one reports the
    // missing path plainly before any of them uses it.
    void libpqIsUsedOnPostgreSQL()
    {
        QVERIFY(lookup::postgresFetch(lookup::lookupConnection().database()) != nullptr);
    }

    // An invalid QVariant as value means no search; anything valid is bound to :Valor. In the rows
    // of days, i * 7 % 4 gives 3, 2, 1, 0 for i = 1 to 4 and then repeats, so 24 rows hold four
    // days six times each, from 2018-11-03 to 2018-11-06. In the decimals, the ninth power of 3000
    // reaches about 1.97 * 10^31.
    void bothPathsGiveTheSameFieldsAndValues_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("every type") << EveryType << QVariant();
        QTest::newRow("a search with the value bound")
            << EveryType << QVariant(QStringLiteral("%João%"));
        // There is no wildcard in the pattern, so LIKE asks for a text that is exactly "zz". The
        // result has no rows, and the comparison then covers the fields alone.
        QTest::newRow("a search that finds nothing") << EveryType << QVariant(QStringLiteral("zz"));
        // A QVariant built from a type is null but still valid, so this runs as a search with NULL
        // bound, not as no search. LIKE NULL is never true, so no row comes back.
        QTest::newRow("a null value") << EveryType << QVariant(QMetaType::fromType<QString>());
        QTest::newRow("many rows")
            << QStringLiteral("SELECT codigo, nome, ativo FROM lookup_test.pessoa ORDER BY codigo")
            << QVariant();
        // Only types libpq's way reads in binary, with the values whose text is not the plain
        // "YYYY-MM-DD" or digits: the server's text for them must come out the same.
        QTest::newRow("binary types at their edges") << BinaryTypes << QVariant();
        QTest::newRow("binary types, a search") << BinaryTypes << QVariant(QStringLiteral("%ã%"));
        // Decimals with few and with many digits, whole, negative and beyond 10^22.
        QTest::newRow("many decimals")
            << QStringLiteral(
                   "SELECT i, CAST(i * 1.37 AS numeric(12, 2)) AS a, i / 7.0 AS b, "
                   "CAST(-i * 12345.6789 AS numeric(20, 4)) AS c, "
                   "CAST(i AS numeric) ^ 9 AS d, CAST(i * 3 AS numeric(9)) AS e, "
                   "CAST(i AS numeric) / 1000000 AS f FROM generate_series(1, 3000) AS i")
            << QVariant();
        // Each day comes back several times, in no order; one of them skips its midnight.
        QTest::newRow("days that come back, one without a midnight")
            << QStringLiteral("SELECT i, DATE '2018-11-03' + (i * 7 % 4) AS d "
                              "FROM generate_series(1, 24) AS i")
            << QVariant();
    }
    // Takes the Qt driver's result as the reference and holds libpq's against it, using the same
    // lines and the same bound value for both.
    void bothPathsGiveTheSameFieldsAndValues()
    {
        QFETCH(QString, statement);
        QFETCH(QVariant, value);
        const QSqlDatabase database = lookup::lookupConnection().database();
        // Must be isValid() and not isNull(): a null value has to reach the server as a bound
        // NULL.
        const bool search = value.isValid();
        const QStringList lines = framed(statement, search);
        const std::optional<QVariant> bound =
            search ? std::optional<QVariant>(value) : std::nullopt;
        forms::MemoryDataSet viaQt, viaLibpq;
        lookup::FetchSplit split;
        lookup::qtDriverFetch(database)->fetchInto(viaQt, lines, bound, split);
        lookup::postgresFetch(database)->fetchInto(viaLibpq, lines, bound, split);

        // The counts come first because the loops below run to the Qt result's sizes and use the
        // same indexes on the libpq result. A failing QCOMPARE returns from the test, so no index
        // goes past the end.
        QCOMPARE(viaLibpq.fieldCount(), viaQt.fieldCount());
        QCOMPARE(viaLibpq.recordCount(), viaQt.recordCount());
        for (int f = 0; f < viaQt.fieldCount(); ++f) {
            const forms::DataField &expected = viaQt.field(f);
            const forms::DataField &actual = viaLibpq.field(f);
            QCOMPARE(actual.name, expected.name);
            QCOMPARE(actual.type, expected.type);
            QCOMPARE(actual.declaredType, expected.declaredType);
            QCOMPARE(actual.scale, expected.scale);
            for (int row = 0; row < viaQt.recordCount(); ++row) {
                const QVariant want = viaQt.value(row, expected.name);
                const QVariant got = viaLibpq.value(row, expected.name);
                // The metatype and the null state are checked on their own because QVariant's ==
                // converts between numeric types: an int 1 equals a double 1.0, and a difference
                // in type would go unseen.
                QVERIFY2(got.metaType() == want.metaType() && got.isNull() == want.isNull() &&
                             got == want,
                         qPrintable(QStringLiteral("%1: %2 (%3) instead of %4 (%5)")
                                        .arg(expected.name, got.toString(), got.typeName(),
                                             want.toString(), want.typeName())));
                // Equal values are not enough: the text shown for each cell must match too.
                QCOMPARE(viaLibpq.shownText(row, f), viaQt.shownText(row, f));
            }
        }
    }

    // The server itself refuses a second statement on every path, whatever the text guard lets
    // through: the lines here never meet the guard.
    void secondStatementNeverRuns_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("Qt driver") << "qt";
        QTest::newRow("libpq") << "libpq";
        QTest::newRow("column names") << "columns";
    }
    // Sends the same three-part text down the chosen path, then checks both the server's refusal
    // and that the table still holds its row.
    void secondStatementNeverRuns()
    {
        QFETCH(QString, path);
        // Brings the table back to exactly one row before each data row, so the count at the end
        // does not depend on what an earlier run left.
        m_fixture->plant().exec(QStringLiteral(
            "DELETE FROM lookup_test.sentinela; INSERT INTO lookup_test.sentinela VALUES (1);"));
        // The middle line closes the frame's subquery, adds a DELETE and opens a new subquery for
        // the last line to close. Joined, the text is three complete statements, so a syntax error
        // cannot be what stops it.
        const QStringList lines = {
            QStringLiteral("SELECT * FROM ("),
            QStringLiteral("SELECT 1 AS a) AS pesquisa; DELETE FROM lookup_test.sentinela; "
                           "SELECT * FROM (SELECT 1 AS a"),
            QStringLiteral(") AS pesquisa")};
        const QSqlDatabase database = lookup::lookupConnection().database();
        forms::MemoryDataSet data;
        lookup::FetchSplit split;
        QString error;
        try {
            if (path == QLatin1String("qt"))
                lookup::qtDriverFetch(database)->fetchInto(data, lines, std::nullopt, split);
            else if (path == QLatin1String("libpq"))
                lookup::postgresFetch(database)->fetchInto(data, lines, std::nullopt, split);
            else
                lookup::columnNames(database, lines);
        } catch (const platform::DatabaseError &e) {
            error = e.text();
        }
        // If nothing was thrown, error is still empty and this fails. The words are PostgreSQL's
        // own, from its refusal of several commands in one prepared statement, so another failure
        // does not pass for it; they need a server that answers in English.
        QVERIFY2(error.contains(QLatin1String("multiple commands")), qPrintable(error));
        // Counted through the plant's connection: the one row is still there only if the DELETE
        // did not take effect.
        QCOMPARE(m_fixture->plant()
                     .scalar(QStringLiteral("SELECT count(*) FROM lookup_test.sentinela"))
                     .toInt(),
                 1);
    }

    // A NUL in the typed text would cut the value PostgreSQL receives; it is refused on both
    // paths instead of searching for a shorter text.
    void nulInTheValueIsRefused_data()
    {
        QTest::addColumn<bool>("viaLibpq");
        QTest::newRow("Qt driver") << false;
        QTest::newRow("libpq") << true;
    }
    void nulInTheValueIsRefused()
    {
        QFETCH(bool, viaLibpq);
        const QSqlDatabase database = lookup::lookupConnection().database();
        const QStringList lines = framed(QStringLiteral("SELECT 'abc' AS t"), true);
        // The row's t is 'abc', so a value cut at the NUL would become the pattern "abc" and match
        // it. The check for zero records below would then fail.
        const QVariant value(QStringLiteral("abc") + QChar(0) + QStringLiteral("def"));
        forms::MemoryDataSet data;
        lookup::FetchSplit split;
        QString error;
        try {
            if (viaLibpq)
                lookup::postgresFetch(database)->fetchInto(data, lines, value, split);
            else
                lookup::qtDriverFetch(database)->fetchInto(data, lines, value, split);
        } catch (const platform::Error &e) {
            error = e.text();
        }
        QVERIFY2(error.contains(QLatin1String("caractere nulo")), qPrintable(error));
        QCOMPARE(data.recordCount(), 0);
    }

    // The Qt driver turns every ":name" and "?" it finds outside its own idea of quotes into a
    // parameter, also inside dollar quotes; the server must check the very text that is sent.
    void qtDriverSendsTheTextTheServerChecked_data()
    {
        QTest::addColumn<bool>("search");
        QTest::addColumn<QString>("shown"); // t of the one row, or the start of the refusal
        QTest::newRow("no search: the text as it stands") << false << ":x ?";
        QTest::newRow("a search: refused") << true << "Erro ao executar a pesquisa: o comando tem";
    }
    // The outcome, either the value of t or the error's text, goes into one string, so a single
    // comparison of its start serves both data rows.
    void qtDriverSendsTheTextTheServerChecked()
    {
        QFETCH(bool, search);
        QFETCH(QString, shown);
        const QSqlDatabase database = lookup::lookupConnection().database();
        // Between the dollar quotes, ":x ?" is plain text to PostgreSQL, though it looks like two
        // parameters to a scan for placeholders.
        const QStringList lines = framed(QStringLiteral("SELECT $$:x ?$$ AS t"), search);
        // The pattern "%" matches any text that is not null, so the search keeps the row and the
        // libpq check below expects the same result with or without it.
        const std::optional<QVariant> value =
            search ? std::optional<QVariant>(QStringLiteral("%")) : std::nullopt;
        forms::MemoryDataSet data;
        lookup::FetchSplit split;
        QString result;
        try {
            lookup::qtDriverFetch(database)->fetchInto(data, lines, value, split);
            QCOMPARE(data.recordCount(), 1);
            result = data.value(0, QStringLiteral("t")).toString();
        } catch (const platform::Error &e) {
            result = e.text();
        }
        QVERIFY2(result.startsWith(shown), qPrintable(result));
        // The libpq path sends the text as the server checked it, search or not.
        lookup::postgresFetch(database)->fetchInto(data, lines, value, split);
        // Without a search, data already holds the Qt path's row, so a count of 1 also shows that
        // a fetch replaces the old rows and does not add to them.
        QCOMPARE(data.recordCount(), 1);
        QCOMPARE(data.value(0, QStringLiteral("t")).toString(), QStringLiteral(":x ?"));
    }

    // A typed date-time compared by an operator finds a stored moment that the session's zone
    // skips (America/Sao_Paulo went from 00:00 to 01:00 on 04/11/2018), on both paths.
    void typedMomentInADaylightSavingGap_data()
    {
        QTest::addColumn<bool>("viaLibpq");
        QTest::newRow("Qt driver") << false;
        QTest::newRow("libpq") << true;
    }
    // Compares two stored moments an hour apart with a typed 00:30, one inside the skipped hour
    // and one after it.
    void typedMomentInADaylightSavingGap()
    {
        QFETCH(bool, viaLibpq);
        const QSqlDatabase database = lookup::lookupConnection().database();
        QSqlQuery zone(database);
        QVERIFY(zone.exec(QStringLiteral("SET TimeZone = 'America/Sao_Paulo'")));
        // The zone belongs to the session that the other tests go on using. The guard resets it
        // even when a failing QCOMPARE returns early, and it is declared after zone so that the
        // query still exists when it runs.
        const auto resetZone = qScopeGuard([&] { zone.exec(QStringLiteral("RESET TimeZone")); });
        QStringList lines = lookup::framedStatement(
            lookup::lookupDialect(), QStringLiteral("lookup_single"),
            QStringLiteral("SELECT 1 AS n, TIMESTAMP '2018-11-04 00:30:00' AS momento UNION ALL "
                           "SELECT 2, TIMESTAMP '2018-11-04 01:30:00'"));
        // The condition comes in two parts that belong together: line goes into the framed text
        // and value is bound at the fetch.
        const lookup::SearchCondition condition = lookup::searchCondition(
            lookup::lookupDialect(), {QStringLiteral("momento"), lookup::ValueKind::DateTime},
            lookup::CaseChoice::Exact, QStringLiteral("="), QStringLiteral("04/11/2018 00:30:00"));
        lookup::putSearchCondition(lines, condition.line);
        forms::MemoryDataSet data;
        lookup::FetchSplit split;
        if (viaLibpq)
            lookup::postgresFetch(database)->fetchInto(data, lines, condition.value, split);
        else
            lookup::qtDriverFetch(database)->fetchInto(data, lines, condition.value, split);
        // In this zone PostgreSQL reads the missing 00:30 as 01:30. A comparison that went through
        // a zoned type would therefore find the second row or both, so the test asks for one row
        // and for n = 1.
        QCOMPARE(data.recordCount(), 1);
        QCOMPARE(data.value(0, QStringLiteral("n")).toInt(), 1);
    }

    // A statement the server refuses at once, or one that fails after many rows have come.
    void refusedStatementGivesTheDatabasesWords_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("words");
        QTest::newRow("a column that does not exist") << "SELECT nada FROM lookup_test.pessoa"
                                                      << "nada";
        // Up to i = 49999 the division works (1 / -1 there); at i = 50000 the divisor is 0. The
        // error thus arises only after 49999 good rows.
        QTest::newRow("a failure after the first rows")
            << "SELECT i, 1 / (i - 50000) AS q FROM generate_series(1, 100000) AS i"
            << "division by zero";
    }
    // Runs the failing statement through libpq's path, then uses the same data set and connection
    // again to show that neither is left unusable.
    void refusedStatementGivesTheDatabasesWords()
    {
        QFETCH(QString, statement);
        QFETCH(QString, words);
        forms::MemoryDataSet data;
        lookup::FetchSplit split;
        const QSqlDatabase database = lookup::lookupConnection().database();
        try {
            lookup::postgresFetch(database)->fetchInto(data, framed(statement), std::nullopt,
                                                       split);
            // Reached only if the fetch did not throw; QFAIL records the failure and returns from
            // the test.
            QFAIL("no error");
        } catch (const platform::DatabaseError &error) {
            QVERIFY2(error.text().startsWith(QStringLiteral("Erro ao executar a pesquisa: ")) &&
                         error.text().contains(words),
                     qPrintable(error.text()));
        }
        // Rows that came before the failure must not stay in the data set, or a dialog would show
        // part of a result as if it were whole.
        QCOMPARE(data.recordCount(), 0);
        // The connection serves the next statement, through either path.
        lookup::openInto(data, framed(QStringLiteral("SELECT codigo FROM lookup_test.pessoa")));
        QCOMPARE(data.recordCount(), 10);
    }
};

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// here, after the class.
QTEST_MAIN(ResultFetchTest)
#include "ResultFetchTest.moc"
