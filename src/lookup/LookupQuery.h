#pragma once

#include "database/Dialect.h"

#include <QStringList>
#include <QVariant>
#include <optional>

namespace database {
class Connection;
}

namespace forms {
class MemoryDataSet;
}

namespace lookup {

struct FetchSplit;

// The library's connection, where every lookup runs; an error when the library is not started.
database::Connection &lookupConnection();
database::Dialect lookupDialect();

// Runs the statement lines on the library's connection and copies every row into the data set,
// then lets the statement go, by the connection's fastest path (ResultFetch). A value, when
// given, is bound to the ":Valor" parameter. A failure leaves the data set empty and raises
// platform::DatabaseError with the database's message. The split, when asked for, tells where the
// time went.
void openInto(forms::MemoryDataSet &data, const QStringList &lines,
              const std::optional<QVariant> &value = std::nullopt, FetchSplit *split = nullptr);

// The names of the statement's columns as the driver reports them, without fetching any row.
QStringList statementColumnNames(const QString &statement);

// The hourglass for as long as the object lives, restored however the scope ends.
class WaitCursor
{
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

} // namespace lookup
