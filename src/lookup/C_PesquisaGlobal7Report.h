#pragma once

// The single-choice dialog's header also brings the dialog, list and widget declarations both
// lookup dialogs hold.
#include "lookup/C_PesquisaGlobal7.h"

#include <QStyleOptionViewItem>
#include <functional>
#include <memory>

class QCheckBox;

namespace lookup {
class ColumnWidths;
class ViewColumnsModel;
} // namespace lookup

// What a caller of the multi-select lookup sets before Open; Open puts it back to these defaults
// at the end of every call.
struct TParametrosPesquisa
{
    QString Sql;
    QVariant ResultField = 1; // reset with the others, never read
    // Counted from 1 in the search-column list as shown (without SEL and the active flag).
    QVariant DefaultField = 2;
    QVariant DefaultOperator = 3; // "Contendo"
    // The active-flag column, in upper case; empty means none given.
    QString nomeCampoAtivo;
    pgStyle Style = pgWordSearch; // reset with the others, never read
    bool utilizaMultiplasSelecao = false;
};

// The library's multi-select lookup: the rows of a statement with a search row, a check column
// SEL the user ticks (in the in-memory copy only), tick buttons, and, when the statement carries
// an active-flag column, a situation row that keeps the list to active or inactive rows.
class TF_PesquisaGlobal7Report : public QDialog
{
    Q_OBJECT

public:
    // The view's eleven columns: the check column, nine columns of data, the active flag.
    static constexpr int ViewColumns = 11;
    static constexpr int ActiveFlagColumn = 10;
    static constexpr int FirstDataColumn = 1;
    static constexpr int FirstDataColumnMinimumWidth = 50;
    static constexpr int CheckColumnWidth = 41;

    explicit TF_PesquisaGlobal7Report(QWidget *parent = nullptr);
    ~TF_PesquisaGlobal7Report() override;

    // Shows the rows of parametrosPesquisa.Sql. On accept, the texts of the result column
    // (ResultField, from 0, not counting SEL) of the chosen rows as the grid shows them: the only
    // row of a one-row list, otherwise every ticked row (an empty list when none is). Nothing
    // when the user cancels or when anything fails before the list is made; a failure while it is
    // filled gives it as far as it got. The caller owns the list.
    std::unique_ptr<QStringList> Open();

    lookup::Comparison Predicado(const QString &operador, const QString &valor) const;

    const QStringList &statementLines() const { return m_lines; }
    int currentRow() const;

    TParametrosPesquisa parametrosPesquisa;
    // From 0 among the caller's columns, not counting SEL; the dialog never changes it.
    int ResultField = 0;

    // Handlers; see TF_PesquisaGlobal7 for how errors travel.
    void FormCreate();
    void FormShow();
    void B_OKClick();
    void B_CancelaClick();
    void OK1Click();
    void Cancela1Click();
    void Pesquisar1Click();
    void Localizar1Click();
    void Word_SearchKeyDown(int key);
    void Word_SearchChange();
    void B_LocalizaClick();
    void chkAtivosClick();
    void chkInativosClick();
    void cxGrid1DBTableView1DblClick();
    void b_SelecionarTodosClick();
    void b_DesmarcarTodosClick();
    void b_InverterSelecaoClick();
    // Sets the text and background colours of one data cell about to be drawn.
    void cxGrid1DBTableView1CustomDrawCell(const QModelIndex &index,
                                           QStyleOptionViewItem &option) const;

    QFrame *Panel_ToolBar = nullptr;
    QFrame *Panel_TopToolBar = nullptr;
    QToolBar *ToolBar2 = nullptr;
    QToolButton *B_OK = nullptr;
    QToolButton *B_Cancela = nullptr;
    QToolButton *B_Localiza = nullptr;
    QToolButton *B_Tabela = nullptr;
    QFrame *Bevel_Panel = nullptr;
    QFrame *Panel1 = nullptr;
    QFrame *Panel3 = nullptr;
    QFrame *Panel4 = nullptr;
    QFrame *Panel5 = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QComboBox *ComboBox2 = nullptr;
    QLineEdit *Word_Search = nullptr;
    QRadioButton *RadioMaiuscula = nullptr;
    QRadioButton *RadioMinuscula = nullptr;
    QRadioButton *RadioIdentico = nullptr;
    QFrame *pnlAtivo = nullptr;
    QCheckBox *chkAtivos = nullptr;
    QCheckBox *chkInativos = nullptr;
    QTableView *cxGrid1DBTableView1 = nullptr;
    QFrame *pnlMultiplasSelecao = nullptr;
    QToolButton *b_SelecionarTodos = nullptr;
    QToolButton *b_DesmarcarTodos = nullptr;
    QToolButton *b_InverterSelecao = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *Pesquisar1 = nullptr;
    QAction *OK1 = nullptr;
    QAction *Cancela1 = nullptr;
    QMenu *PopupMenu2 = nullptr;
    QAction *Localizar1 = nullptr;
    lookup::ShownDataSet *cdsMain = nullptr;
    lookup::ViewColumnsModel *DataSource1 = nullptr;
    int Tag = 0;

    static const QString SituationMessage;

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override; // FormCloseQuery
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Prepares the dialog and runs it; whether the user accepted.
    bool prepareAndShow();
    // Adds the chosen rows' texts, raising at the first one that cannot be read.
    void collectChosen(QStringList &chosen) const;
    void buildSearchArea();
    void buildGrid();
    void buildTickButtons();
    void buildMenus();
    void resetParameters() { parametrosPesquisa = TParametrosPesquisa(); }
    bool situationShown() const;
    void rebuildBaseStatement();
    void openData(const std::optional<QVariant> &value = std::nullopt);
    void closeData();
    void bindViewColumn(int column, int field);
    // Sets SEL of every listed row from its old value, then returns to the row the user was on.
    void tickAll(const std::function<int(const QVariant &)> &newValue);
    QString selectionField() const;
    void informUser(const QString &text);
    // Space ticks or unticks the current row; a press on a row makes it current.
    bool takeGridInput(QObject *watched, QEvent *event);
    void toggleCurrentTick();

    QStringList m_lines;
    // The active-flag column as the situation condition names it.
    QString m_flagInStatement;
    lookup::ColumnWidths *m_columnWidths = nullptr;
    bool vAtualizandoCheck = false;
    // While the window is being shown a one-row search does not accept: the modal run has not
    // started yet.
    bool m_showing = false;
};

// The multi-select lookup dialog of the library; set while the library is started.
extern TF_PesquisaGlobal7Report *F_PesquisaGlobal7Report;
