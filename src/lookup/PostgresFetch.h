#pragma once

#include "lookup/ResultFetch.h"

#include <QStringList>
#include <optional>

namespace lookup {

// PostgreSQL's path: the statement goes through libpq's PQsendQueryParams on the Qt driver's own
// connection (QSqlDriver::handle()), the typed value as a parameter of unknown type as the driver
// sends it, and each row is copied straight into the typed columns as it arrives (libpq's
// single-row mode), while the server still sends the next ones, with the types and the type
// mapping the Qt driver would give. A failure after some rows leaves the data set empty. Being the
// extended protocol, the server itself also refuses a second statement. Nothing when the connection
// is not PostgreSQL, has no native handle, is busy with another result, or the library is built
// without libpq.
std::unique_ptr<ResultFetch> postgresFetch(const QSqlDatabase &database);

// Has the server parse the statement lines by the extended protocol (PQprepare, ":Valor" as its
// one parameter when bound) without running them, and gives the names of their columns. The
// server refuses a text of more than one command there, which the Qt driver's own PREPARE, sent
// as a plain script, does not. A refusal, or a connection that is gone, raises
// platform::DatabaseError with libpq's or the server's words; nothing when the connection has no
// libpq handle or is busy with another statement.
std::optional<QStringList> postgresColumnNames(const QSqlDatabase &database,
                                               const QStringList &lines, bool bound);

} // namespace lookup
