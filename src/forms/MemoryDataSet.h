#pragma once

#include "forms/MemoryDataSetColumn.h"
#include "platform/Errors.h"

#include <QAbstractTableModel>
#include <QFlags>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <vector>

class QSqlField;
class QSqlQuery;

namespace forms {

// How the update resolver uses a field when it writes changed rows back: pfInUpdate puts it into
// UPDATE and INSERT statements, pfInWhere into the WHERE clause that locates the row, pfInKey marks
// it as part of the key, pfHidden keeps it out of what the user sees.
enum ProviderFlag
{
    pfInUpdate = 0x1,
    pfInWhere = 0x2,
    pfInKey = 0x4,
    pfHidden = 0x8,
};
Q_DECLARE_FLAGS(ProviderFlags, ProviderFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(ProviderFlags)

// Raised when a data set is asked for a field it does not have.
class FieldNotFoundError : public platform::Error
{
public:
    explicit FieldNotFoundError(const QString &fieldName);
};

// One column of a MemoryDataSet.
struct DataField
{
    QString name;
    // The type of the values held, after the connection's type mapping.
    QMetaType type;
    // The type the driver reports for the column, before the mapping (a date, where the mapping
    // holds a time stamp); the same as type for a field added by hand.
    QMetaType declaredType;
    // Decimals the column declares: 0 for a whole number, -1 when unknown or not a number.
    int scale = -1;
    // A new field is written back and locates its row, as a field read from a query is by default.
    ProviderFlags providerFlags = ProviderFlags(pfInUpdate | pfInWhere);
    bool required = false;
    bool editable = false;
};

// An in-memory copy of a result set: the rows are copied out of the query, so the query may be
// closed afterwards. Each field keeps its values in one typed column (DataColumn); a value becomes
// a QVariant only when it is read. Fields are found by name without regard to letter case, as a
// column named "codigo" by one database is "CODIGO" to another. Values can be edited only in fields
// marked editable. The display role gives numbers as shownText does; the edit role gives the value
// held. The field of a result column as the driver reports it, holding values of the mapped type.
DataField fieldOfColumn(const QSqlField &column, QMetaType mappedType);

// A number as its column shows it: plain digits, no exponent, no trailing zeros, "." before the
// decimals.
QString numberText(double value);

class MemoryDataSet : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit MemoryDataSet(QObject *parent = nullptr);

    // Replaces fields and rows by the query's columns and its rows from the current one on, with
    // the connection's type mapping applied to types and values. A column the database declares
    // NOT NULL starts as required.
    void fill(QSqlQuery &query);

    // Replaces fields and rows by columns read elsewhere (a faster path than a QSqlQuery); one
    // column per field, each of the same length.
    void assign(QList<DataField> fields, std::vector<DataColumn> columns);
    // Bytes the values take, without the fields' names.
    qsizetype heldBytes() const;

    // Building by hand, for data that does not come from a query.
    void addField(const QString &name, QMetaType type = QMetaType(QMetaType::QString));
    void appendRow(const QVariantList &values);
    void clear();

    int fieldCount() const { return static_cast<int>(m_fields.size()); }
    const DataField &field(int index) const { return m_fields.at(index); }
    DataField &field(int index) { return m_fields[index]; }
    // The field of that name, in any letter case; raises FieldNotFoundError when there is none.
    DataField &fieldByName(const QString &name);
    const DataField &fieldByName(const QString &name) const;
    // Index of the first field of that name, in any letter case, or -1.
    int fieldIndex(const QString &name) const;

    int recordCount() const { return static_cast<int>(m_rowCount); }
    QVariant value(int row, const QString &fieldName) const;
    // The value as the grid shows it: numbers in plain digits, without an exponent and without
    // trailing zeros ("100000", "2000000", "1234.5"); dates and texts as they are; null as "".
    QString shownText(int row, int column) const;
    // The value as a caller receives it: a whole number (a column of integers, or of decimals
    // without decimals) as a 64-bit integer, any other number as its shown text, the rest as it
    // is held.
    QVariant shownValue(int row, int column) const;
    void setValue(int row, const QString &fieldName, const QVariant &value);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    bool isNumberField(int column) const;

    QList<DataField> m_fields;
    std::vector<DataColumn> m_columns;
    qsizetype m_rowCount = 0;
};

} // namespace forms
