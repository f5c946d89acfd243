#pragma once

#include "forms/TrivialArray.h"

#include <QMetaType>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <vector>

namespace forms {

// How a column of a MemoryDataSet keeps its values: one contiguous array by kind instead of a
// QVariant per cell, so that a large result costs a few bytes per value and a value becomes a
// QVariant only when it is asked for.
enum class ColumnStorage
{
    Integer, // 64-bit integers (integer types, whole decimals the mapping makes integers)
    Real,    // doubles
    Day,     // day numbers (a QDate)
    Moment,  // day number and time of day to the millisecond, as one 64-bit number (a QDateTime)
    Text,    // UTF-16 code units in one shared buffer, with the end of each value
    Variant  // anything else, one QVariant per cell
};

// The storage that holds values of the type.
ColumnStorage storageFor(QMetaType type);

// One column's values. Values read come back as QVariants of the column's type; a null is a null
// of that type.
class DataColumn
{
public:
    explicit DataColumn(QMetaType type);

    QMetaType type() const { return m_type; }
    ColumnStorage storage() const { return m_storage; }
    qsizetype size() const { return qsizetype(m_nulls.size()); }
    void reserve(qsizetype rows, qsizetype textUnits = 0);
    // Gives back the room reserved beyond what the values take.
    void squeeze();
    // Bytes the column's arrays hold.
    qsizetype heldBytes() const;

    void appendNull();
    void appendInteger(qint64 value);
    void appendReal(double value);
    void appendDay(qint64 julianDay);
    void appendMoment(qint64 julianDay, int msecsOfDay);
    void appendText(QStringView value);
    // Appends the ASCII or UTF-8 bytes as text.
    void appendUtf8(const char *bytes, qsizetype size);
    // Converts the value to the column's storage (a value the storage cannot hold turns the
    // column into one of QVariants).
    void append(const QVariant &value);

    bool isNull(qsizetype row) const { return m_nulls[size_t(row)]; }
    QVariant value(qsizetype row) const;
    void setValue(qsizetype row, const QVariant &value);

    // Raw access for showing a number without a QVariant; only for Integer and Real columns.
    qint64 integerAt(qsizetype row) const { return m_numbers[size_t(row)].integer; }
    double realAt(qsizetype row) const { return m_numbers[size_t(row)].real; }

private:
    union Number {
        qint64 integer;
        double real;
    };

    bool fits(const QVariant &value) const;
    void store(qsizetype row, const QVariant &value);
    void becomeVariants();
    void appendNumber(Number number);

    QMetaType m_type;
    ColumnStorage m_storage;
    std::vector<bool> m_nulls;
    TrivialArray<Number> m_numbers;     // Integer, Real, Day, Moment
    TrivialArray<char16_t> m_text;      // Text: every value's code units, one after the other
    TrivialArray<qsizetype> m_textEnds; // Text: where each value ends in m_text
    std::vector<QVariant> m_variants;   // Variant
};

} // namespace forms
