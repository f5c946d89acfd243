#include "lookup/LookupStatement.h"

#include "database/StatementCatalogue.h"
#include "lookup/StatementScanner.h"
#include "platform/Errors.h"
#include "platform/ValueTypes.h"

namespace lookup {

namespace {

bool isBlankOrControl(QChar c)
{
    return c.unicode() <= 32;
}

QString trimmedValue(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlankOrControl(text.at(begin)))
        ++begin;
    while (end > begin && isBlankOrControl(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

bool isLikeMode(const QString &operador)
{
    return operador == QLatin1String("Contendo") || operador == QLatin1String("Iniciado") ||
           operador == QLatin1String("Finalizado");
}

// The formats in which the plant's Oracle session shows a date and a date-time; a search on
// PostgreSQL compares through the same texts, so that a typed value finds the same rows on both.
const QString DateFormat = QStringLiteral("'DD/MM/YYYY'");
const QString DateTimeFormat = QStringLiteral("'DD/MM/YYYY HH24:MI:SS'");
// The same, after a UTC offset.
const QString UtcDateTimeFormat = QStringLiteral("'TZH DD/MM/YYYY HH24:MI:SS'");

// Oracle turns a number or a date into text by itself inside Upper, Lower and LIKE, through its
// session's display formats. PostgreSQL needs to be told, or the search fails for want of a
// function or an operator; it is told with explicit formats (the driver relies on the ISO date
// style it sets for the session, so the session's style stays as it is), and numbers lose their
// trailing zeros as Oracle shows them (a NUMBER(10,2) 5 is "5", not "5.00").
QString comparedColumn(database::Dialect dialect, const SearchColumn &column, bool asText)
{
    const QString quoted = quotedIdentifier(column.name);
    if (!asText || dialect != database::Dialect::PostgreSQL)
        return quoted;
    switch (column.kind) {
    case ValueKind::Text:
        return quoted;
    case ValueKind::Number:
        // Oracle shows a decimal between -1 and 1 without the zero before the point (".5"). The
        // replacement is an E'' text: a plain one would read its backslash by the session's
        // standard_conforming_strings.
        return QStringLiteral("regexp_replace(CAST(trim_scale(CAST(%1 AS numeric)) AS text), "
                              "'^(-?)0[.]', E'\\\\1.')")
            .arg(quoted);
    case ValueKind::Date:
        return QStringLiteral("to_char(%1, %2)").arg(quoted, DateFormat);
    case ValueKind::DateTime:
        return QStringLiteral("to_char(%1, %2)").arg(quoted, DateTimeFormat);
    case ValueKind::Other:
        break;
    }
    return QStringLiteral("CAST(%1 AS text)").arg(quoted);
}

// A date or date-time column compared by an operator takes the typed text as Oracle would: read
// through the session's format. PostgreSQL reads it through the same format, given explicitly.
QString comparedValue(database::Dialect dialect, const SearchColumn &column,
                      const QString &parameter)
{
    if (dialect != database::Dialect::PostgreSQL)
        return parameter;
    if (column.kind == ValueKind::Date)
        return QStringLiteral("to_date(%1, %2)").arg(parameter, DateFormat);
    // to_timestamp reads the text as a moment of the session's zone, where a time that a
    // daylight-saving change skips becomes another one; read as a moment of UTC, which skips
    // nothing, and taken back to UTC's clock, it is the typed time of day without a zone.
    if (column.kind == ValueKind::DateTime)
        return QStringLiteral("(to_timestamp('+00 ' || CAST(%1 AS text), %2) AT TIME ZONE 'UTC')")
            .arg(parameter, UtcDateTimeFormat);
    return parameter;
}

} // namespace

ValueKind valueKindOf(QMetaType driverType)
{
    if (platform::isNumberType(driverType))
        return ValueKind::Number;
    switch (driverType.id()) {
    case QMetaType::QString:
    case QMetaType::QChar:
        return ValueKind::Text;
    case QMetaType::QDate:
        return ValueKind::Date;
    case QMetaType::QDateTime:
        return ValueKind::DateTime;
    default:
        return ValueKind::Other;
    }
}

QStringList matchModes()
{
    return {QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
            QStringLiteral("="),        QStringLiteral("<"),          QStringLiteral("<="),
            QStringLiteral(">"),        QStringLiteral(">="),         QStringLiteral("<>")};
}

Comparison predicado(const QString &operador, const QString &valor)
{
    const QString v = trimmedValue(valor);
    const QString parameter = QLatin1Char(':') + ValueParameter;
    if (operador == QLatin1String("Contendo"))
        return {QStringLiteral("LIKE ") + parameter, QString(QLatin1Char('%') + v + '%')};
    if (operador == QLatin1String("Iniciado"))
        return {QStringLiteral("LIKE ") + parameter, QString(v + '%')};
    if (operador == QLatin1String("Finalizado"))
        return {QStringLiteral("LIKE ") + parameter, QString(QLatin1Char('%') + v)};
    const QVariant value = v.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(v);
    return {operador + QLatin1Char(' ') + parameter, value};
}

SearchCondition searchCondition(database::Dialect dialect, const SearchColumn &column,
                                CaseChoice caseChoice, const QString &operador,
                                const QString &typed)
{
    const bool like = isLikeMode(operador);
    QString value = typed;
    QString expression;
    switch (caseChoice) {
    case CaseChoice::Upper:
        value = typed.toUpper();
        expression = QStringLiteral("Upper(%1)").arg(comparedColumn(dialect, column, true));
        break;
    case CaseChoice::Lower:
        value = typed.toLower();
        expression = QStringLiteral("Lower(%1)").arg(comparedColumn(dialect, column, true));
        break;
    case CaseChoice::Exact:
        expression = comparedColumn(dialect, column, like);
        break;
    }
    Comparison comparison = predicado(operador, value);
    if (caseChoice == CaseChoice::Exact && !like) {
        const QString parameter = QLatin1Char(':') + ValueParameter;
        comparison.text.replace(parameter, comparedValue(dialect, column, parameter));
    }
    return {QStringLiteral("WHERE ") + expression + QLatin1Char(' ') + comparison.text,
            comparison.value};
}

QString quotedIdentifier(const QString &name)
{
    QString inner = name;
    inner.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

bool isPlainIdentifier(const QString &name)
{
    if (name.isEmpty())
        return false;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        const bool plain =
            (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_';
        if (!plain)
            return false;
    }
    return true;
}

bool isUnquotedColumnName(const QString &name)
{
    QString plain = name;
    plain.replace(QLatin1Char('$'), QLatin1Char('_')).replace(QLatin1Char('#'), QLatin1Char('_'));
    return isPlainIdentifier(plain);
}

QString flagColumnInStatement(const QString &given, const QString &reported)
{
    return isPlainIdentifier(given) ? given : quotedIdentifier(reported);
}

void checkLookupStatement(database::Dialect dialect, const QString &statement)
{
    const QString first = firstWord(dialect, statement);
    if (first != QLatin1String("SELECT") && first != QLatin1String("WITH"))
        throw platform::Error(QStringLiteral(
            "O comando da pesquisa deve ser uma consulta (SELECT ou WITH ... SELECT)."));
    checkSingleStatement(dialect, statement);
}

void checkSingleStatement(database::Dialect dialect, const QString &text)
{
    const QString refused = QStringLiteral("O comando da pesquisa deve ser um único comando");
    const StatementEnds ends = scanStatement(dialect, text);
    if (!ends.closed)
        throw platform::Error(
            refused + QStringLiteral(": um texto, nome entre aspas ou comentário não se fecha."));
    bool separated = ends.separator >= 0;
    if (dialect == database::Dialect::PostgreSQL)
        separated =
            separated || scanStatement(dialect, text, PlainTextBackslash::Escapes).separator >= 0;
    if (separated)
        throw platform::Error(refused +
                              QStringLiteral(", sem \";\" fora de textos e comentários."));
}

QStringList framedStatement(database::Dialect dialect, const QString &frameName,
                            const QString &statement)
{
    checkLookupStatement(dialect, statement);
    QStringList lines = database::statementText(dialect, frameName).split(QLatin1Char('\n'));
    const qsizetype at = lines.indexOf(QStringLiteral("${statement}"));
    if (at < 0)
        throw platform::Error(
            QStringLiteral("O comando %1 não tem o lugar do comando da pesquisa.").arg(frameName));
    lines[at] = statement;
    return lines;
}

int lastMarkerLine(const QStringList &lines, const QString &marker)
{
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        if (lines.at(i).trimmed() == marker)
            return static_cast<int>(i);
    }
    return -1;
}

void putSearchCondition(QStringList &lines, const QString &conditionLine)
{
    const int where = lastMarkerLine(lines, WhereMarker);
    if (where < 0)
        throw platform::Error(
            QStringLiteral("O comando da pesquisa perdeu a marca da cláusula WHERE."));
    const int orderBy = lastMarkerLine(lines, OrderByMarker);
    for (int n = orderBy - where; n > 0; --n)
        lines.removeAt(where);
    lines.insert(where, WhereMarker);
    lines.insert(where + 1, conditionLine);
}

void putOrdering(QStringList &lines, const QString &columnName)
{
    const int orderBy = qMax(0, lastMarkerLine(lines, OrderByMarker));
    lines.erase(lines.begin() + orderBy, lines.end());
    lines << OrderByMarker << QStringLiteral("ORDER BY ") + quotedIdentifier(columnName);
}

} // namespace lookup
