#include "engine/TextSearch.h"

#include <QFontMetricsF>
#include <algorithm>
#include <array>
#include <tuple>

namespace engine {

namespace {

// Separates the texts of a page's keys; a search key never holds it (white space becomes ' ').
constexpr char16_t textSeparator = u'\n';

// A character without its accents and in lower case: the first character of its canonical
// decomposition, as deep as it goes ("ǖ" -> "ü" -> "u"), case-folded.
char16_t baseLetter(char16_t c)
{
    QChar ch(c);
    while (ch.decompositionTag() == QChar::Canonical) {
        const QString parts = ch.decomposition();
        if (parts.isEmpty() || parts.front().isSurrogate())
            break;
        ch = parts.front();
    }
    return ch.toCaseFolded().unicode();
}

// The letters of the Latin blocks the plant's texts are written in, folded once.
constexpr char16_t latinEnd = 0x250;
const std::array<char16_t, latinEnd> &latinFolds()
{
    static const std::array<char16_t, latinEnd> folds = [] {
        std::array<char16_t, latinEnd> table{};
        for (char16_t c = 0; c < latinEnd; ++c)
            table[c] = baseLetter(c);
        return table;
    }();
    return folds;
}

} // namespace

QString searchKey(QStringView text, std::vector<qsizetype> *origins)
{
    const auto &folds = latinFolds();
    QString key;
    key.reserve(text.size());
    if (origins)
        origins->clear();
    bool afterSpace = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        char16_t folded;
        if (c.isSpace()) {
            if (afterSpace)
                continue;
            folded = u' ';
        } else if (c.unicode() < latinEnd) {
            folded = folds[c.unicode()];
        } else if (c.isSurrogate()) {
            folded = c.unicode();
        } else if (c.isMark()) {
            // A combining accent written apart from its letter.
            continue;
        } else {
            folded = baseLetter(c.unicode());
        }
        afterSpace = folded == u' ';
        key.append(QChar(folded));
        if (origins)
            origins->push_back(i);
    }
    return key;
}

void TextSearch::setText(const QString &text)
{
    m_text = text;
    m_needle = searchKey(text).trimmed();
    m_matches.clear();
    for (int page = 1; page <= int(m_pages.size()); ++page)
        searchPage(page);
}

bool TextSearch::update(const Document &document)
{
    const size_t before = m_matches.size();
    while (m_pages.size() < document.pages.size()) {
        m_pages.push_back(keysOf(*document.pages[m_pages.size()]));
        searchPage(int(m_pages.size()));
    }
    return m_matches.size() > before;
}

void TextSearch::reset()
{
    m_pages.clear();
    m_matches.clear();
}

std::pair<qsizetype, qsizetype> TextSearch::matchesOnPage(int page) const
{
    const auto first = std::lower_bound(m_matches.begin(), m_matches.end(), page,
                                        [](const TextMatch &m, int p) { return m.page < p; });
    const auto last = std::upper_bound(first, m_matches.end(), page,
                                       [](int p, const TextMatch &m) { return p < m.page; });
    return {first - m_matches.begin(), last - m_matches.begin()};
}

TextSearch::PageKeys TextSearch::keysOf(const Page &page)
{
    // The drawn texts, each as its lines in the order of the list: a line that goes on from the
    // text before it belongs to that text.
    const auto &primitives = page.primitives();
    std::vector<quint32> lines;
    struct DrawnText
    {
        size_t first, end; // into lines
    };
    std::vector<DrawnText> drawn;
    for (size_t index = 0; index < primitives.size(); ++index) {
        const Primitive &p = primitives[index];
        if (p.kind != Primitive::Kind::Text)
            continue;
        if (p.join == TextJoin::None || drawn.empty())
            drawn.push_back({lines.size(), lines.size()});
        lines.push_back(quint32(index));
        drawn.back().end = lines.size();
    }
    // In reading order, so that the matches of a page come from top to bottom, left to right.
    const auto firstLine = [&](const DrawnText &text) -> const Primitive & {
        return primitives[lines[text.first]];
    };
    std::stable_sort(drawn.begin(), drawn.end(), [&](const DrawnText &a, const DrawnText &b) {
        return std::tie(firstLine(a).y, firstLine(a).x) < std::tie(firstLine(b).y, firstLine(b).x);
    });
    PageKeys keys;
    keys.texts.reserve(lines.size());
    std::vector<qsizetype> origins;
    for (const DrawnText &text : drawn) {
        keys.keys.append(textSeparator);
        for (size_t line = text.first; line < text.end; ++line) {
            const quint32 index = lines[line];
            const Primitive &p = primitives[index];
            const QString &shown = page.text(p);
            QString key = searchKey(shown, &origins);
            if (line > text.first) {
                const bool afterSpace = keys.keys.endsWith(u' ');
                if (p.join == TextJoin::Space && !afterSpace && !key.startsWith(u' ')) {
                    keys.keys.append(u' ');
                } else if (afterSpace && key.startsWith(u' ')) {
                    // One space where the line before ended with one.
                    key.remove(0, 1);
                    origins.erase(origins.begin());
                }
            }
            PageKeys::Text entry{keys.keys.size(), index, shown.size(), {}};
            // Every character gives one key character or none: the same size means the same
            // indexes.
            if (key.size() != shown.size())
                entry.origins = origins;
            keys.keys.append(key);
            keys.texts.push_back(std::move(entry));
        }
    }
    keys.keys.squeeze();
    return keys;
}

qsizetype TextSearch::originOf(const PageKeys::Text &text, qsizetype at)
{
    return text.origins.empty() ? at : text.origins[size_t(at)];
}

void TextSearch::searchPage(int pageNumber)
{
    if (m_needle.isEmpty())
        return;
    const PageKeys &keys = m_pages[size_t(pageNumber - 1)];
    const QString &all = keys.keys;
    const auto lineAt = [&keys](qsizetype position) {
        return std::prev(
            std::upper_bound(keys.texts.begin(), keys.texts.end(), position,
                             [](qsizetype at, const PageKeys::Text &t) { return at < t.start; }));
    };
    // A needle neither starts nor ends with a space, so its first and last characters lie in
    // lines, never in the space that joins two lines.
    for (qsizetype at = all.indexOf(m_needle); at >= 0;
         at = all.indexOf(m_needle, at + m_needle.size())) {
        const qsizetype last = at + m_needle.size() - 1;
        const auto first = lineAt(at);
        const auto next = std::next(first);
        const auto end = next == keys.texts.end() || next->start > last ? first : lineAt(last);
        const qsizetype from = originOf(*first, at - first->start);
        const qsizetype to = originOf(*end, last - end->start) + 1;
        const qsizetype length = end == first ? to - from : first->size - from;
        m_matches.push_back({pageNumber, first->primitive, from, length, end->primitive, to});
    }
}

std::vector<TextPart> matchParts(const Document &document, const TextMatch &match)
{
    std::vector<TextPart> parts{{match.primitive, match.from, match.length}};
    if (match.lastPrimitive == match.primitive)
        return parts;
    const Page &page = *document.pages.at(size_t(match.page - 1));
    const auto &primitives = page.primitives();
    for (quint32 index = match.primitive + 1; index < match.lastPrimitive; ++index) {
        if (primitives[index].kind == Primitive::Kind::Text)
            parts.push_back({index, 0, page.text(primitives[index]).size()});
    }
    parts.push_back({match.lastPrimitive, 0, match.lastEnd});
    return parts;
}

namespace {

QRectF partBox(const Document &document, const Page &page, const TextPart &part)
{
    const Primitive &p = page.primitives().at(part.primitive);
    const QString &text = page.text(p);
    const Resources &resources = *document.resources;
    // The same widths the devices draw with: the font's own advances where no shaping is needed.
    QList<quint32> glyphs;
    QList<QPointF> advances;
    const QFontMetricsF metrics(resources.font(p.resource));
    const auto advance = [&](qsizetype count) -> double {
        if (count <= 0)
            return 0;
        const QString shown = text.left(count);
        if (resources.simpleGlyphs(p.resource, shown, glyphs, advances)) {
            double units = 0;
            for (const QPointF &step : std::as_const(advances))
                units += step.x();
            return units * micrometresPerFontUnit;
        }
        return metrics.horizontalAdvance(shown) * micrometresPerFontUnit;
    };
    const double shownLeft = p.x + p.cutLeft();
    const double shownRight = p.x + p.w - p.cutRight();
    const double left = std::max(shownLeft, p.x + advance(part.from));
    const double right = std::min(shownRight, p.x + advance(part.from + part.length));
    const double ascent = metrics.ascent() * micrometresPerFontUnit;
    const double descent = metrics.descent() * micrometresPerFontUnit;
    return QRectF(left, p.y - ascent, std::max(0.0, right - left), ascent + descent);
}

} // namespace

std::vector<QRectF> matchBoxes(const Document &document, const TextMatch &match)
{
    const Page &page = *document.pages.at(size_t(match.page - 1));
    std::vector<QRectF> boxes;
    for (const TextPart &part : matchParts(document, match))
        boxes.push_back(partBox(document, page, part));
    return boxes;
}

QRectF matchBox(const Document &document, const TextMatch &match)
{
    QRectF whole;
    for (const QRectF &box : matchBoxes(document, match))
        whole = whole.isNull() ? box : whole.united(box);
    return whole;
}

} // namespace engine
