#include "database/Dialect.h"

#include "platform/Errors.h"

namespace database {

Dialect dialectOfDriver(const QString &driverName)
{
    if (driverName == QLatin1String("QOCI"))
        return Dialect::Oracle;
    if (driverName == QLatin1String("QPSQL"))
        return Dialect::PostgreSQL;
    throw platform::SettingsError(
        QStringLiteral("Driver de banco de dados não suportado: \"%1\" (use QOCI ou QPSQL).")
            .arg(driverName));
}

QString dialectFolder(Dialect dialect)
{
    return dialect == Dialect::Oracle ? QStringLiteral("oracle") : QStringLiteral("postgresql");
}

} // namespace database
