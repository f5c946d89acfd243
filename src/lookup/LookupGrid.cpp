/*
 * Builds the table view for a lookup and gives it mouse, width and row-position behaviour. Double
 * clicks reach the caller's action by two paths: the view's own signal for cells, and an event
 * filter on the viewport for the space around them. Minimum widths are kept by answering the
 * header's resize signal, and the row helpers read the view's model and current index directly, so
 * a model must be set first.
 */
#include "lookup/LookupGrid.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QTableView>

namespace lookup {

namespace {

// Watches a grid's viewport for double clicks that hit no cell.
class EmptyAreaDoubleClick : public QObject
{
public:
    EmptyAreaDoubleClick(QTableView *grid, std::function<void()> action)
        : QObject(grid->viewport()), m_grid(grid), m_action(std::move(action))
    {
        grid->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_grid->viewport() && event->type() == QEvent::MouseButtonDblClick) {
            const auto *click = static_cast<QMouseEvent *>(event);
            if (click->button() == Qt::LeftButton &&
                !m_grid->indexAt(click->position().toPoint()).isValid()) {
                m_action();
                // Consumes the event, so the view does not process this double click after the
                // action has run.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QTableView *m_grid;
    std::function<void()> m_action;
};

} // namespace

QTableView *lookupGrid(QWidget *parent, const QString &name, QAbstractItemModel *model,
                       const std::function<void()> &onDoubleClick)
{
    auto *grid = new QTableView(parent);
    grid->setObjectName(name);
    grid->setModel(model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // ColumnWidths divides the window height by this size to decide how many rows to measure.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 4);
    QObject::connect(grid, &QTableView::doubleClicked, grid, [onDoubleClick] { onDoubleClick(); });
    onEmptyAreaDoubleClick(grid, onDoubleClick);
    return grid;
}

void onEmptyAreaDoubleClick(QTableView *grid, std::function<void()> action)
{
    // No pointer is kept because the constructor parents the filter to the viewport, which deletes
    // it.
    new EmptyAreaDoubleClick(grid, std::move(action));
}

void keepMinimumWidth(QTableView *grid, int column, int width)
{
    QHeaderView *titles = grid->horizontalHeader();
    // Resizing here emits the signal again, but the nested call ends at once: with width 80, a
    // drag to 50 is set to 80, and 80 < 80 is false.
    QObject::connect(titles, &QHeaderView::sectionResized, grid,
                     [titles, column, width](int section, int, int newSize) {
                         if (section == column && newSize < width &&
                             !titles->isSectionHidden(column) &&
                             titles->sectionResizeMode(column) != QHeaderView::Stretch)
                             titles->resizeSection(column, width);
                     });
}

int currentRow(const QTableView *grid)
{
    if (grid->model()->rowCount() == 0)
        return -1;
    const QModelIndex current = grid->currentIndex();
    return current.isValid() ? current.row() : 0;
}

void goToFirstRow(QTableView *grid)
{
    const QAbstractItemModel *model = grid->model();
    if (model->rowCount() == 0)
        return;
    // Stops at the last column even if that is hidden too; with columns 0 and 1 of 4 hidden, it
    // picks 2.
    int column = 0;
    while (column < model->columnCount() - 1 && grid->isColumnHidden(column))
        ++column;
    grid->setCurrentIndex(model->index(0, column));
}

} // namespace lookup
