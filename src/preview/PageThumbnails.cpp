#include "preview/PageThumbnails.h"

#include "engine/Devices.h"
#include "engine/Viewer.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <cmath>

namespace preview {

namespace {

constexpr int cellMargin = 6;
constexpr int numberGap = 2;
constexpr int markWidth = 3;

} // namespace

PageThumbnails::PageThumbnails(engine::Viewer *viewer, QWidget *parent)
    : QAbstractScrollArea(parent), m_viewer(viewer)
{
    // A column to look at and click: the keyboard stays with the page box.
    setFocusPolicy(Qt::NoFocus);
    viewport()->setFocusPolicy(Qt::NoFocus);
    verticalScrollBar()->setFocusPolicy(Qt::NoFocus);
    horizontalScrollBar()->setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFrameShape(QFrame::NoFrame);
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    setFixedWidth(thumbnailSide + 2 * (cellMargin + markWidth) +
                  verticalScrollBar()->sizeHint().width());

    m_images.setMaxCost(memoryBudget);
    m_renderTimer.setSingleShot(true);
    m_renderTimer.setInterval(0);
    connect(&m_renderTimer, &QTimer::timeout, this, &PageThumbnails::renderNext);
    connect(m_viewer, &engine::Viewer::pageCountChanged, this, &PageThumbnails::pagesChanged);
    connect(m_viewer, &engine::Viewer::pageChanged, this, &PageThumbnails::shownPageChanged);
    connect(m_viewer, &engine::Viewer::matchesChanged, viewport(), qOverload<>(&QWidget::update));
    pagesChanged();
}

int PageThumbnails::thumbnailCount() const
{
    return m_document ? int(m_document->pages.size()) : 0;
}

qsizetype PageThumbnails::memoryUsage() const
{
    return m_images.totalCost();
}

int PageThumbnails::cellHeight() const
{
    return cellMargin + thumbnailSide + numberGap + fontMetrics().height() + cellMargin;
}

QRect PageThumbnails::cellRect(int pageNumber) const
{
    return QRect(0, (pageNumber - 1) * cellHeight() - verticalScrollBar()->value(),
                 viewport()->width(), cellHeight());
}

int PageThumbnails::pageAt(const QPoint &point) const
{
    if (!viewport()->rect().contains(point))
        return 0;
    const int page = (point.y() + verticalScrollBar()->value()) / cellHeight() + 1;
    return page <= thumbnailCount() ? page : 0;
}

void PageThumbnails::ensureVisible(int pageNumber)
{
    if (pageNumber < 1)
        return;
    const int top = (pageNumber - 1) * cellHeight();
    QScrollBar *bar = verticalScrollBar();
    if (top < bar->value())
        bar->setValue(top);
    else if (top + cellHeight() > bar->value() + viewport()->height())
        bar->setValue(top + cellHeight() - viewport()->height());
}

void PageThumbnails::pagesChanged()
{
    const auto document = m_viewer->document();
    if (document != m_document) {
        m_images.clear();
        m_wanted.clear();
        m_document = document;
    }
    updateScrollBar();
    viewport()->update();
}

void PageThumbnails::shownPageChanged()
{
    ensureVisible(m_viewer->AbsolutePageNo());
    viewport()->update();
}

void PageThumbnails::updateScrollBar()
{
    QScrollBar *bar = verticalScrollBar();
    bar->setRange(0, std::max(0, thumbnailCount() * cellHeight() - viewport()->height()));
    bar->setPageStep(viewport()->height());
    bar->setSingleStep(cellHeight() / 4);
}

void PageThumbnails::mouseReleaseEvent(QMouseEvent *event)
{
    QAbstractScrollArea::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    if (const int page = pageAt(event->position().toPoint()))
        emit pageClicked(page);
}

void PageThumbnails::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBar();
}

void PageThumbnails::scrollContentsBy(int, int)
{
    viewport()->update();
}

void PageThumbnails::paintEvent(QPaintEvent *event)
{
    if (!m_document)
        return;
    QPainter painter(viewport());
    const int count = thumbnailCount();
    const int first = std::max(1, pageAt(event->rect().topLeft()));
    for (int page = first; page <= count; ++page) {
        if (cellRect(page).top() > event->rect().bottom())
            break;
        paintCell(painter, page, m_document.get());
    }
    if (!m_wanted.isEmpty())
        m_renderTimer.start();
}

void PageThumbnails::paintCell(QPainter &painter, int pageNumber, const engine::Document *document)
{
    const engine::Page &page = *document->pages[size_t(pageNumber - 1)];
    const QRect cell = cellRect(pageNumber);
    const double fit = double(thumbnailSide) / std::max(page.width(), page.height());
    const QSize size(std::max(1, int(std::lround(page.width() * fit))),
                     std::max(1, int(std::lround(page.height() * fit))));
    const QRect picture(QPoint(cell.left() + (cell.width() - size.width()) / 2,
                               cell.top() + cellMargin + (thumbnailSide - size.height()) / 2),
                        size);
    const bool shown = pageNumber == m_viewer->AbsolutePageNo();
    if (shown) {
        const int grow = markWidth;
        painter.fillRect(picture.adjusted(-grow, -grow, grow, grow),
                         palette().color(QPalette::Highlight));
    }
    if (const QImage *image = m_images.object(pageNumber)) {
        painter.drawImage(picture, *image);
    } else {
        // Painted white until its turn comes; only thumbnails in sight are asked for.
        painter.fillRect(picture, Qt::white);
        if (!m_wanted.contains(pageNumber))
            m_wanted.append(pageNumber);
    }
    if (const int found = m_viewer->matchCountOnPage(pageNumber))
        paintMatchBadge(painter, picture, found);
    QFont font = painter.font();
    font.setBold(shown);
    painter.setFont(font);
    painter.setPen(palette().color(QPalette::BrightText));
    const QRect number(cell.left(), cell.top() + cellMargin + thumbnailSide + numberGap,
                       cell.width(), fontMetrics().height());
    painter.drawText(number, Qt::AlignCenter, QString::number(pageNumber));
}

void PageThumbnails::paintMatchBadge(QPainter &painter, const QRect &picture, int count)
{
    // In the colour of the current match on the page, at the picture's top right corner.
    const QString text = count > 99 ? QStringLiteral("99+") : QString::number(count);
    const QFontMetrics metrics(painter.font());
    const int height = metrics.height() + 2;
    const int width = std::max(height, metrics.horizontalAdvance(text) + 8);
    const QRect badge(picture.right() - width + markWidth + 1, picture.top() - markWidth, width,
                      height);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor fill = QColor::fromRgb(engine::Viewer::currentMatchColour);
    painter.setPen(QPen(fill.darker(170), 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(badge).adjusted(0.5, 0.5, -0.5, -0.5), height / 2.0,
                            height / 2.0);
    painter.setPen(Qt::black);
    painter.drawText(badge, Qt::AlignCenter, text);
    painter.restore();
}

void PageThumbnails::renderNext()
{
    const QRect sight = viewport()->rect();
    while (!m_wanted.isEmpty()) {
        const int pageNumber = m_wanted.takeFirst();
        if (!m_document || pageNumber > thumbnailCount() || m_images.contains(pageNumber) ||
            !cellRect(pageNumber).intersects(sight))
            continue;
        const engine::Page &page = *m_document->pages[size_t(pageNumber - 1)];
        const double ratio = devicePixelRatioF();
        const double dotsPerInch =
            thumbnailSide * ratio * 25400.0 / std::max(page.width(), page.height());
        auto image = std::make_unique<QImage>(
            engine::renderImage(page, *m_document->resources, dotsPerInch));
        image->setDevicePixelRatio(ratio);
        const qsizetype bytes = image->sizeInBytes();
        m_images.insert(pageNumber, image.release(), bytes);
        viewport()->update(cellRect(pageNumber));
        break;
    }
    if (!m_wanted.isEmpty())
        m_renderTimer.start();
}

} // namespace preview
