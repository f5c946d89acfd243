#pragma once

#include "forms/MemoryDataSet.h"

namespace lookup {

// The in-memory copy as both lookup dialogs show it and hand it back, whatever the process's
// locale: a date in the library's short date format ("08/12/2024"), a date-time as that date and
// its time ("08/12/2024 14:30:00", the date alone at midnight), a decimal with the user's decimal
// separator and without a group separator, a whole number in plain digits. The grid's display
// role gives these texts.
class ShownDataSet : public forms::MemoryDataSet
{
    Q_OBJECT

public:
    using forms::MemoryDataSet::MemoryDataSet;

    // The value as the grid shows it; a null is "".
    QString displayText(int row, int column) const;
    // The value as a caller of the single-choice dialog receives it: a whole number as a 64-bit
    // integer (as its shown text beyond that range), a decimal as a double, a date or date-time
    // as held, a text as it is.
    QVariant typedValue(int row, int column) const;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    // By position: two columns of the same name are two fields.
    QVariant heldValue(int row, int column) const;
};

} // namespace lookup
