#include "lookup/ColumnWidths.h"

#include "lookup/LookupGrid.h"

#include <QEvent>
#include <QHeaderView>
#include <QTableView>

namespace lookup {

ColumnWidths::ColumnWidths(QTableView *grid) : QObject(grid), m_grid(grid)
{
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_grid->viewport()->installEventFilter(this);
}

void ColumnWidths::setFixedWidth(int column, int width)
{
    m_fixed.insert(column, width);
    m_grid->setColumnWidth(column, width);
}

void ColumnWidths::setMinimumWidth(int column, int width)
{
    m_minimum.insert(column, width);
    keepMinimumWidth(m_grid, column, width);
}

int ColumnWidths::contentWidth(int column) const
{
    const QAbstractItemModel *model = m_grid->model();
    int width = m_grid->horizontalHeader()->sectionSizeHint(column);
    // The style keeps a margin on each side of a cell's text twice over (around the text's area
    // and again around the text drawn in it); and the grid line.
    const int margin =
        m_grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_grid) + 1;
    const int margins = 4 * margin + 1;
    const int rowHeight = qMax(1, m_grid->verticalHeader()->defaultSectionSize());
    const int shownRows = qMin(model->rowCount(), m_grid->window()->height() / rowHeight + 1);
    const QFontMetrics metrics(m_grid->font());
    for (int row = 0; row < shownRows; ++row) {
        const QString text = model->data(model->index(row, column)).toString();
        width = qMax(width, metrics.horizontalAdvance(text) + margins);
    }
    return qBound(m_minimum.value(column, 0), width, qMax(MaximumWidth, m_minimum.value(column)));
}

void ColumnWidths::fitToContent()
{
    m_automatic = false;
    const int columns = m_grid->model()->columnCount();
    for (int column = 0; column < columns; ++column) {
        if (m_grid->isColumnHidden(column))
            continue;
        m_grid->setColumnWidth(column, m_fixed.value(column, contentWidth(column)));
    }
}

void ColumnWidths::setAutomatic(bool automatic)
{
    if (!automatic) {
        fitToContent();
        return;
    }
    m_automatic = true;
    m_shares.clear();
    const int columns = m_grid->model()->columnCount();
    for (int column = 0; column < columns; ++column) {
        if (!m_grid->isColumnHidden(column) && !m_fixed.contains(column))
            m_shares.insert(column, contentWidth(column));
    }
    share();
}

void ColumnWidths::share()
{
    int available = m_grid->viewport()->width();
    int total = 0;
    QList<int> shared;
    const int columns = m_grid->model()->columnCount();
    for (int column = 0; column < columns; ++column) {
        if (m_grid->isColumnHidden(column))
            continue;
        if (m_fixed.contains(column)) {
            m_grid->setColumnWidth(column, m_fixed.value(column));
            available -= m_fixed.value(column);
        } else if (m_shares.contains(column)) {
            shared << column;
            total += m_shares.value(column);
        }
    }
    if (shared.isEmpty() || total <= 0 || available <= 0)
        return;
    // The last column takes what rounding left over, so the columns fill the grid exactly.
    int left = available;
    for (qsizetype i = 0; i < shared.size(); ++i) {
        const int column = shared.at(i);
        const int width =
            i + 1 == shared.size() ? left : int(qint64(available) * m_shares.value(column) / total);
        m_grid->setColumnWidth(column, width);
        left -= width;
    }
}

bool ColumnWidths::eventFilter(QObject *watched, QEvent *event)
{
    // The type first: the viewport also sends events while the grid is being taken apart, when
    // the grid is no scroll area any more.
    if (event->type() == QEvent::Resize && m_automatic && watched == m_grid->viewport())
        share();
    return QObject::eventFilter(watched, event);
}

} // namespace lookup
