#pragma once

#include "lookup/LookupStatement.h"
#include "lookup/ShownDataSet.h"

#include <QDialog>
#include <QStringList>
#include <QVariant>
#include <optional>

class QAction;
class QComboBox;
class QFrame;
class QLineEdit;
class QMenu;
class QRadioButton;
class QTableView;
class QToolBar;
class QToolButton;

namespace lookup {
class ColumnWidths;
}

// A plain list, or a list with the search row above it.
enum pgStyle
{
    pgSingle,
    pgWordSearch
};

// The library's single-choice lookup: it shows the rows of any statement a caller hands over,
// lets the user search and sort them, and gives back one value of the chosen row. One instance
// serves every lookup, so the search text and the case choice stay from one call to the next.
class TF_PesquisaGlobal7 : public QDialog
{
    Q_OBJECT

public:
    explicit TF_PesquisaGlobal7(QWidget *parent = nullptr);
    ~TF_PesquisaGlobal7() override;

    // Shows the rows of SQL and returns the value of column ResultField (counted from 1 among
    // all the statement's columns) of the row the user accepts, or a null variant when the user
    // cancels or accepts an empty list. DefaultField and DefaultOperator (from 1) choose the
    // search column and the match mode at start; OrderField, when not blank, orders the list by
    // that column of the statement. A statement the database refuses raises its error here.
    // The value keeps its kind: a whole number as a 64-bit integer, a decimal as a double, a date
    // or date-time as a date-time, a text as a text.
    QVariant Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator,
                  pgStyle Style, const QString &OrderField);

    // The comparison that follows the column expression of a search, with its bound value.
    lookup::Comparison Predicado(const QString &operador, const QString &valor) const;

    // The statement as it stands, one entry per line.
    const QStringList &statementLines() const { return m_lines; }

    // Handlers. Searches and orderings raise their errors (a search that finds several rows
    // raises platform::SilentAbort); the window's own events report them in the error box.
    void B_OKClick();
    void B_CancelaClick();
    void DBGrid1DblClick();
    void OK1Click();
    void Cancela1Click();
    void Pesquisar1Click();
    void Localizar1Click();
    void Word_SearchKeyDown(int key);
    void Word_SearchChange();
    void B_LocalizaClick();
    void DBGrid1TitleClick(int column);
    void FormShow();
    void cdsMainAfterOpen();

    // The row the grid stands on, or -1 when the list is empty.
    int currentRow() const;

    QFrame *Panel_ToolBar = nullptr;
    QFrame *Panel_TopToolBar = nullptr;
    QToolBar *ToolBar2 = nullptr;
    QToolButton *B_OK = nullptr;
    QToolButton *B_Cancela = nullptr;
    QToolButton *B_Localiza = nullptr;
    QToolButton *B_Tabela = nullptr;
    QFrame *Bevel_Panel = nullptr;
    QFrame *Panel1 = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QComboBox *ComboBox2 = nullptr;
    QLineEdit *Word_Search = nullptr;
    QRadioButton *RadioMaiuscula = nullptr;
    QRadioButton *RadioMinuscula = nullptr;
    QRadioButton *RadioIdentico = nullptr;
    QTableView *DBGrid1 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *Pesquisar1 = nullptr;
    QAction *OK1 = nullptr;
    QAction *Cancela1 = nullptr;
    QMenu *PopupMenu2 = nullptr;
    QAction *Localizar1 = nullptr;
    // The in-memory copy of the statement's rows that the grid shows.
    lookup::ShownDataSet *cdsMain = nullptr;
    // 1 in word-search mode, 0 otherwise; FormShow reads it.
    int Tag = 0;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildSearchRow();
    void buildGrid();
    void buildMenus();
    // Runs the lines into the in-memory copy and puts the grid on its first row.
    void openData(const std::optional<QVariant> &value = std::nullopt);
    void closeData();
    QString orderColumn(const QString &statement, const QString &orderField) const;

    QStringList m_lines;
    lookup::ColumnWidths *m_columnWidths = nullptr;
    // The value bound to the search condition the lines hold, if they hold one.
    std::optional<QVariant> m_searchValue;
};

// The single-choice lookup dialog of the library; set while the library is started.
extern TF_PesquisaGlobal7 *F_PesquisaGlobal7;
