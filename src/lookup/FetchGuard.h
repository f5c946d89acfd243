#pragma once

#include <QString>
#include <QVariant>
#include <optional>

class QSqlQuery;

// What every fetch path of a lookup checks before it sends anything, and how a lookup fails.
namespace lookup {

// The database's words for a failed lookup, as the dialogs show them.
[[noreturn]] void failLookup(const QString &reason);
// The same for a statement the Qt driver refused: the server's own text where it gave one.
[[noreturn]] void failLookup(const QSqlQuery &query);

// Refuses a typed value that PostgreSQL cannot receive whole: a text holding a NUL, which no
// PostgreSQL text can hold and which libpq's and the Qt driver's C strings would cut short, so
// that the search would look for another text than the one typed.
void requireWholeValueForPostgres(const std::optional<QVariant> &value);

// Refuses, for the PostgreSQL driver's prepared path, a text in which the driver would turn
// something besides the search's own ":Valor" into a parameter, or would miss that one. The
// driver rewrites every ":name" and every "?" it finds outside '...' and "..." into "$n" before
// sending, also inside E'...' texts after a \' and inside dollar quotes, so the text sent would
// not be the one the server was asked to check. Without a search nothing is rewritten: the text
// goes unprepared.
void requireNoDriverPlaceholders(const QString &text);

} // namespace lookup
