/*
 * Drives the lookup dialog against a PostgreSQL database and checks the statement it builds, the
 * rows it lists and the value it hands back. Tests that show the dialog first create a WhenShown
 * with a lambda and then call Open; the lambda acts as the user while Open is still running, and
 * Open's return value is the choice. What the lambda sees is copied into locals declared before
 * it, because the listed rows are gone once the dialog closes. The checks then run after Open has
 * returned. Tests come in pairs where a _data method supplies rows for the method of the same
 * name.
 */
#include "LookupFixture.h"
#include "forms/MemoryDataSet.h"
#include "lookup/C_PesquisaGlobal7.h"
#include "lookup/LookupStatement.h"
#include "platform/Errors.h"

#include <QComboBox>
#include <QDateTime>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using lookup::OrderByMarker;
using lookup::WhereMarker;

namespace {

// Column 1 is the code and column 2 the name; the numbers passed to Open count these columns from
// 1.
const QString People =
    QStringLiteral("SELECT codigo, nome FROM lookup_test.pessoa ORDER BY codigo");
// Frame and Close are the expected lines around the caller's statement. Being a subquery, it can
// keep its own ORDER BY while the dialog adds a condition and an order outside it.
const QString Frame = QStringLiteral("SELECT * FROM (");
const QString Close = QStringLiteral(") AS pesquisa");

// The choice indexes the array directly, so it must be 0, 1 or 2, in the order of the radios
// listed here.
void chooseCase(TF_PesquisaGlobal7 &dialog, int choice)
{
    QRadioButton *radios[] = {dialog.RadioMaiuscula, dialog.RadioMinuscula, dialog.RadioIdentico};
    radios[choice]->setChecked(true);
}

} // namespace

// The single-choice lookup over a real PostgreSQL: its statement at every stage, its searches and
// what it gives back.
class SingleChoiceTest : public QObject, private LookupDialogCase<TF_PesquisaGlobal7>
{
    Q_OBJECT

private slots:
    void initTestCase() { startCase(); }
    void cleanupTestCase() { finishCase(); }
    void init() { startTest(); }
    // Runs after each test function and data row, so a wait cursor left behind by a search or an
    // Open fails the very row that left it.
    void cleanup() { QVERIFY(!QGuiApplication::overrideCursor()); }

    // Each row gives the steps to perform in order and the full list of statement lines expected
    // afterwards. The two markers are expected even when no condition or order follows them, as
    // they show where those lines go.
    void statementAtEachStage_data()
    {
        QTest::addColumn<QString>("orderField");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("rows"); // the codes listed, or the statement that lists them
        // The order of names depends on the collation of the database, so the expected list is
        // asked from the database instead of being written out here.
        const QString byName = QStringLiteral(
            "SELECT string_agg(codigo::text, ',' ORDER BY nome) FROM lookup_test.pessoa");
        const QString where = QStringLiteral("WHERE Upper(\"nome\") LIKE :Valor");
        const QStringList base{Frame, People, Close, WhereMarker, OrderByMarker};
        // The codes whose names contain SOUZA, in the order of the inner statement.
        const QString souzas = QStringLiteral("2,3,10");
        QTest::newRow("after Open") << "" << QStringList{} << base << "1,2,3,4,5,6,7,8,9,10";
        QTest::newRow("OrderField with blanks around it, named as the driver reports it")
            << " NOME " << QStringList{} << base + QStringList{"ORDER BY \"nome\""} << byName;
        QTest::newRow("after a search")
            << "" << QStringList{"search"}
            << QStringList{Frame, People, Close, WhereMarker, where, OrderByMarker} << souzas;
        QTest::newRow("after a title click")
            << "" << QStringList{"title"} << base + QStringList{"ORDER BY \"nome\""} << byName;
        // The last column holds the negated code, so sorting it upwards lists the codes downwards:
        // 2, 3 and 10 become -2, -3 and -10, which gives 10,3,2. The double quote in its name must
        // appear doubled inside the quoted identifier.
        QTest::newRow("search after a title click keeps the order")
            << "" << QStringList{"title desc", "search"} << QStringList{Frame,
                                                                        People,
                                                                        Close,
                                                                        WhereMarker,
                                                                        where,
                                                                        OrderByMarker,
                                                                        "ORDER BY \"ordem\"\"x\""}
            << "10,3,2";
        // The same steps in the opposite order must end in the same statement and rows, so neither
        // action may discard the line added by the other.
        QTest::newRow("title click after a search keeps the condition")
            << "" << QStringList{"search", "title desc"} << QStringList{Frame,
                                                                        People,
                                                                        Close,
                                                                        WhereMarker,
                                                                        where,
                                                                        OrderByMarker,
                                                                        "ORDER BY \"ordem\"\"x\""}
            << "10,3,2";
    }
    void statementAtEachStage()
    {
        QFETCH(QString, orderField);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, expected);
        QFETCH(QString, rows);
        // A statement in place of a code list is run here and replaced by its result, so the
        // comparison at the end treats both kinds of row alike.
        if (rows.startsWith(QLatin1String("SELECT")))
            rows = m_fixture->plant().scalar(rows).toString();
        // A column whose name holds a double quote orders by the code, downwards.
        QString statement = People;
        if (steps.contains(QStringLiteral("title desc"))) {
            statement = QStringLiteral("SELECT codigo, nome, -codigo AS \"ordem\"\"x\" FROM "
                                       "lookup_test.pessoa ORDER BY codigo");
            expected[1] = statement;
        }
        // Both are filled by the lambda through references, so they are declared before the driver
        // and outlive it.
        QStringList lines;
        QList<int> listed;
        const WhenShown driver1(*m_dialog, [&] {
            m_dialog->Word_Search->setText(QStringLiteral("souza"));
            for (const QString &step : steps) {
                // Searching for souza finds three rows, and a search with two or more ends in
                // SilentAbort. It is caught within the step so that the remaining steps still run.
                // Title clicks count columns from 0: 1 is nome, 2 is the negated code.
                if (step == QLatin1String("search"))
                    QVERIFY_THROWS_EXCEPTION(platform::SilentAbort, m_dialog->B_LocalizaClick());
                else if (step == QLatin1String("title"))
                    m_dialog->DBGrid1TitleClick(1);
                else if (step == QLatin1String("title desc"))
                    m_dialog->DBGrid1TitleClick(2);
            }
            lines = m_dialog->statementLines();
            listed = codes(*m_dialog->cdsMain);
        });
        // The first number picks the column that Open returns and the second the column
        // preselected for searching, both counted from 1.
        m_dialog->Open(statement, 1, 2, 3, pgWordSearch, orderField);
        // The sizes are compared first because a failed QCOMPARE leaves the function, which keeps
        // the loop's index within both lists. Comparing line by line then names the exact line
        // that differs.
        QCOMPARE(lines.size(), expected.size());
        for (qsizetype i = 0; i < lines.size(); ++i)
            QCOMPARE(lines.at(i), expected.at(i));
        QStringList listedText;
        for (int code : listed)
            listedText << QString::number(code);
        QCOMPARE(listedText.join(QLatin1Char(',')), rows);
        QVERIFY(m_fixture->takeMessages().isEmpty());
    }

    void search_data()
    {
        QTest::addColumn<int>("column");   // in the search list
        QTest::addColumn<int>("operador"); // from 1
        QTest::addColumn<int>("caseChoice");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("found");
        QTest::addColumn<QVariant>("result"); // after the search, and OK when still open
        // Maiúsculas, Minúsculas, Idêntico = 0, 1, 2; Contendo = 3, "=" = 4.
        QTest::newRow("one row accepts at once")
            << 1 << 3 << 0 << "silva" << QList<int>{1} << QVariant(1);
        QTest::newRow("two rows leave the first current")
            << 1 << 3 << 0 << "SOUZA" << QList<int>{2, 3, 10} << QVariant(2);
        QTest::newRow("none leaves an empty grid, OK gives null")
            << 1 << 3 << 0 << "zzz" << QList<int>{} << QVariant();
        // LIKE on a null gives null instead of true, so code 5 is missing from the ten rows. OK
        // then returns the first listed row, code 1.
        QTest::newRow("empty Contendo lists every non-null row")
            << 1 << 3 << 0 << "" << QList<int>{1, 2, 3, 4, 6, 7, 8, 9, 10} << QVariant(1);
        QTest::newRow("empty = lists nothing") << 1 << 4 << 2 << "" << QList<int>{} << QVariant();
        QTest::newRow("abc in Maiúsculas is ABC against Upper of the column")
            << 1 << 3 << 0 << "abc" << QList<int>{4} << QVariant(4);
        QTest::newRow("ABC in Minúsculas") << 1 << 1 << 1 << "ABC" << QList<int>{4} << QVariant(4);
        // Together with the two rows above this shows that code 4 holds these letters in another
        // case: the choices that fold case find it, and the text taken as typed does not.
        QTest::newRow("ABC as typed finds nothing")
            << 1 << 3 << 2 << "ABC" << QList<int>{} << QVariant();
        // The typed text is the whole name of code 6. It matches because it reaches the database
        // as a value and not as part of the statement; otherwise the OR would have listed other
        // rows too.
        QTest::newRow("quotes and SQL matched literally")
            << 1 << 4 << 2 << "x' OR '1'='1" << QList<int>{6} << QVariant(6);
        QTest::newRow("a statement typed as a value finds nothing")
            << 1 << 3 << 0 << "'; DELETE FROM lookup_test.pessoa; --" << QList<int>{} << QVariant();
        QTest::newRow("% keeps its pattern meaning")
            << 1 << 3 << 0 << "100%" << QList<int>{7} << QVariant(7);
        // The underscore stands for any one character, so two names that differ at that place are
        // both found, and the first of them is the result.
        QTest::newRow("_ keeps its pattern meaning")
            << 1 << 3 << 2 << "A_B" << QList<int>{8, 9} << QVariant(8);
        // Operator 2 matches the end of the text, and among the codes 1 to 10 only 10 ends in 0.
        QTest::newRow("a number column searched as text")
            << 0 << 2 << 0 << "0" << QList<int>{10} << QVariant(10);
        // Compared as text, 10 would sort before 8 and be lost; compared as numbers, both 9 and 10
        // are found.
        QTest::newRow("a number column compared as a number")
            << 0 << 7 << 2 << "8" << QList<int>{9, 10} << QVariant(9);
    }
    void search()
    {
        QFETCH(int, column);
        QFETCH(int, operador);
        QFETCH(int, caseChoice);
        QFETCH(QString, text);
        QFETCH(QList<int>, found);
        QFETCH(QVariant, result);
        // Counted before the dialog opens and again at the end, so a typed text that ran as a
        // statement and removed people would show up as a difference.
        const int before = m_fixture->personCount();
        bool aborted = false;
        bool closedBySearch = false;
        QList<int> listed;
        // Neither expected value, -1 or 0, equals this start value, so a lambda that never ran
        // cannot pass for a correct row.
        int current = -2;
        const WhenShown driver2(*m_dialog, [&] {
            m_dialog->ComboBox1->setCurrentIndex(column);
            // The data rows number the operators from 1, while the combo box counts from 0.
            m_dialog->ComboBox2->setCurrentIndex(operador - 1);
            chooseCase(*m_dialog, caseChoice);
            m_dialog->Word_Search->setText(text);
            try {
                // Called directly instead of through the button, so that SilentAbort arrives here
                // and can be recorded. The lines after the catch must still run to read the state
                // of the dialog.
                m_dialog->B_LocalizaClick();
            } catch (const platform::SilentAbort &) {
                aborted = true;
            }
            listed = codes(*m_dialog->cdsMain);
            current = m_dialog->currentRow();
            closedBySearch = !m_dialog->isVisible();
            // A search that found one row has already accepted it and closed the dialog. In the
            // other cases OK is needed to obtain the result the data row expects.
            if (!closedBySearch)
                m_dialog->B_OKClick();
        });
        const QVariant chosen = m_dialog->Open(People, 1, 2, 3, pgWordSearch, QString());
        QCOMPARE(listed, found);
        // Three outcomes are told apart here. No row: no abort, still open, current row -1. One
        // row: no abort, closed. Two or more: abort, still open, current row 0.
        QCOMPARE(aborted, found.size() >= 2);
        QCOMPARE(closedBySearch, found.size() == 1);
        QCOMPARE(current, found.isEmpty() ? -1 : 0);
        // A null converts to 0, so nullness is compared on its own before the numbers; otherwise a
        // returned 0 would pass for null.
        QCOMPARE(chosen.isNull(), result.isNull());
        QCOMPARE(chosen.toInt(), result.toInt());
        QCOMPARE(m_fixture->personCount(), before);
        QVERIFY(m_fixture->takeMessages().isEmpty());
    }

    // A column named ROWID is left out of the search list and hidden in the grid, yet it can still
    // be the result. The search list is therefore shorter than the field list, and the preselected
    // column has to be found by field and not by position.
    void rowIdIsHiddenButCanBeTheResult()
    {
        QStringList offered;
        QList<bool> hidden;
        const WhenShown driver3(*m_dialog, [&] {
            for (int i = 0; i < m_dialog->ComboBox1->count(); ++i)
                offered << m_dialog->ComboBox1->itemText(i);
            for (int i = 0; i < m_dialog->cdsMain->fieldCount(); ++i)
                hidden << m_dialog->DBGrid1->isColumnHidden(i);
            // Row 2 is the third person, code 3, whose ROWID is 3 * 100 = 300. The cell is in
            // column 1 because column 0 is hidden.
            m_dialog->DBGrid1->setCurrentIndex(m_dialog->cdsMain->index(2, 1));
            m_dialog->DBGrid1DblClick();
        });
        const QVariant chosen = m_dialog->Open(
            QStringLiteral("SELECT codigo * 100 AS ROWID, codigo, nome FROM lookup_test.pessoa "
                           "ORDER BY codigo"),
            1, 2, 3, pgWordSearch, QString());
        QCOMPARE(offered, (QStringList{"codigo", "nome"}));
        QCOMPARE(hidden, (QList<bool>{true, false, false}));
        QCOMPARE(chosen.toInt(), 300);
        // The choice was made on the full list: entry 2 is codigo.
        QCOMPARE(m_dialog->ComboBox1->currentText(), QStringLiteral("codigo"));
    }

    void cancelReturnsNullWithARowSelected()
    {
        // The second row is made current on purpose: without a selection, a null result would not
        // show that cancelling overrides it.
        const WhenShown driver4(*m_dialog, [&] {
            m_dialog->DBGrid1->setCurrentIndex(m_dialog->cdsMain->index(1, 0));
            m_dialog->B_CancelaClick();
        });
        QVERIFY(m_dialog->Open(People, 1, 2, 3, pgWordSearch, QString()).isNull());
        QCOMPARE(m_dialog->cdsMain->recordCount(), 0); // the copy lives only while shown
    }

    void failingSearchIsShownAndTheDialogStaysOpen()
    {
        bool stillOpen = false;
        // Starts at -1 so that the expected 0 can only come from reading the data set after the
        // failed search.
        int rows = -1;
        const WhenShown driver5(*m_dialog, [&] {
            m_dialog->ComboBox1->setCurrentIndex(0); // codigo, a number
            m_dialog->ComboBox2->setCurrentIndex(4); // "<"
            m_dialog->RadioIdentico->setChecked(true);
            m_dialog->Word_Search->setText(QStringLiteral("abc"));
            // Clicks the real button, so the failure takes the same path as a user's click and
            // ends as a message. The dialog must survive it with an empty grid.
            m_dialog->B_Localiza->click();
            stillOpen = m_dialog->isVisible();
            rows = m_dialog->cdsMain->recordCount();
            // Checked while the dialog is still open; the check in cleanup comes too late to tell
            // whether the user was left with a wait cursor.
            QVERIFY(!QGuiApplication::overrideCursor());
        });
        m_dialog->Open(People, 1, 2, 3, pgWordSearch, QString());
        QVERIFY(stillOpen);
        QCOMPARE(rows, 0);
        const QStringList messages = m_fixture->takeMessages();
        QCOMPARE(messages.size(), 1);
        // PostgreSQL names the type it could not read the text as, which shows that abc was
        // compared as a number and not as text.
        QVERIFY2(messages.first().contains(QLatin1String("integer")), qPrintable(messages.first()));
    }

    // Errors found while opening come out of Open itself, so there is no driver here: the dialog
    // must never become visible.
    void refusedStatementReachesTheCaller()
    {
        QVERIFY_THROWS_EXCEPTION(
            platform::DatabaseError,
            m_dialog->Open(QStringLiteral("SELECT nada FROM lookup_test.pessoa"), 1, 2, 3,
                           pgWordSearch, QString()));
        // Put between quotes unchanged, this text would read as two valid sort columns, "nome"
        // DESC, "codigo". It has to be treated as a single column name, which does not exist, and
        // so be refused.
        QVERIFY_THROWS_EXCEPTION(
            platform::DatabaseError,
            m_dialog->Open(People, 1, 2, 3, pgWordSearch, QStringLiteral("nome\" DESC, \"codigo")));
        QVERIFY(!m_dialog->isVisible());
    }

    void plainListHidesTheSearchRow()
    {
        bool searchRowHidden = false;
        // Both flags start at the opposite of what is expected, so the test fails if the lambda
        // never sets them.
        bool menuEnabled = true;
        const WhenShown driver6(*m_dialog, [&] {
            searchRowHidden = m_dialog->Panel1->isHidden() && m_dialog->B_Localiza->isHidden();
            menuEnabled = m_dialog->Pesquisar1->isEnabled();
            m_dialog->B_OKClick();
        });
        // Result column 2 makes Open return the name of the current row, here the first person,
        // instead of the code.
        const QVariant chosen = m_dialog->Open(People, 2, 2, 3, pgSingle, QString());
        QVERIFY(searchRowHidden);
        QVERIFY(!menuEnabled);
        QCOMPARE(m_dialog->Tag, 0);
        QCOMPARE(chosen.toString(), QStringLiteral("ANA SILVA"));
    }

    void enterInTheSearchBoxSearches()
    {
        QVariant chosen;
        const WhenShown driver7(*m_dialog, [&] {
            m_dialog->Word_Search->setText(QStringLiteral("bruno"));
            // Sends a real key press to the edit box, so the link between Enter and the search is
            // covered too. One name matches bruno, so the search accepts it and closes the dialog
            // without OK.
            QTest::keyClick(m_dialog->Word_Search, Qt::Key_Return);
        });
        chosen = m_dialog->Open(People, 1, 2, 3, pgWordSearch, QString());
        QCOMPARE(chosen.toInt(), 2);
    }

    // A typed value finds on PostgreSQL what it finds on the plant's Oracle session, which shows
    // dates as dd/mm/yyyy, date-times as dd/mm/yyyy hh24:mi:ss and numbers without trailing zeros;
    // the one row found comes back as its column shows it (a numeric(10) code without exponent).
    void typedValuesMatchAsOracleShowsThem_data()
    {
        QTest::addColumn<int>("column");   // codigo, valor, dia, momento
        QTest::addColumn<int>("operador"); // from 1
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("chosen");
        // Iniciado = 1, Finalizado = 2, Contendo = 3, "=" = 4, "<" = 5.
        QTest::newRow("Contendo a day and month") << 2 << 3 << "08/12"
                                                  << "100000";
        // The column has two decimals, so 5 is held as 5.00; it ends in 5 only after the trailing
        // zeros are dropped.
        QTest::newRow("Finalizado a decimal without its zeros") << 1 << 2 << "5"
                                                                << "100000";
        QTest::newRow("Finalizado a decimal's last digit") << 1 << 2 << ".8"
                                                           << "2000000";
        // PostgreSQL writes a leading zero, as in 0.25, where Oracle starts with the point. The
        // typed .2 matches the beginning only without that zero.
        QTest::newRow("Iniciado a decimal below one without its zero") << 1 << 1 << ".2"
                                                                       << "123456";
        QTest::newRow("Iniciado a date-time") << 3 << 1 << "08/12/2024 14"
                                              << "100000";
        QTest::newRow("Contendo a code") << 0 << 3 << "345"
                                         << "123456";
        // Day 31 cannot be a month, so the value is accepted only when read with the day first.
        QTest::newRow("= a date as dd/mm/yyyy") << 2 << 4 << "31/01/2025"
                                                << "2000000";
        // Compared as moments: 8 December 2024 and 31 January 2025 lie after 1 December 2024,
        // which leaves only code 123456.
        QTest::newRow("< a date-time as dd/mm/yyyy hh24:mi:ss") << 3 << 5 << "01/12/2024 09:00:00"
                                                                << "123456";
    }
    void typedValuesMatchAsOracleShowsThem()
    {
        QFETCH(int, column);
        QFETCH(int, operador);
        QFETCH(QString, text);
        QFETCH(QString, chosen);
        QList<int> listed;
        const WhenShown driver(*m_dialog, [&] {
            m_dialog->ComboBox1->setCurrentIndex(column);
            m_dialog->ComboBox2->setCurrentIndex(operador - 1);
            m_dialog->RadioIdentico->setChecked(true);
            m_dialog->Word_Search->setText(text);
            try {
                m_dialog->B_LocalizaClick();
            } catch (const platform::SilentAbort &) {
                // several rows: the comparison below shows which
            }
            listed = codes(*m_dialog->cdsMain);
        });
        const QVariant result = m_dialog->Open(
            QStringLiteral(
                "SELECT codigo, valor, dia, momento FROM lookup_test.medida ORDER BY codigo"),
            1, 1, 3, pgWordSearch, QString());
        QVERIFY(m_fixture->takeMessages().isEmpty());
        QCOMPARE(listed.size(), 1);
        // The text form matters here: a code kept as a double could come back as 2e+06 instead of
        // 2000000.
        QCOMPARE(result.toString(), chosen);
    }

    // Whatever the process's locale, dates show in the library's short format, a date-time
    // with its time unless it is midnight, decimals with the user's decimal separator.
    void gridShowsValuesAsTheLibraryDoes_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("first");
        QTest::addColumn<QStringList>("last");
        // The last row's date-time falls on midnight, so it shows as a bare date. The locale
        // changes the decimal separator but not the date format, as the row for C confirms.
        QTest::newRow("pt_BR") << "pt_BR"
                               << QStringList{"100000", "5", "08/12/2024", "08/12/2024 14:30:05",
                                              "1,5"}
                               << QStringList{"2000000", "1234567,8", "31/01/2025", "31/01/2025",
                                              "1,5"};
        QTest::newRow("C") << "C"
                           << QStringList{"100000", "5", "08/12/2024", "08/12/2024 14:30:05", "1.5"}
                           << QStringList{"2000000", "1234567.8", "31/01/2025", "31/01/2025",
                                          "1.5"};
    }
    void gridShowsValuesAsTheLibraryDoes()
    {
        QFETCH(QString, locale);
        QFETCH(QStringList, first);
        QFETCH(QStringList, last);
        const QLocale previous;
        QLocale::setDefault(QLocale(locale));
        // A failed QCOMPARE returns from the function at once, so the locale is put back by a
        // guard; otherwise the tests that follow would run under the wrong one.
        const auto restore = qScopeGuard([&] { QLocale::setDefault(previous); });
        QStringList shownFirst, shownLast;
        const WhenShown driver(*m_dialog, [&] {
            // Reads the model the grid displays, so the texts are those the user sees and not the
            // raw field values.
            const QAbstractItemModel *grid = m_dialog->DBGrid1->model();
            for (int column = 0; column < grid->columnCount(); ++column) {
                shownFirst << grid->data(grid->index(0, column)).toString();
                shownLast << grid->data(grid->index(grid->rowCount() - 1, column)).toString();
            }
        });
        // The cast yields 1.50, and the expected 1,5 or 1.5 shows that its trailing zero is
        // dropped.
        m_dialog->Open(QStringLiteral("SELECT codigo, valor, dia, momento, "
                                      "CAST(1.5 AS numeric(12, 2)) AS fator "
                                      "FROM lookup_test.medida ORDER BY codigo"),
                       1, 2, 3, pgWordSearch, QString());
        QCOMPARE(shownFirst, first);
        QCOMPARE(shownLast, last);
    }

    // Numbers come back as numbers and dates as dates, not as their texts.
    void chosenValueKeepsItsType_data()
    {
        QTest::addColumn<int>("resultField");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("a numeric(10) code") << 1 << QVariant(qlonglong(100000));
        QTest::newRow("a numeric(10,2) decimal") << 2 << QVariant(5.0);
        // A date comes back as a date-time at the start of its day, so that is the type expected
        // here.
        QTest::newRow("a date") << 3 << QVariant(QDate(2024, 12, 8).startOfDay());
        QTest::newRow("a date-time")
            << 4 << QVariant(QDateTime(QDate(2024, 12, 8), QTime(14, 30, 5)));
    }
    void chosenValueKeepsItsType()
    {
        QFETCH(int, resultField);
        QFETCH(QVariant, expected);
        const WhenShown driver(*m_dialog, [&] { m_dialog->B_OKClick(); });
        const QVariant chosen = m_dialog->Open(
            QStringLiteral(
                "SELECT codigo, valor, dia, momento FROM lookup_test.medida ORDER BY codigo"),
            resultField, 2, 3, pgWordSearch, QString());
        // QVariant compares numbers by value across types, so a double 100000 would equal the
        // integer. The types are therefore compared separately.
        QCOMPARE(chosen.metaType(), expected.metaType());
        QCOMPARE(chosen, expected);
    }

    // Each column is as wide as its title and the texts of the rows shown, within a maximum.
    void columnsFitTheirTexts()
    {
        QList<int> widths, needed;
        int maximum = 0;
        const WhenShown driver(*m_dialog, [&] {
            QTableView *grid = m_dialog->DBGrid1;
            const QAbstractItemModel *model = grid->model();
            const QFontMetrics metrics(grid->font());
            const QFontMetrics titleMetrics(grid->horizontalHeader()->font());
            maximum = grid->viewport()->width();
            for (int column = 0; column < model->columnCount(); ++column) {
                // The title is measured with the header's own font, which may differ from the
                // grid's; the widest cell text then raises this starting width where needed.
                int width = titleMetrics.horizontalAdvance(
                    model->headerData(column, Qt::Horizontal).toString());
                for (int row = 0; row < model->rowCount(); ++row)
                    width = qMax(width, metrics.horizontalAdvance(
                                            model->data(model->index(row, column)).toString()));
                needed << width;
                widths << grid->columnWidth(column);
            }
        });
        // The md5 text has 32 characters and the codes only one, so the columns need clearly
        // different widths and a uniform width would fail.
        m_dialog->Open(QStringLiteral("SELECT codigo, 'Fazenda Santa ' || nome AS nome, "
                                      "md5(codigo::text) AS chave FROM lookup_test.pessoa "
                                      "WHERE codigo <= 4 ORDER BY codigo"),
                       1, 2, 3, pgWordSearch, QString());
        QCOMPARE(widths.size(), 3);
        for (qsizetype column = 0; column < widths.size(); ++column) {
            // Leaves room for cell margins: with a text of 100 pixels, widths from 101 to 129
            // pass.
            QVERIFY2(widths.at(column) > needed.at(column) &&
                         widths.at(column) < needed.at(column) + 30,
                     qPrintable(QStringLiteral("column %1: %2 for a text of %3")
                                    .arg(column)
                                    .arg(widths.at(column))
                                    .arg(needed.at(column))));
            QVERIFY(widths.at(column) <= maximum);
        }
    }

    // A ";" inside a text, a quoted name or a comment belongs to the one statement.
    void semicolonInsideTextsAndComments()
    {
        QString shown;
        const WhenShown driver(*m_dialog, [&] {
            shown = m_dialog->cdsMain->data(m_dialog->cdsMain->index(0, 1)).toString();
            m_dialog->B_OKClick();
        });
        // The line break ends the first comment, so the dialog must keep it; if the lines were
        // joined, FROM and everything after it would become part of the comment.
        const QVariant chosen = m_dialog->Open(
            QStringLiteral("SELECT codigo, nome || '; ' || codigo AS \"rótulo; nome\" -- a; b\n"
                           "FROM lookup_test.pessoa /* c; d */ WHERE codigo = 2"),
            1, 2, 3, pgWordSearch, QString());
        QCOMPARE(shown, QStringLiteral("BRUNO SOUZA; 2"));
        QCOMPARE(chosen.toInt(), 2);
    }

    // A double click below the last row accepts the current row, as one on a cell does.
    void doubleClickOnTheEmptyAreaAccepts()
    {
        const WhenShown driver(*m_dialog, [&] {
            QTableView *grid = m_dialog->DBGrid1;
            grid->setCurrentIndex(m_dialog->cdsMain->index(1, 1));
            // Ten pixels under the second and last row. The statement lists just two rows so that
            // the grid has an empty area, and the next check makes sure the point still lies
            // inside the viewport.
            const int below = grid->rowViewportPosition(1) + grid->rowHeight(1) + 10;
            QVERIFY(below < grid->viewport()->height());
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, QPoint(5, below));
        });
        const QVariant chosen = m_dialog->Open(
            QStringLiteral("SELECT codigo, nome FROM lookup_test.pessoa WHERE codigo IN (2, 3) "
                           "ORDER BY codigo"),
            1, 2, 3, pgWordSearch, QString());
        QCOMPARE(chosen.toInt(), 3);
    }

    // Needs no Open: the button's state follows the edit box even while the dialog is not shown.
    void searchButtonFollowsTheText()
    {
        m_dialog->Word_Search->setText(QStringLiteral("a"));
        QVERIFY(m_dialog->B_Localiza->isEnabled());
        const QImage enabled = m_dialog->B_Localiza->grab().toImage();
        m_dialog->Word_Search->clear();
        QVERIFY(!m_dialog->B_Localiza->isEnabled());
        // A disabled button looks disabled, though its caption is navy and bold when enabled.
        const QImage disabled = m_dialog->B_Localiza->grab().toImage();
        // Equal sizes keep the pixel lookups below within both images.
        QCOMPARE(disabled.size(), enabled.size());
        int differing = 0;
        for (int y = 0; y < enabled.height(); ++y) {
            for (int x = 0; x < enabled.width(); ++x)
                differing += enabled.pixel(x, y) != disabled.pixel(x, y);
        }
        // Each differing pixel adds one to the count. More than 20 are required, so a stray pixel
        // or two does not count as a changed look.
        QVERIFY2(differing > 20, qPrintable(QString::number(differing)));
    }
};

QTEST_MAIN(SingleChoiceTest)
#include "SingleChoiceTest.moc"
