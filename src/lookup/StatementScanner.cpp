#include "lookup/StatementScanner.h"

namespace lookup {

namespace {

using database::Dialect;

// A character that continues a word (a name, a keyword or a number): a quote or a "$" right after
// one belongs to that word and opens nothing. Both servers' lexers take every character outside
// ASCII as part of a name, whatever it is (a sign, a blank, a combining accent), so only ASCII is
// judged here: taking such a character for a word's end would open a quote the server never sees.
bool continuesWord(Dialect dialect, QChar c)
{
    const char16_t u = c.unicode();
    if (u >= 0x80 || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
        u == '_' || u == '$')
        return true;
    return dialect == Dialect::Oracle && u == '#';
}

class Scanner
{
public:
    Scanner(Dialect dialect, const QString &text, PlainTextBackslash backslash)
        : m_dialect(dialect), m_text(text), m_backslash(backslash)
    {}

    StatementEnds run()
    {
        StatementEnds ends;
        while (m_at < m_text.size() && ends.closed) {
            const QChar c = m_text.at(m_at);
            if (c == QLatin1Char(';')) {
                ends.separator = m_at;
                return ends;
            }
            if (startsWith("--"))
                skipLineComment();
            else if (startsWith("/*"))
                ends.closed = skipBlockComment();
            else if (c == QLatin1Char('"'))
                ends.closed = skipQuoted(QLatin1Char('"'), false);
            else if (c == QLatin1Char('\''))
                ends.closed =
                    skipQuoted(QLatin1Char('\''), m_backslash == PlainTextBackslash::Escapes &&
                                                      m_dialect == Dialect::PostgreSQL);
            else if (!atWordStart())
                ++m_at;
            else if (m_dialect == Dialect::PostgreSQL && isEscapeTextStart())
                ++m_at, ends.closed = skipQuoted(QLatin1Char('\''), true);
            else if (m_dialect == Dialect::PostgreSQL && c == QLatin1Char('$'))
                ends.closed = skipDollarQuoted();
            else if (m_dialect == Dialect::Oracle && isAlternativeQuoteStart())
                ends.closed = skipAlternativeQuoted();
            else
                ++m_at;
        }
        return ends;
    }

    QString leadingWord()
    {
        while (m_at < m_text.size()) {
            const QChar c = at(m_at);
            if (startsWith("--")) {
                skipLineComment();
            } else if (startsWith("/*")) {
                if (!skipBlockComment())
                    return QString();
            } else if (c.isSpace() || c == QLatin1Char('(')) {
                ++m_at;
            } else {
                break;
            }
        }
        const qsizetype start = m_at;
        while (m_at < m_text.size() && at(m_at).isLetter())
            ++m_at;
        return m_text.mid(start, m_at - start).toUpper();
    }

private:
    QChar at(qsizetype i) const { return i < m_text.size() ? m_text.at(i) : QChar(); }

    bool startsWith(const char *two) const
    {
        return at(m_at) == QLatin1Char(two[0]) && at(m_at + 1) == QLatin1Char(two[1]);
    }

    bool atWordStart() const { return m_at == 0 || !continuesWord(m_dialect, at(m_at - 1)); }

    void skipLineComment()
    {
        while (m_at < m_text.size() && at(m_at) != QLatin1Char('\n') &&
               !(m_dialect == Dialect::PostgreSQL && at(m_at) == QLatin1Char('\r')))
            ++m_at;
    }

    // PostgreSQL nests block comments; Oracle ends one at the first "*/".
    bool skipBlockComment()
    {
        int depth = 0;
        while (m_at < m_text.size()) {
            if (startsWith("/*") && (depth == 0 || m_dialect == Dialect::PostgreSQL)) {
                ++depth;
                m_at += 2;
            } else if (startsWith("*/")) {
                m_at += 2;
                if (--depth == 0)
                    return true;
            } else {
                ++m_at;
            }
        }
        return false;
    }

    // From the opening quote to past the closing one; a doubled quote stands for itself.
    bool skipQuoted(QChar quote, bool backslashEscapes)
    {
        for (++m_at; m_at < m_text.size(); ++m_at) {
            const QChar c = at(m_at);
            if (backslashEscapes && c == QLatin1Char('\\')) {
                ++m_at;
            } else if (c == quote) {
                if (at(m_at + 1) != quote) {
                    ++m_at;
                    return true;
                }
                ++m_at;
            }
        }
        return false;
    }

    bool isEscapeTextStart() const
    {
        const QChar c = at(m_at);
        return (c == QLatin1Char('E') || c == QLatin1Char('e')) &&
               at(m_at + 1) == QLatin1Char('\'');
    }

    static bool isDollarTagStart(QChar c)
    {
        return c.isLetter() || c == QLatin1Char('_') || c.unicode() >= 0x80;
    }
    static bool continuesDollarTag(QChar c)
    {
        return isDollarTagStart(c) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
    }

    // $$...$$ or $tag$...$tag$; a "$" that opens no such quote (a parameter such as $1) is passed.
    bool skipDollarQuoted()
    {
        qsizetype end = m_at + 1;
        if (isDollarTagStart(at(end))) {
            while (continuesDollarTag(at(end)))
                ++end;
        }
        if (at(end) != QLatin1Char('$')) {
            ++m_at;
            return true;
        }
        const QString delimiter = m_text.mid(m_at, end + 1 - m_at);
        const qsizetype closing = m_text.indexOf(delimiter, end + 1);
        if (closing < 0) {
            m_at = m_text.size();
            return false;
        }
        m_at = closing + delimiter.size();
        return true;
    }

    // q'<d>...<d>' or nq'<d>...<d>', with (), [], {} and <> closing as pairs.
    bool isAlternativeQuoteStart() const
    {
        qsizetype i = m_at;
        if (at(i) == QLatin1Char('n') || at(i) == QLatin1Char('N'))
            ++i;
        return (at(i) == QLatin1Char('q') || at(i) == QLatin1Char('Q')) &&
               at(i + 1) == QLatin1Char('\'') && i + 2 < m_text.size() && !at(i + 2).isSpace();
    }

    bool skipAlternativeQuoted()
    {
        while (at(m_at) != QLatin1Char('\''))
            ++m_at;
        const QChar open = at(m_at + 1);
        QChar close = open;
        if (open == QLatin1Char('('))
            close = QLatin1Char(')');
        else if (open == QLatin1Char('['))
            close = QLatin1Char(']');
        else if (open == QLatin1Char('{'))
            close = QLatin1Char('}');
        else if (open == QLatin1Char('<'))
            close = QLatin1Char('>');
        for (m_at += 2; m_at + 1 < m_text.size(); ++m_at) {
            if (at(m_at) == close && at(m_at + 1) == QLatin1Char('\'')) {
                m_at += 2;
                return true;
            }
        }
        m_at = m_text.size();
        return false;
    }

    Dialect m_dialect;
    const QString &m_text;
    PlainTextBackslash m_backslash;
    qsizetype m_at = 0;
};

} // namespace

StatementEnds scanStatement(Dialect dialect, const QString &text, PlainTextBackslash backslash)
{
    return Scanner(dialect, text, backslash).run();
}

QString firstWord(Dialect dialect, const QString &text)
{
    return Scanner(dialect, text, PlainTextBackslash::Literal).leadingWord();
}

} // namespace lookup
