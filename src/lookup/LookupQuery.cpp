#include "lookup/LookupQuery.h"

#include "database/U_Global_Library.h"
#include "forms/MemoryDataSet.h"
#include "lookup/LookupStatement.h"
#include "lookup/ResultFetch.h"
#include "platform/Errors.h"

#include <QCursor>
#include <QGuiApplication>
#include <QSqlQuery>
#include <QSqlRecord>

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
    const QStringList lines =
        framedStatement(lookupDialect(), QStringLiteral("lookup_columns"), statement);
    QSqlQuery query(lookupConnection().database());
    query.setForwardOnly(true);
    if (!query.exec(lines.join(QLatin1Char('\n'))))
        failLookup(query);
    const QSqlRecord record = query.record();
    QStringList names;
    for (int i = 0; i < record.count(); ++i)
        names << record.fieldName(i);
    return names;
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
