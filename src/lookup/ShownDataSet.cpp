#include "lookup/ShownDataSet.h"

#include "platform/Formats.h"
#include "platform/ValueTypes.h"

#include <QDateTime>
#include <QLocale>

namespace lookup {

namespace {

QString dateText(QDate day)
{
    return day.toString(platform::shortDateFormat());
}

// As the system shows a date-time: its time only when it has one.
QString dateTimeText(const QDateTime &moment)
{
    if (moment.time() == QTime(0, 0))
        return dateText(moment.date());
    return dateText(moment.date()) + QLatin1Char(' ') +
           moment.time().toString(QStringLiteral("HH:mm:ss"));
}

} // namespace

QString ShownDataSet::displayText(int row, int column) const
{
    const forms::DataField &described = field(column);
    if (platform::isNumberType(described.type)) {
        // The copy's own text has plain digits and "." before the decimals.
        QString text = shownText(row, column);
        return text.replace(QLatin1Char('.'), QLocale().decimalPoint());
    }
    const QVariant held = heldValue(row, column);
    if (held.isNull())
        return QString();
    switch (held.metaType().id()) {
    case QMetaType::QDate:
        return dateText(held.toDate());
    case QMetaType::QDateTime:
        // A date column held as the start of its day shows its day, even where a daylight-saving
        // change moves that start away from midnight.
        if (described.declaredType.id() == QMetaType::QDate)
            return dateText(held.toDateTime().date());
        return dateTimeText(held.toDateTime());
    case QMetaType::QTime:
        return held.toTime().toString(QStringLiteral("HH:mm:ss"));
    default:
        return held.toString();
    }
}

QVariant ShownDataSet::typedValue(int row, int column) const
{
    const forms::DataField &described = field(column);
    const QVariant held = heldValue(row, column);
    const bool whole = platform::isWholeNumberType(described.type) || described.scale == 0;
    if (!held.isNull() && platform::isNumberType(described.type) && !whole)
        return QVariant(held.toDouble());
    return shownValue(row, column);
}

QVariant ShownDataSet::heldValue(int row, int column) const
{
    return forms::MemoryDataSet::data(index(row, column), Qt::EditRole);
}

QVariant ShownDataSet::data(const QModelIndex &index, int role) const
{
    if (role == Qt::DisplayRole && index.isValid())
        return displayText(index.row(), index.column());
    return forms::MemoryDataSet::data(index, role);
}

} // namespace lookup
