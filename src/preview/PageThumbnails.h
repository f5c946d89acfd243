#pragma once

#include <QAbstractScrollArea>
#include <QCache>
#include <QImage>
#include <QList>
#include <QTimer>
#include <memory>

namespace engine {
struct Document;
class Viewer;
} // namespace engine

namespace preview {

// A column of small pictures of a viewer's pages, one under the other with its number, the page
// shown marked. A thumbnail is painted from the page's display list only when it comes into
// sight, one per turn of the event loop, and the pictures kept stay within a fixed memory
// budget; pages laid out later join the column as they come, and a page where the viewer's
// search found its text carries the number of its matches. A click asks for that page
// (pageClicked); the column never takes the keyboard focus.
class PageThumbnails : public QAbstractScrollArea
{
    Q_OBJECT
public:
    // The longest side of a thumbnail, in device-independent pixels.
    static constexpr int thumbnailSide = 100;
    // What the rendered thumbnails may hold at most, in bytes.
    static constexpr qsizetype memoryBudget = 4 * 1024 * 1024;

    explicit PageThumbnails(engine::Viewer *viewer, QWidget *parent = nullptr);

    int thumbnailCount() const;
    // Bytes held by the rendered thumbnails.
    qsizetype memoryUsage() const;
    int renderedCount() const { return int(m_images.count()); }
    // The rectangle of a page's cell (from 1) in the viewport's coordinates.
    QRect cellRect(int pageNumber) const;
    // The page whose cell holds that point of the viewport, 0 for none.
    int pageAt(const QPoint &point) const;
    // Scrolls the column so that the page's cell is fully in sight.
    void ensureVisible(int pageNumber);

signals:
    void pageClicked(int pageNumber);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    int cellHeight() const;
    void pagesChanged();
    void shownPageChanged();
    void updateScrollBar();
    void paintCell(QPainter &painter, int pageNumber, const engine::Document *document);
    // A page where the search found its text carries the number of matches on it.
    void paintMatchBadge(QPainter &painter, const QRect &picture, int count);
    // Renders the first thumbnail in sight that is not rendered yet and comes back for the next.
    void renderNext();

    engine::Viewer *m_viewer;
    // The pages the thumbnails were rendered from; a new generation drops them.
    std::shared_ptr<const engine::Document> m_document;
    // Page number to its picture; the cost of an entry is its size in bytes.
    QCache<int, QImage> m_images;
    QList<int> m_wanted;
    QTimer m_renderTimer;
};

} // namespace preview
