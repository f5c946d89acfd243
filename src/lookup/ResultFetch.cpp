#include "lookup/ResultFetch.h"

#include "forms/MemoryDataSet.h"
#include "lookup/FetchGuard.h"
#include "lookup/LookupStatement.h"
#include "lookup/PostgresFetch.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlRecord>

namespace lookup {

namespace {

bool isPostgres(const QSqlDatabase &database)
{
    return database.driverName() == QLatin1String("QPSQL");
}

[[noreturn]] void failUnchecked()
{
    failLookup(QStringLiteral("o servidor não pôde conferir o comando antes de executá-lo."));
}

// The PostgreSQL driver runs a statement, prepared or not, as a plain script, where a second
// statement after a ";" would run too; only the extended protocol has the server itself refuse
// one. So on PostgreSQL the server parses the text that way first, and a connection that cannot
// do it runs no lookup at all rather than trusting the text.
void requireOneStatement(const QSqlDatabase &database, const QStringList &lines, bool bound)
{
    if (isPostgres(database) && !postgresColumnNames(database, lines, bound))
        failUnchecked();
}

class QtDriverFetch : public ResultFetch
{
public:
    explicit QtDriverFetch(const QSqlDatabase &database) : m_database(database) {}

    void fetchInto(forms::MemoryDataSet &data, const QStringList &lines,
                   const std::optional<QVariant> &value, FetchSplit &split) override
    {
        QElapsedTimer clock;
        clock.start();
        const QString text = lines.join(QLatin1Char('\n'));
        const bool postgres = isPostgres(m_database);
        if (postgres) {
            requireWholeValueForPostgres(value);
            if (value)
                requireNoDriverPlaceholders(text);
        }
        requireOneStatement(m_database, lines, value.has_value());
        QSqlQuery query(m_database);
        query.setForwardOnly(true);
        if (value || !postgres) {
            if (!query.prepare(text))
                failLookup(query);
            if (value)
                query.bindValue(QLatin1Char(':') + ValueParameter, *value);
            if (!query.exec())
                failLookup(query);
        } else if (!query.exec(text)) {
            // Unprepared, the driver sends the text as it stands: the very text the server checked.
            failLookup(query);
        }
        data.fill(query);
        query.finish();
        split.queryNs = clock.nsecsElapsed();
        split.copyNs = 0;
    }

private:
    QSqlDatabase m_database;
};

} // namespace

QStringList columnNames(const QSqlDatabase &database, const QStringList &lines)
{
    if (isPostgres(database)) {
        const auto names = postgresColumnNames(database, lines, false);
        if (!names)
            failUnchecked();
        return *names;
    }
    QSqlQuery query(database);
    query.setForwardOnly(true);
    if (!query.exec(lines.join(QLatin1Char('\n'))))
        failLookup(query);
    const QSqlRecord record = query.record();
    QStringList names;
    for (int i = 0; i < record.count(); ++i)
        names << record.fieldName(i);
    return names;
}

std::unique_ptr<ResultFetch> qtDriverFetch(const QSqlDatabase &database)
{
    return std::make_unique<QtDriverFetch>(database);
}

std::unique_ptr<ResultFetch> resultFetchFor(const QSqlDatabase &database)
{
    if (auto native = postgresFetch(database))
        return native;
    return qtDriverFetch(database);
}

} // namespace lookup
