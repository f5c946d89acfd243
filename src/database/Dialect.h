#pragma once

#include <QString>

namespace database {

// The two SQL dialects the statement catalogue is written in.
enum class Dialect
{
    Oracle,
    PostgreSQL
};

// "QOCI" speaks Oracle; "QPSQL" speaks PostgreSQL; any other driver name is refused.
Dialect dialectOfDriver(const QString &driverName);
QString dialectFolder(Dialect dialect);

} // namespace database
