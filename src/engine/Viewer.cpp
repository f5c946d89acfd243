#include "engine/Viewer.h"

#include "engine/Devices.h"

#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Gives the report back its device type whatever happens while it prints elsewhere.
class DeviceTypeScope
{
public:
    DeviceTypeScope(Report &report, const QString &type)
        : m_report(report), m_previous(report.deviceType)
    {
        report.deviceType = type;
    }
    ~DeviceTypeScope() { m_report.deviceType = m_previous; }
    DeviceTypeScope(const DeviceTypeScope &) = delete;
    DeviceTypeScope &operator=(const DeviceTypeScope &) = delete;

private:
    Report &m_report;
    QString m_previous;
};

} // namespace

bool choosePrinterWithDialog(QPrinter &printer, int pageCount, QWidget *parent)
{
    QPrintDialog dialog(&printer, parent);
    dialog.setMinMax(1, std::max(1, pageCount));
    dialog.setFromTo(1, std::max(1, pageCount));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    // Printing to a file is offered: a PDF, proposed in the documents folder.
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    return dialog.exec() == QDialog::Accepted;
}

Viewer::Viewer(QWidget *parent) : QAbstractScrollArea(parent)
{
    // The window around the viewer decides where the keyboard goes; the page is not a tab stop.
    setFocusPolicy(Qt::NoFocus);
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    setFrameShape(QFrame::NoFrame);
    m_printerChooser = [this](QPrinter &printer, int pageCount) {
        return choosePrinterWithDialog(printer, pageCount, this);
    };
}

Viewer::~Viewer() = default;

void Viewer::setReport(Report *report)
{
    m_generation.reset();
    m_report = report;
    m_pageNumber = 0;
    forgetMatches();
    updateScrollBars();
    viewport()->update();
    setStatus(QString());
    emit pageCountChanged();
    emit matchesChanged();
}

void Viewer::PrintToDevices()
{
    if (!m_report)
        return;
    m_generation.reset();
    m_pageNumber = 0;
    forgetMatches();
    m_report->deviceType = QStringLiteral("Screen");
    m_generation = std::make_unique<Generation>(*m_report);
    emit pageCountChanged();
    emit matchesChanged();
    connect(m_generation.get(), &Generation::pagesAdded, this, [this] {
        if (m_pageNumber == 0)
            showPage(1);
        else
            updateStatus();
        emit pageCountChanged();
        searchNewPages();
    });
    connect(m_generation.get(), &Generation::ended, this, &Viewer::updateStatus);
    connect(m_generation.get(), &Generation::failed, this, &Viewer::generationFailed);
    setStatus(tr("Gerando página %1...").arg(1));
    try {
        m_generation->start();
    } catch (...) {
        updateStatus();
        throw;
    }
    if (m_pageNumber == 0 && pageCount() > 0)
        showPage(1);
    emit pageCountChanged();
    searchNewPages();
}

void Viewer::Cancel()
{
    if (m_generation)
        m_generation->cancel();
}

bool Viewer::finishGeneration()
{
    if (!m_generation)
        return true;
    QPointer<Viewer> self(this);
    m_generation->waitForEnd();
    return !self.isNull();
}

bool Viewer::isGenerating() const
{
    return m_generation && m_generation->isRunning();
}

int Viewer::pageCount() const
{
    return m_generation ? m_generation->pageCount() : 0;
}

std::shared_ptr<const Document> Viewer::document() const
{
    return m_generation ? m_generation->document() : nullptr;
}

void Viewer::FirstPage()
{
    GotoPage(1);
}

void Viewer::PriorPage()
{
    GotoPage(m_pageNumber - 1);
}

void Viewer::NextPage()
{
    GotoPage(m_pageNumber + 1);
}

void Viewer::LastPage()
{
    GotoPage(std::numeric_limits<int>::max());
}

void Viewer::GotoPage(int pageNumber)
{
    if (!m_generation)
        return;
    pageNumber = std::max(1, pageNumber);
    if (pageNumber > pageCount() && m_generation->isRunning()) {
        QPointer<Viewer> self(this);
        setStatus(pageNumber == std::numeric_limits<int>::max()
                      ? tr("Gerando página %1...").arg(pageCount() + 1)
                      : tr("Gerando página %1 de %2...").arg(pageCount() + 1).arg(pageNumber));
        m_generation->waitForPage(pageNumber);
        if (!self)
            return;
    }
    pageNumber = std::min(pageNumber, pageCount());
    if (pageNumber >= 1)
        showPage(pageNumber);
    else
        updateStatus();
}

void Viewer::showPage(int pageNumber)
{
    const bool changed = pageNumber != m_pageNumber;
    m_pageNumber = pageNumber;
    updateScrollBars();
    if (changed)
        verticalScrollBar()->setValue(0);
    viewport()->update();
    updateStatus();
    if (changed)
        emit pageChanged();
}

void Viewer::setStatus(const QString &status)
{
    if (status == m_status)
        return;
    m_status = status;
    emit statusChanged();
}

void Viewer::updateStatus()
{
    if (!m_generation) {
        setStatus(QString());
    } else if (m_generation->isRunning()) {
        setStatus(tr("Gerando página %1...").arg(pageCount() + 1));
    } else if (m_generation->hasFailed()) {
        setStatus(tr("Erro ao gerar o relatório"));
    } else if (m_generation->isCancelled()) {
        setStatus(tr("Página %1 de %2 (geração cancelada)").arg(m_pageNumber).arg(pageCount()));
    } else {
        setStatus(tr("Página %1 de %2").arg(m_pageNumber).arg(pageCount()));
    }
}

void Viewer::setZoomSetting(ZoomSetting setting)
{
    m_zoomSetting = setting;
    updateScrollBars();
    viewport()->update();
    emit zoomChanged();
}

void Viewer::setZoomPercentage(int percentage)
{
    m_zoomPercentage = std::clamp(percentage, 1, 1000);
    setZoomSetting(ZoomSetting::Percentage);
}

double Viewer::shownPercentage() const
{
    return scale() * 25400.0 / logicalDpiX() * 100.0;
}

void Viewer::zoomBy(int steps, const QPointF &anchor)
{
    // Half a percent of tolerance: page width at 100.2 % is "100 %" for the next step.
    constexpr double tolerance = 0.5;
    double percentage = shownPercentage();
    int target = 0;
    for (; steps > 0; --steps) {
        const auto next = std::find_if(zoomSteps.begin(), zoomSteps.end(),
                                       [&](int step) { return step > percentage + tolerance; });
        if (next == zoomSteps.end())
            break;
        percentage = target = *next;
    }
    for (; steps < 0; ++steps) {
        const auto next = std::find_if(zoomSteps.rbegin(), zoomSteps.rend(),
                                       [&](int step) { return step < percentage - tolerance; });
        if (next == zoomSteps.rend())
            break;
        percentage = target = *next;
    }
    if (target == 0)
        return;
    const QRectF before = pageRect();
    const QPointF onPage = (anchor - before.topLeft()) / scale();
    setZoomPercentage(target);
    // The same point of the page back under the anchor: the scroll bars keep it within range.
    const QPointF scaled = onPage * scale();
    horizontalScrollBar()->setValue(int(std::lround(m_deadSpace + scaled.x() - anchor.x())));
    verticalScrollBar()->setValue(int(std::lround(m_deadSpace + scaled.y() - anchor.y())));
}

void Viewer::setDeadSpace(int pixels)
{
    m_deadSpace = std::max(0, pixels);
    updateScrollBars();
    viewport()->update();
}

void Viewer::setPageColour(const QColor &colour)
{
    m_pageColour = colour;
    viewport()->update();
}

QSizeF Viewer::pageSize() const
{
    const auto shown = document();
    if (shown && m_pageNumber >= 1 && m_pageNumber <= int(shown->pages.size())) {
        const Page &page = *shown->pages[size_t(m_pageNumber - 1)];
        return QSizeF(page.width(), page.height());
    }
    if (m_report)
        return QSizeF(m_report->page.width(), m_report->page.height());
    return QSizeF(210000, 297000);
}

double Viewer::scale() const
{
    const QSizeF page = pageSize();
    const double width = std::max(1, viewport()->width() - 2 * m_deadSpace);
    const double height = std::max(1, viewport()->height() - 2 * m_deadSpace);
    switch (m_zoomSetting) {
    case ZoomSetting::PageWidth:
        return width / page.width();
    case ZoomSetting::WholePage:
        return std::min(width / page.width(), height / page.height());
    case ZoomSetting::Percentage:
        break;
    }
    return m_zoomPercentage / 100.0 * logicalDpiX() / 25400.0;
}

void Viewer::updateScrollBars()
{
    const QSizeF page = pageSize() * scale();
    const int contentWidth = int(std::ceil(page.width())) + 2 * m_deadSpace;
    const int contentHeight = int(std::ceil(page.height())) + 2 * m_deadSpace;
    m_contentSize = QSize(contentWidth, contentHeight);
    QScrollBar *vertical = verticalScrollBar();
    vertical->setRange(0, std::max(0, contentHeight - viewport()->height()));
    vertical->setPageStep(viewport()->height());
    vertical->setSingleStep(std::max(1, viewport()->height() / 10));
    QScrollBar *horizontal = horizontalScrollBar();
    horizontal->setRange(0, std::max(0, contentWidth - viewport()->width()));
    horizontal->setPageStep(viewport()->width());
    horizontal->setSingleStep(std::max(1, viewport()->width() / 10));
}

QRectF Viewer::pageRect() const
{
    const QSizeF page = pageSize() * scale();
    double x = m_deadSpace - horizontalScrollBar()->value();
    if (page.width() + 2 * m_deadSpace < viewport()->width())
        x = (viewport()->width() - page.width()) / 2;
    const double y = m_deadSpace - verticalScrollBar()->value();
    return QRectF(QPointF(x, y), page);
}

int Viewer::clientWidth() const
{
    return viewport()->width();
}

int Viewer::clientHeight() const
{
    return viewport()->height();
}

int Viewer::verticalPosition() const
{
    return verticalScrollBar()->value();
}

void Viewer::setVerticalPosition(int position)
{
    verticalScrollBar()->setValue(position);
}

int Viewer::verticalRange() const
{
    return m_contentSize.height();
}

int Viewer::verticalIncrement() const
{
    return verticalScrollBar()->singleStep();
}

int Viewer::horizontalPosition() const
{
    return horizontalScrollBar()->value();
}

void Viewer::setHorizontalPosition(int position)
{
    horizontalScrollBar()->setValue(position);
}

int Viewer::horizontalRange() const
{
    return m_contentSize.width();
}

int Viewer::horizontalIncrement() const
{
    return horizontalScrollBar()->singleStep();
}

void Viewer::paintEvent(QPaintEvent *)
{
    const auto shown = document();
    if (!shown || m_pageNumber < 1 || m_pageNumber > int(shown->pages.size()))
        return;
    QPainter painter(viewport());
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    const QRectF page = pageRect();
    painter.fillRect(page.translated(3, 3), palette().color(QPalette::Shadow));
    painter.fillRect(page, m_pageColour);
    // Painted from the display list at every repaint, in the widget's logical coordinates: the
    // backing store's pixel ratio makes it sharp on any screen.
    paintPage(painter, *shown->pages[size_t(m_pageNumber - 1)], *shown->resources, page, true);
    paintMatches(painter, *shown, page);
}

QRectF Viewer::matchRect(const Document &document, const TextMatch &match, const QRectF &page) const
{
    return onScreen(matchBox(document, match), page);
}

QRectF Viewer::onScreen(const QRectF &box, const QRectF &page) const
{
    return QRectF(page.topLeft() + box.topLeft() * scale(), box.size() * scale());
}

void Viewer::paintMatches(QPainter &painter, const Document &document, const QRectF &page)
{
    const auto [first, last] = m_search.matchesOnPage(m_pageNumber);
    if (first == last)
        return;
    // Multiplied into the page: the marks colour the paper and leave the letters black.
    painter.setCompositionMode(QPainter::CompositionMode_Multiply);
    painter.setPen(Qt::NoPen);
    for (qsizetype index = first; index < last; ++index) {
        const bool current = index == m_currentMatch;
        painter.setBrush(QColor::fromRgb(current ? currentMatchColour : otherMatchColour));
        // A match over several lines of one text is marked on each of them.
        for (const QRectF &box : matchBoxes(document, m_search.matches()[size_t(index)]))
            painter.drawRect(onScreen(box, page).adjusted(-1, 0, 1, 0));
    }
}

void Viewer::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void Viewer::scrollContentsBy(int, int)
{
    viewport()->update();
}

void Viewer::wheelEvent(QWheelEvent *event)
{
    const int angle = event->angleDelta().y();
    if (event->modifiers() == Qt::ControlModifier) {
        // One step per notch of a wheel (120 eighths of a degree).
        m_zoomWheelAngle += angle;
        const int steps = m_zoomWheelAngle / QWheelEvent::DefaultDeltasPerStep;
        m_zoomWheelAngle -= steps * QWheelEvent::DefaultDeltasPerStep;
        if (steps != 0)
            zoomBy(steps, event->position());
        event->accept();
        return;
    }
    QScrollBar *vertical = verticalScrollBar();
    const bool moreAfter = m_pageNumber < pageCount() || isGenerating();
    if (angle < 0 && vertical->value() >= vertical->maximum() && moreAfter) {
        NextPage();
        event->accept();
        return;
    }
    if (angle > 0 && vertical->value() <= 0 && m_pageNumber > 1) {
        PriorPage();
        vertical->setValue(vertical->maximum());
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

void Viewer::Print()
{
    if (!m_report || !m_generation || !finishGeneration())
        return;
    const int count = pageCount();
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_report->documentName);
    offerPrintToFile(printer, m_report->printFileName);
    if (!m_printerChooser(printer, count))
        return;
    int first = 1, last = std::numeric_limits<int>::max();
    if (printer.printRange() == QPrinter::PageRange) {
        first = printer.fromPage();
        last = printer.toPage();
    }
    setStatus(tr("Imprimindo..."));
    std::shared_ptr<Document> printed;
    try {
        DeviceTypeScope printing(*m_report, QStringLiteral("Printer"));
        printed = Layout::generate(*m_report);
        print(*printed, printer, first, last);
    } catch (...) {
        updateStatus();
        throw;
    }
    updateStatus();
}

bool Viewer::exportPdf(const QString &fileName, PdfFormat format)
{
    if (!m_generation || !finishGeneration())
        return false;
    writePdf(*m_generation->document(), fileName, format);
    return true;
}

void Viewer::find(const QString &text)
{
    m_search.setText(text);
    if (const auto shown = document())
        m_search.update(*shown);
    m_currentMatch = -1;
    const auto &found = m_search.matches();
    if (!found.empty()) {
        // From the page the user is reading, round to the first page when none follows.
        const auto from = std::find_if(found.begin(), found.end(), [this](const TextMatch &m) {
            return m.page >= m_pageNumber;
        });
        showMatch(from == found.end() ? 0 : int(from - found.begin()));
    }
    viewport()->update();
    emit matchesChanged();
}

void Viewer::findNext()
{
    const int count = int(m_search.matches().size());
    if (count == 0)
        return;
    showMatch((m_currentMatch + 1) % count);
    emit matchesChanged();
}

void Viewer::findPrevious()
{
    const int count = int(m_search.matches().size());
    if (count == 0)
        return;
    showMatch(m_currentMatch <= 0 ? count - 1 : m_currentMatch - 1);
    emit matchesChanged();
}

int Viewer::matchCountOnPage(int pageNumber) const
{
    const auto [first, last] = m_search.matchesOnPage(pageNumber);
    return int(last - first);
}

void Viewer::forgetMatches()
{
    m_search.reset();
    m_currentMatch = -1;
}

void Viewer::searchNewPages()
{
    const auto shown = document();
    if (!m_search.isActive() || !shown || !m_search.update(*shown))
        return;
    // Found only in a page laid out now: the search the user started goes there.
    if (m_currentMatch < 0)
        showMatch(0);
    viewport()->update();
    emit matchesChanged();
}

void Viewer::showMatch(int index)
{
    const auto shown = document();
    if (!shown)
        return;
    m_currentMatch = index;
    const TextMatch match = m_search.matches()[size_t(index)];
    if (match.page != m_pageNumber)
        GotoPage(match.page);
    // Scrolled only as far as needed: a match in sight stays where it is, one out of sight
    // comes to the middle.
    const QRectF onScreen = matchRect(*shown, match, pageRect());
    const QRectF inSight = viewport()->rect();
    if (onScreen.top() < inSight.top() || onScreen.bottom() > inSight.bottom())
        verticalScrollBar()->setValue(
            verticalScrollBar()->value() +
            int(std::lround(onScreen.center().y() - inSight.center().y())));
    if (onScreen.left() < inSight.left() || onScreen.right() > inSight.right())
        horizontalScrollBar()->setValue(
            horizontalScrollBar()->value() +
            int(std::lround(onScreen.center().x() - inSight.center().x())));
    viewport()->update();
}

void Viewer::setPrinterChooser(PrinterChooser chooser)
{
    m_printerChooser = std::move(chooser);
}

} // namespace engine
