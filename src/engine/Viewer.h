#pragma once

#include "engine/Devices.h"
#include "engine/Generation.h"
#include "engine/TextSearch.h"

#include <QAbstractScrollArea>
#include <array>
#include <functional>
#include <memory>

class QPainter;
class QPrinter;

namespace engine {

// The print dialog of a report of pageCount pages: a page range, and printing to a file (a PDF,
// proposed in the documents folder) beside the printers. True when the user accepted it.
bool choosePrinterWithDialog(QPrinter &printer, int pageCount, QWidget *parent);

// Shows the pages of a report one at a time, inside a grey area with a margin ("dead space")
// around the page. The report is laid out progressively: page 1 shows at once, the rest follows
// while the user already reads; going to a page not laid out yet waits for it.
class Viewer : public QAbstractScrollArea
{
    Q_OBJECT
public:
    enum class ZoomSetting
    {
        PageWidth,
        WholePage,
        Percentage
    };

    explicit Viewer(QWidget *parent = nullptr);
    ~Viewer() override;

    // The report to show; not owned. Setting one drops the pages of the previous one.
    void setReport(Report *report);
    Report *report() const { return m_report; }

    // Generates the report's pages for the screen (device type "Screen"): page 1 before this
    // returns, the rest on the event loop. Errors of the first page reach the caller.
    void PrintToDevices();
    // Stops generating; the pages complete so far stay.
    void Cancel();
    // Lays out the rest of the report before returning, still handling events; false when the
    // viewer went meanwhile (its window closed), and nothing of it may be touched then. An error
    // of that layout reaches the caller.
    bool finishGeneration();
    bool isGenerating() const;

    void FirstPage();
    void PriorPage();
    void NextPage();
    void LastPage();
    // Shows that page: a number below 1 shows the first, beyond the end the last page.
    void GotoPage(int pageNumber);
    // The number of the page shown, from 1; 0 before the report is generated.
    int AbsolutePageNo() const { return m_pageNumber; }
    // Pages laid out so far.
    int pageCount() const;
    QString Status() const { return m_status; }

    ZoomSetting zoomSetting() const { return m_zoomSetting; }
    void setZoomSetting(ZoomSetting setting);
    int zoomPercentage() const { return m_zoomPercentage; }
    // Also switches the zoom setting to a percentage.
    void setZoomPercentage(int percentage);
    // Screen pixels (device-independent) per micrometre at the current zoom.
    double scale() const;
    // The zoom on screen as a percentage, whatever the setting (page width, whole page).
    double shownPercentage() const;
    // The percentages that Ctrl+wheel steps through.
    static constexpr std::array<int, 6> zoomSteps{10, 25, 50, 75, 100, 150};
    // Zooms steps of zoomSteps in (positive) or out (negative) from the zoom shown, keeping the
    // point of the page under anchor (viewport coordinates) under it.
    void zoomBy(int steps, const QPointF &anchor);

    // Margin in pixels around the page.
    int deadSpace() const { return m_deadSpace; }
    void setDeadSpace(int pixels);
    void setPageColour(const QColor &colour);

    // The scroll box: ranges are the sizes of the page with its margin, even when smaller than
    // the client area; positions are kept within 0 .. range - client size.
    int clientWidth() const;
    int clientHeight() const;
    int verticalPosition() const;
    void setVerticalPosition(int position);
    int verticalRange() const;
    int verticalIncrement() const;
    int horizontalPosition() const;
    void setHorizontalPosition(int position);
    int horizontalRange() const;
    int horizontalIncrement() const;

    // Prints the report through the print dialog: the report is generated again for the device
    // "Printer" (its handlers run again) and the chosen page range is printed.
    void Print();
    // Writes the pages shown to a PDF file, plain or as an archive (PDF/A-1b); throws
    // platform::Error when it cannot. False when there was nothing to write, or the viewer went
    // while the rest of the pages was laid out.
    bool exportPdf(const QString &fileName, PdfFormat format = PdfFormat::Plain);

    // Chooses the printer and page range; the default shows the print dialog. Tests replace it.
    using PrinterChooser = std::function<bool(QPrinter &printer, int pageCount)>;
    void setPrinterChooser(PrinterChooser chooser);

    // Finds a text in the pages laid out and in those still coming (see TextSearch). The current
    // match is shown - its page, scrolled into sight - and all matches of the shown page are
    // marked, the current one more strongly. A new text starts from the shown page; nothing
    // found leaves the view where it is. An empty text ends the search.
    void find(const QString &text);
    // The next or the previous match, round from the last to the first and back.
    void findNext();
    void findPrevious();
    const std::vector<TextMatch> &matches() const { return m_search.matches(); }
    // Index into matches(), -1 when there is none.
    int currentMatch() const { return m_currentMatch; }
    int matchCountOnPage(int pageNumber) const;
    // The marks' colours, multiplied into the page: the current match and the others.
    static constexpr QRgb currentMatchColour = 0xffff9628;
    static constexpr QRgb otherMatchColour = 0xffffec6e;

    // The pages generated so far, for painting elsewhere.
    std::shared_ptr<const Document> document() const;

signals:
    void pageChanged();
    // Pages were laid out, or the pages shown were dropped (a new report, a new generation).
    void pageCountChanged();
    void statusChanged();
    // The zoom setting or percentage changed.
    void zoomChanged();
    // The matches of the search or the current one changed.
    void matchesChanged();
    // The generation for the screen stopped on an error after PrintToDevices had returned; the
    // pages complete before it stay. The viewer shows no message: its window does.
    void generationFailed(std::exception_ptr error);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    // Ctrl+wheel zooms around the pointer; the wheel past the bottom or the top of the page
    // turns to the next or the previous page.
    void wheelEvent(QWheelEvent *event) override;

private:
    void showPage(int pageNumber);
    void setStatus(const QString &status);
    void updateStatus();
    void updateScrollBars();
    // A new generation: its pages are searched from the first again, for the same text.
    void forgetMatches();
    // Follows the generation: the pages laid out since are searched too.
    void searchNewPages();
    void showMatch(int index);
    // Where a match shows in the viewport when the page is painted at page (see pageRect).
    QRectF matchRect(const Document &document, const TextMatch &match, const QRectF &page) const;
    // A box of the page (micrometres) in the viewport when the page is painted at page.
    QRectF onScreen(const QRectF &box, const QRectF &page) const;
    void paintMatches(QPainter &painter, const Document &document, const QRectF &page);
    QSizeF pageSize() const;
    QRectF pageRect() const;

    Report *m_report = nullptr;
    std::unique_ptr<Generation> m_generation;
    int m_pageNumber = 0;
    QString m_status;
    ZoomSetting m_zoomSetting = ZoomSetting::PageWidth;
    int m_zoomPercentage = 100;
    int m_deadSpace = 30;
    QSize m_contentSize;
    QColor m_pageColour = Qt::white;
    PrinterChooser m_printerChooser;
    // The part of a Ctrl+wheel turn not yet worth a zoom step (high-resolution wheels and pads).
    int m_zoomWheelAngle = 0;
    TextSearch m_search;
    int m_currentMatch = -1;
};

} // namespace engine
