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
    // In reading order, so that the matches of a page come from top to bottom, left to right.
    const auto &primitives = page.primitives();
    std::vector<quint32> order;
    for (size_t index = 0; index < primitives.size(); ++index) {
        if (primitives[index].kind == Primitive::Kind::Text)
            order.push_back(quint32(index));
    }
    std::stable_sort(order.begin(), order.end(), [&](quint32 a, quint32 b) {
        return std::tie(primitives[a].y, primitives[a].x) <
               std::tie(primitives[b].y, primitives[b].x);
    });
    PageKeys keys;
    std::vector<qsizetype> origins;
    for (const quint32 index : order) {
        const QString &text = page.text(primitives[index]);
        const QString key = searchKey(text, &origins);
        keys.keys.append(textSeparator);
        PageKeys::Text entry{keys.keys.size(), index, {}};
        // Every character gives one key character or none: the same size means the same indexes.
        if (key.size() != text.size())
            entry.origins = origins;
        keys.keys.append(key);
        keys.texts.push_back(std::move(entry));
    }
    keys.keys.squeeze();
    return keys;
}

void TextSearch::searchPage(int pageNumber)
{
    if (m_needle.isEmpty())
        return;
    const PageKeys &keys = m_pages[size_t(pageNumber - 1)];
    const QString &all = keys.keys;
    for (qsizetype at = all.indexOf(m_needle); at >= 0;
         at = all.indexOf(m_needle, at + m_needle.size())) {
        const auto text = std::prev(std::upper_bound(
            keys.texts.begin(), keys.texts.end(), at,
            [](qsizetype position, const PageKeys::Text &t) { return position < t.start; }));
        qsizetype from = at - text->start;
        qsizetype to = from + m_needle.size();
        if (!text->origins.empty()) {
            from = text->origins[size_t(from)];
            to = text->origins[size_t(to - 1)] + 1;
        }
        m_matches.push_back({pageNumber, text->primitive, from, to - from});
    }
}

QRectF matchBox(const Document &document, const TextMatch &match)
{
    const Page &page = *document.pages.at(size_t(match.page - 1));
    const Primitive &p = page.primitives().at(match.primitive);
    const QString &text = page.text(p);
    const Resources &resources = *document.resources;
    // The same widths the devices draw with: the font's own advances where no shaping is needed.
    QList<quint32> glyphs;
    QList<QPointF> advances;
    const QFontMetricsF metrics(resources.font(p.resource));
    const auto advance = [&](qsizetype count) -> double {
        if (count <= 0)
            return 0;
        const QString part = text.left(count);
        if (resources.simpleGlyphs(p.resource, part, glyphs, advances)) {
            double units = 0;
            for (const QPointF &step : std::as_const(advances))
                units += step.x();
            return units * micrometresPerFontUnit;
        }
        return metrics.horizontalAdvance(part) * micrometresPerFontUnit;
    };
    const double shownLeft = p.x + p.cutLeft();
    const double shownRight = p.x + p.w - p.cutRight();
    const double left = std::max(shownLeft, p.x + advance(match.from));
    const double right = std::min(shownRight, p.x + advance(match.from + match.length));
    const double ascent = metrics.ascent() * micrometresPerFontUnit;
    const double descent = metrics.descent() * micrometresPerFontUnit;
    return QRectF(left, p.y - ascent, std::max(0.0, right - left), ascent + descent);
}

} // namespace engine
