#pragma once

#include <QString>

namespace preview {

// What a report's form hands its preview so that "Salvar PDF" can also save the report's rows as
// tables. The form owns the rows and their names; the preview only asks the user where. Each
// call writes whole or not at all and throws a platform::Error (an InOutError for a file that
// cannot be written) that says why.
class TableFileWriter
{
public:
    virtual ~TableFileWriter() = default;

    // A workbook with a sheet per table.
    virtual void writeWorkbook(const QString &path) = 0;
    // The report's rows at path, the other tables in files beside it.
    virtual void writeCsv(const QString &path) = 0;

protected:
    TableFileWriter() = default;
    TableFileWriter(const TableFileWriter &) = default;
    TableFileWriter &operator=(const TableFileWriter &) = default;
};

} // namespace preview
