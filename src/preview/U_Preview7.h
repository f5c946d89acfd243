#pragma once

#include "engine/Devices.h"

#include <QDialog>
#include <QPointer>
#include <QStyle>
#include <functional>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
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
class PageThumbnails;
class TableFileWriter;
} // namespace preview

// The window a report is shown in before (or instead of) printing: close and print buttons, page
// navigation with a typed page number, a zoom list, a status line, a pop-up menu with shortcuts,
// and keys that scroll or turn pages while the page box has the focus. The report is generated
// once per showing, at the first focus entry of the page box.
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
    // The find box, beside the zoom group while it is open: the text to find, previous and next
    // match; its caption says when nothing is found.
    QFrame *Panel5 = nullptr;
    QLabel *Label5 = nullptr;
    QLineEdit *E_Localizar = nullptr;
    QToolButton *SpeedButton7 = nullptr;
    QToolButton *SpeedButton8 = nullptr;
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

    // The report's rows instead of its pages, as tables.
    enum class TableType
    {
        None,
        Workbook,
        Csv
    };
    // Where to save and as which type: a plain PDF, an archive that lasts (PDF/A-1b), or with a
    // table type the report's rows.
    struct PdfFileChoice
    {
        QString file;
        engine::PdfFormat format = engine::PdfFormat::Plain;
        TableType table = TableType::None;
    };
    // Asks where to save the PDF; the default shows a file dialog whose types "PDF" and
    // "PDF/A (arquivo)" propose the two suggested files ("Report.pdf" and "ReportArchive.pdf" in
    // the user's documents folder), and with a table writer also "Pasta de trabalho (.xlsx)" and
    // "CSV" ("Report.xlsx", "Report.csv" beside them). An empty file saves nothing. Tests
    // replace it.
    using PdfFileChooser = std::function<PdfFileChoice(QWidget *parent, const QString &suggested,
                                                       const QString &suggestedArchive)>;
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
    // A key pressed while the page area has the focus; true when the window handled it.
    bool ppViewer1KeyDown(QObject *Sender, int Key);
    void B_ImprimeClick(QObject *Sender);
    void B_SairClick(QObject *Sender);
    void B_SalvarPdfClick(QObject *Sender);
    void B_MiniaturasClick(QObject *Sender);
    void B_LocalizarClick(QObject *Sender);
    void E_LocalizarChange(QObject *Sender);
    // Closes the find box, ends the search and gives the focus back to where it was before.
    void E_LocalizarExit(QObject *Sender);
    // A key pressed in the find box: Esc closes it, Enter (Shift+Enter) goes to the next
    // (previous) match. True when the window handled it.
    bool E_LocalizarKeyDown(QObject *Sender, int Key, Qt::KeyboardModifiers Shift);
    void SpeedButton7Click(QObject *Sender);
    void SpeedButton8Click(QObject *Sender);
    void ppViewer1MatchesChange(QObject *Sender);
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
    void buildFindBox();
    // The status line: the viewer's status, or which match is shown while the find box has some.
    void updateStatusLine();
    bool findBoxOpen() const;
    void buildPopupMenu();
    static void widenToCaption(QToolButton *button);
    QToolButton *addCommandButton(const QString &name, const QString &caption, const QString &hint,
                                  QStyle::StandardPixmap picture);
    // A picture-only button of a group panel (page group, find box).
    QToolButton *addGroupButton(QWidget *group, const QString &name, const QString &hint,
                                QStyle::StandardPixmap picture, QPoint at);
    using Handler = void (TCF_Preview7::*)(QObject *Sender);
    // A button's click runs its handler with the button as Sender; an error goes to the central
    // handler.
    void onClick(QToolButton *button, Handler handler);
    // Gives the viewer the setting of the zoom list's item with that text, if any.
    void applyZoomItem(const QString &text);
    // False when nothing was written because the window went meanwhile.
    bool saveTables(const PdfFileChoice &choice);

    bool Executed = false;
    PdfFileChooser m_pdfFileChooser;
    preview::TableFileWriter *m_tableFileWriter = nullptr;
    // Where the focus was when the find box opened; it goes back there when the box closes.
    QPointer<QWidget> m_focusBeforeFind;
};

// The preview window currently in use, set by whoever creates one.
extern QPointer<TCF_Preview7> CF_Preview7;
