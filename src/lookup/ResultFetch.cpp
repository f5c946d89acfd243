#include "lookup/ResultFetch.h"

#include "forms/MemoryDataSet.h"
#include "lookup/PostgresFetch.h"
#include "platform/Errors.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

namespace lookup {

namespace {

class QtDriverFetch : public ResultFetch
{
public:
    explicit QtDriverFetch(const QSqlDatabase &database) : m_database(database) {}

    void fetchInto(forms::MemoryDataSet &data, const QStringList &lines,
                   const std::optional<QVariant> &value, FetchSplit &split) override
    {
        QElapsedTimer clock;
        clock.start();
        QSqlQuery query(m_database);
        query.setForwardOnly(true);
        if (!query.prepare(lines.join(QLatin1Char('\n'))))
            failLookup(query);
        if (value)
            query.bindValue(QStringLiteral(":Valor"), *value);
        if (!query.exec())
            failLookup(query);
        data.fill(query);
        query.finish();
        split.queryNs = clock.nsecsElapsed();
        split.copyNs = 0;
    }

private:
    QSqlDatabase m_database;
};

} // namespace

void failLookup(const QString &reason)
{
    throw platform::DatabaseError(QStringLiteral("Erro ao executar a pesquisa: %1").arg(reason));
}

void failLookup(const QSqlQuery &query)
{
    const QSqlError error = query.lastError();
    const QString reason = error.databaseText().trimmed();
    failLookup(reason.isEmpty() ? error.text() : reason);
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
