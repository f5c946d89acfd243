#pragma once

#if defined(NAVRO_HAVE_LIBPQ)

#include "database/TypeMapping.h"
#include "forms/MemoryDataSet.h"

#include <QHash>
#include <QSqlField>
#include <array>
#include <libpq-fe.h>
#include <limits>
#include <string>

namespace lookup {

// Where each day starts, looked up once a day: a date column holds the same days over and over,
// and the look-up goes through the local time zone, which costs more than the rest of the copy.
class DayStarts
{
public:
    int of(qint64 julianDay);

private:
    // The days seen last, one place each by the day's number: a look-up there costs less than the
    // hash's, and a lookup's days mostly fit.
    struct Recent
    {
        qint64 julianDay = std::numeric_limits<qint64>::min();
        int start = 0;
    };
    static constexpr size_t RecentCount = 512;

    std::array<Recent, RecentCount> m_recent;
    QHash<qint64, int> m_starts;
};

// One column of libpq's results copied into a typed column cell by cell, as the Qt driver would
// give the values and the connection's type mapping would turn them; the field as the Qt driver's
// record would describe it.
class ColumnCopy
{
public:
    ColumnCopy(const PGresult *described, int column);

    // Whether the column may be asked for in binary: its value then becomes exactly what its
    // text (in the ISO date style) would have become.
    bool readsBinary() const;
    // Whether the rows come in binary, as asked for all columns alike.
    void setBinary(bool binary) { m_binary = binary; }

    forms::DataField field() const;
    // The values, the room reserved beyond them given back.
    forms::DataColumn take();
    // Appends the column's value in that row of the result, in text or binary format.
    void append(const PGresult *result, int row);

private:
    void appendBinary(const char *value, int size);
    void appendText(const char *text, int size);
    void appendWhole(qint64 whole);
    // Appends a decimal read as a double as the column keeps it; false where it keeps it otherwise.
    bool appendDecimal(double real);
    bool isMomentStorage() const;

    int m_column;
    Oid m_type;
    QSqlField m_qtField;
    database::ColumnMapping m_mapping;
    forms::DataColumn m_values;
    bool m_fromDecimal;
    bool m_binary = false;
    DayStarts m_dayStarts;
    std::string m_serverText; // a binary value's text, where only the text's way is exact
};

} // namespace lookup

#endif
