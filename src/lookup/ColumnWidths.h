#pragma once

#include <QHash>
#include <QObject>

class QTableView;

namespace lookup {

// The widths of a lookup grid's columns, worked out from what they show: the title and the texts
// of the rows that fit in the window, within a maximum, as a data grid over a result sizes its
// columns from the fields. Fitted, each shown column takes its own width; automatic, the shown
// columns share the grid's width in proportion to their own widths, again whenever the grid
// changes size. A column may keep a fixed width (the check column) or a minimum one.
class ColumnWidths : public QObject
{
public:
    static constexpr int MaximumWidth = 320;

    explicit ColumnWidths(QTableView *grid);

    void setFixedWidth(int column, int width);
    // Never narrower than width, whether fitted, shared or dragged narrower by the user.
    void setMinimumWidth(int column, int width);

    // Each shown column as wide as its content; automatic sharing ends.
    void fitToContent();
    // Automatic sharing from now on, or each column fitted to its content.
    void setAutomatic(bool automatic);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int contentWidth(int column) const;
    void share();

    QTableView *m_grid;
    QHash<int, int> m_fixed;
    QHash<int, int> m_minimum;
    // The own widths the automatic widths are shared in proportion to.
    QHash<int, int> m_shares;
    bool m_automatic = false;
};

} // namespace lookup
