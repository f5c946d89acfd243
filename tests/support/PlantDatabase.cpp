#include "PlantDatabase.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <stdexcept>

namespace {

QString readTrimmed(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(("cannot read " + path).toStdString());
    return QString::fromUtf8(file.readAll()).trimmed();
}

void run(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery query(db);
    if (!query.exec(sql))
        throw std::runtime_error(
            QStringLiteral("%1\n-- failed: %2").arg(sql, query.lastError().text()).toStdString());
}

} // namespace

QString PlantDatabase::serverDirectory()
{
    const QString dir = qEnvironmentVariable("NAVRO_TEST_PLANT_DIR");
    if (dir.isEmpty() || !QFile::exists(dir + QStringLiteral("/port")))
        throw std::runtime_error("NAVRO_TEST_PLANT_DIR does not name a running plant-db server; "
                                 "run the tests with scripts/run-tests");
    return dir;
}

PlantDatabase::PlantDatabase()
    : m_name(QStringLiteral("test_") + QUuid::createUuid().toString(QUuid::Id128).left(16)),
      m_adminConnection(QStringLiteral("plant-admin-") + QUuid::createUuid().toString())
{
    {
        QSqlDatabase postgres = admin(QStringLiteral("postgres"));
        run(postgres, QStringLiteral("CREATE DATABASE %1 TEMPLATE plant_template").arg(m_name));
        postgres.close();
    }
    qputenv("V95396_IR20391_CONFIG", settingsPath().toLocal8Bit());
}

PlantDatabase::~PlantDatabase()
{
    {
        QSqlDatabase postgres = admin(QStringLiteral("postgres"));
        QSqlQuery(postgres).exec(
            QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name));
        postgres.close();
    }
    QSqlDatabase::removeDatabase(m_adminConnection);
}

QSqlDatabase PlantDatabase::admin(const QString &database) const
{
    const QString dir = serverDirectory();
    QSqlDatabase db = QSqlDatabase::contains(m_adminConnection)
                          ? QSqlDatabase::database(m_adminConnection, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_adminConnection);
    if (db.isOpen() && db.databaseName() == database)
        return db;
    db.close();
    db.setHostName(dir + QStringLiteral("/socket"));
    db.setPort(readTrimmed(dir + QStringLiteral("/port")).toInt());
    db.setDatabaseName(database);
    db.setUserName(qEnvironmentVariable("NAVRO_TEST_PLANT_SUPERUSER", QStringLiteral("postgres")));
    if (!db.open())
        throw std::runtime_error(
            ("cannot reach the plant-db server: " + db.lastError().text()).toStdString());
    return db;
}

QString PlantDatabase::serverName() const
{
    return QStringLiteral("127.0.0.1:%1/%2")
        .arg(readTrimmed(serverDirectory() + QStringLiteral("/port")), m_name);
}

QString PlantDatabase::userName() const
{
    return QStringLiteral("navro_app");
}

QString PlantDatabase::password() const
{
    return readTrimmed(serverDirectory() + QStringLiteral("/.app_password"));
}

QString PlantDatabase::settingsPath() const
{
    return serverDirectory() + QStringLiteral("/settings.ini");
}

QString PlantDatabase::connectionText(const QString &defaultCompany) const
{
    return QStringLiteral("SERVER NAME=%1\r\nUSER NAME=%2\r\nPASSWORD=%3\r\nDEFAULT COMPANY=%4\r\n")
        .arg(serverName(), userName(), password(), defaultCompany);
}

database::ConnectionParameters PlantDatabase::parameters(const QString &defaultCompany) const
{
    return {serverName(), userName(), password(), defaultCompany};
}

void PlantDatabase::exec(const QString &sql)
{
    QSqlDatabase db = admin(m_name);
    run(db, sql);
}

QVariant PlantDatabase::scalar(const QString &sql)
{
    QSqlDatabase db = admin(m_name);
    QSqlQuery query(db);
    if (!query.exec(sql) || !query.next())
        throw std::runtime_error(
            QStringLiteral("%1\n-- failed: %2").arg(sql, query.lastError().text()).toStdString());
    return query.value(0);
}
