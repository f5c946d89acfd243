#include "database/U_Global_Library.h"

#include "database/NotificationLog.h"
#include "database/Statement.h"
#include "platform/Errors.h"

#include <QLocale>
#include <QRegularExpression>

TGlobal_Library *Global_Library = nullptr;

// Oracle's SET ROLE takes no bind: the role name goes in as a plain identifier and the password
// as a double-quoted identifier, so neither may carry anything that would end it early.
void checkOracleRoleValues(const QString &role, const QString &password)
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z][A-Za-z0-9_$#]{0,127}$"));
    if (!identifier.match(role).hasMatch())
        throw platform::SettingsError(
            QStringLiteral("Nome do papel da aplicação inválido: use letras, dígitos e _."));
    for (const QChar c : password)
        if (c == QLatin1Char('"') || c.category() == QChar::Other_Control)
            throw platform::SettingsError(QStringLiteral(
                "A senha do papel da aplicação não pode conter aspas duplas nem caracteres de "
                "controle."));
}

namespace {

void enableApplicationRole(database::Statement &statement,
                           const database::LibrarySettings &settings)
{
    if (!settings.rolePassword)
        throw platform::SettingsError(
            QStringLiteral("Senha do papel da aplicação não configurada em %1.")
                .arg(settings.filePath));
    if (statement.text().contains(QLatin1String("${"))) {
        checkOracleRoleValues(settings.roleName, *settings.rolePassword);
        statement.substitute(QStringLiteral("role"), settings.roleName);
        statement.substitute(QStringLiteral("password"), *settings.rolePassword);
    } else {
        statement.bind(QStringLiteral("role"), settings.roleName);
        statement.bind(QStringLiteral("password"), *settings.rolePassword);
    }
    statement.execute();
}

} // namespace

double defaultCompanyCode(const QString &value)
{
    bool ok = false;
    const double code = QLocale().toDouble(value.trimmed(), &ok);
    return ok ? code : 0.0;
}

TGlobal_Library::TGlobal_Library(QObject *parent)
    : QObject(parent), DBXConnection(new database::Connection(this))
{
    setObjectName(QStringLiteral("Global_Library"));
    DBXConnection->setObjectName(QStringLiteral("DBXConnection"));
    DBXConnection->afterConnect = [this](database::Connection &c) { DBXConnectionAfterConnect(c); };
}

TGlobal_Library::~TGlobal_Library()
{
    DBXConnection->close();
}

void TGlobal_Library::DBXConnectionAfterConnect(database::Connection &connection)
{
    // The order is fixed: role, language settings, company. A failing step stops the rest.
    database::Statement q(connection, QStringLiteral("session_enable_role"));
    enableApplicationRole(q, connection.settings());
    q.reset(QStringLiteral("session_language_settings"));
    q.execute();
    q.reset(QStringLiteral("session_set_company"));
    q.bind(QStringLiteral("empresa"), defaultCompanyCode(connection.parameters().defaultCompany));
    q.execute();
}

void TGlobal_Library::SetEmpresa(double codigo_empresa)
{
    database::Statement q(*DBXConnection, QStringLiteral("session_set_company"));
    q.bind(QStringLiteral("empresa"), codigo_empresa);
    q.execute();
}

void TGlobal_Library::SaveLog(const QString &msg, const QString &Nome)
{
    database::NotificationLog().save(msg, Nome);
}
