#include "engine/BandWriter.h"

#include "engine/SubReport.h"
#include "engine/ValueFormat.h"
#include "platform/ValueTypes.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace engine {

namespace {

QRgb rgbOf(const QColor &colour)
{
    return colour.isValid() ? colour.rgba() : 0;
}

bool isTransparent(QRgb colour)
{
    return qAlpha(colour) == 0;
}

bool stretchesWithBand(const Element &element)
{
    const bool stretchable = dynamic_cast<const Shape *>(&element) ||
                             dynamic_cast<const Line *>(&element) ||
                             dynamic_cast<const Image *>(&element);
    return stretchable && element.stretchWithBand;
}

size_t countElements(const std::vector<std::unique_ptr<Element>> &elements)
{
    size_t count = elements.size();
    for (const auto &element : elements) {
        if (const auto *region = dynamic_cast<const Region *>(element.get()))
            count += countElements(region->elements);
    }
    return count;
}

// Lays the elements of one band out. Elements are placed in the band's order; one that shifts
// relative to another is placed below where that one ended.
class BandWriter
{
public:
    BandWriter(WritingContext &writing, RowContext &context, Band &band, int pageNumber)
        : m_writing(writing), m_text(writing.text), m_context(context), m_band(band),
          m_pageNumber(pageNumber)
    {
        m_placements.reserve(countElements(band.elements) + 1);
    }

    // The spans of the elements kept together, once write() has placed them.
    Spans takeKeptTogether() { return std::move(m_keptTogether); }

    Page write(Length width)
    {
        Page content(width, 0);
        Length bottom = m_band.height;
        for (const auto &element : m_band.elements) {
            const Placement &p = place(content, element.get(), 0);
            if (p.visible && !element->stretchWithBand)
                bottom = std::max(bottom, p.top + p.height);
        }
        const Length printed = m_band.grows ? bottom : m_band.height;
        drawStretching(content, printed - m_band.height);
        content.setHeight(printed);
        return content;
    }

private:
    struct Placement
    {
        Length top = 0;
        Length height = 0;
        bool visible = false;
        bool done = false;
        bool busy = false;
    };

    // An element that stretches with the band, drawn once the band's printed height is known.
    struct Stretching
    {
        Element *element;
        Length top;
        size_t index; // where its primitives go in the band's list
    };

    // Drawn in their place in the band's order, so that a box drawn before the texts stays under
    // them.
    void drawStretching(Page &content, Length growth)
    {
        for (auto it = m_stretching.rbegin(); it != m_stretching.rend(); ++it) {
            Page piece(content.width(), 0);
            draw(piece, it->element, it->top, it->element->height + growth);
            content.insert(it->index, piece);
        }
    }

    const Placement &place(Page &target, Element *element, Length baseShift)
    {
        Placement &p = placementOf(element);
        if (p.done || p.busy)
            return p;
        p.busy = true;
        Length shift = baseShift;
        if (Element *anchor = element->shiftRelativeTo) {
            const Placement &a = place(target, anchor, baseShift);
            if (a.done) {
                const Length anchorBottom = a.visible ? a.top + a.height : a.top;
                shift = anchorBottom - anchor->bottom();
            }
        }
        p.top = element->top + shift;
        p.visible = element->visible;
        p.height = element->visible ? layOut(target, element, p.top, shift) : 0;
        if (p.visible && element->keepTogether)
            m_keptTogether.push_back(extentOf(element, p));
        p.busy = false;
        p.done = true;
        return p;
    }

    // Where an element prints, from its top to its bottom; a region's elements may stand a little
    // outside its own box.
    std::pair<Length, Length> extentOf(const Element *element, const Placement &p)
    {
        std::pair<Length, Length> extent(p.top, p.top + p.height);
        if (const auto *region = dynamic_cast<const Region *>(element)) {
            for (const auto &child : region->elements) {
                const Placement &c = placementOf(child.get());
                if (c.visible) {
                    extent.first = std::min(extent.first, c.top);
                    extent.second = std::max(extent.second, c.top + c.height);
                }
            }
        }
        return extent;
    }

    // Returns the height the element takes; one that stretches with the band is only noted here.
    Length layOut(Page &target, Element *element, Length top, Length shift)
    {
        if (stretchesWithBand(*element)) {
            m_stretching.push_back({element, top, target.primitives().size()});
            return element->height;
        }
        if (auto *region = dynamic_cast<Region *>(element))
            return layOutRegion(target, *region, top, shift);
        return draw(target, element, top, element->height);
    }

    Length layOutRegion(Page &target, Region &region, Length top, Length shift)
    {
        Length bottom = top + region.height;
        for (const auto &child : region.elements) {
            const Placement &p = place(target, child.get(), shift);
            if (p.visible && !child->stretchWithBand)
                bottom = std::max(bottom, p.top + p.height);
        }
        return bottom - top;
    }

    // Draws the element at that top into target and returns the height it takes.
    Length draw(Page &target, Element *element, Length top, Length height)
    {
        if (auto *memo = dynamic_cast<Memo *>(element))
            return drawMemo(target, *memo, top);
        if (auto *text = dynamic_cast<TextElement *>(element)) {
            drawText(target, *text, top);
        } else if (auto *shape = dynamic_cast<Shape *>(element)) {
            drawShape(target, *shape, top, height);
        } else if (auto *line = dynamic_cast<Line *>(element)) {
            drawLine(target, *line, top, height);
        } else if (auto *image = dynamic_cast<Image *>(element)) {
            drawImage(target, *image, top, height);
        } else if (auto *sub = dynamic_cast<SubReport *>(element)) {
            // Each of its bands (a legend's title, each row, its total) stays whole on a page.
            Spans bands;
            Page content =
                writeSubReport(m_writing, *sub->report, target.width(), m_pageNumber, &bands);
            for (const auto &[bandTop, bandBottom] : bands)
                m_keptTogether.emplace_back(top + bandTop, top + bandBottom);
            target.append(content, sub->left, top);
            return content.height();
        }
        return height;
    }

    void drawText(Page &target, TextElement &element, Length top)
    {
        QString text;
        // Numeric fields, sums and page numbers: staff read them off the page (see below).
        bool number = false;
        if (auto *label = dynamic_cast<Label *>(&element)) {
            text = label->text;
        } else if (auto *data = dynamic_cast<DataText *>(&element)) {
            const QVariant value = m_context.value(data->field);
            number = platform::isNumberType(value.metaType());
            text = formatValue(value, element.displayFormat, m_writing.locale);
        } else if (auto *sum = dynamic_cast<RunningSum *>(&element)) {
            number = true;
            text = formatNumber(m_context.sum(sum), element.displayFormat, m_writing.locale);
        } else if (auto *variable = dynamic_cast<SystemVariable *>(&element)) {
            number = variable->variable == SystemVariable::Variable::PageNumber;
            text = systemVariable(*variable);
        }
        text.replace(u'\n', u' ');
        if (text.isEmpty())
            return;
        quint16 font = m_text.fontOf(element.font);
        Length left = element.left;
        Length width = element.width;
        if (element.autoSize) {
            width = m_text.advance(font, text);
            if (element.alignment == Alignment::Right)
                left = element.left + element.width - width;
            else if (element.alignment == Alignment::Centre)
                left = element.left + (element.width - width) / 2;
        }
        Length baseline = top + m_text.ascent(font);
        if (element.centreVertically)
            baseline += (element.height - m_text.lineHeight(font)) / 2;
        // A number too wide for its box prints smaller in the same box, on the baseline of its
        // template's size so that it stays in line with its row; a text is cut instead. The
        // page's list carries the smaller font, so every device prints the same.
        if (number && !element.autoSize)
            font = m_text.fittingFont(element.font, text, width);
        addTextLine(target, font, rgbOf(element.font.colour), text, left, width, baseline,
                    element.alignment, true);
    }

    QString systemVariable(const SystemVariable &variable) const
    {
        const QDateTime &start = m_writing.startTime;
        switch (variable.variable) {
        case SystemVariable::Variable::PageNumber:
            return QString::number(m_pageNumber);
        case SystemVariable::Variable::Date:
            return formatValue(start.date(), variable.displayFormat, m_writing.locale);
        case SystemVariable::Variable::Time:
            return formatValue(start.time(), variable.displayFormat, m_writing.locale);
        case SystemVariable::Variable::DateTime:
            break;
        }
        return formatValue(start, variable.displayFormat, m_writing.locale);
    }

    Length drawMemo(Page &target, Memo &memo, Length top)
    {
        const QString text = memo.field.isEmpty() ? memo.text
                                                  : formatValue(m_context.value(memo.field),
                                                                QString(), m_writing.locale);
        const quint16 font = m_text.fontOf(memo.font);
        const auto lines =
            m_text.wrap(text, font, memo.width, memo.wrapInsideWords, memo.keepEmptyLines);
        const Length lineHeight = m_text.lineHeight(font);
        const Length needed = Length(lines.size()) * lineHeight;
        const Length height = memo.stretches ? std::max(memo.height, needed) : memo.height;
        Length baseline = top + m_text.ascent(font);
        // How the next line drawn goes on from the one before: the search reads the memo whole.
        TextJoin join = TextJoin::None;
        for (const auto &line : lines) {
            if (!memo.stretches && baseline - m_text.ascent(font) + lineHeight > top + height)
                break;
            // The spaces where a line breaks take no room at its end.
            QString shown = line.text;
            while (shown.endsWith(u' '))
                shown.chop(1);
            const bool whole =
                addTextLine(target, font, rgbOf(memo.font.colour), shown, memo.left, memo.width,
                            baseline, memo.alignment, line.endsParagraph, line.width, join);
            baseline += lineHeight;
            if (shown.isEmpty())
                continue;
            // What a cut line hides is not read as if the next line followed it.
            if (!whole)
                join = TextJoin::None;
            else if (line.endsParagraph || line.text.endsWith(u' '))
                join = TextJoin::Space;
            else
                join = TextJoin::Word;
        }
        return height;
    }

    // True when the text was drawn whole (an empty one too), false when it was cut at its box.
    bool addTextLine(Page &target, quint16 font, QRgb colour, const QString &text, Length left,
                     Length width, Length baseline, Alignment alignment, bool lastOfParagraph,
                     Length textWidth = -1, TextJoin join = TextJoin::None) const
    {
        if (text.isEmpty())
            return true;
        if (textWidth < 0)
            textWidth = m_text.advance(font, text);
        if (alignment == Alignment::Justify && !lastOfParagraph &&
            addJustifiedLine(target, font, colour, text, left, width, baseline, join))
            return true;
        Length x = left;
        if (alignment == Alignment::Right)
            x = left + width - textWidth;
        else if (alignment == Alignment::Centre)
            x = left + (width - textWidth) / 2;
        if (x < left || x + textWidth > left + width) {
            addClippedText(target, font, colour, text, x, left, width, baseline);
            return false;
        }
        target.addText(x, baseline, textWidth, text, font, colour, 0, 0, join);
        return true;
    }

    // Spreads a line's words over the whole width, the room added evenly to the gaps between
    // them; the line's indentation stays as typed. False for a line of one word. The words go
    // on from each other as the spaces between them.
    bool addJustifiedLine(Page &target, quint16 font, QRgb colour, const QString &text, Length left,
                          Length width, Length baseline, TextJoin join) const
    {
        struct Word
        {
            QString text;
            Length gap; // of the spaces typed before it
            Length width;
        };
        std::vector<Word> words;
        const Length space = m_text.advance(font, QStringLiteral(" "));
        Length natural = 0;
        for (qsizetype at = 0; at < text.size();) {
            qsizetype end = at;
            while (end < text.size() && text[end] == u' ')
                ++end;
            const Length gap = Length(end - at) * space;
            at = end;
            while (end < text.size() && text[end] != u' ')
                ++end;
            if (end == at)
                break;
            words.push_back({text.mid(at, end - at), gap, 0});
            words.back().width = m_text.advance(font, words.back().text);
            natural += gap + words.back().width;
            at = end;
        }
        if (words.size() < 2)
            return false;
        const double extra = double(width - natural) / double(words.size() - 1);
        double x = left;
        for (size_t i = 0; i < words.size(); ++i) {
            x += double(words[i].gap) + (i > 0 ? extra : 0.0);
            target.addText(Length(std::lround(x)), baseline, words[i].width, words[i].text, font,
                           colour, 0, 0, i == 0 ? join : TextJoin::Space);
            x += double(words[i].width);
        }
        return true;
    }

    // A text wider than its box, drawn at x: only the characters whose middle lies inside the
    // box are kept, and the devices cut off what still stands out of it, so that the text covers
    // neither the next column nor its rule.
    void addClippedText(Page &target, quint16 font, QRgb colour, const QString &text, Length x,
                        Length left, Length width, Length baseline) const
    {
        const Length right = left + width;
        const auto edge = [&](qsizetype count) {
            return count <= 0 ? x : x + m_text.advance(font, text.left(count));
        };
        // Twice the middle of the character at index i, against twice the box's edges.
        const auto middle2 = [&](qsizetype i) { return edge(i) + edge(i + 1); };
        qsizetype low = 0, high = text.size();
        while (low < high) {
            const qsizetype at = (low + high) / 2;
            if (middle2(at) >= 2 * left)
                high = at;
            else
                low = at + 1;
        }
        qsizetype first = low;
        if (first < text.size() && text[first].isLowSurrogate())
            ++first;
        low = first;
        high = text.size();
        while (low < high) {
            const qsizetype count = (low + high + 1) / 2;
            if (middle2(count - 1) <= 2 * right)
                low = count;
            else
                high = count - 1;
        }
        qsizetype last = low;
        if (last > first && text[last - 1].isHighSurrogate())
            --last;
        if (last <= first)
            return;
        const QString kept = text.mid(first, last - first);
        const Length keptLeft = edge(first);
        const Length keptWidth = m_text.advance(font, kept);
        target.addText(keptLeft, baseline, keptWidth, kept, font, colour,
                       std::max<Length>(0, left - keptLeft),
                       std::max<Length>(0, keptLeft + keptWidth - right));
    }

    static void drawShape(Page &target, const Shape &shape, Length top, Length height)
    {
        const QRgb pen = shape.outlineWidth > 0 ? rgbOf(shape.outline) : 0;
        const QRgb fill = rgbOf(shape.fill);
        if (!isTransparent(pen) || !isTransparent(fill))
            target.addRectangle(shape.left, top, shape.width, height, pen,
                                fromPoints(shape.outlineWidth), fill);
    }

    static void drawLine(Page &target, const Line &line, Length top, Length height)
    {
        const Length pen = fromPoints(line.weight);
        const QRgb colour = rgbOf(line.colour);
        const Length left = line.left, right = line.left + line.width;
        switch (line.side) {
        case Line::Side::Top:
            target.addLine(left, top + pen / 2, right, top + pen / 2, pen, colour);
            break;
        case Line::Side::Bottom:
            target.addLine(left, top + height - pen / 2, right, top + height - pen / 2, pen,
                           colour);
            break;
        case Line::Side::Left:
            target.addLine(left + pen / 2, top, left + pen / 2, top + height, pen, colour);
            break;
        case Line::Side::Right:
            target.addLine(right - pen / 2, top, right - pen / 2, top + height, pen, colour);
            break;
        }
    }

    void drawImage(Page &target, const Image &image, Length top, Length height)
    {
        if (image.picture.isNull() || image.width <= 0 || height <= 0)
            return;
        Length w = image.width, h = height;
        if (image.keepAspectRatio) {
            const double scale = std::min(double(image.width) / image.picture.width(),
                                          double(height) / image.picture.height());
            w = Length(std::lround(image.picture.width() * scale));
            h = Length(std::lround(image.picture.height() * scale));
        }
        Length x = image.left, y = top;
        if (image.centre) {
            x += (image.width - w) / 2;
            y += (height - h) / 2;
        }
        target.addImage(x, y, w, h, m_writing.resources.imageIndex(image.picture));
    }

    // Stays valid while more elements are placed: the list is reserved for the whole band.
    Placement &placementOf(const Element *element)
    {
        for (auto &[known, placement] : m_placements) {
            if (known == element)
                return placement;
        }
        return m_placements.emplace_back(element, Placement()).second;
    }

    WritingContext &m_writing;
    TextMeasure &m_text;
    RowContext &m_context;
    Band &m_band;
    int m_pageNumber;
    Spans m_keptTogether;
    // A band holds a few dozen elements: a short list beats a hash map here.
    std::vector<std::pair<const Element *, Placement>> m_placements;
    std::vector<Stretching> m_stretching;
};

} // namespace

Frame writeBand(WritingContext &writing, RowContext &context, Band &band, int pageNumber,
                Length width)
{
    if (band.beforePrint)
        band.beforePrint();
    Frame frame(width);
    frame.row = context.row;
    if (!band.visible)
        return frame;
    BandWriter writer(writing, context, band, pageNumber);
    frame.content = writer.write(width);
    frame.keptTogether = writer.takeKeptTogether();
    return frame;
}

} // namespace engine
