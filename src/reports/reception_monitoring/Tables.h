#pragma once

#include "preview/TableFileWriter.h"
#include "reports/reception_monitoring/Statements.h"

#include <QStringList>
#include <functional>

namespace reception_monitoring {

// The report's rows and its two legends as tables, named alike wherever they are written
// (report-host's export, the preview's save): a workbook with the sheets "Relatório",
// "Habilitações" and "Motivos", or CSV files: the rows at path, the legends beside it in
// path-habilitacoes and path-motivos. Both read the statements' rows as they are; the legends
// must have been read (Statements::reopenLegendas).
void writeWorkbook(const QString &path, const Statements &statements);
// The three files are written all or none.
void writeCsvFiles(const QString &path, const Statements &statements);
// The files writeCsvFiles writes, the rows' first.
QStringList csvFiles(const QString &path);

// What the parameter form hands its preview: the tables of the form's last run, the legends read
// again first as the report's summary band reads them.
class TableFiles : public preview::TableFileWriter
{
public:
    // statements gives the form's statements (or throws when it has none any more); run is the
    // form's last run, read at each save.
    TableFiles(std::function<Statements &()> statements, const RunParameters &run);

    void writeWorkbook(const QString &path) override;
    void writeCsv(const QString &path) override;

private:
    Statements &withLegends();

    std::function<Statements &()> m_statements;
    const RunParameters &m_run;
};

} // namespace reception_monitoring
