#include "database/ServerUtilities.h"

#include "database/Statement.h"

QDateTime GetDataHoraServidor(database::Connection &connection)
{
    database::Statement q(connection, QStringLiteral("server_clock"));
    q.open();
    return q.value(QStringLiteral("Data")).toDateTime();
}
