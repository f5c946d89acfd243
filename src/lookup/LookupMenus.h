#pragma once

#include <QLineEdit>
#include <QMenu>
#include <QString>
#include <QWidget>

#include <functional>

class QAction;

// The two context menus of both lookup dialogs: the form's (Localizar, OK, Cancela) and the
// search box's (Localizar).
namespace lookup {

// A menu item that shows its key beside the caption. The key is not a shortcut of the window:
// the Enter of the search box searches, the window's Enter and Esc keep their usual meaning.
QAction *menuItem(QMenu *menu, const QString &name, const QString &caption, const QString &key);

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

// Pops the menu up where the widget was asked for its context menu.
void popUpOnRequest(QWidget *widget, QMenu *menu);

// Builds both menus for a lookup dialog, wires their items to the dialog's Pesquisar1Click,
// OK1Click, Cancela1Click and Localizar1Click, keeps them in the dialog's members of the same
// names (PopupMenu1, Pesquisar1, OK1, Cancela1, PopupMenu2, Localizar1), and pops them up over
// the form and over its Word_Search.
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
    popUpOnRequest(dialog, dialog->PopupMenu1);
    popUpOnRequest(dialog->Word_Search, dialog->PopupMenu2);
}

} // namespace lookup
