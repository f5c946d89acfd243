#pragma once

#include "database/Dialect.h"

#include <QString>

// Where a statement text ends as the database reads it: a ";" ends a statement only outside quoted
// text, quoted names and comments, and each dialect has its own quotes and comments.
namespace lookup {

// How a plain PostgreSQL literal ('...') reads a backslash: as itself (the server's default,
// standard_conforming_strings on) or as an escape of the next character (that setting off).
// E'...' always escapes; Oracle has no escapes.
enum class PlainTextBackslash
{
    Literal,
    Escapes
};

struct StatementEnds
{
    qsizetype separator = -1; // the first ";" outside quotes and comments, or -1
    bool closed = true;       // every quoted text, quoted name and block comment closes
};

// Reads the text as the dialect's server does. PostgreSQL: '' and E'' texts, dollar quotes
// ($$...$$, $tag$...$tag$), "" names, -- comments and nested /* */ comments. Oracle: '' texts,
// q'[...]' texts with their paired delimiters, "" names, -- comments and /* */ comments that do
// not nest.
StatementEnds scanStatement(database::Dialect dialect, const QString &text,
                            PlainTextBackslash backslash = PlainTextBackslash::Literal);

// The statement's first word after blanks, comments and opening parentheses, in upper case, as
// the dialect's server reads the comments; empty when a comment does not close.
QString firstWord(database::Dialect dialect, const QString &text);

} // namespace lookup
