/*
 * Shows a report in a modal window and turns clicks, keys and menu commands into calls on the
 * viewer. Execute hands the viewer the report; showing the window resets the zoom and the
 * generation flag, and the page box's first focus then starts the generation. The viewer answers
 * by signals, which update the page box, the zoom list and the status line. Page numbers, typed or
 * clicked as thumbnails, pass through the page box and NumEdit1Exit. Handlers may throw: clicks,
 * menu actions and the page box's events run inside runReportingErrors, which keeps exceptions out
 * of Qt's event loop.
 */
#include "preview/U_Preview7.h"

#include "controls/NumEdit.h"
#include "engine/Viewer.h"
#include "platform/ErrorHandler.h"
#include "platform/Errors.h"
#include "preview/FindBar.h"
#include "preview/PageAreaKeys.h"
#include "preview/PageThumbnails.h"
#include "preview/ToolBarLook.h"
#include "preview/ZoomList.h"

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QSignalBlocker>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// A QPointer, so it turns null by itself when the window is deleted; the print form sets it before
// it runs the preview.
QPointer<TCF_Preview7> CF_Preview7;

using namespace preview::look;

TCF_Preview7::TCF_Preview7(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CF_Preview7"));
    setWindowTitle(QStringLiteral("Visualização"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(941, 658);
    setFont(uiFont(8, false));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Comes before the rest because the find bar below is given NumEdit1 and Panel4, which are
    // created in here.
    buildToolBar();
    layout->addWidget(ToolBar1);

    ppViewer1 = new engine::Viewer(this);
    ppViewer1->setObjectName(QStringLiteral("ppViewer1"));
    ppViewer1->setDeadSpace(30);
    ppViewer1->setPageColour(palette().color(QPalette::Base));
    ppViewer1->setZoomSetting(engine::Viewer::ZoomSetting::PageWidth);
    ppViewer1->setFrameShape(QFrame::NoFrame);
    // Keys of the page area share the page box's handler. They arrive without modifiers, so Home
    // and End coming this way move within the page and never to the first or last one.
    m_pageAreaKeys = std::make_unique<preview::PageAreaKeys>(
        *ppViewer1, [this](int key) { NumEdit1KeyDown(ppViewer1, key, Qt::NoModifier); });
    // Keeps a reference to the viewer, so the viewer must exist first.
    m_saveChoice = std::make_unique<preview::SaveChoice>(*ppViewer1);
    // In the room the page and zoom groups leave free, so that it needs no width of its own.
    Panel5 = new preview::FindBar(ppViewer1, NumEdit1, Panel4);
    // The zoom group ends at 158 + 138 = 296. From 299 the bar reaches 529, within the 543 pixels
    // of Panel4.
    Panel5->setGeometry(299, 0, 230, 49);
    Miniaturas = new preview::PageThumbnails(ppViewer1, this);
    Miniaturas->setObjectName(QStringLiteral("Miniaturas"));
    auto *pageRow = new QHBoxLayout;
    pageRow->setContentsMargins(0, 0, 0, 0);
    pageRow->setSpacing(0);
    pageRow->addWidget(Miniaturas);
    // The stretch factor gives the viewer the width left over when the window grows.
    pageRow->addWidget(ppViewer1, 1);
    layout->addLayout(pageRow, 1);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(15);
    L_Status = new QLabel(QStringLiteral("..."), Panel1);
    L_Status->setObjectName(QStringLiteral("L_Status"));
    L_Status->setFont(uiFont(8, true));
    L_Status->move(11, 0);
    L_Status->setMinimumWidth(600);
    layout->addWidget(Panel1);

    buildPopupMenu();

    connect(ppViewer1, &engine::Viewer::pageChanged, this,
            [this] { ppViewer1PageChange(ppViewer1); });
    connect(ppViewer1, &engine::Viewer::statusChanged, this,
            [this] { ppViewer1StatusChange(ppViewer1); });
    connect(ppViewer1, &engine::Viewer::zoomChanged, this,
            [this] { ppViewer1ZoomChange(ppViewer1); });
    // The find bar and the viewer both feed the status line, so both signals lead to
    // updateStatusLine, which decides between them.
    connect(Panel5, &preview::FindBar::occurrenceChanged, this, [this] { updateStatusLine(); });
    connect(Miniaturas, &preview::PageThumbnails::pageClicked, this, [this](int page) {
        platform::runReportingErrors([=, this] { MiniaturasPageClick(Miniaturas, page); });
    });
    // The engine reports an error of a page laid out in the background; shown like any error of
    // a user action.
    connect(ppViewer1, &engine::Viewer::generationFailed, this, &platform::handleError);
    // Lets eventFilter see the page box's keys before the box does.
    NumEdit1->installEventFilter(this);
    setTabOrder(NumEdit1, AdrockComboBox1);
}

// The body runs while all the child widgets still exist; QWidget's destructor deletes them later.
// Qt would drop the connections to this window only in QObject's destructor, later still, so they
// are cut here by hand.
TCF_Preview7::~TCF_Preview7()
{
    // The viewer may still be laying pages out; it must stop before the report goes.
    ppViewer1->Cancel();
    // The page box loses its focus while QWidget takes the children apart, after this part of
    // the window is gone: its exit must no longer reach the window's handlers.
    NumEdit1->disconnect(this);
    NumEdit1->removeEventFilter(this);
    ppViewer1->disconnect(this);
}

void TCF_Preview7::buildToolBar()
{
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setFixedHeight(55);
    ToolBar1->setIconSize(QSize(24, 24));
    ToolBar1->setStyleSheet(QStringLiteral("QToolBar#ToolBar1 { border-bottom: 1px solid gray; }"));
    B_Sair = commandButton(ToolBar1, QStringLiteral("B_Sair"), QStringLiteral("&Sair"),
                           QStringLiteral("Fechar a janela"), QStyle::SP_DialogCloseButton);
    B_Imprime = commandButton(ToolBar1, QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                              QStringLiteral("Imprimir o relatório"), QStyle::SP_FileIcon);
    ToolBar1->addSeparator()->setObjectName(QStringLiteral("ToolButton7"));
    Panel4 = new QWidget(ToolBar1);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    // The groups inside are placed by fixed coordinates, without a layout, so the panel cannot
    // work out its own size and gets a fixed one.
    Panel4->setFixedSize(543, 50);
    buildPageGroup();
    buildZoomGroup();
    ToolBar1->addWidget(Panel4);
    B_SalvarPdf = commandButton(
        ToolBar1, QStringLiteral("B_SalvarPdf"), QStringLiteral("Salvar PDF"),
        QStringLiteral("Salvar o relatório em um arquivo PDF"), QStyle::SP_DialogSaveButton);
    widenToCaption(B_SalvarPdf);
    B_Localizar =
        commandButton(ToolBar1, QStringLiteral("B_Localizar"), QStringLiteral("Localizar"),
                      QStringLiteral("Localizar um texto no relatório (Ctrl+F)"),
                      QStyle::SP_FileDialogContentsView);
    widenToCaption(B_Localizar);
    B_Miniaturas =
        commandButton(ToolBar1, QStringLiteral("B_Miniaturas"), QStringLiteral("Miniaturas"),
                      QStringLiteral("Mostrar ou ocultar as miniaturas das páginas"),
                      QStyle::SP_FileDialogListView);
    widenToCaption(B_Miniaturas);
    B_Miniaturas->setCheckable(true);
    // Set before the click handler is connected and in step with the column, which starts out
    // visible.
    B_Miniaturas->setChecked(true);

    onClick(B_Sair, &TCF_Preview7::B_SairClick);
    onClick(B_Imprime, &TCF_Preview7::B_ImprimeClick);
    onClick(B_SalvarPdf, &TCF_Preview7::B_SalvarPdfClick);
    onClick(B_Miniaturas, &TCF_Preview7::B_MiniaturasClick);
    onClick(B_Localizar, &TCF_Preview7::B_LocalizarClick);
}

void TCF_Preview7::buildPageGroup()
{
    Panel2 = groupPanel(Panel4, QStringLiteral("Panel2"), QRect(0, 0, 155, 49));
    Label2 = navyLabel(Panel2, QStringLiteral("Label2"), QStringLiteral("Paginação"), {53, 2});
    SpeedButton3 =
        groupButton(Panel2, QStringLiteral("SpeedButton3"), QStringLiteral("Primeira página"),
                    QStyle::SP_MediaSkipBackward, {7, 20});
    SpeedButton4 =
        groupButton(Panel2, QStringLiteral("SpeedButton4"), QStringLiteral("Página anterior"),
                    QStyle::SP_MediaSeekBackward, {34, 20});
    NumEdit1 = new TNumEdit(Panel2);
    NumEdit1->setObjectName(QStringLiteral("NumEdit1"));
    NumEdit1->setGeometry(61, 19, 34, 24);
    NumEdit1->setAlignment(Qt::AlignHCenter);
    NumEdit1->setDecimals(0);
    NumEdit1->setShowSeparator(true);
    // A starting value only; the viewer's pageChanged signal later writes the page really shown.
    NumEdit1->setValue(1);
    NumEdit1->setFont(uiFont(10, true));
    NumEdit1->setToolTip(QStringLiteral("Ir para a página ..."));
    SpeedButton5 =
        groupButton(Panel2, QStringLiteral("SpeedButton5"), QStringLiteral("Próxima página"),
                    QStyle::SP_MediaSeekForward, {98, 20});
    SpeedButton6 =
        groupButton(Panel2, QStringLiteral("SpeedButton6"), QStringLiteral("Última página"),
                    QStyle::SP_MediaSkipForward, {125, 20});

    onClick(SpeedButton3, &TCF_Preview7::SpeedButton3Click);
    onClick(SpeedButton4, &TCF_Preview7::SpeedButton4Click);
    onClick(SpeedButton5, &TCF_Preview7::SpeedButton5Click);
    onClick(SpeedButton6, &TCF_Preview7::SpeedButton6Click);
    // Entering the box starts the report's generation the first time; leaving it goes to the
    // number typed.
    connect(NumEdit1, &TNumEdit::OnEnter, this,
            [this] { platform::runReportingErrors([this] { NumEdit1Enter(NumEdit1); }); });
    connect(NumEdit1, &TNumEdit::OnExit, this,
            [this] { platform::runReportingErrors([this] { NumEdit1Exit(NumEdit1); }); });
}

void TCF_Preview7::buildZoomGroup()
{
    Panel3 = groupPanel(Panel4, QStringLiteral("Panel3"), QRect(158, 0, 138, 49));
    Label3 = navyLabel(Panel3, QStringLiteral("Label3"), QStringLiteral("Zoom"), {51, 3});
    AdrockComboBox1 = new QComboBox(Panel3);
    AdrockComboBox1->setObjectName(QStringLiteral("AdrockComboBox1"));
    AdrockComboBox1->setGeometry(7, 21, 124, 22);
    AdrockComboBox1->setToolTip(QStringLiteral("Zoom"));
    AdrockComboBox1->setFont(uiFont(8, false));
    AdrockComboBox1->setEditable(false);
    AdrockComboBox1->addItems(preview::zoom::itemTexts());
    // activated comes only from a choice by the user, even of the item already current. Setting
    // the index from code does not emit it, so the program's own changes do not come back as a new
    // zoom.
    connect(AdrockComboBox1, &QComboBox::activated, this, [this] {
        platform::runReportingErrors([this] { AdrockComboBox1Change(AdrockComboBox1); });
    });
}

void TCF_Preview7::buildPopupMenu()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // Makes one menu entry and registers it with the window as well. The inner lambda copies the
    // action and the handler because it runs long after this function has returned.
    const auto item = [this](const QString &name, const QString &caption, const QKeySequence &key,
                             Handler handler) {
        QAction *action = PopupMenu1->addAction(caption);
        action->setObjectName(name);
        action->setShortcut(key);
        // The window's own actions: their shortcuts work wherever the focus is in it.
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
        connect(action, &QAction::triggered, this, [this, action, handler] {
            platform::runReportingErrors([=, this] { (this->*handler)(action); });
        });
        return action;
    };
    Imprime1 = item(QStringLiteral("Imprime1"), QStringLiteral("Imprime"),
                    QKeySequence(Qt::CTRL | Qt::Key_P), &TCF_Preview7::Imprime1Click);
    N1 = PopupMenu1->addSeparator();
    Irparapgina1 = item(QStringLiteral("Irparapgina1"), QStringLiteral("Ir para página ..."),
                        QKeySequence(Qt::CTRL | Qt::Key_G), &TCF_Preview7::Irparapgina1Click);
    Zoom1 = item(QStringLiteral("Zoom1"), QStringLiteral("Zoom"),
                 QKeySequence(Qt::CTRL | Qt::Key_Z), &TCF_Preview7::Zoom1Click);
    Localizar1 = item(QStringLiteral("Localizar1"), QStringLiteral("Localizar"),
                      QKeySequence(Qt::CTRL | Qt::Key_F), &TCF_Preview7::Localizar1Click);
    Proxima1 = item(QStringLiteral("Proxima1"), QStringLiteral("Próxima ocorrência"),
                    QKeySequence(Qt::Key_F3), &TCF_Preview7::Proxima1Click);
    Anterior1 = item(QStringLiteral("Anterior1"), QStringLiteral("Ocorrência anterior"),
                     QKeySequence(Qt::SHIFT | Qt::Key_F3), &TCF_Preview7::Anterior1Click);
    N3 = PopupMenu1->addSeparator();
    // Escape goes through the same action as the menu entry, and so through the Sair button.
    Sair1 = item(QStringLiteral("Sair1"), QStringLiteral("Sair"), QKeySequence(Qt::Key_Escape),
                 &TCF_Preview7::Sair1Click);
}

// The handler receives the button as its sender. Button and handler are captured by value, since
// the click comes after this call has ended.
void TCF_Preview7::onClick(QToolButton *button, Handler handler)
{
    connect(button, &QToolButton::clicked, this,
            [=, this] { platform::runReportingErrors([=, this] { (this->*handler)(button); }); });
}

// An empty chooser brings the file dialog back.
void TCF_Preview7::setPdfFileChooser(PdfFileChooser chooser)
{
    m_saveChoice->setChooser(std::move(chooser));
}

// The writer is not owned and must stay alive while the user can still save. Null withdraws the
// table types, and the hint goes back to naming only the PDF.
void TCF_Preview7::setTableFileWriter(preview::TableFileWriter *writer)
{
    m_saveChoice->setTableFileWriter(writer);
    B_SalvarPdf->setToolTip(
        writer ? QStringLiteral("Salvar o relatório em PDF, pasta de trabalho (.xlsx) ou CSV")
               : QStringLiteral("Salvar o relatório em um arquivo PDF"));
}

// The viewer is given the report's address, so the report must outlive its use by the window. It
// is set before exec because showing the window and focusing the page box already work with it.
// The call returns once the window is closed.
void TCF_Preview7::Execute(engine::Report &Report)
{
    ppViewer1->setReport(&Report);
    // Adds the maximised state to the others; the size set in the constructor remains the one to
    // restore to.
    setWindowState(windowState() | Qt::WindowMaximized);
    exec();
}

void TCF_Preview7::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, as when a minimised window is restored. They
    // must not reset the zoom or allow a second generation.
    if (!event->spontaneous())
        FormShow(this);
}

void TCF_Preview7::FormShow(QObject *)
{
    // Arms NumEdit1Enter again, so that the next focus entry generates the report.
    Executed = false;
    const QSignalBlocker quiet(AdrockComboBox1);
    AdrockComboBox1->setCurrentIndex(0);
    // Applied by hand, because selecting the item from code, with its signals blocked, triggers no
    // handler.
    preview::zoom::apply(*ppViewer1, AdrockComboBox1->currentText());
    // Every showing starts with the thumbnails shown, whatever was chosen in the one before.
    B_Miniaturas->setChecked(true);
    // setChecked does not emit clicked, so B_MiniaturasClick does not run and the column is shown
    // directly.
    Miniaturas->setVisible(true);
}

void TCF_Preview7::contextMenuEvent(QContextMenuEvent *event)
{
    // popup returns at once; the chosen action runs later through its triggered signal.
    PopupMenu1->popup(event->globalPos());
}

// These four handlers only move the viewer. The page box follows through pageChanged, so none of
// them writes to it.
void TCF_Preview7::SpeedButton3Click(QObject *)
{
    ppViewer1->FirstPage();
}

void TCF_Preview7::SpeedButton4Click(QObject *)
{
    ppViewer1->PriorPage();
}

void TCF_Preview7::SpeedButton5Click(QObject *)
{
    ppViewer1->NextPage();
}

void TCF_Preview7::SpeedButton6Click(QObject *)
{
    ppViewer1->LastPage();
}

// The report is generated once per showing: at the first focus entry of the page box, which is
// the first control of the window to take the focus.
void TCF_Preview7::NumEdit1Enter(QObject *)
{
    // The box is entered many times in one showing, for instance after each choice of zoom, which
    // hands the focus back to it.
    if (Executed)
        return;
    ppViewer1->PrintToDevices();
    // Set only after the call has returned: if it throws, the next entry tries again.
    Executed = true;
}

void TCF_Preview7::NumEdit1Exit(QObject *)
{
    // The value goes through its text in the general number format, as typed: a fraction or a
    // number beyond the integer range is no page number.
    const QString text =
        QLocale().toString(NumEdit1->Value(), 'g', 15).remove(QLocale().groupSeparator());
    // Where thousands are grouped with a dot, 1234 is written 1.234 and, with the dot removed, is
    // read as 1234. A value of 2.5 keeps its decimal sign and is refused, as is 3000000000, above
    // the largest int, 2147483647.
    bool ok = false;
    const int page = text.toInt(&ok);
    // Thrown before GotoPage, so the page shown stays as it is; the callers' runReportingErrors
    // takes the error.
    if (!ok)
        throw platform::Error(QStringLiteral("'%1' não é um valor inteiro válido").arg(text));
    ppViewer1->GotoPage(page);
    // A number beyond the report shows its nearest page, which is then no page change: the box
    // shows the page shown all the same.
    if (ppViewer1->AbsolutePageNo() > 0)
        NumEdit1->setValue(ppViewer1->AbsolutePageNo());
}

// Serves both the page box, through eventFilter, and the page area, through m_pageAreaKeys. It
// moves the view only; what the key does to the box's text is left to the box.
void TCF_Preview7::NumEdit1KeyDown(QObject *Sender, int Key, Qt::KeyboardModifiers Shift)
{
    // The keypad flag is masked out, so Ctrl+Home on the number pad counts as Ctrl+Home. Ctrl with
    // Shift does not count.
    const bool withCtrl = (Shift & ~Qt::KeypadModifier) == Qt::ControlModifier;
    engine::Viewer &v = *ppViewer1;
    // The position at which the page's end meets the view's lower edge: a range of 1200 in a view
    // of 500 gives 700. A range of 400 gives -100, so position 0 already lies past it.
    const int bottom = v.verticalRange() - v.clientHeight();
    switch (Key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter goes to the typed page without the box having to lose the focus.
        NumEdit1Exit(Sender);
        break;
    case Qt::Key_PageUp:
        // Away from the top the key scrolls by ten steps, 200 for an increment of 20. At the top
        // it turns back a page and lands on that page's end, so that reading backwards goes on
        // without a gap.
        if (v.verticalPosition() != 0) {
            v.setVerticalPosition(v.verticalPosition() - 10 * v.verticalIncrement());
        } else {
            // The range is read anew after the turn, because bottom was worked out for the page
            // just left and the previous one may have another height.
            v.PriorPage();
            v.setVerticalPosition(v.verticalRange() - v.clientHeight());
        }
        break;
    case Qt::Key_PageDown:
        // A page shorter than the view is at its bottom already: the key turns the page.
        if (v.verticalPosition() < bottom) {
            v.setVerticalPosition(v.verticalPosition() + 10 * v.verticalIncrement());
        } else {
            v.NextPage();
            // The next page starts at its top, where reading goes on.
            v.setVerticalPosition(0);
        }
        break;
    case Qt::Key_Home:
        // With Ctrl the key moves through the report, without it through the page; End below does
        // the same.
        if (withCtrl)
            v.FirstPage();
        else
            v.setVerticalPosition(0);
        break;
    case Qt::Key_End:
        if (withCtrl)
            v.LastPage();
        else
            v.setVerticalPosition(bottom);
        break;
    case Qt::Key_Up:
        // One increment is a single step, a tenth of what the page keys move.
        v.setVerticalPosition(v.verticalPosition() - v.verticalIncrement());
        break;
    case Qt::Key_Down:
        v.setVerticalPosition(v.verticalPosition() + v.verticalIncrement());
        break;
    case Qt::Key_Left:
        v.setHorizontalPosition(v.horizontalPosition() - v.horizontalIncrement());
        break;
    case Qt::Key_Right:
        v.setHorizontalPosition(v.horizontalPosition() + v.horizontalIncrement());
        break;
    // Digits and the other keys leave the view alone and are handled by the box.
    default:
        break;
    }
}

bool TCF_Preview7::eventFilter(QObject *watched, QEvent *event)
{
    // Events of other watched objects get the dialog's standard treatment.
    if (watched != NumEdit1)
        return QDialog::eventFilter(watched, event);
    // The pop-up menu's shortcuts win over the box's own keys (Ctrl+Z is no undo here).
    if (preview::yieldToWindowShortcut(*this, event))
        return true;
    // The page box's keys reach the window first; the box still handles them afterwards.
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // The handler may throw, as Enter does on a number that is no page, and an exception must
        // not leave an event filter.
        platform::runReportingErrors(
            [&] { NumEdit1KeyDown(NumEdit1, key->key(), key->modifiers()); });
    }
    // The base class does not consume the event, so it goes on to the box.
    return QDialog::eventFilter(watched, event);
}

void TCF_Preview7::AdrockComboBox1Change(QObject *)
{
    preview::zoom::apply(*ppViewer1, AdrockComboBox1->currentText());
    // Returns the focus to the page box, so that the arrow and page keys scroll the report again
    // instead of changing the zoom.
    NumEdit1->setFocus(Qt::OtherFocusReason);
}

// The zoom list follows a zoom made in the page area (Ctrl+wheel).
void TCF_Preview7::ppViewer1ZoomChange(QObject *)
{
    // A negative index means that no item is to be selected; the list then keeps its present one.
    const int shown = preview::zoom::itemShowing(*ppViewer1, AdrockComboBox1->currentIndex());
    if (shown < 0 || shown == AdrockComboBox1->currentIndex())
        return;
    // The zoom has already changed in the viewer, so the list only has to show it and stays
    // silent.
    const QSignalBlocker quiet(AdrockComboBox1);
    AdrockComboBox1->setCurrentIndex(shown);
}

void TCF_Preview7::ppViewer1PageChange(QObject *)
{
    // Writing the number starts no navigation: GotoPage is called only on Enter, on leaving the
    // box or on a thumbnail click.
    NumEdit1->setValue(ppViewer1->AbsolutePageNo());
}

void TCF_Preview7::ppViewer1StatusChange(QObject *)
{
    updateStatusLine();
}

// A text from the find bar takes precedence; once it is empty, the viewer's own status shows
// again.
void TCF_Preview7::updateStatusLine()
{
    const QString occurrence = Panel5->occurrence();
    L_Status->setText(occurrence.isEmpty() ? ppViewer1->Status() : occurrence);
}

void TCF_Preview7::B_ImprimeClick(QObject *)
{
    ppViewer1->Print();
}

void TCF_Preview7::B_SairClick(QObject *)
{
    // Closing ends the modal loop, and Execute returns to its caller.
    close();
}

void TCF_Preview7::B_SalvarPdfClick(QObject *)
{
    // May run the event loop while the remaining pages are laid out, and the window can go
    // meanwhile. The text returned is then empty, so the label below is not touched.
    const QString written = m_saveChoice->save(this);
    // Until the next page or status, the user sees where the file went.
    if (!written.isEmpty())
        L_Status->setText(
            QStringLiteral("Arquivo gravado: %1").arg(QDir::toNativeSeparators(written)));
}

void TCF_Preview7::B_MiniaturasClick(QObject *)
{
    // clicked comes after a checkable button has switched, so this is already the new state.
    const bool shown = B_Miniaturas->isChecked();
    Miniaturas->setVisible(shown);
    // The page may have changed while the column was hidden, so it is scrolled to the one shown
    // now.
    if (shown)
        Miniaturas->ensureVisible(ppViewer1->AbsolutePageNo());
}

void TCF_Preview7::B_LocalizarClick(QObject *)
{
    Panel5->open();
}

// A thumbnail's page is reached as a typed page is: through the page box, which then shows it,
// as does the status line.
void TCF_Preview7::MiniaturasPageClick(QObject *, int PageNumber)
{
    // The number must be in the box first, since NumEdit1Exit takes the page from there.
    NumEdit1->setValue(PageNumber);
    NumEdit1Exit(NumEdit1);
}

// Clicking the button keeps menu and tool bar on one path; a disabled button would ignore the
// command as well.
void TCF_Preview7::Imprime1Click(QObject *)
{
    B_Imprime->click();
}

void TCF_Preview7::Irparapgina1Click(QObject *)
{
    // Only moves the focus. The page changes when Enter is pressed or the box is left.
    NumEdit1->setFocus(Qt::ShortcutFocusReason);
}

void TCF_Preview7::Zoom1Click(QObject *)
{
    // Ctrl+Z lands here even from the page box, whose own undo gives way in eventFilter.
    AdrockComboBox1->setFocus(Qt::ShortcutFocusReason);
}

void TCF_Preview7::Localizar1Click(QObject *)
{
    // Ctrl+F and the Localizar button thus open the find bar in the same way.
    B_Localizar->click();
}

// F3 and Shift+F3 with the box closed open it on the text kept, as Ctrl+F does.
void TCF_Preview7::Proxima1Click(QObject *)
{
    Panel5->findNext();
}

void TCF_Preview7::Anterior1Click(QObject *)
{
    Panel5->findPrevious();
}

// Reaches close through the button's handler, as a click on it does.
void TCF_Preview7::Sair1Click(QObject *)
{
    B_Sair->click();
}
