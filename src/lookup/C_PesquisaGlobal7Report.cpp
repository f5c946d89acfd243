/*
 * Runs a caller's SQL statement in a modal dialog, lets the user narrow the rows and choose one or
 * tick several, and returns the texts of the chosen rows. Open drives a call: the statement is
 * first run without conditions to learn its columns, then exec shows the window and showEvent
 * starts the first filtered search. Each search rebuilds m_lines from the caller's SQL, adds its
 * conditions and refills cdsMain, which the grid shows through DataSource1. Ticks live in cdsMain,
 * so clearing it for a new search drops them. parametrosPesquisa holds the settings of one call
 * and goes back to its defaults on accept, cancel and failure alike.
 */
#include "lookup/C_PesquisaGlobal7Report.h"

#include "forms/MemoryDataSet.h"
#include "lookup/ColumnWidths.h"
#include "lookup/LookupGrid.h"
#include "lookup/LookupMenus.h"
#include "lookup/LookupQuery.h"
#include "lookup/SearchRow.h"
#include "lookup/ShownDataSet.h"
#include "lookup/ToolBarStrip.h"
#include "lookup/ViewColumnsModel.h"
#include "platform/ErrorHandler.h"
#include "platform/Errors.h"
#include "platform/Fonts.h"
#include "platform/ValueTypes.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TF_PesquisaGlobal7Report *F_PesquisaGlobal7Report = nullptr;

// Shown when a search is asked for with both situation boxes unticked.
const QString TF_PesquisaGlobal7Report::SituationMessage =
    QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !");

namespace {

const QColor SelectedRowBackground(10, 36, 106);

// Draws each cell with the colours the dialog chooses for it.
class CellDrawDelegate : public QStyledItemDelegate
{
public:
    // The dialog becomes the delegate's QObject parent and so deletes it; a view does not take
    // ownership of a delegate set on it. The const_cast serves that parent argument alone, as
    // painting only reads from the dialog.
    explicit CellDrawDelegate(const TF_PesquisaGlobal7Report *dialog)
        : QStyledItemDelegate(const_cast<TF_PesquisaGlobal7Report *>(dialog)), m_dialog(dialog)
    {}

    void paint(QPainter *painter, const QStyleOptionViewItem &base,
               const QModelIndex &index) const override
    {
        // The order matters: initStyleOption fills the palette and brush from the model, the
        // dialog then overrides them, and the background must be filled before the style draws
        // text and tick on top.
        QStyleOptionViewItem option(base);
        initStyleOption(&option, index);
        m_dialog->cxGrid1DBTableView1CustomDrawCell(index, option);
        painter->fillRect(option.rect, option.backgroundBrush);
        // The style draws the tick in the text colour on a light box: the white text of a
        // highlighted row would hide it there.
        if (index.flags() & Qt::ItemIsUserCheckable)
            option.palette.setColor(QPalette::Text, Qt::black);
        // The colours are already chosen: the style must not paint its own selection over them.
        option.state &= ~QStyle::State_Selected;
        // An option may come without a widget; the application's style then draws the cell.
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &option, painter, widget);
    }

private:
    const TF_PesquisaGlobal7Report *m_dialog;
};

// Marks a search started by a situation box for as long as it runs.
class CheckUpdate
{
public:
    // The flag goes back to false rather than to its earlier value, so two of these must not be
    // nested on the same flag: the inner one would clear it too early. Being a destructor, the
    // reset also happens when the search throws.
    explicit CheckUpdate(bool &flag) : m_flag(flag) { m_flag = true; }
    ~CheckUpdate() { m_flag = false; }
    CheckUpdate(const CheckUpdate &) = delete;
    CheckUpdate &operator=(const CheckUpdate &) = delete;

private:
    bool &m_flag;
};

// The parent owns the button and there is no layout: the position is absolute. At top -1 and 27
// high, a button overhangs the 25-high panel by one pixel above and below, and the callers' lefts
// 3, 31 and 59 are one button width (28) apart.
QToolButton *tickButton(QWidget *parent, const QString &name, const QString &hint, int left,
                        QStyle::StandardPixmap icon)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setToolTip(hint);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setGeometry(left, -1, 28, 27);
    return button;
}

// The selection column holds 1 for a ticked row and 0 for an unticked one, in whatever type the
// statement gives it: a one-digit number is kept as an 8-bit integer, whose text is a control
// character, so numbers compare as numbers.
bool selectionIs(const QVariant &value, int flag)
{
    // A null is neither ticked nor unticked: the answer is false for flag 1 and for flag 0 alike.
    if (value.isNull())
        return false;
    if (platform::isNumberType(value.metaType()))
        return value.toDouble() == flag;
    // Text is trimmed first, so a padded "1 " still counts as 1.
    return value.toString().trimmed() == QString::number(flag);
}

} // namespace

// The dataset comes before the model that reads it, and the model before the grid that shows it.
// The layout can take the panels and the grid only after the build methods have created them,
// since their pointers start as null.
TF_PesquisaGlobal7Report::TF_PesquisaGlobal7Report(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal7Report"));
    setWindowTitle(QStringLiteral("Pesquisa "));
    setFont(platform::formFont());
    resize(526, 380);
    cdsMain = new lookup::ShownDataSet(this);
    cdsMain->setObjectName(QStringLiteral("cdsMain"));
    DataSource1 = new lookup::ViewColumnsModel(cdsMain, ViewColumns, this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    // View column 0 carries the tick; selectionField later asks the model which field is bound
    // there.
    DataSource1->setCheckColumn(0);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    lookup::installToolBarStrip(this, lookup::StripEmphasis::OkOnly);
    buildSearchArea();
    buildGrid();
    buildTickButtons();
    buildMenus();
    // The order of these calls is the order from top to bottom; the grid's stretch of 1 gives it
    // the height left over by the other parts.
    layout->addWidget(Panel_ToolBar);
    layout->addWidget(Panel1);
    layout->addWidget(cxGrid1DBTableView1, 1);
    layout->addWidget(pnlMultiplasSelecao);
    FormCreate();
}

TF_PesquisaGlobal7Report::~TF_PesquisaGlobal7Report() = default;

void TF_PesquisaGlobal7Report::buildSearchArea()
{
    Panel1 = lookup::plainPanel(this, QStringLiteral("Panel1"));
    Panel1->setFixedHeight(57);
    auto *row = new QHBoxLayout(Panel1);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    Panel4 = lookup::plainPanel(Panel1, QStringLiteral("Panel4"));
    auto *column = new QVBoxLayout(Panel4);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    Panel5 = lookup::plainPanel(Panel4, QStringLiteral("Panel5"));
    Panel5->setFixedHeight(35);
    Panel3 = lookup::plainPanel(Panel1, QStringLiteral("Panel3"));
    Panel3->setFixedWidth(87);
    lookup::installSearchRow(this, Panel5, Panel3, 8);
    pnlAtivo = lookup::plainPanel(Panel4, QStringLiteral("pnlAtivo"));
    pnlAtivo->setFixedHeight(22);
    chkAtivos = new QCheckBox(QStringLiteral("Ativos"), pnlAtivo);
    chkAtivos->setObjectName(QStringLiteral("chkAtivos"));
    chkAtivos->setGeometry(15, 0, 97, 17);
    // Ticked before the toggled signals are connected below; otherwise this would start a search
    // while the grid does not exist yet.
    chkAtivos->setChecked(true);
    chkInativos = new QCheckBox(QStringLiteral("Inativos"), pnlAtivo);
    chkInativos->setObjectName(QStringLiteral("chkInativos"));
    chkInativos->setGeometry(152, 0, 97, 17);
    // The situation boxes come right after the search box, before the case choice.
    setTabOrder(Word_Search, chkAtivos);
    setTabOrder(chkAtivos, chkInativos);
    column->addWidget(Panel5);
    column->addWidget(pnlAtivo);
    column->addStretch(1);
    row->addWidget(Panel4, 1);
    row->addWidget(Panel3);

    // A change of either box searches, whether the user or the dialog makes it.
    connect(chkAtivos, &QCheckBox::toggled, this,
            [this] { platform::runReportingErrors([this] { chkAtivosClick(); }); });
    connect(chkInativos, &QCheckBox::toggled, this,
            [this] { platform::runReportingErrors([this] { chkInativosClick(); }); });
}

void TF_PesquisaGlobal7Report::buildGrid()
{
    cxGrid1DBTableView1 =
        lookup::lookupGrid(this, QStringLiteral("cxGrid1DBTableView1"), DataSource1,
                           [this] { cxGrid1DBTableView1DblClick(); });
    cxGrid1DBTableView1->setItemDelegate(new CellDrawDelegate(this));
    cxGrid1DBTableView1->verticalHeader()->setVisible(false);
    cxGrid1DBTableView1->horizontalHeader()->setMinimumSectionSize(20);
    // Hidden from the user but still bound: cxGrid1DBTableView1CustomDrawCell reads the flag from
    // this model column to colour inactive rows.
    cxGrid1DBTableView1->setColumnHidden(ActiveFlagColumn, true);
    m_columnWidths = new lookup::ColumnWidths(cxGrid1DBTableView1);
    m_columnWidths->setFixedWidth(0, CheckColumnWidth);
    // The first column of data (cxGrid1DBTableView1Column2) is never narrower than 50.
    m_columnWidths->setMinimumWidth(FirstDataColumn, FirstDataColumnMinimumWidth);
    // Two filters are needed because key presses reach the view itself while mouse presses reach
    // its viewport; takeGridInput tells them apart by the watched object.
    cxGrid1DBTableView1->installEventFilter(this);
    cxGrid1DBTableView1->viewport()->installEventFilter(this);
}

void TF_PesquisaGlobal7Report::buildTickButtons()
{
    pnlMultiplasSelecao = lookup::plainPanel(this, QStringLiteral("pnlMultiplasSelecao"));
    pnlMultiplasSelecao->setFixedHeight(25);
    b_SelecionarTodos =
        tickButton(pnlMultiplasSelecao, QStringLiteral("b_SelecionarTodos"),
                   QStringLiteral("Selecionar Todos"), 3, QStyle::SP_DialogYesButton);
    b_DesmarcarTodos = tickButton(pnlMultiplasSelecao, QStringLiteral("b_DesmarcarTodos"),
                                  QStringLiteral("Desmarcar Todos"), 31, QStyle::SP_DialogNoButton);
    b_InverterSelecao =
        tickButton(pnlMultiplasSelecao, QStringLiteral("b_InverterSelecao"),
                   QStringLiteral("Inverter Seleção"), 59, QStyle::SP_BrowserReload);
    connect(b_SelecionarTodos, &QToolButton::clicked, this, [this] { b_SelecionarTodosClick(); });
    connect(b_DesmarcarTodos, &QToolButton::clicked, this, [this] { b_DesmarcarTodosClick(); });
    connect(b_InverterSelecao, &QToolButton::clicked, this, [this] { b_InverterSelecaoClick(); });
}

void TF_PesquisaGlobal7Report::buildMenus()
{
    // The form's menus; the grid has none of its own.
    lookup::installLookupMenus(this);
}

void TF_PesquisaGlobal7Report::FormCreate()
{
    resetParameters();
}

// Returns null on cancel, and a list, possibly empty, on accept. No exception from preparing,
// running or collecting gets past the catch.
std::unique_ptr<QStringList> TF_PesquisaGlobal7Report::Open()
{
    std::unique_ptr<QStringList> chosen;
    try {
        if (prepareAndShow()) {
            chosen = std::make_unique<QStringList>();
            collectChosen(*chosen);
            // This must follow collectChosen, which still reads utilizaMultiplasSelecao. After a
            // cancel there is nothing to do here, because done has already reset the parameters.
            resetParameters();
        }
    } catch (...) {
        // Whatever failed, no message: a list already created goes back as far as it was filled,
        // otherwise the caller gets nothing.
        resetParameters();
    }
    // The rows are released on each path, and not sooner, since collectChosen reads the chosen
    // texts from them.
    closeData();
    return chosen;
}

// Sets up columns, search lists and situation row for this call's statement, then blocks in exec
// until the user closes the window. The statement has to be open before the lists are filled,
// because its field names come from the result. An exception here makes Open return null.
bool TF_PesquisaGlobal7Report::prepareAndShow()
{
    TParametrosPesquisa &p = parametrosPesquisa;
    const bool multi = p.utilizaMultiplasSelecao;
    pnlMultiplasSelecao->setVisible(multi);
    cxGrid1DBTableView1->setColumnHidden(0, !multi);

    // A plain substring test: a column such as INATIVO_DATA switches the situation row on too.
    if (p.nomeCampoAtivo.isEmpty() && p.Sql.toUpper().contains(QLatin1String("ATIVO")))
        p.nomeCampoAtivo = QStringLiteral("ATIVO");
    pnlAtivo->setVisible(!p.nomeCampoAtivo.isEmpty());
    // Drops the name left by the previous call, whose statement may have had another flag column
    // or none.
    m_flagInStatement.clear();
    if (situationShown()) {
        // The name goes into the statement, so it must be a column name Oracle takes unquoted.
        if (!lookup::isUnquotedColumnName(p.nomeCampoAtivo))
            throw platform::Error(
                QStringLiteral("Nome de coluna de situação inválido: %1").arg(p.nomeCampoAtivo));
        DataSource1->bindColumn(ActiveFlagColumn, p.nomeCampoAtivo);
    }

    // This first run has no condition and serves to learn the fields; the rows the user sees come
    // from the search that FormShow starts.
    closeData();
    rebuildBaseStatement();
    openData();

    lookup::setToolButtonShown(ToolBar2, B_Localiza, true);
    Panel1->setVisible(true);
    Pesquisar1->setEnabled(true);

    ComboBox1->clear();
    int activeEntry = -1;
    int selectionEntry = -1;
    // Entries are added in field order, so a field's number doubles as its entry's index until
    // something is removed from the list. That is why removals wait until the loop is over.
    for (int i = 0; i < cdsMain->fieldCount(); ++i) {
        const forms::DataField &field = cdsMain->field(i);
        lookup::addSearchColumn(ComboBox1, field.name, lookup::valueKindOf(field.declaredType));
        const QString upper = field.name.toUpper();
        // The field name is upper-cased but nomeCampoAtivo is not, so a caller's name in lower
        // case would not match here.
        if (upper == p.nomeCampoAtivo)
            activeEntry = i;
        if (multi) {
            if (upper == QLatin1String("SEL"))
                selectionEntry = i;
            // With multiple choice the statement's first field lands in the check column: SEL,
            // CODIGO, NOME go to view columns 0, 1, 2.
            bindViewColumn(i, i);
        } else {
            // With single choice there is no check field, so everything moves one to the right
            // past the hidden column 0: CODIGO, NOME go to view columns 1 and 2.
            bindViewColumn(i + 1, i);
        }
    }
    // The flag leaves the search list because the situation boxes filter by it. Its name in the
    // condition is worked out from the name the result gives it, or from the parameter alone when
    // the result does not return the column.
    if (activeEntry >= 0) {
        ComboBox1->removeItem(activeEntry);
        m_flagInStatement =
            lookup::flagColumnInStatement(p.nomeCampoAtivo, cdsMain->field(activeEntry).name);
    } else if (situationShown()) {
        m_flagInStatement = lookup::flagColumnInStatement(p.nomeCampoAtivo, p.nomeCampoAtivo);
    }
    // The number of the first view column to hide. For SEL, CODIGO, NOME, ATIVO the list holds 3
    // entries once the flag is gone, so columns 1 and 2 show. For CODIGO, NOME, ATIVO it holds 2,
    // and the added 1 for the unused check column gives the same 3.
    int shown = ComboBox1->count();
    if (!multi)
        ++shown;
    // The columns the statement fills are shown, the rest hidden; the flag column stays hidden.
    for (int c = 1; c < ActiveFlagColumn; ++c)
        cxGrid1DBTableView1->setColumnHidden(c, c >= shown);
    if (multi)
        DataSource1->setCaption(0, QString());

    // With SEL still counted: more than three entries, each column as wide as its content;
    // otherwise the columns share the grid's width.
    m_columnWidths->setAutomatic(ComboBox1->count() <= 3);

    // The entry was found before the flag's entry left the list.
    if (selectionEntry >= 0 && selectionEntry < ComboBox1->count())
        ComboBox1->removeItem(selectionEntry);

    // Defaults count from 1 and the box from 0: a DefaultField of 2 selects index 1. A value that
    // is not a number becomes 0 and then -1, which selects nothing, as does one past the end. This
    // has to follow the removals above, since it counts the list as the user sees it.
    const int defaultField = p.DefaultField.toInt() - 1;
    ComboBox1->setCurrentIndex(defaultField < ComboBox1->count() ? defaultField : -1);
    const int defaultOperator = p.DefaultOperator.toInt() - 1;
    ComboBox2->setCurrentIndex(defaultOperator < ComboBox2->count() ? defaultOperator : -1);
    // FormShow, which runs inside exec, reads this to put the focus in the search box instead of
    // the grid.
    Tag = 1;

    return exec() == QDialog::Accepted;
}

// Reads from cdsMain as the last search left it, so a row that search filtered out cannot be
// returned.
void TF_PesquisaGlobal7Report::collectChosen(QStringList &chosen) const
{
    // The error is caught in Open and ends the filling there.
    const auto requireField = [this](int field) {
        if (field < 0 || field >= cdsMain->fieldCount())
            throw platform::Error(
                QStringLiteral("A coluna %1 não existe no comando da pesquisa.").arg(field));
    };
    const auto textOf = [this, &requireField](int row, int field) {
        requireField(field);
        return cdsMain->displayText(row, field);
    };
    if (parametrosPesquisa.utilizaMultiplasSelecao) {
        // SEL is field 0 of the statement, so a ResultField of 0 means field 1.
        const int field = ResultField + 1;
        // A single row is taken whether ticked or not.
        if (cdsMain->recordCount() == 1) {
            chosen << textOf(0, field);
        } else {
            const QString selection = selectionField();
            for (int row = 0; row < cdsMain->recordCount(); ++row) {
                if (selectionIs(cdsMain->value(row, selection), 1))
                    chosen << textOf(row, field);
            }
        }
    } else {
        // Checked before the row is looked up, so a wrong ResultField fails on an empty list too.
        requireField(ResultField);
        // An empty list still gives one entry: the value of no row, an empty text.
        const int row = currentRow();
        chosen << (row < 0 ? QString() : textOf(row, ResultField));
    }
}

void TF_PesquisaGlobal7Report::bindViewColumn(int column, int field)
{
    // Valid view columns run from 0 to 10.
    if (column >= ViewColumns)
        throw platform::Error(
            QStringLiteral("O comando da pesquisa tem mais colunas do que a grade pode mostrar."));
    DataSource1->bindColumn(column, cdsMain->field(field).name);
}

// Goes by the field bound to view column 0, not by the name SEL, so ticking and collecting use the
// same field the check column shows.
QString TF_PesquisaGlobal7Report::selectionField() const
{
    const int field = DataSource1->fieldOf(0);
    if (field < 0)
        throw platform::Error(QStringLiteral("A grade não tem a coluna de marcação."));
    return cdsMain->field(field).name;
}

lookup::Comparison TF_PesquisaGlobal7Report::Predicado(const QString &operador,
                                                       const QString &valor) const
{
    return lookup::predicado(operador, valor);
}

bool TF_PesquisaGlobal7Report::situationShown() const
{
    // isHidden reports whether the row itself was hidden. isVisible would be false until the
    // dialog is on screen, and prepareAndShow asks before that.
    return !pnlAtivo->isHidden();
}

// Starts again from the caller's SQL, so conditions of an earlier search do not pile up in
// m_lines.
void TF_PesquisaGlobal7Report::rebuildBaseStatement()
{
    m_lines = lookup::framedStatement(lookup::lookupDialect(), QStringLiteral("lookup_multi"),
                                      parametrosPesquisa.Sql);
}

// The value belongs to the search condition in m_lines and travels apart from the text; without a
// condition it is left out. The first row becomes current after each load.
void TF_PesquisaGlobal7Report::openData(const std::optional<QVariant> &value)
{
    lookup::openInto(*cdsMain, m_lines, value);
    lookup::goToFirstRow(cxGrid1DBTableView1);
}

void TF_PesquisaGlobal7Report::closeData()
{
    cdsMain->clear();
}

int TF_PesquisaGlobal7Report::currentRow() const
{
    return lookup::currentRow(cxGrid1DBTableView1);
}

void TF_PesquisaGlobal7Report::informUser(const QString &text)
{
    QMessageBox::information(this, windowTitle(), text, QMessageBox::Ok);
}

// Puts the boxes back to active rows only and runs the first search of the call.
void TF_PesquisaGlobal7Report::FormShow()
{
    vAtualizandoCheck = false;
    m_showing = true;
    // Clears the mark on leaving, even by an exception; otherwise later searches would still count
    // as part of showing the window.
    const auto shown = qScopeGuard([this] { m_showing = false; });
    // Ticking this box before unticking the other means both are never off at once, which would
    // bring up the situation message. Either line may start a search of its own if it changes its
    // box.
    chkAtivos->setChecked(true);
    chkInativos->setChecked(false);
    if (Tag == 1) {
        Word_Search->setFocus();
        Word_Search->selectAll();
    } else {
        cxGrid1DBTableView1->setFocus();
    }
    // The list opens filtered by whatever the search box still holds from the last call.
    platform::runReportingErrors([this] { B_LocalizaClick(); });
}

// Accepting, rejecting and closing the window all end here. On accept the parameters are kept,
// because Open still needs them to collect the rows.
void TF_PesquisaGlobal7Report::done(int result)
{
    if (result != QDialog::Accepted)
        resetParameters();
    QDialog::done(result);
}

void TF_PesquisaGlobal7Report::B_OKClick()
{
    accept();
}

void TF_PesquisaGlobal7Report::B_CancelaClick()
{
    reject();
}

void TF_PesquisaGlobal7Report::OK1Click()
{
    B_OKClick();
}

void TF_PesquisaGlobal7Report::Cancela1Click()
{
    B_CancelaClick();
}

void TF_PesquisaGlobal7Report::Pesquisar1Click()
{
    B_LocalizaClick();
}

void TF_PesquisaGlobal7Report::Localizar1Click()
{
    B_LocalizaClick();
    cxGrid1DBTableView1->setFocus();
}

void TF_PesquisaGlobal7Report::Word_SearchKeyDown(int key)
{
    if (lookup::isEnterKey(key))
        B_LocalizaClick();
}

void TF_PesquisaGlobal7Report::Word_SearchChange()
{
    // This affects the button alone. Enter, the situation boxes and FormShow call B_LocalizaClick
    // directly, so a search with an empty box still happens.
    B_Localiza->setEnabled(!Word_Search->text().isEmpty());
}

// The one path by which searches run: it rebuilds the statement, adds the search row's condition
// and the situation condition, reloads the rows and then lets endSearch react to their number.
void TF_PesquisaGlobal7Report::B_LocalizaClick()
{
    // Neither situation chosen: the user is told and the current rows stay as they are.
    if (situationShown() && !chkAtivos->isChecked() && !chkInativos->isChecked()) {
        informUser(SituationMessage);
        return;
    }
    // Must come before the conditions are added, as it replaces m_lines.
    rebuildBaseStatement();
    {
        // The wait cursor lasts for this block, so it is gone before endSearch, which may close
        // the dialog.
        const lookup::WaitCursor hourglass;
        const lookup::SearchCondition condition = lookup::searchRowCondition(*this);
        lookup::putSearchCondition(m_lines, condition.line);
        // With the flag ATIVO, active alone adds " AND ATIVO = 1 " and inactive alone " AND ATIVO
        // = 0 ". With both ticked an empty line is added and nothing is restricted.
        if (situationShown()) {
            const QString &flag = m_flagInStatement;
            if (chkAtivos->isChecked() && !chkInativos->isChecked())
                m_lines << QStringLiteral(" AND %1 = 1 ").arg(flag);
            else if (chkInativos->isChecked() && !chkAtivos->isChecked())
                m_lines << QStringLiteral(" AND %1 = 0 ").arg(flag);
            else
                m_lines << QString();
        }
        closeData();
        openData(condition.value);
    }
    // endSearch gets the row count, whether it may accept, and how to accept. A search started by
    // a situation box skips it, so changing a box does not close the dialog when one row remains.
    if (!vAtualizandoCheck)
        lookup::endSearch(cdsMain->recordCount(), !m_showing, [this] { B_OKClick(); });
}

void TF_PesquisaGlobal7Report::chkAtivosClick()
{
    // Has to live until B_LocalizaClick returns, since the flag is read at the very end of it.
    const CheckUpdate updating(vAtualizandoCheck);
    B_LocalizaClick();
}

void TF_PesquisaGlobal7Report::chkInativosClick()
{
    const CheckUpdate updating(vAtualizandoCheck);
    B_LocalizaClick();
}

void TF_PesquisaGlobal7Report::cxGrid1DBTableView1DblClick()
{
    if (cdsMain->recordCount() == 0)
        return;
    // The row is ticked first because collectChosen looks at ticks when several rows are listed.
    // Rows ticked earlier are returned along with it.
    if (parametrosPesquisa.utilizaMultiplasSelecao)
        cdsMain->setValue(currentRow(), selectionField(), 1);
    B_OKClick();
}

// Works on the rows now listed; newValue gets a row's old mark and returns 1 or 0.
void TF_PesquisaGlobal7Report::tickAll(const std::function<int(const QVariant &)> &newValue)
{
    if (cdsMain->recordCount() == 0)
        return;
    const QModelIndex remembered = cxGrid1DBTableView1->currentIndex();
    const QString selection = selectionField();
    for (int row = 0; row < cdsMain->recordCount(); ++row)
        cdsMain->setValue(row, selection, newValue(cdsMain->value(row, selection)));
    cxGrid1DBTableView1->setCurrentIndex(remembered);
}

void TF_PesquisaGlobal7Report::b_SelecionarTodosClick()
{
    tickAll([](const QVariant &) { return 1; });
}

void TF_PesquisaGlobal7Report::b_DesmarcarTodosClick()
{
    tickAll([](const QVariant &) { return 0; });
}

void TF_PesquisaGlobal7Report::b_InverterSelecaoClick()
{
    // A 0 becomes 1 and anything else becomes 0, a null included.
    tickAll([](const QVariant &old) { return selectionIs(old, 0) ? 1 : 0; });
}

// Selection wins over situation: a selected row is white on dark blue even when inactive.
// Otherwise, while the situation row is shown, a flag whose text is not exactly "1", such as "0"
// or a null, turns the row's text red.
void TF_PesquisaGlobal7Report::cxGrid1DBTableView1CustomDrawCell(const QModelIndex &index,
                                                                 QStyleOptionViewItem &option) const
{
    QColor text = Qt::black;
    QColor background = option.palette.color(QPalette::Base);
    if (option.state & QStyle::State_Selected) {
        text = Qt::white;
        background = SelectedRowBackground;
    } else if (situationShown()) {
        const QVariant flag =
            DataSource1->data(DataSource1->index(index.row(), ActiveFlagColumn), Qt::DisplayRole);
        if (flag.toString() != QLatin1String("1"))
            text = Qt::red;
    }
    // Styles take one or the other role depending on the cell's state, so both get the chosen
    // colour.
    option.palette.setColor(QPalette::Text, text);
    option.palette.setColor(QPalette::HighlightedText, text);
    option.backgroundBrush = background;
}

void TF_PesquisaGlobal7Report::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, for example on restoring a minimised
    // window. Running FormShow then would reset the boxes and search again in the middle of the
    // user's work.
    if (!event->spontaneous())
        FormShow();
}

bool TF_PesquisaGlobal7Report::eventFilter(QObject *watched, QEvent *event)
{
    // The first handler that returns true consumes the event, and the later ones do not see it.
    return lookup::takeSearchBoxEnter(this, watched, event) || takeGridInput(watched, event) ||
           QDialog::eventFilter(watched, event);
}

bool TF_PesquisaGlobal7Report::takeGridInput(QObject *watched, QEvent *event)
{
    QTableView *grid = cxGrid1DBTableView1;
    if (watched == grid && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Space with a modifier and all other keys go on to the grid.
        if (key->key() != Qt::Key_Space || key->modifiers() != Qt::NoModifier)
            return false;
        platform::runReportingErrors([this] { toggleCurrentTick(); });
        // Space is consumed even when toggleCurrentTick has nothing to tick, as in single choice.
        return true;
    }
    // The check box takes the click for itself, so the row would not become current otherwise.
    if (watched == grid->viewport() && event->type() == QEvent::MouseButtonPress) {
        const QModelIndex pressed =
            grid->indexAt(static_cast<QMouseEvent *>(event)->position().toPoint());
        // A press below the last row has no valid index and changes nothing. A press in the
        // current row leaves the current cell alone. Either way false is returned, so the check
        // box still gets its click.
        if (pressed.isValid() && pressed.row() != currentRow())
            grid->setCurrentIndex(pressed);
    }
    return false;
}

void TF_PesquisaGlobal7Report::toggleCurrentTick()
{
    if (!parametrosPesquisa.utilizaMultiplasSelecao || cdsMain->recordCount() == 0)
        return;
    const int row = currentRow();
    const QString selection = selectionField();
    // A 1 becomes 0 and anything else becomes 1. A null is therefore ticked here, while
    // b_InverterSelecaoClick turns it into 0.
    cdsMain->setValue(row, selection, selectionIs(cdsMain->value(row, selection), 1) ? 0 : 1);
}
