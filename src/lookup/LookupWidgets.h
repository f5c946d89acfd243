#pragma once

#include "lookup/LookupStatement.h"
#include "platform/ErrorHandler.h"

#include <QEvent>
#include <QKeyEvent>
#include <QString>

#include <functional>

class QComboBox;
class QLineEdit;
class QFrame;
class QMenu;
class QAction;
class QRadioButton;
class QTableView;
class QToolBar;
class QToolButton;
class QWidget;

// The pieces both lookup dialogs are built from: the white tool-bar strip with its flat buttons,
// the search row and the case choice.
namespace lookup {

QFrame *whitePanel(QWidget *parent, const QString &name, int height);
QFrame *plainPanel(QWidget *parent, const QString &name);

// The strip on top of both lookup dialogs: a thin white band, the bar with OK, Cancela,
// Localizar (off until a search is possible) and the hidden Tabela, and the bevel below. The
// dialogs keep these pieces under their own member names.
struct ToolBarStrip
{
    QFrame *panel = nullptr;     // Panel_ToolBar
    QFrame *topBand = nullptr;   // Panel_TopToolBar
    QToolBar *toolBar = nullptr; // ToolBar2
    QToolButton *ok = nullptr;
    QToolButton *cancel = nullptr;
    QToolButton *locate = nullptr;
    QToolButton *table = nullptr;
    QFrame *bevel = nullptr; // Bevel_Panel
};

// Which captions of the strip are drawn bold and blue: OK alone, or every button.
enum class StripEmphasis
{
    OkOnly,
    AllButtons
};

// What the strip's buttons do. Errors raised by locate go to the error box.
struct ToolBarActions
{
    std::function<void()> ok;
    std::function<void()> cancel;
    std::function<void()> locate;
};

// Builds the strip as a child of dialog; the buttons' connections live as long as dialog.
ToolBarStrip toolBarStrip(QWidget *dialog, StripEmphasis emphasis, const ToolBarActions &actions);

// Builds the strip for a lookup dialog, wires its buttons to the dialog's B_OKClick,
// B_CancelaClick and B_LocalizaClick, and keeps the pieces in the dialog's members of the same
// names (Panel_ToolBar, Panel_TopToolBar, ToolBar2, B_OK, B_Cancela, B_Localiza, B_Tabela,
// Bevel_Panel).
template <class Dialog> void installToolBarStrip(Dialog *dialog, StripEmphasis emphasis)
{
    const ToolBarStrip strip =
        toolBarStrip(dialog, emphasis,
                     {[dialog] { dialog->B_OKClick(); }, [dialog] { dialog->B_CancelaClick(); },
                      [dialog] { dialog->B_LocalizaClick(); }});
    dialog->Panel_ToolBar = strip.panel;
    dialog->Panel_TopToolBar = strip.topBand;
    dialog->ToolBar2 = strip.toolBar;
    dialog->B_OK = strip.ok;
    dialog->B_Cancela = strip.cancel;
    dialog->B_Localiza = strip.locate;
    dialog->B_Tabela = strip.table;
    dialog->Bevel_Panel = strip.bevel;
}

// A flat tool-bar button with its caption, as the plant's windows draw them.
QToolButton *speedButton(QToolBar *toolBar, const QString &name, const QString &caption,
                         bool emphasised);

// Shows or hides a button of a tool bar (the bar decides about its widgets' visibility).
void setToolButtonShown(QToolBar *toolBar, QToolButton *button, bool shown);

// The match-mode list ("Iniciado" ... "<>"), a drop-down without typing.
QComboBox *matchModeList(QWidget *parent);
// The search-column list, a drop-down without typing.
QComboBox *columnList(QWidget *parent);

QRadioButton *caseRadio(QWidget *parent, const QString &name, const QString &caption);
CaseChoice caseChoice(const QRadioButton *upper, const QRadioButton *lower);

// A menu item that shows its key beside the caption. The key is not a shortcut of the window:
// the Enter of the search box searches, the window's Enter and Esc keep their usual meaning.
QAction *menuItem(QMenu *menu, const QString &name, const QString &caption, const QString &key);

// The two context menus of both lookup dialogs: the form's (Localizar, OK, Cancela) and the
// search box's (Localizar). Where they pop up is the dialog's business.
struct LookupMenus
{
    QMenu *formMenu = nullptr;      // PopupMenu1
    QAction *search = nullptr;      // Pesquisar1
    QAction *ok = nullptr;          // OK1
    QAction *cancel = nullptr;      // Cancela1
    QMenu *searchBoxMenu = nullptr; // PopupMenu2
    QAction *locate = nullptr;      // Localizar1
};

// What the menu items do. Errors raised by search and locate go to the error box.
struct MenuActions
{
    std::function<void()> search;
    std::function<void()> ok;
    std::function<void()> cancel;
    std::function<void()> locate;
};

// Builds both menus as children of dialog; the items' connections live as long as dialog.
LookupMenus lookupMenus(QWidget *dialog, const MenuActions &actions);

// Builds both menus for a lookup dialog, wires their items to the dialog's Pesquisar1Click,
// OK1Click, Cancela1Click and Localizar1Click, and keeps them in the dialog's members of the same
// names (PopupMenu1, Pesquisar1, OK1, Cancela1, PopupMenu2, Localizar1).
template <class Dialog> void installLookupMenus(Dialog *dialog)
{
    const LookupMenus menus = lookupMenus(
        dialog, {[dialog] { dialog->Pesquisar1Click(); }, [dialog] { dialog->OK1Click(); },
                 [dialog] { dialog->Cancela1Click(); }, [dialog] { dialog->Localizar1Click(); }});
    dialog->PopupMenu1 = menus.formMenu;
    dialog->Pesquisar1 = menus.search;
    dialog->OK1 = menus.ok;
    dialog->Cancela1 = menus.cancel;
    dialog->PopupMenu2 = menus.searchBoxMenu;
    dialog->Localizar1 = menus.locate;
}

// Runs action on a double click in the grid's empty area (below the last row or right of the last
// column), where the view reports none; together with its doubleClicked signal every double click
// in the grid then acts alike. The filter lives as long as the grid's viewport.
void onEmptyAreaDoubleClick(QTableView *grid, std::function<void()> action);

// Keeps a shown column of the grid at least width pixels wide, whether it is fitted to its content
// or dragged narrower by the user (a stretched column shares the grid's width and is left alone).
void keepMinimumWidth(QTableView *grid, int column, int width);

// Return and the keypad's Enter, the keys that search from the search box.
bool isEnterKey(int key);

// For a lookup dialog's event filter: Enter pressed in the dialog's Word_Search goes to its
// Word_SearchKeyDown (errors to the error box) and is eaten, so the window's own Enter handling
// never sees it. Returns whether the event was taken.
template <class Dialog> bool takeSearchBoxEnter(Dialog *dialog, QObject *watched, QEvent *event)
{
    if (watched != dialog->Word_Search || event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (!isEnterKey(key))
        return false;
    platform::runReportingErrors([dialog, key] { dialog->Word_SearchKeyDown(key); });
    return true;
}

// The condition the search row asks for: the chosen column, case, match mode and text.
SearchCondition searchRowCondition(const QComboBox *columns, const QRadioButton *upper,
                                   const QRadioButton *lower, const QComboBox *modes,
                                   const QLineEdit *text);
// The same for a lookup dialog's own search row (ComboBox1, RadioMaiuscula, RadioMinuscula,
// ComboBox2, Word_Search).
template <class Dialog> SearchCondition searchRowCondition(const Dialog &dialog)
{
    return searchRowCondition(dialog.ComboBox1, dialog.RadioMaiuscula, dialog.RadioMinuscula,
                              dialog.ComboBox2, dialog.Word_Search);
}

// The search column chosen in the list, with what the statement said of its type.
SearchColumn selectedSearchColumn(const QComboBox *columns);
// Fills the list with the data set's columns; each entry remembers what its column holds.
void addSearchColumn(QComboBox *columns, const QString &name, ValueKind kind);

} // namespace lookup
