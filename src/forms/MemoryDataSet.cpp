#include "forms/MemoryDataSet.h"

#include "database/TypeMapping.h"
#include "platform/ValueTypes.h"

#include <QLocale>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>
#include <limits>
#include <vector>

namespace forms {

FieldNotFoundError::FieldNotFoundError(const QString &fieldName)
    : platform::Error(QStringLiteral("Campo '%1' não encontrado").arg(fieldName))
{}

namespace {

// Beyond this a double no longer holds every whole number.
constexpr double ExactWholeLimit = 9007199254740992.0; // 2^53
// The first whole number a 64-bit integer cannot hold.
constexpr double Int64Limit = 9223372036854775808.0; // 2^63

} // namespace

QString numberText(double value)
{
    if (value == 0)
        return QStringLiteral("0"); // also for -0
    if (std::abs(value) < ExactWholeLimit && value == std::trunc(value))
        return QString::number(static_cast<qint64>(value));
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

MemoryDataSet::MemoryDataSet(QObject *parent) : QAbstractTableModel(parent) {}

void MemoryDataSet::fill(QSqlQuery &query)
{
    beginResetModel();
    m_fields.clear();
    m_columns.clear();
    m_rowCount = 0;
    const QSqlRecord record = query.record();
    // The connection's type mapping applies to the copy as to every other result of the library.
    std::vector<database::ColumnMapping> mappings;
    mappings.reserve(size_t(record.count()));
    for (int i = 0; i < record.count(); ++i) {
        const QSqlField column = record.field(i);
        mappings.emplace_back(column);
        m_fields.append(fieldOfColumn(column, mappings.back().type()));
        m_columns.emplace_back(mappings.back().type());
    }
    // A query already standing on a row keeps that row: the copy starts where the caller is.
    for (bool onRow = query.isValid() || query.next(); onRow; onRow = query.next()) {
        for (int i = 0; i < record.count(); ++i)
            m_columns[size_t(i)].append(mappings[size_t(i)].map(query.value(i)));
        ++m_rowCount;
    }
    for (DataColumn &column : m_columns)
        column.squeeze();
    endResetModel();
}

DataField fieldOfColumn(const QSqlField &column, QMetaType mappedType)
{
    DataField field;
    field.name = column.name();
    field.type = mappedType;
    field.declaredType = column.metaType();
    // Both drivers give the declared scale of a NUMERIC/NUMBER column as the precision.
    if (column.metaType().id() == QMetaType::Double && column.length() >= 0)
        field.scale = column.precision();
    field.required = column.requiredStatus() == QSqlField::Required;
    return field;
}

void MemoryDataSet::assign(QList<DataField> fields, std::vector<DataColumn> columns)
{
    Q_ASSERT(fields.size() == qsizetype(columns.size()));
    beginResetModel();
    m_fields = std::move(fields);
    m_columns = std::move(columns);
    m_rowCount = m_columns.empty() ? 0 : m_columns.front().size();
    endResetModel();
}

qsizetype MemoryDataSet::heldBytes() const
{
    qsizetype bytes = 0;
    for (const DataColumn &column : m_columns)
        bytes += column.heldBytes();
    return bytes;
}

void MemoryDataSet::addField(const QString &name, QMetaType type)
{
    beginResetModel();
    DataField field;
    field.name = name;
    field.type = type;
    field.declaredType = type;
    m_fields.append(field);
    DataColumn column(type);
    column.reserve(m_rowCount);
    for (qsizetype row = 0; row < m_rowCount; ++row)
        column.appendNull();
    m_columns.push_back(std::move(column));
    endResetModel();
}

void MemoryDataSet::appendRow(const QVariantList &values)
{
    const int row = recordCount();
    beginInsertRows({}, row, row);
    for (int i = 0; i < fieldCount(); ++i)
        m_columns[size_t(i)].append(i < values.size() ? values.at(i) : QVariant());
    ++m_rowCount;
    endInsertRows();
}

void MemoryDataSet::clear()
{
    beginResetModel();
    m_fields.clear();
    m_columns.clear();
    m_rowCount = 0;
    endResetModel();
}

int MemoryDataSet::fieldIndex(const QString &name) const
{
    for (int i = 0; i < fieldCount(); ++i) {
        if (m_fields.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

DataField &MemoryDataSet::fieldByName(const QString &name)
{
    const int index = fieldIndex(name);
    if (index < 0)
        throw FieldNotFoundError(name);
    return m_fields[index];
}

const DataField &MemoryDataSet::fieldByName(const QString &name) const
{
    const int index = fieldIndex(name);
    if (index < 0)
        throw FieldNotFoundError(name);
    return m_fields.at(index);
}

QVariant MemoryDataSet::value(int row, const QString &fieldName) const
{
    const int column = fieldIndex(fieldName);
    if (column < 0)
        throw FieldNotFoundError(fieldName);
    return m_columns.at(size_t(column)).value(row);
}

bool MemoryDataSet::isNumberField(int column) const
{
    return platform::isNumberType(m_fields.at(column).type);
}

QString MemoryDataSet::shownText(int row, int column) const
{
    const DataColumn &values = m_columns.at(size_t(column));
    if (values.isNull(row))
        return QString();
    // Numbers are shown straight from their array, without a QVariant.
    if (values.storage() == ColumnStorage::Integer)
        return values.type().id() == QMetaType::ULongLong
                   ? QString::number(quint64(values.integerAt(row)))
                   : QString::number(values.integerAt(row));
    if (values.storage() == ColumnStorage::Real)
        return numberText(values.realAt(row));
    const QVariant held = values.value(row);
    if (isNumberField(column))
        return platform::isWholeNumberType(held.metaType()) ? held.toString()
                                                            : numberText(held.toDouble());
    return held.toString();
}

QVariant MemoryDataSet::shownValue(int row, int column) const
{
    const QVariant held = m_columns.at(size_t(column)).value(row);
    if (held.isNull() || !isNumberField(column))
        return held;
    const DataField &field = m_fields.at(column);
    if (platform::isWholeNumberType(field.type) || field.scale == 0) {
        // A whole number beyond the 64-bit range (a NUMBER of 19 digits or more) would saturate:
        // it goes back as the grid shows it.
        bool inRange = true;
        if (held.metaType().id() == QMetaType::ULongLong)
            inRange = held.toULongLong() <= quint64(std::numeric_limits<qint64>::max());
        else if (!platform::isWholeNumberType(held.metaType()))
            inRange = held.toDouble() >= -Int64Limit && held.toDouble() < Int64Limit;
        if (inRange)
            return QVariant(held.toLongLong());
    }
    return shownText(row, column);
}

void MemoryDataSet::setValue(int row, const QString &fieldName, const QVariant &value)
{
    const int column = fieldIndex(fieldName);
    if (column < 0)
        throw FieldNotFoundError(fieldName);
    m_columns[size_t(column)].setValue(row, value);
    const QModelIndex changed = index(row, column);
    emit dataChanged(changed, changed);
}

int MemoryDataSet::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : recordCount();
}

int MemoryDataSet::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : fieldCount();
}

QVariant MemoryDataSet::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    if (role == Qt::DisplayRole && isNumberField(index.column()))
        return shownText(index.row(), index.column());
    return m_columns.at(size_t(index.column())).value(index.row());
}

bool MemoryDataSet::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !m_fields.at(index.column()).editable)
        return false;
    m_columns[size_t(index.column())].setValue(index.row(), value);
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags MemoryDataSet::flags(const QModelIndex &index) const
{
    Qt::ItemFlags result = QAbstractTableModel::flags(index);
    if (index.isValid() && m_fields.at(index.column()).editable)
        result |= Qt::ItemIsEditable;
    return result;
}

QVariant MemoryDataSet::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < fieldCount())
        return m_fields.at(section).name;
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace forms
