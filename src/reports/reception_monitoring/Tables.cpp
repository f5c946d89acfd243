#include "reports/reception_monitoring/Tables.h"

#include "reports/TableExport.h"

namespace reception_monitoring {

namespace {

// The sheets' names and the CSV companions' suffixes: the tables' names where they are read.
const QString destinationsSuffix = QStringLiteral("habilitacoes");
const QString reasonsSuffix = QStringLiteral("motivos");

} // namespace

void writeWorkbook(const QString &path, const Statements &statements)
{
    reports::writeXlsx(path,
                       {{QStringLiteral("Relatório"), statements.relatorio().get()},
                        {QStringLiteral("Habilitações"), statements.legendaHabilitacoes().get()},
                        {QStringLiteral("Motivos"), statements.legenda().get()}});
}

QStringList csvFiles(const QString &path)
{
    return {path, reports::companionPath(path, destinationsSuffix),
            reports::companionPath(path, reasonsSuffix)};
}

void writeCsvFiles(const QString &path, const Statements &statements)
{
    const QStringList files = csvFiles(path);
    reports::writeCsvFiles({{files.at(0), statements.relatorio().get()},
                            {files.at(1), statements.legendaHabilitacoes().get()},
                            {files.at(2), statements.legenda().get()}});
}

TableFiles::TableFiles(std::function<Statements &()> statements, const RunParameters &run)
    : m_statements(std::move(statements)), m_run(run)
{}

Statements &TableFiles::withLegends()
{
    Statements &statements = m_statements();
    statements.reopenLegendas(m_run);
    return statements;
}

void TableFiles::writeWorkbook(const QString &path)
{
    reception_monitoring::writeWorkbook(path, withLegends());
}

void TableFiles::writeCsv(const QString &path)
{
    writeCsvFiles(path, withLegends());
}

} // namespace reception_monitoring
