#include "database/Session.h"

#include "database/Connection.h"
#include "database/RoleProof.h"
#include "database/Statement.h"
#include "platform/Errors.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace database {

namespace {

// The PostgreSQL stand-in's routine sees a challenge answered, never the password: the server
// logs bound values with its statements when statement logging is on.
void proveRolePassword(Connection &connection, const QString &role, const QString &password)
{
    Statement challenge(connection, QStringLiteral("session_role_challenge"));
    challenge.open();
    const QString challengeHex = challenge.value(QStringLiteral("Desafio")).toString();
    challenge.close();
    Statement answer(connection, QStringLiteral("session_role_answer"));
    answer.bind(QStringLiteral("role"), role);
    answer.bind(QStringLiteral("response"),
                QString::fromLatin1(roleResponse(password, challengeHex)));
    answer.execute();
}

void enableApplicationRole(Connection &connection)
{
    const LibrarySettings &settings = connection.settings();
    if (!settings.rolePassword)
        throw platform::SettingsError(
            QStringLiteral("Senha do papel da aplicação não configurada em %1.")
                .arg(settings.filePath));
    switch (connection.dialect()) {
    case Dialect::Oracle: {
        // SET ROLE takes no bind: the values are written into the text once checked. The
        // server's statement auditing must leave this statement out (see README).
        checkOracleRoleValues(settings.roleName, *settings.rolePassword);
        Statement statement(connection, QStringLiteral("session_enable_role"));
        statement.substitute(QStringLiteral("role"), settings.roleName);
        statement.substitute(QStringLiteral("password"), *settings.rolePassword);
        statement.execute();
        break;
    }
    case Dialect::PostgreSQL: {
        proveRolePassword(connection, settings.roleName, *settings.rolePassword);
        Statement statement(connection, QStringLiteral("session_enable_role"));
        statement.bind(QStringLiteral("role"), settings.roleName);
        statement.execute();
        break;
    }
    }
}

void applyLanguageSettings(Connection &connection)
{
    Statement statement(connection, QStringLiteral("session_language_settings"));
    statement.execute();
}

} // namespace

void setUpSession(Connection &connection)
{
    enableApplicationRole(connection);
    applyLanguageSettings(connection);
    // The company the host chose last, as the session had it before it was lost; else the
    // "DEFAULT COMPANY" of the log-on values.
    setCurrentCompany(connection, connection.chosenCompany().value_or(
                                      defaultCompanyCode(connection.parameters().defaultCompany)));
}

void setCurrentCompany(Connection &connection, double companyCode)
{
    checkCompanyCode(companyCode);
    Statement statement(connection, QStringLiteral("session_set_company"));
    statement.bind(QStringLiteral("empresa"), companyCode);
    statement.execute();
}

double defaultCompanyCode(const QString &value)
{
    bool ok = false;
    const double code = QLocale().toDouble(value.trimmed(), &ok);
    return ok && std::isfinite(code) ? code : 0.0;
}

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

void checkCompanyCode(double companyCode)
{
    if (!std::isfinite(companyCode))
        throw platform::Error(QStringLiteral("Código de empresa inválido: %1. Informe o número da "
                                             "empresa.")
                                  .arg(companyCode));
}

} // namespace database
