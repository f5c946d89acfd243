// The lookup dialogs' statement: searches and title clicks with any typed text and any column name.
//
// The input is a run of steps on one framed statement. Its first byte chooses the dialect (bit 0:
// PostgreSQL) and the dialog (bit 1: single choice). Each step is a byte, a column name and a
// typed text, the two ended by NUL bytes. The step byte's bit 0 makes it a click on the column's
// title in the single-choice dialog (the typed text unused), else a search; bit 1 says the column
// holds text (otherwise the name's length chooses a number, a date, a date-time or another kind),
// bits 2-3 choose the case (upper, lower, as typed) and bits 4-7 the match mode. After
// every step the statement must be the frame, its WHERE marker, the last search's condition, its
// ORDER BY marker and the last ordering, each once and in that order. The typed text never shapes
// the statement: it is only bound, and bound as typed, trimmed, with its case choice and its
// pattern signs. A column name only ever appears as one quoted identifier, so the statement's
// quotes and comments always close.

#include "FuzzSupport.h"

#include "lookup/LookupStatement.h"
#include "platform/Errors.h"

#include <optional>

namespace {

using database::Dialect;
using lookup::CaseChoice;

const QString CallerStatement =
    QStringLiteral("SELECT codigo, nome, \"Data de cadastro\" FROM clientes WHERE ativo = 'S'");

QString shownLines(const QStringList &lines)
{
    QStringList shown;
    for (const QString &line : lines)
        shown << fuzz::shown(line);
    return shown.join(QStringLiteral("\n  "));
}

// The line with every quoted identifier replaced by "<id>", and the names they held; nothing when
// a quote does not close.
struct Skeleton
{
    QString text;
    QStringList identifiers;
};

std::optional<Skeleton> skeleton(const QString &line)
{
    Skeleton result;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line.at(i) != QLatin1Char('"')) {
            result.text += line.at(i);
            continue;
        }
        QString name;
        for (++i;; ++i) {
            if (i >= line.size())
                return std::nullopt;
            if (line.at(i) == QLatin1Char('"')) {
                if (i + 1 < line.size() && line.at(i + 1) == QLatin1Char('"'))
                    ++i;
                else
                    break;
            }
            name += line.at(i);
        }
        result.text += QStringLiteral("<id>");
        result.identifiers << name;
    }
    return result;
}

// Whether every string literal, quoted identifier and comment of the statement closes.
bool closes(const QString &sql)
{
    enum
    {
        Plain,
        Literal,
        Identifier,
        BlockComment,
        LineComment
    } state = Plain;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        const QChar next = i + 1 < sql.size() ? sql.at(i + 1) : QChar();
        switch (state) {
        case Plain:
            if (c == QLatin1Char('\''))
                state = Literal;
            else if (c == QLatin1Char('"'))
                state = Identifier;
            else if (c == QLatin1Char('/') && next == QLatin1Char('*'))
                state = BlockComment, ++i;
            else if (c == QLatin1Char('-') && next == QLatin1Char('-'))
                state = LineComment, ++i;
            break;
        case Literal:
        case Identifier: {
            const QChar quote = state == Literal ? QLatin1Char('\'') : QLatin1Char('"');
            if (c == quote) {
                if (next == quote)
                    ++i;
                else
                    state = Plain;
            }
            break;
        }
        case BlockComment:
            if (c == QLatin1Char('*') && next == QLatin1Char('/'))
                state = Plain, ++i;
            break;
        case LineComment:
            if (c == QLatin1Char('\n'))
                state = Plain;
            break;
        }
    }
    return state == Plain || state == LineComment;
}

bool isLike(const QString &mode)
{
    return mode == QLatin1String("Iniciado") || mode == QLatin1String("Finalizado") ||
           mode == QLatin1String("Contendo");
}

QString expectedSkeleton(Dialect dialect, const lookup::SearchColumn &column, CaseChoice choice,
                         const QString &mode)
{
    using lookup::ValueKind;
    const bool like = isLike(mode);
    const bool asText = choice != CaseChoice::Exact || like;
    const bool pg = dialect == Dialect::PostgreSQL;
    QString compared = QStringLiteral("<id>");
    QString value = QStringLiteral(":Valor");
    if (pg && asText) {
        switch (column.kind) {
        case ValueKind::Text:
            break;
        case ValueKind::Number:
            compared = QStringLiteral("regexp_replace(CAST(trim_scale(CAST(<id> AS numeric)) AS "
                                      "text), '^(-?)0[.]', E'\\\\1.')");
            break;
        case ValueKind::Date:
            compared = QStringLiteral("to_char(<id>, 'DD/MM/YYYY')");
            break;
        case ValueKind::DateTime:
            compared = QStringLiteral("to_char(<id>, 'DD/MM/YYYY HH24:MI:SS')");
            break;
        case ValueKind::Other:
            compared = QStringLiteral("CAST(<id> AS text)");
            break;
        }
    } else if (pg && column.kind == ValueKind::Date) {
        value = QStringLiteral("to_date(:Valor, 'DD/MM/YYYY')");
    } else if (pg && column.kind == ValueKind::DateTime) {
        value = QStringLiteral("(to_timestamp('+00 ' || CAST(:Valor AS text), "
                               "'TZH DD/MM/YYYY HH24:MI:SS') AT TIME ZONE 'UTC')");
    }
    QString expression = compared;
    if (choice == CaseChoice::Upper)
        expression = QStringLiteral("Upper(%1)").arg(compared);
    else if (choice == CaseChoice::Lower)
        expression = QStringLiteral("Lower(%1)").arg(compared);
    return QStringLiteral("WHERE ") + expression + QLatin1Char(' ') +
           (like ? QStringLiteral("LIKE") : mode) + QLatin1Char(' ') + value;
}

QVariant expectedValue(CaseChoice choice, const QString &mode, const QString &typed)
{
    QString value = choice == CaseChoice::Upper   ? typed.toUpper()
                    : choice == CaseChoice::Lower ? typed.toLower()
                                                  : typed;
    while (!value.isEmpty() && value.front().unicode() <= 32)
        value.remove(0, 1);
    while (!value.isEmpty() && value.back().unicode() <= 32)
        value.chop(1);
    if (mode == QLatin1String("Iniciado"))
        return QString(value + QLatin1Char('%'));
    if (mode == QLatin1String("Finalizado"))
        return QString(QLatin1Char('%') + value);
    if (mode == QLatin1String("Contendo"))
        return QString(QLatin1Char('%') + value + QLatin1Char('%'));
    return value.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(value);
}

// Reads the input front to back.
class Input
{
public:
    Input(const uint8_t *data, size_t size)
        : m_bytes(reinterpret_cast<const char *>(data), qsizetype(size))
    {}

    bool atEnd() const { return m_at >= m_bytes.size(); }
    uint8_t byte() { return atEnd() ? 0 : uint8_t(m_bytes.at(m_at++)); }
    // UTF-8 text up to the next NUL byte or the end.
    QString text()
    {
        qsizetype end = m_bytes.indexOf('\0', m_at);
        if (end < 0)
            end = m_bytes.size();
        const QString result = QString::fromUtf8(m_bytes.mid(m_at, end - m_at));
        m_at = end + 1;
        return result;
    }

private:
    QByteArray m_bytes;
    qsizetype m_at = 0;
};

// The one condition line a search gives, checked on its own.
QString checkedCondition(Dialect dialect, const lookup::SearchColumn &column, CaseChoice choice,
                         const QString &mode, const QString &typed)
{
    const lookup::SearchCondition condition =
        lookup::searchCondition(dialect, column, choice, mode, typed);
    const QString what =
        QStringLiteral("column %1 mode %2 typed %3 gave %4")
            .arg(fuzz::shown(column.name), mode, fuzz::shown(typed), fuzz::shown(condition.line));

    FUZZ_CHECK(condition.line == lookup::searchCondition(dialect, column, choice, mode, {}).line,
               QStringLiteral("the typed text shaped the statement: ") + what);
    const QVariant expected = expectedValue(choice, mode, typed);
    FUZZ_CHECK(condition.value.isNull() == expected.isNull() &&
                   condition.value.metaType() == expected.metaType() &&
                   condition.value.toString() == expected.toString(),
               QStringLiteral("bound %1: ").arg(fuzz::shown(condition.value.toString())) + what);

    const std::optional<Skeleton> parts = skeleton(condition.line);
    FUZZ_CHECK(parts.has_value(), QStringLiteral("a quote does not close: ") + what);
    FUZZ_CHECK(parts->identifiers == QStringList{column.name},
               QStringLiteral("the column is not one quoted identifier: ") + what);
    FUZZ_CHECK(parts->text == expectedSkeleton(dialect, column, choice, mode),
               QStringLiteral("unexpected shape %1: ").arg(fuzz::shown(parts->text)) + what);
    return condition.line;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Input input(data, size);
    const uint8_t header = input.byte();
    const Dialect dialect = (header & 1) ? Dialect::PostgreSQL : Dialect::Oracle;
    const bool single = header & 2;
    QStringList lines = lookup::framedStatement(
        dialect, single ? QStringLiteral("lookup_single") : QStringLiteral("lookup_multi"),
        CallerStatement);
    // The frame ends in its two markers; what comes before them never changes.
    FUZZ_CHECK(lines.size() >= 3 && lines.at(lines.size() - 2) == lookup::WhereMarker &&
                   lines.last() == lookup::OrderByMarker && lines.contains(CallerStatement),
               shownLines(lines));
    const QStringList frame = lines.mid(0, lines.size() - 2);

    const QStringList modes = lookup::matchModes();
    QString condition;
    QString ordering;
    for (int step = 0; step < 16 && !input.atEnd(); ++step) {
        const uint8_t kind = input.byte();
        const QString name = input.text();
        const QString typed = input.text();
        if (!single || !(kind & 1)) {
            lookup::SearchColumn column;
            column.name = name;
            // A text column, or, by the name's length, a number, a date, a date-time or another.
            static const lookup::ValueKind others[] = {
                lookup::ValueKind::Number, lookup::ValueKind::Date, lookup::ValueKind::DateTime,
                lookup::ValueKind::Other};
            column.kind = (kind & 2) ? lookup::ValueKind::Text : others[name.size() % 4];
            const auto choice = static_cast<CaseChoice>(((kind >> 2) & 3) % 3);
            const QString mode = modes.at((kind >> 4) % modes.size());
            condition = checkedCondition(dialect, column, choice, mode, typed);
            lookup::putSearchCondition(lines, condition);
        } else {
            lookup::putOrdering(lines, name);
            ordering = QStringLiteral("ORDER BY ") + lookup::quotedIdentifier(name);
            const std::optional<Skeleton> parts = skeleton(ordering);
            FUZZ_CHECK(parts && parts->text == QStringLiteral("ORDER BY <id>") &&
                           parts->identifiers == QStringList{name},
                       fuzz::shown(ordering));
        }

        QStringList expected = frame;
        expected << lookup::WhereMarker;
        if (!condition.isEmpty())
            expected << condition;
        expected << lookup::OrderByMarker;
        if (!ordering.isEmpty())
            expected << ordering;
        FUZZ_CHECK(lines == expected, QStringLiteral("the statement is\n  %1\nnot\n  %2")
                                          .arg(shownLines(lines), shownLines(expected)));
        FUZZ_CHECK(closes(lines.join(QLatin1Char('\n'))),
                   QStringLiteral("a quote or comment stays open:\n  ") + shownLines(lines));
        // Whatever the names and the typed text, the dialect's own reading sees one statement.
        try {
            lookup::checkSingleStatement(dialect, lines.join(QLatin1Char('\n')));
        } catch (const platform::Error &error) {
            FUZZ_CHECK(false, error.text() + QStringLiteral(":\n  ") + shownLines(lines));
        }
    }
    return 0;
}
