#include "lookup/FetchGuard.h"

#include "database/Statement.h"
#include "lookup/LookupStatement.h"
#include "platform/Errors.h"

#include <QSqlError>
#include <QSqlQuery>

namespace lookup {

namespace {

bool isPlaceholderNameStart(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_';
}

// A ":" that the driver takes for the start of a parameter's name ("::" is a cast).
bool startsPlaceholder(const QString &text, qsizetype i)
{
    return text.at(i) == QLatin1Char(':') && (i == 0 || text.at(i - 1) != QLatin1Char(':')) &&
           i + 1 < text.size() && isPlaceholderNameStart(text.at(i + 1));
}

} // namespace

void failLookup(const QString &reason)
{
    throw platform::DatabaseError(QStringLiteral("Erro ao executar a pesquisa: %1").arg(reason));
}

void failLookup(const QSqlQuery &query)
{
    failLookup(database::serverReason(query.lastError()));
}

void requireWholeValueForPostgres(const std::optional<QVariant> &value)
{
    if (value && !value->isNull() && value->toString().contains(QChar(0)))
        failLookup(QStringLiteral("o texto pesquisado tem um caractere nulo, que o PostgreSQL não "
                                  "aceita em textos."));
}

void requireNoDriverPlaceholders(const QString &text)
{
    // The driver's reading: a '...' or "..." text runs to the next quote of its kind, nothing
    // else quotes. Other versions of it also take a backquote for a quote; PostgreSQL has no use
    // for one outside texts, so a text holding one is refused rather than guessed at.
    const QString own = QLatin1Char(':') + ValueParameter;
    int owned = 0, others = 0;
    QChar closingQuote;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('`')) {
            ++others;
        } else if (!closingQuote.isNull()) {
            if (c == closingQuote)
                closingQuote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            closingQuote = c;
        } else if (c == QLatin1Char('?')) {
            ++others;
        } else if (startsPlaceholder(text, i)) {
            const qsizetype end = i + own.size();
            const bool isOwn = QStringView(text).mid(i).startsWith(own) &&
                               (end == text.size() || !isPlaceholderNameStart(text.at(end)));
            ++(isOwn ? owned : others);
        }
    }
    if (owned != 1 || others != 0)
        failLookup(
            QStringLiteral("o comando tem \":nome\" ou \"?\" além do valor pesquisado, que o "
                           "driver do Qt trocaria por parâmetros sem ler os textos e "
                           "comentários como o servidor."));
}

} // namespace lookup
