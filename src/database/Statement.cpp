#include "database/Statement.h"

#include "database/StatementCatalogue.h"
#include "platform/Errors.h"

#include <QSqlError>

namespace database {

QString serverReason(const QSqlError &error)
{
    QString words = error.databaseText().trimmed();
    // The PostgreSQL driver ends the server's words with the error's code in parentheses: an
    // empty pair when the session ended before the server could give one.
    if (words.endsWith(QLatin1String("()")))
        words.chop(2);
    // libpq indents its hint lines.
    QStringList lines;
    for (const QString &line : words.split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    }
    if (!lines.isEmpty())
        return lines.join(QLatin1Char('\n'));
    const QString driverWords = error.driverText().trimmed();
    return driverWords.isEmpty() ? error.text() : driverWords;
}

Statement::Statement(Connection &connection, const QString &name)
    : m_connection(connection), m_query(connection.database())
{
    reset(name);
}

Statement::~Statement()
{
    m_query.finish();
}

void Statement::reset(const QString &name)
{
    m_query.finish();
    m_name = name;
    m_text = statementText(m_connection.dialect(), name);
    m_bindings.clear();
    m_prepared = false;
    m_onRow = false;
}

void Statement::substitute(const QString &marker, const QString &value)
{
    m_text.replace(QStringLiteral("${%1}").arg(marker), value);
    m_prepared = false;
}

void Statement::bind(const QString &parameter, const QVariant &value)
{
    // Parameter names ignore letter case, so binding "Data" replaces a value bound as "DATA".
    for (auto it = m_bindings.begin(); it != m_bindings.end();) {
        if (it.key().compare(parameter, Qt::CaseInsensitive) == 0)
            it = m_bindings.erase(it);
        else
            ++it;
    }
    m_bindings.insert(parameter, value);
}

QVariant Statement::boundValue(const QString &parameter) const
{
    for (auto it = m_bindings.cbegin(); it != m_bindings.cend(); ++it) {
        if (it.key().compare(parameter, Qt::CaseInsensitive) == 0)
            return it.value();
    }
    return {};
}

void Statement::prepare()
{
    if (m_prepared)
        return;
    m_query.setForwardOnly(true);
    if (!m_query.prepare(withoutLineComments(m_text)))
        fail(QStringLiteral("preparar"));
    m_prepared = true;
}

void Statement::execute()
{
    prepare();
    // Each spelling the text uses receives the value once; the driver then fills every
    // occurrence of it. A parameter left unbound is null.
    for (const QString &spelling : statementBindSpellings(m_text))
        m_query.bindValue(QLatin1Char(':') + spelling, boundValue(spelling));
    if (!m_query.exec())
        fail(QStringLiteral("executar"));
    m_record = m_query.record();
    m_mappings.clear();
    m_mappings.reserve(size_t(m_record.count()));
    for (int i = 0; i < m_record.count(); ++i)
        m_mappings.emplace_back(m_record.field(i));
    m_onRow = false;
}

void Statement::open()
{
    execute();
    m_onRow = m_query.next();
}

bool Statement::next()
{
    m_onRow = m_query.next();
    return m_onRow;
}

QVariant Statement::value(const QString &column) const
{
    const int index = m_record.indexOf(column);
    if (index < 0)
        throw platform::DatabaseError(
            QStringLiteral("Campo \"%1\" não encontrado no comando %2.").arg(column, m_name));
    return value(index);
}

QVariant Statement::value(int column) const
{
    if (column < 0 || size_t(column) >= m_mappings.size())
        throw platform::DatabaseError(
            QStringLiteral("Coluna %1 não existe no comando %2.").arg(column).arg(m_name));
    return m_mappings[size_t(column)].map(m_query.value(column));
}

void Statement::close()
{
    m_query.finish();
    m_onRow = false;
}

void Statement::fail(const QString &operation) const
{
    QString reason = serverReason(m_query.lastError());
    // A statement that failed because the session is gone is not run again (it may have changed
    // data before the server went away); the connection closes so that the next use connects
    // again with the full session set-up.
    if (m_connection.closeIfLost())
        reason += QStringLiteral(" (conexão com o banco de dados perdida; a próxima operação "
                                 "conecta novamente)");
    throw platform::DatabaseError(
        QStringLiteral("Erro ao %1 o comando %2: %3").arg(operation, m_name, reason));
}

} // namespace database
