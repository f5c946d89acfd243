#include "preview/U_Preview7.h"

#include "controls/NumEdit.h"
#include "engine/Viewer.h"
#include "platform/ErrorHandler.h"
#include "platform/Errors.h"
#include "platform/Fonts.h"
#include "preview/PageThumbnails.h"
#include "preview/TableFileWriter.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QSignalBlocker>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

QPointer<TCF_Preview7> CF_Preview7;

namespace {

using Zoom = engine::Viewer::ZoomSetting;

// The zoom list, in order, and what each item sets: a zoom setting, or a percentage.
struct ZoomItem
{
    const char *text;
    Zoom setting;
    int percentage;
};

const ZoomItem zoomItems[] = {
    {"Largura da Página", Zoom::PageWidth, 0},
    {"Página Inteira", Zoom::WholePage, 0},
    {"Tamanho Normal", Zoom::Percentage, 100},
    {"10%", Zoom::Percentage, 10},
    {"25%", Zoom::Percentage, 25},
    {"50%", Zoom::Percentage, 50},
    {"75%", Zoom::Percentage, 75},
    {"100%", Zoom::Percentage, 100},
    {"150%", Zoom::Percentage, 150},
};

// Controls inside the style-sheeted tool bar do not inherit the window's font: each gets it here.
QFont uiFont(int pointSize, bool bold)
{
    QFont font = platform::formFont(pointSize);
    font.setBold(bold);
    return font;
}

QFrame *groupPanel(QWidget *parent, const QString &name, const QRect &geometry)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setGeometry(geometry);
    return panel;
}

QLabel *navyLabel(QWidget *parent, const QString &name, const QString &text, QPoint at)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setStyleSheet(QStringLiteral("color: navy;"));
    label->setFont(uiFont(8, false));
    label->move(at);
    return label;
}

bool zoomItemMatches(const ZoomItem &item, const engine::Viewer &viewer)
{
    return item.setting == viewer.zoomSetting() &&
           (item.setting != Zoom::Percentage || item.percentage == viewer.zoomPercentage());
}

// The file dialog of "Salvar PDF": choosing a type proposes that type's own file. The table types
// are offered only when the report's form can write its rows; their files go beside the PDF's.
TCF_Preview7::PdfFileChoice defaultPdfFile(QWidget *parent, const QString &suggested,
                                           const QString &suggestedArchive, bool withTables)
{
    using Choice = TCF_Preview7::PdfFileChoice;
    using Table = TCF_Preview7::TableType;
    struct Type
    {
        QString name;
        QString suffix;
        QString file;
        Choice choice;
        QString filter() const { return QStringLiteral("%1 (*.%2)").arg(name, suffix); }
    };
    const QFileInfo pdf(suggested);
    const auto beside = [&pdf](const QString &suffix) {
        return pdf.dir().filePath(pdf.completeBaseName() + QLatin1Char('.') + suffix);
    };
    std::vector<Type> types{{QStringLiteral("PDF"), QStringLiteral("pdf"), suggested, {}},
                            {QStringLiteral("PDF/A (arquivo)"),
                             QStringLiteral("pdf"),
                             suggestedArchive,
                             {{}, engine::PdfFormat::Archive}}};
    if (withTables) {
        types.push_back({QStringLiteral("Pasta de trabalho (.xlsx)"),
                         QStringLiteral("xlsx"),
                         beside(QStringLiteral("xlsx")),
                         {{}, engine::PdfFormat::Plain, Table::Workbook}});
        types.push_back({QStringLiteral("CSV"),
                         QStringLiteral("csv"),
                         beside(QStringLiteral("csv")),
                         {{}, engine::PdfFormat::Plain, Table::Csv}});
    }
    QStringList filters;
    for (const Type &type : types)
        filters << type.filter();
    // The dialog names a type by its filter, or by the name alone that it shows.
    const auto typeOf = [&types](const QString &filter) -> const Type & {
        const auto found = std::find_if(types.cbegin(), types.cend(), [&filter](const Type &type) {
            return filter == type.name || filter == type.filter();
        });
        return found == types.cend() ? types.front() : *found;
    };
    QFileDialog dialog(parent, QStringLiteral("Salvar PDF"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The types show by their names alone ("PDF/A (arquivo)", "Pasta de trabalho (.xlsx)").
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.selectFile(suggested);
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString &filter) {
        const Type &type = typeOf(filter);
        dialog.setDefaultSuffix(type.suffix);
        dialog.selectFile(QFileInfo(type.file).fileName());
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    Choice choice = typeOf(dialog.selectedNameFilter()).choice;
    choice.file = dialog.selectedFiles().constFirst();
    return choice;
}

} // namespace

TCF_Preview7::TCF_Preview7(QWidget *parent) : QDialog(parent)
{
    setPdfFileChooser(nullptr);
    setObjectName(QStringLiteral("CF_Preview7"));
    setWindowTitle(QStringLiteral("Visualização"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(941, 658);
    setFont(uiFont(8, false));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildToolBar();
    layout->addWidget(ToolBar1);

    ppViewer1 = new engine::Viewer(this);
    ppViewer1->setObjectName(QStringLiteral("ppViewer1"));
    ppViewer1->setDeadSpace(30);
    ppViewer1->setPageColour(palette().color(QPalette::Base));
    ppViewer1->setZoomSetting(Zoom::PageWidth);
    // Only a left click into the page area gives it the keys that turn pages (see eventFilter):
    // a right click for the pop-up menu leaves the keyboard where it was. It is no tab stop.
    ppViewer1->setFocusPolicy(Qt::NoFocus);
    ppViewer1->setFrameShape(QFrame::NoFrame);
    Miniaturas = new preview::PageThumbnails(ppViewer1, this);
    Miniaturas->setObjectName(QStringLiteral("Miniaturas"));
    auto *pageRow = new QHBoxLayout;
    pageRow->setContentsMargins(0, 0, 0, 0);
    pageRow->setSpacing(0);
    pageRow->addWidget(Miniaturas);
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
    connect(ppViewer1, &engine::Viewer::matchesChanged, this,
            [this] { ppViewer1MatchesChange(ppViewer1); });
    connect(Miniaturas, &preview::PageThumbnails::pageClicked, this, [this](int page) {
        platform::runReportingErrors([=, this] { MiniaturasPageClick(Miniaturas, page); });
    });
    // The engine reports an error of a page laid out in the background; shown like any error of
    // a user action.
    connect(ppViewer1, &engine::Viewer::generationFailed, this, &platform::handleError);
    NumEdit1->installEventFilter(this);
    ppViewer1->installEventFilter(this);
    ppViewer1->viewport()->installEventFilter(this);
    setTabOrder(NumEdit1, AdrockComboBox1);
}

TCF_Preview7::~TCF_Preview7()
{
    // The viewer may still be laying pages out; it must stop before the report goes.
    ppViewer1->Cancel();
    // The page box loses its focus while QWidget takes the children apart, after this part of
    // the window is gone: its exit must no longer reach the window's handlers.
    NumEdit1->disconnect(this);
    NumEdit1->removeEventFilter(this);
    E_Localizar->disconnect(this);
    E_Localizar->removeEventFilter(this);
    ppViewer1->disconnect(this);
    ppViewer1->removeEventFilter(this);
    ppViewer1->viewport()->removeEventFilter(this);
}

void TCF_Preview7::buildToolBar()
{
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setFixedHeight(55);
    ToolBar1->setIconSize(QSize(24, 24));
    ToolBar1->setStyleSheet(QStringLiteral("QToolBar#ToolBar1 { border-bottom: 1px solid gray; }"));
    B_Sair = addCommandButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"),
                              QStringLiteral("Fechar a janela"), QStyle::SP_DialogCloseButton);
    B_Imprime = addCommandButton(QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                                 QStringLiteral("Imprimir o relatório"), QStyle::SP_FileIcon);
    ToolBar1->addSeparator()->setObjectName(QStringLiteral("ToolButton7"));
    Panel4 = new QWidget(ToolBar1);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setFixedSize(543, 50);
    buildPageGroup();
    buildZoomGroup();
    buildFindBox();
    ToolBar1->addWidget(Panel4);
    B_SalvarPdf = addCommandButton(QStringLiteral("B_SalvarPdf"), QStringLiteral("Salvar PDF"),
                                   QStringLiteral("Salvar o relatório em um arquivo PDF"),
                                   QStyle::SP_DialogSaveButton);
    widenToCaption(B_SalvarPdf);
    B_Localizar = addCommandButton(QStringLiteral("B_Localizar"), QStringLiteral("Localizar"),
                                   QStringLiteral("Localizar um texto no relatório (Ctrl+F)"),
                                   QStyle::SP_FileDialogContentsView);
    widenToCaption(B_Localizar);
    B_Miniaturas = addCommandButton(QStringLiteral("B_Miniaturas"), QStringLiteral("Miniaturas"),
                                    QStringLiteral("Mostrar ou ocultar as miniaturas das páginas"),
                                    QStyle::SP_FileDialogListView);
    widenToCaption(B_Miniaturas);
    B_Miniaturas->setCheckable(true);

    onClick(B_Sair, &TCF_Preview7::B_SairClick);
    onClick(B_Imprime, &TCF_Preview7::B_ImprimeClick);
    onClick(B_SalvarPdf, &TCF_Preview7::B_SalvarPdfClick);
    onClick(B_Miniaturas, &TCF_Preview7::B_MiniaturasClick);
    onClick(B_Localizar, &TCF_Preview7::B_LocalizarClick);
}

// The window's own commands are as wide as their captions need and no wider, so that at the
// window's restored width every one still shows in the tool bar.
void TCF_Preview7::widenToCaption(QToolButton *button)
{
    const int captionWidth = button->fontMetrics().horizontalAdvance(button->text()) + 12;
    button->setFixedWidth(std::max(button->width(), captionWidth));
}

QToolButton *TCF_Preview7::addCommandButton(const QString &name, const QString &caption,
                                            const QString &hint, QStyle::StandardPixmap picture)
{
    auto *button = new QToolButton(ToolBar1);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolTip(hint);
    button->setIcon(style()->standardIcon(picture));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setFixedSize(65, 50);
    button->setFont(uiFont(8, true));
    button->setStyleSheet(QStringLiteral("color: navy;"));
    // Speed buttons never take the focus: the page box keeps it.
    button->setFocusPolicy(Qt::NoFocus);
    ToolBar1->addWidget(button);
    return button;
}

QToolButton *TCF_Preview7::addGroupButton(QWidget *group, const QString &name, const QString &hint,
                                          QStyle::StandardPixmap picture, QPoint at)
{
    auto *button = new QToolButton(group);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setIcon(style()->standardIcon(picture));
    button->setAutoRaise(true);
    button->setGeometry(QRect(at, QSize(25, 25)));
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

void TCF_Preview7::buildPageGroup()
{
    Panel2 = groupPanel(Panel4, QStringLiteral("Panel2"), QRect(0, 0, 155, 49));
    Label2 = navyLabel(Panel2, QStringLiteral("Label2"), QStringLiteral("Paginação"), {53, 2});
    SpeedButton3 =
        addGroupButton(Panel2, QStringLiteral("SpeedButton3"), QStringLiteral("Primeira página"),
                       QStyle::SP_MediaSkipBackward, {7, 20});
    SpeedButton4 =
        addGroupButton(Panel2, QStringLiteral("SpeedButton4"), QStringLiteral("Página anterior"),
                       QStyle::SP_MediaSeekBackward, {34, 20});
    NumEdit1 = new TNumEdit(Panel2);
    NumEdit1->setObjectName(QStringLiteral("NumEdit1"));
    NumEdit1->setGeometry(61, 19, 34, 24);
    NumEdit1->setAlignment(Qt::AlignHCenter);
    NumEdit1->setDecimals(0);
    NumEdit1->setShowSeparator(true);
    NumEdit1->setValue(1);
    NumEdit1->setFont(uiFont(10, true));
    NumEdit1->setToolTip(QStringLiteral("Ir para a página ..."));
    SpeedButton5 =
        addGroupButton(Panel2, QStringLiteral("SpeedButton5"), QStringLiteral("Próxima página"),
                       QStyle::SP_MediaSeekForward, {98, 20});
    SpeedButton6 =
        addGroupButton(Panel2, QStringLiteral("SpeedButton6"), QStringLiteral("Última página"),
                       QStyle::SP_MediaSkipForward, {125, 20});

    onClick(SpeedButton3, &TCF_Preview7::SpeedButton3Click);
    onClick(SpeedButton4, &TCF_Preview7::SpeedButton4Click);
    onClick(SpeedButton5, &TCF_Preview7::SpeedButton5Click);
    onClick(SpeedButton6, &TCF_Preview7::SpeedButton6Click);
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
    for (const ZoomItem &item : zoomItems)
        AdrockComboBox1->addItem(QString::fromUtf8(item.text));
    connect(AdrockComboBox1, &QComboBox::activated, this, [this] {
        platform::runReportingErrors([this] { AdrockComboBox1Change(AdrockComboBox1); });
    });
}

void TCF_Preview7::buildFindBox()
{
    // In the room the page and zoom groups leave free, so that it needs no width of its own.
    Panel5 = groupPanel(Panel4, QStringLiteral("Panel5"), QRect(299, 0, 230, 49));
    Panel5->hide();
    Label5 = navyLabel(Panel5, QStringLiteral("Label5"), QStringLiteral("Localizar"), {7, 2});
    Label5->setMinimumWidth(160);
    E_Localizar = new QLineEdit(Panel5);
    E_Localizar->setObjectName(QStringLiteral("E_Localizar"));
    E_Localizar->setGeometry(7, 19, 160, 24);
    E_Localizar->setFont(uiFont(8, false));
    E_Localizar->setToolTip(
        QStringLiteral("Texto a localizar: Enter ou F3 vai à próxima ocorrência, Shift+F3 à "
                       "anterior, Esc fecha"));
    E_Localizar->setClearButtonEnabled(true);
    E_Localizar->installEventFilter(this);
    SpeedButton7 = addGroupButton(Panel5, QStringLiteral("SpeedButton7"),
                                  QStringLiteral("Ocorrência anterior (Shift+F3)"),
                                  QStyle::SP_ArrowUp, {171, 19});
    SpeedButton8 =
        addGroupButton(Panel5, QStringLiteral("SpeedButton8"),
                       QStringLiteral("Próxima ocorrência (F3)"), QStyle::SP_ArrowDown, {198, 19});

    onClick(SpeedButton7, &TCF_Preview7::SpeedButton7Click);
    onClick(SpeedButton8, &TCF_Preview7::SpeedButton8Click);
    connect(E_Localizar, &QLineEdit::textChanged, this,
            [this] { platform::runReportingErrors([this] { E_LocalizarChange(E_Localizar); }); });
}

void TCF_Preview7::buildPopupMenu()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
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
    Sair1 = item(QStringLiteral("Sair1"), QStringLiteral("Sair"), QKeySequence(Qt::Key_Escape),
                 &TCF_Preview7::Sair1Click);
}

void TCF_Preview7::onClick(QToolButton *button, Handler handler)
{
    connect(button, &QToolButton::clicked, this,
            [=, this] { platform::runReportingErrors([=, this] { (this->*handler)(button); }); });
}

void TCF_Preview7::setPdfFileChooser(PdfFileChooser chooser)
{
    if (!chooser) {
        chooser = [this](QWidget *parent, const QString &suggested,
                         const QString &suggestedArchive) {
            return defaultPdfFile(parent, suggested, suggestedArchive, m_tableFileWriter);
        };
    }
    m_pdfFileChooser = std::move(chooser);
}

void TCF_Preview7::setTableFileWriter(preview::TableFileWriter *writer)
{
    m_tableFileWriter = writer;
    B_SalvarPdf->setToolTip(
        writer ? QStringLiteral("Salvar o relatório em PDF, pasta de trabalho (.xlsx) ou CSV")
               : QStringLiteral("Salvar o relatório em um arquivo PDF"));
}

void TCF_Preview7::Execute(engine::Report &Report)
{
    ppViewer1->setReport(&Report);
    setWindowState(windowState() | Qt::WindowMaximized);
    exec();
}

void TCF_Preview7::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow(this);
}

void TCF_Preview7::FormShow(QObject *)
{
    Executed = false;
    const QSignalBlocker quiet(AdrockComboBox1);
    AdrockComboBox1->setCurrentIndex(0);
    applyZoomItem(AdrockComboBox1->currentText());
    // The template's page thumbnails are on and visible at every showing.
    B_Miniaturas->setChecked(true);
    Miniaturas->setVisible(true);
}

void TCF_Preview7::contextMenuEvent(QContextMenuEvent *event)
{
    PopupMenu1->popup(event->globalPos());
}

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
    if (Executed)
        return;
    ppViewer1->PrintToDevices();
    Executed = true;
}

void TCF_Preview7::NumEdit1Exit(QObject *)
{
    // The value goes through its text in the general number format, as typed: a fraction or a
    // number beyond the integer range is no page number.
    const QString text =
        QLocale().toString(NumEdit1->Value(), 'g', 15).remove(QLocale().groupSeparator());
    bool ok = false;
    const int page = text.toInt(&ok);
    if (!ok)
        throw platform::Error(QStringLiteral("'%1' não é um valor inteiro válido").arg(text));
    ppViewer1->GotoPage(page);
    // A number beyond the report shows its nearest page, which is then no page change: the box
    // shows the page shown all the same.
    if (ppViewer1->AbsolutePageNo() > 0)
        NumEdit1->setValue(ppViewer1->AbsolutePageNo());
}

void TCF_Preview7::NumEdit1KeyDown(QObject *Sender, int Key, Qt::KeyboardModifiers Shift)
{
    const bool withCtrl = (Shift & ~Qt::KeypadModifier) == Qt::ControlModifier;
    engine::Viewer &v = *ppViewer1;
    const int bottom = v.verticalRange() - v.clientHeight();
    switch (Key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        NumEdit1Exit(Sender);
        break;
    case Qt::Key_PageUp:
        if (v.verticalPosition() != 0) {
            v.setVerticalPosition(v.verticalPosition() - 10 * v.verticalIncrement());
        } else {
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
            v.setVerticalPosition(0);
        }
        break;
    case Qt::Key_Home:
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
    default:
        break;
    }
}

bool TCF_Preview7::eventFilter(QObject *watched, QEvent *event)
{
    // Esc in the find box closes the box, not the window; Enter goes to the next match.
    if (watched == E_Localizar && event->type() == QEvent::ShortcutOverride &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        event->accept();
        return true;
    }
    if (watched == E_Localizar && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        bool handled = false;
        platform::runReportingErrors(
            [&] { handled = E_LocalizarKeyDown(E_Localizar, key->key(), key->modifiers()); });
        if (handled)
            return true;
    }
    // The pop-up menu's shortcuts win over the boxes' own keys (Ctrl+Z is no undo here).
    if ((watched == NumEdit1 || watched == E_Localizar) &&
        event->type() == QEvent::ShortcutOverride) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const QKeySequence pressed(key->keyCombination());
        for (const QAction *action : actions()) {
            if (action->shortcut() == pressed) {
                event->ignore();
                return true;
            }
        }
    }
    if (ppViewer1 && watched == ppViewer1->viewport() &&
        event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
        ppViewer1->setFocus(Qt::MouseFocusReason);
    if (watched == ppViewer1 && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        bool handled = false;
        platform::runReportingErrors([&] { handled = ppViewer1KeyDown(ppViewer1, key->key()); });
        if (handled)
            return true;
    }
    // The page box's keys reach the window first; the box still handles them afterwards.
    if (watched == NumEdit1 && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        platform::runReportingErrors(
            [&] { NumEdit1KeyDown(NumEdit1, key->key(), key->modifiers()); });
    }
    return QDialog::eventFilter(watched, event);
}

void TCF_Preview7::AdrockComboBox1Change(QObject *)
{
    applyZoomItem(AdrockComboBox1->currentText());
    NumEdit1->setFocus(Qt::OtherFocusReason);
}

void TCF_Preview7::applyZoomItem(const QString &text)
{
    for (const ZoomItem &item : zoomItems) {
        if (text == QString::fromUtf8(item.text)) {
            if (item.setting == Zoom::Percentage)
                ppViewer1->setZoomPercentage(item.percentage);
            else
                ppViewer1->setZoomSetting(item.setting);
            return;
        }
    }
}

// The zoom list follows a zoom made in the page area (Ctrl+wheel); an item that already says the
// viewer's zoom stays (a chosen "Tamanho Normal" is not turned into "100%").
void TCF_Preview7::ppViewer1ZoomChange(QObject *)
{
    const int current = AdrockComboBox1->currentIndex();
    if (current < 0 || !zoomItemMatches(zoomItems[current], *ppViewer1)) {
        // The percentages close the list: a zoom of 100 % shows "100%".
        const auto match = std::find_if(
            std::rbegin(zoomItems), std::rend(zoomItems),
            [this](const ZoomItem &item) { return zoomItemMatches(item, *ppViewer1); });
        if (match == std::rend(zoomItems))
            return;
        const QSignalBlocker quiet(AdrockComboBox1);
        AdrockComboBox1->setCurrentIndex(int(std::rend(zoomItems) - match) - 1);
    }
}

// The page keys of a page area that a click gave the focus turn pages as in any reader: Page Up
// and Page Down as in the page box, Home and End to the first and last page. The arrows keep
// scrolling as the area does by itself.
bool TCF_Preview7::ppViewer1KeyDown(QObject *Sender, int Key)
{
    switch (Key) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        NumEdit1KeyDown(Sender, Key, Qt::NoModifier);
        return true;
    case Qt::Key_Home:
        ppViewer1->FirstPage();
        return true;
    case Qt::Key_End:
        ppViewer1->LastPage();
        return true;
    default:
        return false;
    }
}

void TCF_Preview7::ppViewer1PageChange(QObject *)
{
    NumEdit1->setValue(ppViewer1->AbsolutePageNo());
}

void TCF_Preview7::ppViewer1StatusChange(QObject *)
{
    updateStatusLine();
}

void TCF_Preview7::ppViewer1MatchesChange(QObject *)
{
    const bool searching = findBoxOpen() && !E_Localizar->text().trimmed().isEmpty();
    const bool nothing = searching && ppViewer1->matches().empty();
    Label5->setText(nothing ? QStringLiteral("Nada encontrado") : QStringLiteral("Localizar"));
    Label5->setStyleSheet(nothing ? QStringLiteral("color: darkred; font-weight: bold;")
                                  : QStringLiteral("color: navy;"));
    E_Localizar->setStyleSheet(nothing ? QStringLiteral("background: #ffe0e0;") : QString());
    updateStatusLine();
}

bool TCF_Preview7::findBoxOpen() const
{
    return !Panel5->isHidden();
}

void TCF_Preview7::updateStatusLine()
{
    const int current = ppViewer1->currentMatch();
    if (findBoxOpen() && current >= 0) {
        L_Status->setText(QStringLiteral("Ocorrência %1 de %2")
                              .arg(current + 1)
                              .arg(ppViewer1->matches().size()));
    } else {
        L_Status->setText(ppViewer1->Status());
    }
}

void TCF_Preview7::B_ImprimeClick(QObject *)
{
    ppViewer1->Print();
}

void TCF_Preview7::B_SairClick(QObject *)
{
    close();
}

void TCF_Preview7::B_SalvarPdfClick(QObject *)
{
    const engine::Report *report = ppViewer1->report();
    if (!report)
        return;
    const PdfFileChoice choice =
        m_pdfFileChooser(this, engine::documentsFile(report->printFileName),
                         engine::documentsFile(report->archiveFileName));
    if (choice.file.isEmpty())
        return;
    const bool written = choice.table == TableType::None
                             ? ppViewer1->exportPdf(choice.file, choice.format)
                             : saveTables(choice);
    // Until the next page or status, the user sees where the file went.
    if (written)
        L_Status->setText(
            QStringLiteral("Arquivo gravado: %1").arg(QDir::toNativeSeparators(choice.file)));
}

bool TCF_Preview7::saveTables(const PdfFileChoice &choice)
{
    if (!m_tableFileWriter)
        throw platform::Error(
            QStringLiteral("Este relatório só pode ser salvo em PDF: não foi gravado %1.")
                .arg(QDir::toNativeSeparators(choice.file)));
    // The form reads the legends again as the summary band does; the pages are laid out first,
    // so that the two never read them at the same time. The viewer goes only with this window.
    if (!ppViewer1->finishGeneration())
        return false;
    if (choice.table == TableType::Workbook)
        m_tableFileWriter->writeWorkbook(choice.file);
    else
        m_tableFileWriter->writeCsv(choice.file);
    return true;
}

void TCF_Preview7::B_MiniaturasClick(QObject *)
{
    const bool shown = B_Miniaturas->isChecked();
    Miniaturas->setVisible(shown);
    if (shown)
        Miniaturas->ensureVisible(ppViewer1->AbsolutePageNo());
}

void TCF_Preview7::B_LocalizarClick(QObject *)
{
    QWidget *focused = QApplication::focusWidget();
    if (focused != E_Localizar)
        m_focusBeforeFind = focused;
    const bool opening = !findBoxOpen();
    Panel5->show();
    E_Localizar->setFocus(Qt::ShortcutFocusReason);
    E_Localizar->selectAll();
    // A text kept from before is looked for again.
    if (opening)
        E_LocalizarChange(E_Localizar);
}

void TCF_Preview7::E_LocalizarChange(QObject *)
{
    if (findBoxOpen())
        ppViewer1->find(E_Localizar->text());
}

void TCF_Preview7::E_LocalizarExit(QObject *)
{
    Panel5->hide();
    ppViewer1->find(QString());
    if (m_focusBeforeFind)
        m_focusBeforeFind->setFocus(Qt::OtherFocusReason);
    else
        NumEdit1->setFocus(Qt::OtherFocusReason);
}

bool TCF_Preview7::E_LocalizarKeyDown(QObject *Sender, int Key, Qt::KeyboardModifiers Shift)
{
    switch (Key) {
    case Qt::Key_Escape:
        E_LocalizarExit(Sender);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (Shift & Qt::ShiftModifier)
            SpeedButton7Click(Sender);
        else
            SpeedButton8Click(Sender);
        return true;
    default:
        return false;
    }
}

void TCF_Preview7::SpeedButton7Click(QObject *)
{
    ppViewer1->findPrevious();
}

void TCF_Preview7::SpeedButton8Click(QObject *)
{
    ppViewer1->findNext();
}

// A thumbnail's page is reached as a typed page is: through the page box, which then shows it,
// as does the status line.
void TCF_Preview7::MiniaturasPageClick(QObject *, int PageNumber)
{
    NumEdit1->setValue(PageNumber);
    NumEdit1Exit(NumEdit1);
}

void TCF_Preview7::Imprime1Click(QObject *)
{
    B_Imprime->click();
}

void TCF_Preview7::Irparapgina1Click(QObject *)
{
    NumEdit1->setFocus(Qt::ShortcutFocusReason);
}

void TCF_Preview7::Zoom1Click(QObject *)
{
    AdrockComboBox1->setFocus(Qt::ShortcutFocusReason);
}

void TCF_Preview7::Localizar1Click(QObject *)
{
    B_Localizar->click();
}

// F3 and Shift+F3 with the box closed open it on the text kept, as Ctrl+F does.
void TCF_Preview7::Proxima1Click(QObject *)
{
    if (!findBoxOpen())
        B_LocalizarClick(Proxima1);
    else
        SpeedButton8Click(Proxima1);
}

void TCF_Preview7::Anterior1Click(QObject *)
{
    if (!findBoxOpen())
        B_LocalizarClick(Anterior1);
    else
        SpeedButton7Click(Anterior1);
}

void TCF_Preview7::Sair1Click(QObject *)
{
    B_Sair->click();
}
