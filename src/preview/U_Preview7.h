#pragma once

#include "preview/SaveChoice.h"

#include <QDialog>
#include <QPointer>
#include <memory>

class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QAction;
class QToolBar;
class QToolButton;
class TNumEdit;

namespace engine {
class Report;
class Viewer;
} // namespace engine

namespace preview {
class FindBar;
class PageAreaKeys;
class PageThumbnails;
class TableFileWriter;
} // namespace preview

// The window a report is shown in before (or instead of) printing: close and print buttons, page
// navigation with a typed page number, a zoom list, a status line, a pop-up menu with shortcuts,
// and keys that scroll or turn pages while the page box has the focus. The report is generated
// once per showing, at the first focus entry of the page box. What the window offers beyond that
// lives in pieces of its own beside it: the page thumbnails (PageThumbnails), the find box
// (FindBar), the keys of the page area (PageAreaKeys) and the save choice (SaveChoice).
class TCF_Preview7 : public QDialog
{
    Q_OBJECT

public:
    explicit TCF_Preview7(QWidget *parent = nullptr);
    ~TCF_Preview7() override;

    // Binds Report to the viewer and shows the window modally; returns when it is closed.
    void Execute(engine::Report &Report);

    QToolBar *ToolBar1 = nullptr;
    QToolButton *B_Sair = nullptr;
    QToolButton *B_Imprime = nullptr;
    QWidget *Panel4 = nullptr;
    QFrame *Panel2 = nullptr;
    QLabel *Label2 = nullptr;
    QToolButton *SpeedButton3 = nullptr;
    QToolButton *SpeedButton4 = nullptr;
    TNumEdit *NumEdit1 = nullptr;
    QToolButton *SpeedButton5 = nullptr;
    QToolButton *SpeedButton6 = nullptr;
    QFrame *Panel3 = nullptr;
    QLabel *Label3 = nullptr;
    QComboBox *AdrockComboBox1 = nullptr;
    // Beyond the classic tool bar, after the zoom group: writes the shown report to a PDF file,
    // or its rows to a workbook or CSV when the report's form gave a TableFileWriter.
    QToolButton *B_SalvarPdf = nullptr;
    // Opens the find box (as Ctrl+F does).
    QToolButton *B_Localizar = nullptr;
    // Shows or hides the thumbnail column of the window that is open.
    QToolButton *B_Miniaturas = nullptr;
    // The find box, beside the zoom group while it is open.
    preview::FindBar *Panel5 = nullptr;
    // Left of the page: a thumbnail of every page laid out, the shown one marked; a click goes to
    // that page as the page box does. No tab stop.
    preview::PageThumbnails *Miniaturas = nullptr;
    engine::Viewer *ppViewer1 = nullptr;
    QFrame *Panel1 = nullptr;
    QLabel *L_Status = nullptr;

    QMenu *PopupMenu1 = nullptr;
    QAction *Imprime1 = nullptr;
    QAction *N1 = nullptr;
    QAction *Irparapgina1 = nullptr;
    QAction *Zoom1 = nullptr;
    QAction *Localizar1 = nullptr;
    QAction *Proxima1 = nullptr;
    QAction *Anterior1 = nullptr;
    QAction *N3 = nullptr;
    QAction *Sair1 = nullptr;

    using TableType = preview::SaveChoice::TableType;
    using PdfFileChoice = preview::SaveChoice::Choice;
    using PdfFileChooser = preview::SaveChoice::Chooser;
    // Asks where "Salvar PDF" saves (see SaveChoice::Chooser); null: the file dialog.
    void setPdfFileChooser(PdfFileChooser chooser);
    // What writes the report's rows, given by the form that owns them; not owned. Without one
    // only the PDF types are offered.
    void setTableFileWriter(preview::TableFileWriter *writer);

    void FormShow(QObject *Sender);
    void SpeedButton3Click(QObject *Sender);
    void SpeedButton4Click(QObject *Sender);
    void SpeedButton5Click(QObject *Sender);
    void SpeedButton6Click(QObject *Sender);
    void NumEdit1Enter(QObject *Sender);
    void NumEdit1Exit(QObject *Sender);
    void NumEdit1KeyDown(QObject *Sender, int Key, Qt::KeyboardModifiers Shift);
    void AdrockComboBox1Change(QObject *Sender);
    void ppViewer1PageChange(QObject *Sender);
    void ppViewer1StatusChange(QObject *Sender);
    void ppViewer1ZoomChange(QObject *Sender);
    void B_ImprimeClick(QObject *Sender);
    void B_SairClick(QObject *Sender);
    void B_SalvarPdfClick(QObject *Sender);
    void B_MiniaturasClick(QObject *Sender);
    void B_LocalizarClick(QObject *Sender);
    void MiniaturasPageClick(QObject *Sender, int PageNumber);
    void Imprime1Click(QObject *Sender);
    void Irparapgina1Click(QObject *Sender);
    void Zoom1Click(QObject *Sender);
    void Localizar1Click(QObject *Sender);
    void Proxima1Click(QObject *Sender);
    void Anterior1Click(QObject *Sender);
    void Sair1Click(QObject *Sender);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void buildToolBar();
    void buildPageGroup();
    void buildZoomGroup();
    void buildPopupMenu();
    // The status line: the viewer's status, or which match is shown while the find box has some.
    void updateStatusLine();
    using Handler = void (TCF_Preview7::*)(QObject *Sender);
    // A button's click runs its handler with the button as Sender; an error goes to the central
    // handler.
    void onClick(QToolButton *button, Handler handler);

    bool Executed = false;
    // Destroyed with the window's own part, while the viewer they work on is still there.
    std::unique_ptr<preview::SaveChoice> m_saveChoice;
    std::unique_ptr<preview::PageAreaKeys> m_pageAreaKeys;
};

// The preview window currently in use, set by whoever creates one.
extern QPointer<TCF_Preview7> CF_Preview7;
