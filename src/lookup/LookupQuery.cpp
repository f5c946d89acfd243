#include "lookup/LookupQuery.h"

#include "database/U_Global_Library.h"
#include "forms/MemoryDataSet.h"
#include "lookup/LookupStatement.h"
#include "lookup/ResultFetch.h"
#include "platform/Errors.h"

#include <QCursor>
#include <QGuiApplication>

namespace lookup {

database::Connection &lookupConnection()
{
    if (!Global_Library)
        throw platform::Error(QStringLiteral("A biblioteca não foi iniciada."));
    return *Global_Library->DBXConnection;
}

database::Dialect lookupDialect()
{
    return lookupConnection().dialect();
}

void openInto(forms::MemoryDataSet &data, const QStringList &lines,
              const std::optional<QVariant> &value, FetchSplit *split)
{
    data.clear();
    checkSingleStatement(lookupDialect(), lines.join(QLatin1Char('\n')));
    FetchSplit ignored;
    resultFetchFor(lookupConnection().database())
        ->fetchInto(data, lines, value, split ? *split : ignored);
}

QStringList statementColumnNames(const QString &statement)
{
    return columnNames(
        lookupConnection().database(),
        framedStatement(lookupDialect(), QStringLiteral("lookup_columns"), statement));
}

WaitCursor::WaitCursor()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitCursor::~WaitCursor()
{
    QGuiApplication::restoreOverrideCursor();
}

} // namespace lookup
