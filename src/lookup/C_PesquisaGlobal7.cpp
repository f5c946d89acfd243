#include "lookup/C_PesquisaGlobal7.h"

#include "forms/MemoryDataSet.h"
#include "lookup/ColumnWidths.h"
#include "lookup/LookupGrid.h"
#include "lookup/LookupMenus.h"
#include "lookup/LookupQuery.h"
#include "lookup/SearchRow.h"
#include "lookup/ShownDataSet.h"
#include "lookup/ToolBarStrip.h"
#include "platform/ErrorHandler.h"
#include "platform/Errors.h"
#include "platform/Fonts.h"

#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TF_PesquisaGlobal7 *F_PesquisaGlobal7 = nullptr;

namespace {

bool isRowIdColumn(const QString &name)
{
    return name.toUpper() == QLatin1String("ROWID");
}

} // namespace

TF_PesquisaGlobal7::TF_PesquisaGlobal7(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal7"));
    setWindowTitle(QStringLiteral("Pesquisa "));
    setFont(platform::formFont());
    resize(506, 360);
    cdsMain = new lookup::ShownDataSet(this);
    cdsMain->setObjectName(QStringLiteral("cdsMain"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    lookup::installToolBarStrip(this, lookup::StripEmphasis::AllButtons);
    buildSearchRow();
    buildGrid();
    buildMenus();
    layout->addWidget(Panel_ToolBar);
    layout->addWidget(Panel1);
    layout->addWidget(DBGrid1, 1);
    Word_Search->setFocus();
}

TF_PesquisaGlobal7::~TF_PesquisaGlobal7() = default;

void TF_PesquisaGlobal7::buildSearchRow()
{
    Panel1 = lookup::plainPanel(this, QStringLiteral("Panel1"));
    Panel1->setFixedHeight(54);
    lookup::installSearchRow(this, Panel1, Panel1, 435);
}

void TF_PesquisaGlobal7::buildGrid()
{
    DBGrid1 =
        lookup::lookupGrid(this, QStringLiteral("DBGrid1"), cdsMain, [this] { DBGrid1DblClick(); });
    DBGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    QHeaderView *titles = DBGrid1->horizontalHeader();
    QFont titleFont = titles->font();
    titleFont.setBold(true);
    titles->setFont(titleFont);
    titles->setSectionsClickable(true);
    titles->setHighlightSections(false);
    m_columnWidths = new lookup::ColumnWidths(DBGrid1);
    connect(titles, &QHeaderView::sectionClicked, this, [this](int column) {
        platform::runReportingErrors([this, column] { DBGrid1TitleClick(column); });
    });
}

void TF_PesquisaGlobal7::buildMenus()
{
    lookup::installLookupMenus(this);
    // The grid has the form's menu.
    lookup::popUpOnRequest(DBGrid1, PopupMenu1);
}

QVariant TF_PesquisaGlobal7::Open(const QString &SQL, int ResultField, int DefaultField,
                                  int DefaultOperator, pgStyle Style, const QString &OrderField)
{
    // The in-memory copy lives only while the dialog is shown.
    const auto closeOnReturn = qScopeGuard([this] { closeData(); });
    closeData();
    m_searchValue.reset();
    m_lines =
        lookup::framedStatement(lookup::lookupDialect(), QStringLiteral("lookup_single"), SQL);
    const QString order = OrderField.trimmed();
    if (!order.isEmpty())
        m_lines << QStringLiteral("ORDER BY ") + lookup::quotedIdentifier(orderColumn(SQL, order));
    openData();

    if (Style == pgWordSearch) {
        lookup::setToolButtonShown(ToolBar2, B_Localiza, true);
        Panel1->setVisible(true);
        Pesquisar1->setEnabled(true);
        ComboBox1->clear();
        int rowIdEntry = -1;
        for (int i = 0; i < cdsMain->fieldCount(); ++i) {
            const forms::DataField &field = cdsMain->field(i);
            lookup::addSearchColumn(ComboBox1, field.name, lookup::valueKindOf(field.declaredType));
            if (isRowIdColumn(field.name))
                rowIdEntry = i;
        }
        ComboBox1->setCurrentIndex(DefaultField - 1 < ComboBox1->count() ? DefaultField - 1 : -1);
        // The choice was made on the full list; taking ROWID out keeps the chosen entry.
        if (rowIdEntry >= 0)
            ComboBox1->removeItem(rowIdEntry);
        ComboBox2->setCurrentIndex(DefaultOperator - 1 < ComboBox2->count() ? DefaultOperator - 1
                                                                            : -1);
        Tag = 1;
    } else {
        lookup::setToolButtonShown(ToolBar2, B_Localiza, false);
        Panel1->setVisible(false);
        Pesquisar1->setEnabled(false);
        Tag = 0;
    }

    if (exec() != QDialog::Accepted)
        return {};
    const int row = currentRow();
    if (row < 0)
        return {};
    const int column = ResultField - 1;
    if (column < 0 || column >= cdsMain->fieldCount())
        throw platform::Error(
            QStringLiteral("A coluna %1 não existe no comando da pesquisa.").arg(ResultField));
    return cdsMain->typedValue(row, column);
}

QString TF_PesquisaGlobal7::orderColumn(const QString &statement, const QString &orderField) const
{
    // Only a column of the statement itself may order it, named as the driver reports it:
    // PostgreSQL reports unquoted names in lower case.
    const QStringList names = lookup::statementColumnNames(statement);
    if (names.contains(orderField))
        return orderField;
    for (const QString &name : names) {
        if (name.compare(orderField, Qt::CaseInsensitive) == 0)
            return name;
    }
    throw platform::DatabaseError(
        QStringLiteral("A coluna \"%1\" não faz parte do comando da pesquisa.").arg(orderField));
}

lookup::Comparison TF_PesquisaGlobal7::Predicado(const QString &operador,
                                                 const QString &valor) const
{
    return lookup::predicado(operador, valor);
}

void TF_PesquisaGlobal7::openData(const std::optional<QVariant> &value)
{
    lookup::openInto(*cdsMain, m_lines, value);
    cdsMainAfterOpen();
    m_columnWidths->fitToContent();
    lookup::goToFirstRow(DBGrid1);
}

void TF_PesquisaGlobal7::closeData()
{
    cdsMain->clear();
}

int TF_PesquisaGlobal7::currentRow() const
{
    return lookup::currentRow(DBGrid1);
}

void TF_PesquisaGlobal7::B_OKClick()
{
    accept();
}

void TF_PesquisaGlobal7::B_CancelaClick()
{
    reject();
}

void TF_PesquisaGlobal7::DBGrid1DblClick()
{
    B_OKClick();
}

void TF_PesquisaGlobal7::OK1Click()
{
    B_OKClick();
}

void TF_PesquisaGlobal7::Cancela1Click()
{
    B_CancelaClick();
}

void TF_PesquisaGlobal7::Pesquisar1Click()
{
    B_LocalizaClick();
}

void TF_PesquisaGlobal7::Localizar1Click()
{
    B_LocalizaClick();
    DBGrid1->setFocus();
}

void TF_PesquisaGlobal7::Word_SearchKeyDown(int key)
{
    if (lookup::isEnterKey(key))
        B_LocalizaClick();
}

void TF_PesquisaGlobal7::Word_SearchChange()
{
    B_Localiza->setEnabled(!Word_Search->text().isEmpty());
}

void TF_PesquisaGlobal7::B_LocalizaClick()
{
    {
        const lookup::WaitCursor hourglass;
        const lookup::SearchCondition condition = lookup::searchRowCondition(*this);
        lookup::putSearchCondition(m_lines, condition.line);
        m_searchValue = condition.value;
        openData(m_searchValue);
    }
    lookup::endSearch(cdsMain->recordCount(), true, [this] { B_OKClick(); });
}

void TF_PesquisaGlobal7::DBGrid1TitleClick(int column)
{
    if (column < 0 || column >= cdsMain->fieldCount())
        return;
    const lookup::WaitCursor hourglass;
    // The search condition, if any, stays in force with the value it was given.
    lookup::putOrdering(m_lines, cdsMain->field(column).name);
    openData(m_searchValue);
}

void TF_PesquisaGlobal7::FormShow()
{
    if (Tag == 1) {
        Word_Search->setFocus();
        Word_Search->selectAll();
    } else {
        DBGrid1->setFocus();
    }
}

void TF_PesquisaGlobal7::cdsMainAfterOpen()
{
    for (int i = 0; i < cdsMain->fieldCount(); ++i)
        DBGrid1->setColumnHidden(i, isRowIdColumn(cdsMain->field(i).name));
}

void TF_PesquisaGlobal7::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

bool TF_PesquisaGlobal7::eventFilter(QObject *watched, QEvent *event)
{
    return lookup::takeSearchBoxEnter(this, watched, event) || QDialog::eventFilter(watched, event);
}
