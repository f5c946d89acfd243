#include "lookup/PostgresFetch.h"

#if defined(NAVRO_HAVE_LIBPQ)

#include "forms/MemoryDataSet.h"
#include "lookup/ColumnCopy.h"
#include "lookup/FetchGuard.h"
#include "lookup/LookupStatement.h"
#include "platform/Errors.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <algorithm>
#include <libpq-fe.h>

namespace lookup {

namespace {

using Result = std::unique_ptr<PGresult, void (*)(PGresult *)>;

constexpr int TextFormat = 0;
constexpr int BinaryFormat = 1;

// The statement with the search condition's ":Valor" as libpq's "$1". The parameter is the last
// one of the line after the WHERE marker: a column name before it may hold the same text.
QString positionalText(QStringList lines, bool bound)
{
    if (bound) {
        const int where = lastMarkerLine(lines, WhereMarker);
        const QString named = QLatin1Char(':') + ValueParameter;
        const qsizetype at =
            where < 0 || where + 1 >= lines.size() ? -1 : lines.at(where + 1).lastIndexOf(named);
        if (at < 0)
            throw platform::Error(
                QStringLiteral("O comando da pesquisa perdeu a marca da cláusula WHERE."));
        lines[where + 1].replace(at, named.size(), QStringLiteral("$1"));
    }
    return lines.join(QLatin1Char('\n'));
}

QString errorText(PGconn *connection, const PGresult *result)
{
    const char *primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    if (primary && *primary)
        return QString::fromUtf8(primary).trimmed();
    return QString::fromUtf8(PQerrorMessage(connection)).trimmed();
}

// The statement parsed by the server as the unnamed one, and its columns as the server describes
// them. The next unnamed statement replaces it, so nothing is left on the server.
Result describedUnnamed(PGconn *connection, const QByteArray &text, bool bound)
{
    const Result prepared(PQprepare(connection, "", text.constData(), bound ? 1 : 0, nullptr),
                          PQclear);
    if (!prepared || PQresultStatus(prepared.get()) != PGRES_COMMAND_OK)
        failLookup(errorText(connection, prepared.get()));
    Result described(PQdescribePrepared(connection, ""), PQclear);
    if (!described || PQresultStatus(described.get()) != PGRES_COMMAND_OK)
        failLookup(errorText(connection, described.get()));
    return described;
}

class PostgresFetch : public ResultFetch
{
public:
    explicit PostgresFetch(PGconn *connection) : m_connection(connection) {}

    void fetchInto(forms::MemoryDataSet &data, const QStringList &lines,
                   const std::optional<QVariant> &value, FetchSplit &split) override
    {
        QElapsedTimer clock;
        clock.start();
        requireWholeValueForPostgres(value);
        const QByteArray text = positionalText(lines, value.has_value()).toUtf8();
        QByteArray bound;
        const char *parameter = nullptr;
        if (value && !value->isNull()) {
            bound = value->toString().toUtf8();
            parameter = bound.constData();
        }
        std::vector<ColumnCopy> columns = describedColumns(text, value.has_value());
        const bool binary = readsBinary(columns);
        for (ColumnCopy &column : columns)
            column.setBinary(binary);
        // Row by row, so that each row is copied while the server still sends the next ones.
        if (!PQsendQueryPrepared(m_connection, "", value ? 1 : 0, &parameter, nullptr, nullptr,
                                 binary ? BinaryFormat : TextFormat))
            failLookup(errorText(m_connection, nullptr));
        PQsetSingleRowMode(m_connection);
        bool received = false;
        QString error;
        // Every result is taken, a failure's too, so the connection is idle again afterwards.
        while (PGresult *next = PQgetResult(m_connection)) {
            const Result result(next, PQclear);
            const ExecStatusType status = PQresultStatus(next);
            if (status != PGRES_SINGLE_TUPLE && status != PGRES_TUPLES_OK) {
                if (error.isEmpty())
                    error = errorText(m_connection, next);
                continue;
            }
            received = true;
            for (int row = 0; row < PQntuples(next) && error.isEmpty(); ++row) {
                for (ColumnCopy &column : columns)
                    column.append(next, row);
            }
        }
        if (!error.isEmpty() || !received)
            failLookup(error.isEmpty() ? errorText(m_connection, nullptr) : error);
        split.queryNs = clock.nsecsElapsed();
        clock.restart();

        QList<forms::DataField> fields;
        std::vector<forms::DataColumn> values;
        values.reserve(columns.size());
        for (ColumnCopy &column : columns) {
            fields.append(column.field());
            values.push_back(column.take());
        }
        data.assign(std::move(fields), std::move(values));
        split.copyNs = clock.nsecsElapsed();
    }

private:
    // The statement's columns, so that the rows can be asked for in the format their types read
    // fastest.
    std::vector<ColumnCopy> describedColumns(const QByteArray &text, bool bound)
    {
        const Result described = describedUnnamed(m_connection, text, bound);
        std::vector<ColumnCopy> columns;
        for (int column = 0; column < PQnfields(described.get()); ++column)
            columns.emplace_back(described.get(), column);
        return columns;
    }

    // Binary only where every column's binary value ends exactly as its text would, and the
    // session writes dates in the ISO style that the text's way reads.
    bool readsBinary(const std::vector<ColumnCopy> &columns) const
    {
        const char *dateStyle = PQparameterStatus(m_connection, "DateStyle");
        if (!dateStyle || qstrncmp(dateStyle, "ISO", 3) != 0)
            return false;
        return std::all_of(columns.begin(), columns.end(),
                           [](const ColumnCopy &column) { return column.readsBinary(); });
    }

    PGconn *m_connection;
};

// The driver's own libpq connection, if it has one.
PGconn *nativeConnection(const QSqlDatabase &database)
{
    if (!database.driver() || database.driverName() != QLatin1String("QPSQL"))
        return nullptr;
    const QVariant handle = database.driver()->handle();
    // The driver declares the handle by the struct's own name or by libpq's typedef.
    if (!handle.isValid() ||
        (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        return nullptr;
    return *static_cast<PGconn *const *>(handle.constData());
}

bool isIdle(PGconn *connection)
{
    return PQstatus(connection) == CONNECTION_OK && !PQisBusy(connection) &&
           PQtransactionStatus(connection) != PQTRANS_ACTIVE;
}

// The driver's own libpq connection when it is idle: one that is gone, or still busy with another
// statement's rows, is left to the Qt driver, which reports it in its own words.
PGconn *idleConnection(const QSqlDatabase &database)
{
    PGconn *connection = nativeConnection(database);
    return connection && isIdle(connection) ? connection : nullptr;
}

} // namespace

std::unique_ptr<ResultFetch> postgresFetch(const QSqlDatabase &database)
{
    PGconn *connection = idleConnection(database);
    if (!connection)
        return nullptr;
    return std::make_unique<PostgresFetch>(connection);
}

std::optional<QStringList> postgresColumnNames(const QSqlDatabase &database,
                                               const QStringList &lines, bool bound)
{
    PGconn *connection = nativeConnection(database);
    if (!connection)
        return std::nullopt;
    // A connection that is gone runs nothing: its own words say so.
    if (PQstatus(connection) != CONNECTION_OK)
        failLookup(errorText(connection, nullptr));
    if (!isIdle(connection))
        return std::nullopt;
    const Result described =
        describedUnnamed(connection, positionalText(lines, bound).toUtf8(), bound);
    QStringList names;
    for (int column = 0; column < PQnfields(described.get()); ++column)
        names << QString::fromUtf8(PQfname(described.get(), column));
    return names;
}

} // namespace lookup

#else

namespace lookup {

std::unique_ptr<ResultFetch> postgresFetch(const QSqlDatabase &)
{
    return nullptr;
}

std::optional<QStringList> postgresColumnNames(const QSqlDatabase &, const QStringList &, bool)
{
    return std::nullopt;
}

} // namespace lookup

#endif
