#include "database/Connection.h"

#include "platform/Errors.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace database {

namespace {

// "SERVER NAME" for PostgreSQL: host[:port]/database, where host may be a socket folder.
void applyPostgreSQLServerName(QSqlDatabase &db, const QString &serverName)
{
    static const QRegularExpression form(QStringLiteral("^(.*?)(?::(\\d+))?/([^/]+)$"));
    const auto match = form.match(serverName);
    if (!match.hasMatch())
        throw platform::DatabaseError(
            QStringLiteral("Nome do servidor inválido para PostgreSQL: use host[:porta]/banco."));
    db.setHostName(match.captured(1));
    if (!match.captured(2).isEmpty())
        db.setPort(match.captured(2).toInt());
    db.setDatabaseName(match.captured(3));
    db.setConnectOptions(QStringLiteral("connect_timeout=10;application_name=V95396_IR20391"));
}

} // namespace

Connection::Connection(QObject *parent)
    : QObject(parent), m_name(QStringLiteral("DBXConnection-") + QUuid::createUuid().toString())
{}

Connection::~Connection()
{
    close();
    m_database = QSqlDatabase();
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::removeDatabase(m_name);
}

void Connection::setParameters(const ConnectionParameters &parameters)
{
    const bool companyInvolved =
        !parameters.defaultCompany.isEmpty() || !m_parameters.defaultCompany.isEmpty();
    if (parameters != m_parameters || companyInvolved) {
        close();
        m_chosenCompany.reset();
    }
    m_parameters = parameters;
}

bool Connection::isOpen() const
{
    return m_database.isValid() && m_database.isOpen();
}

void Connection::open()
{
    if (isOpen())
        return;
    if (m_parameters.database.isEmpty() || m_parameters.userName.isEmpty())
        throw platform::DatabaseError(QStringLiteral(
            "Falha ao conectar ao banco de dados: servidor ou usuário não informado."));

    m_settings = LibrarySettings::load();
    m_database = createHandle();
    m_database.setUserName(m_parameters.userName);
    m_database.setPassword(m_parameters.password);
    if (!m_database.open()) {
        const QString reason = m_database.lastError().text();
        m_database = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        throw platform::DatabaseError(
            QStringLiteral("Falha ao conectar ao banco de dados: %1").arg(reason));
    }
    ++m_sessionNumber;
    if (afterConnect)
        afterConnect(*this);
}

void Connection::close()
{
    if (m_database.isValid())
        m_database.close();
}

bool Connection::answers()
{
    if (!isOpen())
        return false;
    QSqlQuery probe(m_database);
    const QString text = dialect() == Dialect::Oracle ? QStringLiteral("SELECT 1 FROM DUAL")
                                                      : QStringLiteral("SELECT 1");
    const bool answered = probe.exec(text) && probe.next();
    probe.finish();
    return answered;
}

bool Connection::closeIfLost()
{
    if (!m_database.isValid())
        return false;
    // Qt's PostgreSQL driver marks the handle closed itself when it sees the session gone; an
    // open-looking handle is asked.
    if (m_database.isOpen() && answers())
        return false;
    close();
    return true;
}

void Connection::reconnectIfLost()
{
    closeIfLost();
    open();
}

QSqlDatabase &Connection::database()
{
    open();
    return m_database;
}

Dialect Connection::dialect() const
{
    return dialectOfDriver(m_settings.driver);
}

QSqlDatabase Connection::createHandle()
{
    // A fresh handle at every connect, so a changed driver setting takes effect.
    m_database = QSqlDatabase();
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::removeDatabase(m_name);
    const Dialect target = dialectOfDriver(m_settings.driver);
    if (!QSqlDatabase::isDriverAvailable(m_settings.driver))
        throw platform::DatabaseError(
            QStringLiteral("Driver %1 do Qt SQL não está instalado.").arg(m_settings.driver));
    QSqlDatabase db = QSqlDatabase::addDatabase(m_settings.driver, m_name);
    if (target == Dialect::PostgreSQL)
        applyPostgreSQLServerName(db, m_parameters.database);
    else
        db.setDatabaseName(m_parameters.database);
    return db;
}

} // namespace database
