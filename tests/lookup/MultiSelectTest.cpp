/*
 * Drives a lookup dialog through complete open, search, tick and accept cycles against PostgreSQL
 * and checks the list of strings it returns. The cases fill parametrosPesquisa, set up a WhenShown
 * driver and then call Open(), and the driver's lambda acts on the dialog while it is up. What the
 * lambda sees is stored in locals and mostly compared after Open() returns. Open() puts the
 * parameters back to their defaults, so a case that opens the dialog twice has to fill them twice.
 * A null result means nothing was chosen or the call failed, while an empty list is a valid
 * answer.
 */
#include "LookupFixture.h"
#include "forms/MemoryDataSet.h"
#include "lookup/C_PesquisaGlobal7Report.h"
#include "lookup/LookupStatement.h"
#include "lookup/ViewColumnsModel.h"
#include "platform/Errors.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using lookup::OrderByMarker;
using lookup::WhereMarker;

namespace {

// SEL is the constant 0, so every row starts unticked and a case has to tick what it wants
// returned. The fourth column, ativo, is what makes the situation filter usable with this
// statement.
const QString Ticked =
    QStringLiteral("SELECT 0 AS SEL, codigo, nome, ativo FROM lookup_test.pessoa ORDER BY codigo");

// Returns logical column numbers, checking all the columns the view can have and not only those
// the statement fills, so a spare column left visible shows up in the comparison.
QList<int> shownColumns(const QTableView &view)
{
    QList<int> result;
    for (int c = 0; c < TF_PesquisaGlobal7Report::ViewColumns; ++c) {
        if (!view.isColumnHidden(c))
            result << c;
    }
    return result;
}

QStringList entries(const QComboBox &list)
{
    QStringList result;
    for (int i = 0; i < list.count(); ++i)
        result << list.itemText(i);
    return result;
}

// Goes through the model's check state role, so no mouse or focus is involved. A failed QVERIFY
// here leaves only this helper: the test is marked as failed, but the driver that called it
// carries on.
void tick(TF_PesquisaGlobal7Report &dialog, int row)
{
    QVERIFY(dialog.DataSource1->setData(dialog.DataSource1->index(row, 0), Qt::Checked,
                                        Qt::CheckStateRole));
}

// Where the check box of a row's check column is drawn.
QPoint checkBoxCentre(const QTableView &view, int row)
{
    // The style knows where an indicator sits only when the option says that the item has one,
    // hence the feature flag set below. The rectangle comes from visualRect(), so the returned
    // point is in viewport coordinates and must be sent to the viewport, not to the view.
    const QModelIndex cell = view.model()->index(row, 0);
    QStyleOptionViewItem option;
    option.initFrom(&view);
    option.rect = view.visualRect(cell);
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    option.state |= QStyle::State_Enabled;
    return view.style()
        ->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &view)
        .center();
}

} // namespace

// The multi-select lookup over a real PostgreSQL: the check column, the situation row, the
// result list and the guard that turns any failure into nothing.
class MultiSelectTest : public QObject, private LookupDialogCase<TF_PesquisaGlobal7Report>
{
    Q_OBJECT

private slots:
    void initTestCase() { startCase(); }
    void cleanupTestCase() { finishCase(); }
    // Qt Test calls this before every test function and again before every data row. Result column
    // 0 is the first data column, the one right after the check column; cases that need another
    // set it afterwards.
    void init()
    {
        startTest();
        m_dialog->ResultField = 0;
    }

    // Follows one complete call: what the dialog offers on opening, the statement it ran, and the
    // codes of the ticked rows.
    void firstColumnSelExample()
    {
        m_dialog->parametrosPesquisa.Sql = Ticked;
        m_dialog->parametrosPesquisa.utilizaMultiplasSelecao = true;
        QStringList offered;
        QString selected, mode;
        QList<int> columns, listed;
        QStringList statement;
        // The driver has to exist before Open() is called, since it acts while Open() is running.
        // A QCOMPARE that fails inside the lambda would return only from the lambda, which is why
        // values are copied out and compared at the end.
        const WhenShown driver1(*m_dialog, [&] {
            offered = entries(*m_dialog->ComboBox1);
            selected = m_dialog->ComboBox1->currentText();
            mode = m_dialog->ComboBox2->currentText();
            columns = shownColumns(*m_dialog->cxGrid1DBTableView1);
            listed = codes(*m_dialog->cdsMain);
            statement = m_dialog->statementLines();
            // Rows count from 0 in the filtered list 1, 2, 4, 6, 7, 8, 9, so rows 1 and 3 are
            // codes 2 and 6.
            tick(*m_dialog, 1);
            tick(*m_dialog, 3);
            m_dialog->B_OKClick();
        });
        const std::unique_ptr<QStringList> chosen = m_dialog->Open();
        // SEL and ativo are left out of the searchable fields; the grid likewise hides ativo but
        // shows the check column, giving view columns 0, 1 and 2.
        QCOMPARE(offered, (QStringList{"codigo", "nome"}));
        QCOMPARE(selected, QStringLiteral("nome"));
        QCOMPARE(mode, QStringLiteral("Contendo"));
        QCOMPARE(columns, (QList<int>{0, 1, 2}));
        QCOMPARE(listed, (QList<int>{1, 2, 4, 6, 7, 8, 9})); // active, with a name
        QCOMPARE(statement, (QStringList{"SELECT T.*  FROM (", Ticked, ") T ", WhereMarker,
                                         "WHERE Upper(\"nome\") LIKE :Valor", OrderByMarker,
                                         " AND ATIVO = 1 "}));
        // This must come before the dereference below: QVERIFY returns from the test when Open()
        // gave a null pointer.
        QVERIFY(chosen);
        QCOMPARE(*chosen, (QStringList{"2", "6"}));
        QCOMPARE(m_dialog->parametrosPesquisa.Sql, QString()); // back to the defaults
        QVERIFY(!m_dialog->parametrosPesquisa.utilizaMultiplasSelecao);
    }

    // Each row names its steps in the action text, which resultList() searches for fixed phrases.
    // Expected entries are codes, since the result column stays 0.
    void resultList_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("action"); // "ok", "tick 0, double click 2", ...
        QTest::addColumn<QStringList>("expected");
        const QString onlyOne = QStringLiteral(
            "SELECT 0 AS SEL, codigo, nome, ativo FROM lookup_test.pessoa WHERE codigo = 4");
        // With a single row listed, OK alone is enough: code 4 comes back although its SEL is 0.
        // The next row shows that this does not hold for a longer list, where OK with nothing
        // ticked gives an empty list.
        QTest::newRow("a one-row list returns its row unticked")
            << onlyOne << "ok" << QStringList{"4"};
        QTest::newRow("nothing ticked returns an empty list") << Ticked << "ok" << QStringList{};
        // Row 0 is code 1 and row 2 is code 4, so the double-clicked row joins the ticked one
        // instead of replacing it.
        QTest::newRow("double click returns its row with the ticked ones")
            << Ticked << "tick 0, double click 2" << QStringList{"1", "4"};
        QTest::newRow("select all")
            << Ticked << "select all" << QStringList{"1", "2", "4", "6", "7", "8", "9"};
        QTest::newRow("select all then none") << Ticked << "select all, none" << QStringList{};
        // Ticking row 0 and inverting clears code 1 and ticks the other six of the seven listed
        // rows.
        QTest::newRow("invert") << Ticked << "tick 0, invert"
                                << QStringList{"2", "4", "6", "7", "8", "9"};
        // A selection column of one or two digits is kept as a small integer, not as text.
        for (const char *type : {"numeric(1)", "numeric(2)"}) {
            const QString narrow =
                QStringLiteral("SELECT CAST(0 AS %1) AS sel, codigo, nome, ativo "
                               "FROM lookup_test.pessoa ORDER BY codigo")
                    .arg(QLatin1String(type));
            QTest::addRow("%s selection: two ticked", type)
                << narrow << "tick 0, tick 1" << QStringList{"1", "2"};
            // Unticking everything first writes to every row of the narrow column, and inverting
            // then has to read those values back as unticked, so all seven codes are expected.
            QTest::addRow("%s selection: none then invert", type)
                << narrow << "none, invert" << QStringList{"1", "2", "4", "6", "7", "8", "9"};
        }
    }
    // The phrases are matched by content and run in the fixed order of the tests below, not in the
    // order they are written. The numbers in them are not parsed: a new action such as "tick 2"
    // does nothing until a branch is added for it, and "tick 10" would match "tick 1".
    void resultList()
    {
        QFETCH(QString, sql);
        QFETCH(QString, action);
        QFETCH(QStringList, expected);
        m_dialog->parametrosPesquisa.Sql = sql;
        m_dialog->parametrosPesquisa.utilizaMultiplasSelecao = true;
        // Starts at a value that is no row, so the check at the end fails if the invert step was
        // never reached.
        int current = -1;
        const WhenShown driver2(*m_dialog, [&] {
            if (action.contains(QLatin1String("tick 0")))
                tick(*m_dialog, 0);
            if (action.contains(QLatin1String("tick 1")))
                tick(*m_dialog, 1);
            if (action.contains(QLatin1String("select all")))
                m_dialog->b_SelecionarTodosClick();
            if (action.contains(QLatin1String("none")))
                m_dialog->b_DesmarcarTodosClick();
            if (action.contains(QLatin1String("invert"))) {
                // Makes row 3 current before inverting, so that the test can tell whether the
                // button moved the user elsewhere.
                m_dialog->cxGrid1DBTableView1->setCurrentIndex(m_dialog->DataSource1->index(3, 1));
                m_dialog->b_InverterSelecaoClick();
                current = m_dialog->currentRow();
            }
            // The double click accepts the dialog by itself, so OK is pressed only in the other
            // branch.
            if (action.contains(QLatin1String("double click"))) {
                m_dialog->cxGrid1DBTableView1->setCurrentIndex(m_dialog->DataSource1->index(2, 1));
                m_dialog->cxGrid1DBTableView1DblClick();
            } else {
                m_dialog->B_OKClick();
            }
        });
        const std::unique_ptr<QStringList> chosen = m_dialog->Open();
        QVERIFY(chosen);
        QCOMPARE(*chosen, expected);
        if (action.contains(QLatin1String("invert")))
            QCOMPARE(current, 3); // the tick buttons leave the user on the same row
    }

    // The three rows fit together: codes 2, 3 and 10 match the search word, 2 being active and 3
    // and 10 inactive, so the list for both situations is the union of the other two.
    void situation_data()
    {
        QTest::addColumn<bool>("ativos");
        QTest::addColumn<bool>("inativos");
        QTest::addColumn<QString>("lastLine");
        QTest::addColumn<QList<int>>("listed");
        QTest::newRow("both") << true << true << "" << QList<int>{2, 3, 10};
        QTest::newRow("only active") << true << false << " AND ATIVO = 1 " << QList<int>{2};
        QTest::newRow("only inactive") << false << true << " AND ATIVO = 0 " << QList<int>{3, 10};
    }
    void situation()
    {
        QFETCH(bool, ativos);
        QFETCH(bool, inativos);
        QFETCH(QString, lastLine);
        QFETCH(QList<int>, listed);
        m_dialog->parametrosPesquisa.Sql = Ticked;
        m_dialog->parametrosPesquisa.utilizaMultiplasSelecao = true;
        // Set before Open() so that the opening search already uses it. In the "only active" row
        // neither check box changes state below, so no further search runs and the list checked is
        // the one from opening.
        m_dialog->Word_Search->setText(QStringLiteral("souza"));
        QStringList statement;
        QList<int> found;
        const WhenShown driver3(*m_dialog, [&] {
            // The inactive box is set first on purpose. The dialog opens with only the active box
            // ticked, so for "only inactive" the opposite order would search for a moment with
            // neither ticked, which brings up the message box that noSituationTickedAsksForOne()
            // expects.
            m_dialog->chkInativos->setChecked(inativos); // each change searches
            m_dialog->chkAtivos->setChecked(ativos);
            statement = m_dialog->statementLines();
            found = codes(*m_dialog->cdsMain);
        });
        // The driver never presses OK, so the result is a null pointer and not an empty list.
        QVERIFY(!m_dialog->Open());
        // The statement keeps seven lines whatever the situation; only the last one changes, which
        // is why that line can be compared by itself.
        QCOMPARE(statement.size(), 7);
        QCOMPARE(statement.last(), lastLine);
        QCOMPARE(found, listed);
        QVERIFY(m_fixture->takeMessages().isEmpty());
    }

    // A search with neither situation ticked must stop at the message and leave the list as it
    // was.
    void noSituationTickedAsksForOne()
    {
        m_dialog->parametrosPesquisa.Sql = Ticked;
        m_dialog->parametrosPesquisa.utilizaMultiplasSelecao = true;
        QString message;
        QList<int> before, after;
        const WhenShown driver4(*m_dialog, [&] {
            before = codes(*m_dialog->cdsMain);
            // Without blocking the signals, unticking the box would start a search of its own, and
            // the message would appear before anything was ready to close it.
            m_dialog->chkAtivos->blockSignals(true);
            m_dialog->chkAtivos->setChecked(false);
            m_dialog->chkAtivos->blockSignals(false);
            // Has to be arranged before the search, because the message box holds up
            // B_LocalizaClick() until it is closed.
            closeNextMessageBox(message);
            m_dialog->B_LocalizaClick();
            after = codes(*m_dialog->cdsMain);
        });
        m_dialog->Open();
        // The first comparison ties the message to the dialog's constant, the second fixes its
        // wording, so a change to the constant alone is noticed too.
        QCOMPARE(message, TF_PesquisaGlobal7Report::SituationMessage);
        QCOMPARE(message, QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
        QCOMPARE(after, before);
    }

    // The alias inativo_nome contains "ativo" without being that column. This is enough to show
    // the situation row, so the search filters on a column the statement does not return and the
    // database refuses it.
    void ativoInsideAnotherWord()
    {
        m_dialog->parametrosPesquisa.Sql =
            QStringLiteral("SELECT codigo, nome AS inativo_nome FROM lookup_test.pessoa");
        bool situationShown = false;
        QStringList messagesWhileShown;
        const WhenShown driver5(*m_dialog, [&] {
            situationShown = !m_dialog->pnlAtivo->isHidden();
            messagesWhileShown = m_fixture->takeMessages();
            // The same failure arrives in two ways: the search made on opening reports a message,
            // whereas a direct call to the method lets the exception through to the caller.
            QVERIFY_THROWS_EXCEPTION(platform::DatabaseError, m_dialog->B_LocalizaClick());
        });
        m_dialog->Open();
        QVERIFY(situationShown);
        QVERIFY(!messagesWhileShown.isEmpty());
        QVERIFY2(messagesWhileShown.first().contains(QLatin1String("ativo")),
                 qPrintable(messagesWhileShown.first()));
    }

    // Row 0 is code 2, active, and row 1 is code 3, inactive. The second statement lists the same
    // people without ativo, so there is nothing to turn code 3 red. On a selected row the
    // highlight colours win over the red.
    void cellColours_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QColor>("text");
        QTest::addColumn<QColor>("background");
        const QString flagged = QStringLiteral(
            "SELECT codigo, nome, ativo FROM lookup_test.pessoa WHERE codigo IN (2, 3) "
            "ORDER BY codigo");
        const QString plain = QStringLiteral(
            "SELECT codigo, nome FROM lookup_test.pessoa WHERE codigo IN (2, 3) ORDER BY codigo");
        const QColor white = Qt::white;
        const QColor navy(10, 36, 106);
        QTest::newRow("active row") << flagged << 0 << false << QColor(Qt::black) << white;
        QTest::newRow("inactive row in red") << flagged << 1 << false << QColor(Qt::red) << white;
        QTest::newRow("selected inactive row") << flagged << 1 << true << white << navy;
        QTest::newRow("no situation row, no red")
            << plain << 1 << false << QColor(Qt::black) << white;
    }
    // Checks the colours twice: once in the style option that the drawing handler fills, and once
    // in the pixels the grid really paints, so a handler that is right but not connected would
    // still fail.
    void cellColours()
    {
        QFETCH(QString, sql);
        QFETCH(int, row);
        QFETCH(bool, selected);
        QFETCH(QColor, text);
        QFETCH(QColor, background);
        m_dialog->parametrosPesquisa.Sql = sql;
        m_dialog->parametrosPesquisa.utilizaMultiplasSelecao = true;
        QStyleOptionViewItem option;
        QImage drawn;
        const WhenShown driver6(*m_dialog, [&] {
            // Brings in code 3, which the default active-only search would leave out; both rows
            // are needed below.
            m_dialog->chkInativos->setChecked(true);
            QTableView *view = m_dialog->cxGrid1DBTableView1;
            // If this fails, the lambda ends here and the image stays null, which is then caught
            // by the check after Open().
            QCOMPARE(m_dialog->cdsMain->recordCount(), 2);
            option.palette.setColor(QPalette::Base, Qt::white);
            option.state = selected ? QStyle::State_Selected : QStyle::State_None;
            m_dialog->cxGrid1DBTableView1CustomDrawCell(m_dialog->DataSource1->index(row, 1),
                                                        option);
            // With two rows, 1 - row is the other one: to inspect row 1 unselected, row 0 becomes
            // current, so the highlight is kept off the cell under test.
            view->setCurrentIndex(m_dialog->DataSource1->index(selected ? row : 1 - row, 1));
            drawn = view->viewport()->grab().toImage();
            const QRect cell = view->visualRect(m_dialog->DataSource1->index(row, 1));
            // Trims one pixel from each side so that grid lines are not taken for background or
            // text.
            drawn = drawn.copy(cell.adjusted(1, 1, -1, -1));
        });
        m_dialog->Open();
        QCOMPARE(option.palette.color(QPalette::Text), text);
        QCOMPARE(option.backgroundBrush.color(), background);
        // The grid draws with the same colours: its background, and text of the chosen colour.
        QVERIFY(!drawn.isNull());
        // A point next to the corner is used because the text does not reach it, leaving the plain
        // background colour.
        QCOMPARE(QColor(drawn.pixel(1, 1)), background);
        bool textDrawn = false;
        // One pixel of exactly the expected colour is enough; the search stops at the first, as
        // smoothed glyph edges have blended colours.
        for (int y = 0; y < drawn.height() && !textDrawn; ++y) {
            for (int x = 0; x < drawn.width() && !textDrawn; ++x)
                textDrawn = QColor(drawn.pixel(x, y)) == text;
        }
        QVERIFY(textDrawn);
    }

    // DefaultField counts from 1 over the fields offered in the combo box, here codigo and nome.
    // The check column is not counted, and 3 does not reach ativo, which is not offered.
    void defaultFieldCountsTheShownList_data()
    {
        QTest::addColumn<int>("defaultField");
        QTest::addColumn<QString>("selected");
        QTest::newRow("1 is codigo") << 1 << "codigo";
        QTest::newRow("2 is nome") << 2 << "nome";
        QTest::newRow("3 is past the list") << 3 << "";
    }
    void defaultFieldCountsTheShownList()
    {
        QFETCH(int, defaultField);
        QFETCH(QString, selected);
        m_dialog->parametrosPesquisa.Sql = Ticked;
        m_dialog->parametrosPesquisa.utilizaMultiplasSelecao = true;
        m_dialog->parametrosPesquisa.DefaultField = defaultField;
        QString current;
        const WhenShown driver7(*m_dialog, [&] { current = m_dialog->ComboBox1->currentText(); });
        m_dialog->Open();
        QCOMPARE(current, selected);
    }

    // Cancelling resets the parameters just as accepting does; the operator goes back to 3, not to
    // 0. With Sql cleared, the second Open() returns at once without showing the dialog, so its
    // driver never runs.
    void cancelResetsAndASecondCallWithoutSqlGivesNothing()
    {
        m_dialog->parametrosPesquisa.Sql = Ticked;
        m_dialog->parametrosPesquisa.DefaultOperator = 4;
        m_dialog->parametrosPesquisa.nomeCampoAtivo = QStringLiteral("ATIVO");
        const WhenShown driver8(*m_dialog, [&] { m_dialog->B_CancelaClick(); });
        QVERIFY(!m_dialog->Open());
        QCOMPARE(m_dialog->parametrosPesquisa.Sql, QString());
        QCOMPARE(m_dialog->parametrosPesquisa.DefaultOperator.toInt(), 3);
        QCOMPARE(m_dialog->parametrosPesquisa.nomeCampoAtivo, QString());
        bool shown = false;
        const WhenShown driver9(*m_dialog, [&] { shown = true; });
        QVERIFY(!m_dialog->Open());
        QVERIFY(!shown);
        QVERIFY(m_fixture->takeMessages().isEmpty());
    }

    // The search word survives from one call to the next but the situation does not: the second
    // opening is back to active only, so of the SOUZA codes 2, 3 and 10 just 2 is listed.
    void reopenedListIsFilteredByTheLastSearch()
    {
        m_dialog->parametrosPesquisa.Sql = Ticked;
        m_dialog->parametrosPesquisa.utilizaMultiplasSelecao = true;
        const WhenShown driver10(*m_dialog, [&] {
            m_dialog->Word_Search->setText(QStringLiteral("SOUZA"));
            m_dialog->chkInativos->setChecked(true);
        });
        m_dialog->Open();
        m_dialog->parametrosPesquisa.Sql = Ticked;
        m_dialog->parametrosPesquisa.utilizaMultiplasSelecao = true;
        QList<int> listed;
        bool open = false;
        const WhenShown driver11(*m_dialog, [&] {
            listed = codes(*m_dialog->cdsMain);
            // A single match must not be accepted automatically; the user still sees the dialog.
            open = m_dialog->isVisible();
        });
        m_dialog->Open();
        QCOMPARE(listed, QList<int>{2}); // the only active SOUZA, and the dialog stays open
        QVERIFY(open);
    }

    // Each row makes Open() fail before there is a result list. The eleven-column statement fails
    // here only because multi is false; elevenColumnsWithSelFit() opens the same columns in
    // multi-select mode.
    void failuresGiveNothing_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("multi");
        QTest::addColumn<QString>("flag");
        QTest::addColumn<int>("resultField");
        const QString eleven = QStringLiteral(
            "SELECT 0 AS SEL, 1 AS c1, 2 AS c2, 3 AS c3, 4 AS c4, 5 AS c5, 6 AS c6, 7 AS c7, "
            "8 AS c8, 9 AS c9, 10 AS c10");
        QTest::newRow("twelve columns with SEL") << eleven + ", 11 AS c11" << true << "" << 0;
        QTest::newRow("eleven columns without SEL") << eleven << false << "" << 0;
        QTest::newRow("a statement the database refuses")
            << "SELECT nada FROM lookup_test.pessoa" << true << "" << 0;
        // This text is more than a column name, so the call has to fail rather than place it in
        // the statement.
        QTest::newRow("a flag name that is not a plain name")
            << Ticked << true << "ATIVO = 1 OR 1" << 0;
    }
    void failuresGiveNothing()
    {
        QFETCH(QString, sql);
        QFETCH(bool, multi);
        QFETCH(QString, flag);
        QFETCH(int, resultField);
        m_dialog->parametrosPesquisa.Sql = sql;
        m_dialog->parametrosPesquisa.utilizaMultiplasSelecao = multi;
        m_dialog->parametrosPesquisa.nomeCampoAtivo = flag;
        m_dialog->ResultField = resultField;
        const WhenShown driver12(*m_dialog, [&] {
            // If the dialog did come up, these clicks would produce a list, so a null result
            // cannot be explained by nobody having pressed OK.
            m_dialog->b_SelecionarTodosClick();
            m_dialog->B_OKClick();
        });
        QVERIFY(!m_dialog->Open());
        QCOMPARE(m_dialog->parametrosPesquisa.Sql, QString());
        QVERIFY(m_fixture->takeMessages().isEmpty());
    }

    // When the list had been created before the failure, the list as far as it was filled comes
    // back; the rest of the failure handling stays (parameters reset, no message).
    void failureAfterTheListIsCreatedReturnsIt_data()
    {
        QTest::addColumn<bool>("multi");
        QTest::addColumn<int>("resultField");
        QTest::addColumn<bool>("failedSearch");
        // The statement has three data columns, numbered 0 to 2, so result column 6 fails on
        // reading the first row, before any entry is added.
        QTest::newRow("a result column past the last, two rows ticked") << true << 6 << false;
        QTest::newRow("single-choice mode, a result column past the last") << false << 6 << false;
        QTest::newRow("OK after a failed search") << true << 0 << true;
        QTest::newRow("single-choice mode, OK after a failed search") << false << 0 << true;
    }
    // Here the result is an empty list and not null, which is the difference from
    // failuresGiveNothing().
    void failureAfterTheListIsCreatedReturnsIt()
    {
        QFETCH(bool, multi);
        QFETCH(int, resultField);
        QFETCH(bool, failedSearch);
        m_dialog->parametrosPesquisa.Sql = Ticked;
        m_dialog->parametrosPesquisa.utilizaMultiplasSelecao = multi;
        m_dialog->ResultField = resultField;
        const WhenShown driver(*m_dialog, [&] {
            if (multi) {
                tick(*m_dialog, 0);
                tick(*m_dialog, 2);
            }
            if (failedSearch) {
                m_dialog->ComboBox1->setCurrentIndex(0); // codigo, a number
                m_dialog->ComboBox2->setCurrentIndex(4); // "<"
                m_dialog->RadioIdentico->setChecked(true);
                m_dialog->Word_Search->setText(QStringLiteral("abc"));
                // Clicks the button instead of calling B_LocalizaClick(), so the failure to
                // compare a number with "abc" is reported as a message and does not leave the
                // lambda as an exception.
                m_dialog->B_Localiza->click();
                // Taking the message also removes it, so the check at the end of the test sees
                // only what OK itself might have reported.
                QCOMPARE(m_fixture->takeMessages().size(), 1);
            }
            m_dialog->B_OKClick();
        });
        const std::unique_ptr<QStringList> chosen = m_dialog->Open();
        QVERIFY(chosen);
        QCOMPARE(*chosen, QStringList{});
        QCOMPARE(m_dialog->parametrosPesquisa.Sql, QString());
        QVERIFY(!m_dialog->parametrosPesquisa.utilizaMultiplasSelecao);
        QVERIFY(m_fixture->takeMessages().isEmpty());
    }

    // Entries are the values as the grid shows them, a date in the short date format.
    void datesComeBackAsTheGridShowsThem()
    {
        // SEL is 1, so both rows come ticked from the database and OK returns them without further
        // clicks. The NULL date still yields an entry, which keeps the result at one entry per
        // ticked row.
        m_dialog->parametrosPesquisa.Sql = QStringLiteral(
            "SELECT 1 AS sel, d, 'x' AS nome FROM (VALUES (DATE '2024-12-08'), (NULL)) v(d)");
        m_dialog->parametrosPesquisa.utilizaMultiplasSelecao = true;
        QString shown;
        const WhenShown driver(*m_dialog, [&] {
            shown = m_dialog->DataSource1->data(m_dialog->DataSource1->index(0, 1)).toString();
            m_dialog->B_OKClick();
        });
        const std::unique_ptr<QStringList> chosen = m_dialog->Open();
        QVERIFY(chosen);
        QCOMPARE(*chosen, (QStringList{"08/12/2024", ""}));
        QCOMPARE(shown, QStringLiteral("08/12/2024"));
    }

    // With three entries or fewer the columns share the grid in proportion to their own widths,
    // the check column keeping its 41 pixels.
    void automaticWidthsShareTheGrid()
    {
        // The fixed prefix makes nome much wider than codigo, so a proportional split can be told
        // from an equal one: nome must get more than twice the width of codigo.
        m_dialog->parametrosPesquisa.Sql = QStringLiteral(
            "SELECT 0 AS SEL, codigo, 'Fazenda Santa ' || nome AS nome FROM lookup_test.pessoa "
            "ORDER BY codigo");
        m_dialog->parametrosPesquisa.utilizaMultiplasSelecao = true;
        QList<int> widths, widened;
        int available = 0, availableWider = 0;
        const WhenShown driver(*m_dialog, [&] {
            QTableView *grid = m_dialog->cxGrid1DBTableView1;
            for (int c = 0; c < 3; ++c)
                widths << grid->columnWidth(c);
            available = grid->viewport()->width();
            m_dialog->resize(m_dialog->width() + 200, m_dialog->height());
            // Lets the pending resize and layout events run, otherwise the old column widths would
            // be read.
            QApplication::processEvents();
            for (int c = 0; c < 3; ++c)
                widened << grid->columnWidth(c);
            availableWider = grid->viewport()->width();
        });
        m_dialog->Open();
        // Takes back the widening, which would otherwise remain on the dialog object after this
        // call.
        m_dialog->resize(526, 380);
        // Guards the at() calls below, which need three entries; the list would be empty if the
        // driver had not run.
        QCOMPARE(widths.size(), 3);
        QCOMPARE(widths.at(0), 41);
        // Whole-pixel widths cannot always split the space exactly, so the sum may differ from the
        // viewport by up to 2.
        QVERIFY2(qAbs(widths.at(0) + widths.at(1) + widths.at(2) - available) <= 2,
                 qPrintable(QStringLiteral("%1 + %2 + %3 in %4")
                                .arg(widths.at(0))
                                .arg(widths.at(1))
                                .arg(widths.at(2))
                                .arg(available)));
        QVERIFY2(widths.at(2) > 2 * widths.at(1), qPrintable(QString::number(widths.at(1))));
        QCOMPARE(widened.at(0), 41);
        QVERIFY(qAbs(widened.at(0) + widened.at(1) + widened.at(2) - availableWider) <= 2);
    }

    // Space ticks and unticks the current row; a click on a check box makes its row current.
    void ticksByKeyAndClick()
    {
        // Without an ativo column there is no situation filter, so code 3 is listed as well and
        // the four rows 0 to 3 are codes 1 to 4.
        m_dialog->parametrosPesquisa.Sql = QStringLiteral(
            "SELECT 0 AS SEL, codigo, nome FROM lookup_test.pessoa WHERE codigo <= 4 "
            "ORDER BY codigo");
        m_dialog->parametrosPesquisa.utilizaMultiplasSelecao = true;
        QList<int> afterSpace, afterSecondSpace;
        int currentAfterClick = -1;
        bool tickedByClick = false;
        const WhenShown driver(*m_dialog, [&] {
            QTableView *grid = m_dialog->cxGrid1DBTableView1;
            forms::MemoryDataSet &data = *m_dialog->cdsMain;
            // Reads the data set and not the view, so a tick counts only once it has been stored
            // as 1 in the row.
            const auto ticked = [&] {
                QList<int> rows;
                for (int row = 0; row < data.recordCount(); ++row) {
                    if (data.value(row, QStringLiteral("sel")).toInt() == 1)
                        rows << row;
                }
                return rows;
            };
            grid->setFocus();
            // The current cell is in the nome column, to show that Space acts on the row wherever
            // the current cell is.
            grid->setCurrentIndex(m_dialog->DataSource1->index(1, 2));
            QTest::keyClick(grid, Qt::Key_Space);
            afterSpace = ticked();
            QTest::keyClick(grid, Qt::Key_Space);
            afterSecondSpace = ticked();
            // Row 1 is current and nothing is ticked at this point, so the click has to do both
            // things: tick row 3 and make it current.
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, checkBoxCentre(*grid, 3));
            currentAfterClick = m_dialog->currentRow();
            tickedByClick = ticked() == QList<int>{3};
        });
        m_dialog->Open();
        QCOMPARE(afterSpace, QList<int>{1});
        QCOMPARE(afterSecondSpace, QList<int>{});
        QVERIFY(tickedByClick);
        QCOMPARE(currentAfterClick, 3);
    }

    // The tick shows on the highlighted row as on any other: dark on a light box.
    void tickShowsOnTheHighlightedRow()
    {
        // All rows come ticked, so the highlighted row 1 and the plain row 2 should show the same
        // mark and can be compared with each other.
        m_dialog->parametrosPesquisa.Sql = QStringLiteral(
            "SELECT 1 AS SEL, codigo, nome FROM lookup_test.pessoa WHERE codigo <= 4 "
            "ORDER BY codigo");
        m_dialog->parametrosPesquisa.utilizaMultiplasSelecao = true;
        int darkHighlighted = 0, darkOther = 0;
        const WhenShown driver(*m_dialog, [&] {
            QTableView *grid = m_dialog->cxGrid1DBTableView1;
            grid->setCurrentIndex(m_dialog->DataSource1->index(1, 1));
            const QImage drawn = grid->viewport()->grab().toImage();
            const auto darkPixels = [&](int row) {
                const QRect cell = grid->visualRect(m_dialog->DataSource1->index(row, 0));
                int dark = 0;
                for (int y = cell.top(); y <= cell.bottom(); ++y) {
                    for (int x = cell.left(); x <= cell.right(); ++x) {
                        const QRgb pixel = drawn.pixel(x, y);
                        // Adds 1 for each pixel whose three channels are all below 60. The
                        // highlight colour (10, 36, 106) does not count, as its blue is too high,
                        // so only the mark and its outline are measured.
                        dark += qRed(pixel) < 60 && qGreen(pixel) < 60 && qBlue(pixel) < 60;
                    }
                }
                return dark;
            };
            darkHighlighted = darkPixels(1);
            darkOther = darkPixels(2);
        });
        m_dialog->Open();
        // Without this, a grid that painted no ticks at all would pass the comparison below with 0
        // against 0.
        QVERIFY(darkOther > 0);
        QVERIFY2(darkHighlighted >= darkOther,
                 qPrintable(QStringLiteral("%1 dark pixels, %2 on another row")
                                .arg(darkHighlighted)
                                .arg(darkOther)));
    }

    // A flag column name that Oracle allows goes into the statement as a quoted identifier.
    void flagNamesOracleAllows_data()
    {
        QTest::addColumn<QString>("flag");
        QTest::addColumn<QString>("alias");
        QTest::addColumn<QString>("lastLine");
        // PostgreSQL folds the unquoted alias to lower case, and the quoted name in the statement
        // has to follow the column as returned, not the flag as typed: SIT$ATIVO becomes
        // "sit$ativo".
        QTest::newRow("a dollar sign") << "SIT$ATIVO"
                                       << "sit$ativo"
                                       << " AND \"sit$ativo\" = 1 ";
        // PostgreSQL accepts # only in a quoted name, which keeps its capitals, so here flag and
        // column are spelled alike.
        QTest::newRow("a number sign") << "COD#"
                                       << "\"COD#\""
                                       << " AND \"COD#\" = 1 ";
    }
    void flagNamesOracleAllows()
    {
        QFETCH(QString, flag);
        QFETCH(QString, alias);
        QFETCH(QString, lastLine);
        m_dialog->parametrosPesquisa.Sql =
            QStringLiteral("SELECT 0 AS SEL, codigo, nome, ativo AS %1 FROM lookup_test.pessoa "
                           "ORDER BY codigo")
                .arg(alias);
        m_dialog->parametrosPesquisa.utilizaMultiplasSelecao = true;
        m_dialog->parametrosPesquisa.nomeCampoAtivo = flag;
        QStringList statement;
        QList<int> listed;
        const WhenShown driver(*m_dialog, [&] {
            statement = m_dialog->statementLines();
            listed = codes(*m_dialog->cdsMain);
            tick(*m_dialog, 0);
            m_dialog->B_OKClick();
        });
        const std::unique_ptr<QStringList> chosen = m_dialog->Open();
        QVERIFY(chosen);
        QCOMPARE(*chosen, QStringList{"1"});
        QVERIFY(!statement.isEmpty());
        QCOMPARE(statement.last(), lastLine);
        // The same seven codes as with a plain ATIVO column show that the condition really
        // filtered on the renamed one.
        QCOMPARE(listed, (QList<int>{1, 2, 4, 6, 7, 8, 9}));
        QVERIFY(m_fixture->takeMessages().isEmpty());
    }

    // Codes of 6 and 7 digits come back as the grid shows them, without exponent, and decimals
    // without trailing zeros.
    void valuesComeBackAsTheColumnShowsThem_data()
    {
        QTest::addColumn<int>("resultField");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("numeric(10) codes") << 0 << QStringList{"100000", "123456", "2000000"};
        // Taken from the default locale so that the expected texts hold whether it writes decimals
        // with a comma or a point.
        const QString point = QLocale().decimalPoint();
        QTest::newRow("numeric(10,2) decimals")
            << 1 << QStringList{"5", "0" + point + "2", "1234567" + point + "8"};
    }
    void valuesComeBackAsTheColumnShowsThem()
    {
        QFETCH(int, resultField);
        QFETCH(QStringList, expected);
        m_dialog->parametrosPesquisa.Sql = QStringLiteral(
            "SELECT 0 AS SEL, codigo, valor FROM lookup_test.medida ORDER BY codigo");
        m_dialog->parametrosPesquisa.utilizaMultiplasSelecao = true;
        m_dialog->ResultField = resultField;
        QStringList shown;
        const WhenShown driver(*m_dialog, [&] {
            // View column 0 is the check column, so result column 0 is shown in view column 1 and
            // result column 1 in view column 2.
            for (int row = 0; row < m_dialog->DataSource1->rowCount(); ++row)
                shown << m_dialog->DataSource1
                             ->data(m_dialog->DataSource1->index(row, 1 + resultField))
                             .toString();
            m_dialog->b_SelecionarTodosClick();
            m_dialog->B_OKClick();
        });
        const std::unique_ptr<QStringList> chosen = m_dialog->Open();
        QVERIFY(chosen);
        QCOMPARE(*chosen, expected);
        QCOMPARE(shown, expected);
    }

    // A double click below the last row ticks the current row and accepts, as one on a cell does.
    void doubleClickOnTheEmptyAreaAccepts()
    {
        // Three rows leave blank space under the list. Row 0 is code 2 and the current row 2 is
        // code 4, which gives the two entries expected.
        m_dialog->parametrosPesquisa.Sql = QStringLiteral(
            "SELECT 0 AS SEL, codigo, nome FROM lookup_test.pessoa WHERE codigo IN (2, 3, 4) "
            "ORDER BY codigo");
        m_dialog->parametrosPesquisa.utilizaMultiplasSelecao = true;
        const WhenShown driver(*m_dialog, [&] {
            QTableView *grid = m_dialog->cxGrid1DBTableView1;
            tick(*m_dialog, 0);
            grid->setCurrentIndex(m_dialog->DataSource1->index(2, 1));
            // The top of the last row plus its height is where the rows end; 10 more pixels land
            // in the empty area. The next check makes sure that this point is still inside the
            // viewport.
            const int below = grid->rowViewportPosition(2) + grid->rowHeight(2) + 10;
            QVERIFY(below < grid->viewport()->height());
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, QPoint(5, below));
        });
        const std::unique_ptr<QStringList> chosen = m_dialog->Open();
        QVERIFY(chosen);
        QCOMPARE(*chosen, (QStringList{"2", "4"}));
    }

    // The first column of data is never narrower than 50, fitted to a narrow content or dragged.
    void firstDataColumnKeepsItsMinimumWidth()
    {
        // Column x holds a single digit, so its content alone would need less than the minimum.
        m_dialog->parametrosPesquisa.Sql = QStringLiteral(
            "SELECT 0 AS SEL, 1 AS x, codigo, nome FROM lookup_test.pessoa ORDER BY codigo");
        m_dialog->parametrosPesquisa.utilizaMultiplasSelecao = true;
        int fitted = 0, dragged = 0, checkColumn = 0;
        const WhenShown driver(*m_dialog, [&] {
            QTableView *grid = m_dialog->cxGrid1DBTableView1;
            fitted = grid->columnWidth(1);
            // Asks for 10 pixels, as a user dragging the header edge would; the column has to stop
            // at 50. The check column stays at 41, so the minimum belongs to this column and is
            // not one for the whole header.
            grid->horizontalHeader()->resizeSection(1, 10);
            dragged = grid->columnWidth(1);
            checkColumn = grid->columnWidth(0);
        });
        m_dialog->Open();
        QCOMPARE(fitted, 50);
        QCOMPARE(dragged, 50);
        QCOMPARE(checkColumn, 41);
    }

    // The largest statement that still opens: the check column and ten data columns. Result column
    // 9 is c10, and the only row is returned without being ticked, as in the one-row case of
    // resultList().
    void elevenColumnsWithSelFit()
    {
        m_dialog->parametrosPesquisa.Sql = QStringLiteral(
            "SELECT 0 AS SEL, 1 AS c1, 2 AS c2, 3 AS c3, 4 AS c4, 5 AS c5, 6 AS c6, 7 AS c7, "
            "8 AS c8, 9 AS c9, 10 AS c10");
        m_dialog->parametrosPesquisa.utilizaMultiplasSelecao = true;
        m_dialog->ResultField = 9;
        const WhenShown driver13(*m_dialog, [&] { m_dialog->B_OKClick(); });
        const std::unique_ptr<QStringList> chosen = m_dialog->Open();
        QVERIFY(chosen);
        QCOMPARE(*chosen, QStringList{"10"});
    }
};

// Creates the QApplication that the widgets need before any test runs. The moc file is included
// after it because a class with Q_OBJECT declared in a source file needs its generated code in
// that same file.
QTEST_MAIN(MultiSelectTest)
#include "MultiSelectTest.moc"
