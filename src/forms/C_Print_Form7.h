#pragma once

#include "forms/C_Global_Form7.h"

#include <functional>
#include <memory>

class QAbstractButton;
class QAction;
class QMenu;
class QPrintDialog;
class QPrinter;
class QToolButton;

namespace engine {
class Report;
}
namespace preview {
class TableFileWriter;
}

// The base window of every report parameter form: Visualiza (preview on screen), Imprime (print)
// and Sair (close) on the tool bar, a printer dialog, a pop-up menu with the same commands, and the
// guard through which Visualiza and Imprime reach the derived window's run.
//
// A derived window wires its run once, in its constructor, with setReportHandler (one handler for
// both buttons; it tells them apart by comparing Sender with B_Visualiza and B_Imprime) or per
// button with setClickHandler. A window that wires nothing runs B_VisualizaClick/B_ImprimeClick,
// which do nothing here and may be overridden. Every press - by mouse, accelerator (Alt+V, Alt+I),
// menu item or a programmatic click() - passes the guard: the focused control loses the focus
// first (so it commits its input and runs its exit check), a press while a run is under way is
// refused without a message, and an error of the run goes to the central error handler.
class TCF_Print_Form7 : public TCF_Global_Form7
{
    Q_OBJECT

public:
    using ClickHandler = std::function<void(QObject *Sender)>;

    explicit TCF_Print_Form7(QWidget *parent = nullptr);
    ~TCF_Print_Form7() override;

    QToolButton *B_Visualiza = nullptr;
    QToolButton *B_Imprime = nullptr;
    QWidget *Template_Separator2 = nullptr;
    QToolButton *B_Sair = nullptr;

    QPrintDialog *PrintDialog1 = nullptr;

    // Not attached to the window: its shortcuts (Ctrl+I, Ctrl+P, Ctrl+F4) work only in a derived
    // window that adds these actions to itself, e.g. addActions(Print_PopupMenu->actions()) and a
    // context-menu policy that pops the menu up.
    QMenu *Print_PopupMenu = nullptr;
    QAction *Visualiza1 = nullptr;
    QAction *Imprime1 = nullptr;
    QAction *N2 = nullptr;
    QAction *Sair1 = nullptr;

    // Shows Report in the preview window and returns when the user closes it. Defined with the
    // preview window (src/preview), so the form framework needs neither the window nor the
    // engine: a program that calls it links navro_preview. Tables, when the form gives one,
    // writes the report's rows for the preview's save (workbook, CSV); it must outlive the call.
    void Preview(QObject *Sender, engine::Report &Report,
                 preview::TableFileWriter *Tables = nullptr);

    // The base's own click handlers. B_VisualizaClick and B_ImprimeClick do nothing; a derived
    // handler may call them first as its inherited step.
    virtual void B_VisualizaClick(QObject *Sender);
    virtual void B_ImprimeClick(QObject *Sender);
    void B_SairClick(QObject *Sender);
    // Shows PrintDialog1; what the user chooses there is not used. Nothing is wired to it.
    void B_ConfiguraClick(QObject *Sender);
    // Closes the window. Nothing is wired to it.
    void ToolButton6Click(QObject *Sender);
    void Visualiza1Click(QObject *Sender);
    void Imprime1Click(QObject *Sender);
    void Sair1Click(QObject *Sender);

protected:
    // The derived window's run for both buttons, or for B_Visualiza or B_Imprime alone.
    void setReportHandler(ClickHandler handler);
    void setClickHandler(QAbstractButton *button, ClickHandler handler);

private:
    void FormCreate(QObject *Sender);
    void runGuarded(QObject *Sender, ClickHandler handler);
    QToolButton *addToolBarButton(const QString &name, const QString &caption, const QString &hint);

    std::unique_ptr<QPrinter> m_printer;
    bool BotaoClicado = false;
    ClickHandler EventoVisualizaFilho;
    ClickHandler EventoImprimeFilho;
};
