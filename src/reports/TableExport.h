#pragma once

// The rows of a report's statements as files to take elsewhere: CSV and workbooks (.xlsx), for
// the preview's save and report-host's export alike.

#include "reports/StatementRows.h"

#include <QIODevice>
#include <QString>
#include <vector>

namespace reports {

// How a value is written out: the mapping delivers dates and date-times alike as time stamps, so
// the column's declared type tells them apart.
enum class CellKind
{
    Empty,
    Text,
    Number,
    Date,
    DateTime
};

CellKind cellKind(const QVariant &value, QMetaType declaredType);

// One field of a CSV file (RFC 4180): dates as yyyy-MM-dd, date-times as yyyy-MM-dd HH:mm,
// numbers with "." and no thousands separator, a null as nothing; a text is quoted when it holds
// a comma, a quote or a line break, or when it is empty or begins or ends with a blank, so that a
// reader keeps it as it is (the report masks repeated cells with a single space).
QString csvField(const QVariant &value, QMetaType declaredType);

// A header line with the column names, then one line per row, CR LF after each, in UTF-8. A
// failed write is the device's to report.
void writeCsv(QIODevice &device, const StatementRows &rows);

// CSV files that go together (a report's rows and its legends), each written whole
// (platform::WholeFile) and all or none: a file that cannot be written, a full disk above all,
// leaves every target as it was. Throws platform::InOutError naming the file and the cause.
struct CsvFile
{
    QString path;
    const StatementRows *rows;
};
void writeCsvFiles(const std::vector<CsvFile> &files);

// The path beside FILE for one of the tables that go with the report rows: "rows.csv" with
// "habilitacoes" becomes "rows-habilitacoes.csv".
QString companionPath(const QString &path, const QString &suffix);

struct Sheet
{
    QString name;
    const StatementRows *rows;
};

// One workbook with a sheet per table: header row frozen, numbers as numbers, dates and
// date-times as dates, columns as wide as their longest text. Written whole or not at all
// (platform::WholeFile); errors are thrown.
void writeXlsx(const QString &path, const std::vector<Sheet> &sheets);

} // namespace reports
