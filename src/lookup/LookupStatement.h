#pragma once

#include "database/Dialect.h"

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>

// The lookup dialogs keep their statement as a list of lines around the caller's statement. Two
// comment lines mark where the search condition and the ordering go; being comments, they leave
// the text a valid statement at every stage, and a later search or ordering finds its place again
// by looking for them.
namespace lookup {

inline const QString WhereMarker = QStringLiteral("/* Clausula WHERE */");
inline const QString OrderByMarker = QStringLiteral("/* Clausula ORDER BY */");
// The bind parameter that carries the typed value of a search.
inline const QString ValueParameter = QStringLiteral("Valor");

// The entries of the match-mode list, in their order (the callers count from 1).
QStringList matchModes();

// The comparison that follows the column expression of a search, and the value bound to it.
struct Comparison
{
    QString text;   // for example "LIKE :Valor"
    QVariant value; // always bound, never written into the statement
};

// The comparison for a match mode and a typed value. The value loses its leading and trailing
// blanks and control characters; "%" and "_" typed by the user keep their pattern meaning. An
// empty value compares as NULL, as Oracle treats '' (so "=" with an empty text finds nothing on
// either database).
Comparison predicado(const QString &operador, const QString &valor);

// How a search compares letters: both sides in upper case, both in lower case, or as typed.
enum class CaseChoice
{
    Upper,
    Lower,
    Exact
};

// What a column holds, as far as a search compares it as text.
enum class ValueKind
{
    Text,
    Number,
    Date,     // a day without a time of day
    DateTime, // a day and a time of day
    Other
};

// The kind of the values the driver reports for a column of that type.
ValueKind valueKindOf(QMetaType driverType);

// A column the user can search, named as the database driver reports it.
struct SearchColumn
{
    QString name;
    ValueKind kind = ValueKind::Text;
};

struct SearchCondition
{
    QString line; // "WHERE " + column expression + " " + comparison
    QVariant value;
};

SearchCondition searchCondition(database::Dialect dialect, const SearchColumn &column,
                                CaseChoice caseChoice, const QString &operador,
                                const QString &typed);

// A column name as a quoted identifier, with any double quote inside it doubled.
QString quotedIdentifier(const QString &name);
// Letters, digits and underscores only: safe to write into a statement without quotes.
bool isPlainIdentifier(const QString &name);
// Letters, digits, "_", "$" and "#": the characters Oracle takes in a column name without quotes.
bool isUnquotedColumnName(const QString &name);
// The active-flag column as the situation condition names it: a plain name as the caller gave
// it; any other name (SIT$ATIVO, COD#, which PostgreSQL would not read unquoted) as the quoted
// name of the column the driver reported for it.
QString flagColumnInStatement(const QString &given, const QString &reported);

// Refuses a statement that is not a query (its first word, after comments and opening
// parentheses, is not SELECT or WITH) or that is not a single statement (checkSingleStatement).
void checkLookupStatement(database::Dialect dialect, const QString &statement);

// Refuses a text that the dialect's server would read as more than one statement: a ";" outside
// quoted text, quoted names and comments, or a quote or comment that does not close. The
// PostgreSQL driver prepares with an SQL PREPARE sent as a plain script, so a second statement
// after a ";" would run, prepared or not. A ";" inside a text, a quoted name or a comment is part
// of the one statement. On PostgreSQL the text is read twice, with a backslash in a plain '...'
// text taken as itself and as an escape (the server's standard_conforming_strings decides), and a
// ";" that either reading leaves outside is refused.
void checkSingleStatement(database::Dialect dialect, const QString &text);

// The catalogue's frame statement for the dialect, split into lines, with the caller's statement
// as one line in the place of its "${statement}" marker. The statement must pass
// checkLookupStatement.
QStringList framedStatement(database::Dialect dialect, const QString &frameName,
                            const QString &statement);

// Index of the last line that is the marker itself (blanks around it aside), or -1. A line that
// merely contains the marker's text, such as an ordering on a column whose name holds it, is no
// marker: taking it for one would lose the real marker or leave a second WHERE clause behind.
int lastMarkerLine(const QStringList &lines, const QString &marker);

// Replaces an earlier search condition (if any) by the WHERE marker and the new condition line;
// the ORDER BY marker and what follows it stay.
void putSearchCondition(QStringList &lines, const QString &conditionLine);

// Replaces everything from the ORDER BY marker on by the marker and an ascending ordering on the
// column.
void putOrdering(QStringList &lines, const QString &columnName);

} // namespace lookup
