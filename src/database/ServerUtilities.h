#pragma once

#include <QDateTime>

namespace database {
class Connection;
}

// The database server's clock to the second, as its operating system keeps it (no time-zone
// conversion). Errors of the database or the connection reach the caller.
QDateTime GetDataHoraServidor(database::Connection &connection);
