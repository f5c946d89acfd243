#pragma once

#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>

class QSqlDatabase;

namespace forms {
class MemoryDataSet;
}

namespace lookup {

// Where the time of one fetch went: running the statement and receiving its rows, then copying
// them into the data set's typed columns. A path that copies each row as it arrives counts it all
// as the query.
struct FetchSplit
{
    qint64 queryNs = 0;
    qint64 copyNs = 0;
};

// Runs a lookup's statement lines and puts the whole result into a data set, by the fastest path
// the connection's driver allows. Every path gives the same fields, types and values.
class ResultFetch
{
public:
    virtual ~ResultFetch() = default;
    // The value, when given, is bound to the ":Valor" parameter of the search condition (the line
    // after the WHERE marker). A statement the database refuses raises platform::DatabaseError
    // with its message and leaves the data set empty.
    virtual void fetchInto(forms::MemoryDataSet &data, const QStringList &lines,
                           const std::optional<QVariant> &value, FetchSplit &split) = 0;
};

// Through the Qt driver, one row at a time (every dialect; Oracle always). On PostgreSQL the
// server first parses the statement by the extended protocol, and refuses a second one there.
std::unique_ptr<ResultFetch> qtDriverFetch(const QSqlDatabase &database);
// The connection's own path: PostgreSQL reads the whole result through libpq on the driver's
// native connection when the library is built with it and the connection is idle; anything else
// goes through the Qt driver.
std::unique_ptr<ResultFetch> resultFetchFor(const QSqlDatabase &database);

// The names of the columns of the statement lines as the driver reports them, without fetching
// any row; on PostgreSQL the server only parses the statement, by the extended protocol.
QStringList columnNames(const QSqlDatabase &database, const QStringList &lines);

} // namespace lookup
