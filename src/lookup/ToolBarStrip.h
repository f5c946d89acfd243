#pragma once

#include <QString>

#include <functional>

class QFrame;
class QToolBar;
class QToolButton;
class QWidget;

// The white tool-bar strip on top of both lookup dialogs, with its flat buttons, and the plain
// panels the dialogs are laid out in.
namespace lookup {

QFrame *whitePanel(QWidget *parent, const QString &name, int height);
QFrame *plainPanel(QWidget *parent, const QString &name);

// A thin white band, the bar with OK, Cancela, Localizar (off until a search is possible) and the
// hidden Tabela, and the bevel below. The dialogs keep these pieces under their own member names.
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

} // namespace lookup
