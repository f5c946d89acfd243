#pragma once

#include <QString>

#include <functional>

class QAbstractItemModel;
class QTableView;
class QWidget;

// The grid both lookup dialogs show the in-memory copy in: read-only, one row chosen at a time,
// every double click acting alike.
namespace lookup {

// A grid over the model; a double click on a row or on the empty area below and beside the rows
// runs onDoubleClick.
QTableView *lookupGrid(QWidget *parent, const QString &name, QAbstractItemModel *model,
                       const std::function<void()> &onDoubleClick);

// Runs action on a double click in the grid's empty area (below the last row or right of the last
// column), where the view reports none; together with its doubleClicked signal every double click
// in the grid then acts alike. The filter lives as long as the grid's viewport.
void onEmptyAreaDoubleClick(QTableView *grid, std::function<void()> action);

// Keeps a shown column of the grid at least width pixels wide, whether it is fitted to its content
// or dragged narrower by the user (a stretched column shares the grid's width and is left alone).
void keepMinimumWidth(QTableView *grid, int column, int width);

// The row the grid stands on (the first when none is current), or -1 when it has no rows.
int currentRow(const QTableView *grid);
// Puts the grid on its first row, in its first shown column; nothing when it has no rows.
void goToFirstRow(QTableView *grid);

} // namespace lookup
