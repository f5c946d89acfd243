#include "engine/TextMeasure.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace engine {

quint16 TextMeasure::fontOf(const Font &font)
{
    const quint16 index =
        m_resources.fontIndex(font.family, font.pointSize, font.bold, font.italic);
    while (m_metrics.size() <= index)
        m_metrics.emplace_back(m_resources.font(quint16(m_metrics.size())));
    return index;
}

// Shaping a text is what measuring costs; the words of a report repeat (names, places, counts),
// so their widths are kept.
Length TextMeasure::advance(quint16 font, const QString &text) const
{
    if (m_resources.simpleGlyphs(font, text, m_glyphs, m_advances)) {
        double units = 0;
        for (const QPointF &advance : std::as_const(m_advances))
            units += advance.x();
        return Length(std::ceil(units * micrometresPerFontUnit));
    }
    // Texts that must be shaped are measured once.
    if (m_widths.size() <= font)
        m_widths.resize(size_t(font) + 1);
    QHash<QString, Length> &known = m_widths[font];
    const auto found = known.constFind(text);
    if (found != known.constEnd())
        return found.value();
    if (known.size() > 50000)
        known.clear();
    const Length width =
        Length(std::ceil(m_metrics[font].horizontalAdvance(text) * micrometresPerFontUnit));
    known.insert(text, width);
    return width;
}

Length TextMeasure::ascent(quint16 font) const
{
    return Length(std::round(m_metrics[font].ascent() * micrometresPerFontUnit));
}

Length TextMeasure::lineHeight(quint16 font) const
{
    return Length(std::round((m_metrics[font].ascent() + m_metrics[font].descent()) *
                             micrometresPerFontUnit));
}

quint16 TextMeasure::fittingFont(const Font &font, const QString &text, Length width)
{
    const quint16 own = fontOf(font);
    const Length natural = advance(own, text);
    const int units = qRound(font.pointSize * fontUnitsPerPoint);
    const int smallest = qRound(smallestFittingSize * fontUnitsPerPoint);
    if (natural <= width || width <= 0 || units <= smallest)
        return own;
    const auto sized = [&](int size) {
        Font smaller = font;
        smaller.pointSize = size / fontUnitsPerPoint;
        return fontOf(smaller);
    };
    const auto fits = [&](int size) { return advance(sized(size), text) <= width; };
    // A text's width grows with its size, give or take the rounding of its advances: the
    // proportional size is right or a unit off either way.
    int size =
        std::clamp(int(std::floor(units * double(width) / double(natural))), smallest, units - 1);
    while (size > smallest && !fits(size))
        --size;
    while (size + 1 < units && fits(size + 1))
        ++size;
    return sized(size);
}

// Spaces are kept as typed: leading spaces and runs of spaces stay where they are, and the spaces
// where a line breaks stay at the end of that line (they take no room there).
std::vector<TextMeasure::TextLine> TextMeasure::wrap(const QString &text, quint16 font,
                                                     Length width, bool insideWords,
                                                     bool keepEmptyLines) const
{
    std::vector<TextLine> lines;
    QString normalised = text;
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalised.replace(u'\r', u'\n');
    const QStringList paragraphs = normalised.split(u'\n');
    const Length space = advance(font, QStringLiteral(" "));
    for (const QString &paragraph : paragraphs) {
        if (paragraph.trimmed().isEmpty()) {
            if (keepEmptyLines)
                lines.push_back({QString(), true, 0});
            continue;
        }
        // The line being filled: its text up to its last word, that text's width, and the
        // spaces typed after it.
        QString line;
        Length lineWidth = 0;
        bool lineHasWord = false;
        qsizetype spaces = 0;
        const auto startLine = [&](QString word) {
            Length wordWidth = advance(font, word);
            while (insideWords && wordWidth > width && word.size() > 1) {
                const qsizetype cut = longestFittingPrefix(word, font, width);
                lines.push_back({word.left(cut), false, advance(font, word.left(cut))});
                word = word.mid(cut);
                wordWidth = advance(font, word);
            }
            line = word;
            lineWidth = wordWidth;
        };
        for (qsizetype at = 0; at < paragraph.size();) {
            qsizetype end = at;
            if (paragraph[at] == u' ') {
                while (end < paragraph.size() && paragraph[end] == u' ')
                    ++end;
                spaces += end - at;
                at = end;
                continue;
            }
            while (end < paragraph.size() && paragraph[end] != u' ')
                ++end;
            const QString word = paragraph.mid(at, end - at);
            at = end;
            const QString gap(spaces, u' ');
            spaces = 0;
            if (!lineHasWord) {
                // The paragraph's indentation goes with its first word.
                startLine(gap + word);
                lineHasWord = true;
                continue;
            }
            const Length wordWidth = advance(font, word);
            const Length gapWidth = Length(gap.size()) * space;
            if (lineWidth + gapWidth + wordWidth <= width) {
                line += gap + word;
                lineWidth += gapWidth + wordWidth;
                continue;
            }
            lines.push_back({line + gap, false, lineWidth});
            startLine(word);
        }
        lines.push_back({line + QString(spaces, u' '), true, lineWidth});
    }
    while (!lines.empty() && lines.back().text.isEmpty() && lines.size() > 1 &&
           lines.back().endsParagraph && text.endsWith(u'\n'))
        lines.pop_back();
    return lines;
}

qsizetype TextMeasure::longestFittingPrefix(const QString &word, quint16 font, Length width) const
{
    qsizetype low = 1, high = word.size() - 1;
    while (low < high) {
        const qsizetype middle = (low + high + 1) / 2;
        if (advance(font, word.left(middle)) <= width)
            low = middle;
        else
            high = middle - 1;
    }
    return low;
}

} // namespace engine
