#include "lookup/LookupQuery.h"

#include "database/U_Global_Library.h"
#include "forms/MemoryDataSet.h"
#include "lookup/LookupStatement.h"
#include "platform/Errors.h"

#include <QCursor>
#include <QGuiApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace lookup {

namespace {

[[noreturn]] void fail(const QSqlQuery &query)
{
    const QSqlError error = query.lastError();
    QString reason = error.databaseText().trimmed();
    if (reason.isEmpty())
        reason = error.text();
    throw platform::DatabaseError(QStringLiteral("Erro ao executar a pesquisa: %1").arg(reason));
}

} // namespace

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
              const std::optional<QVariant> &value)
{
    data.clear();
    const QString text = lines.join(QLatin1Char('\n'));
    checkSingleStatement(lookupDialect(), text);
    QSqlQuery query(lookupConnection().database());
    query.setForwardOnly(true);
    if (!query.prepare(text))
        fail(query);
    if (value)
        query.bindValue(QLatin1Char(':') + ValueParameter, *value);
    if (!query.exec())
        fail(query);
    data.fill(query);
    query.finish();
}

QStringList statementColumnNames(const QString &statement)
{
    const QStringList lines =
        framedStatement(lookupDialect(), QStringLiteral("lookup_columns"), statement);
    QSqlQuery query(lookupConnection().database());
    query.setForwardOnly(true);
    if (!query.exec(lines.join(QLatin1Char('\n'))))
        fail(query);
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
