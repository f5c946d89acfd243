#include "engine/Layout.h"

#include "platform/ErrorHandler.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QHash>
#include <QLocale>
#include <QPointer>
#include <algorithm>
#include <cmath>
#include <deque>
#include <unordered_map>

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

// Date formats are written as the plant's programs write them ("dd/mm/yyyy hh:nn"): "m" is the
// month unless it follows an hour, "n" is the minute.
QString qtDateTimeFormat(const QString &format)
{
    QString result;
    bool afterHour = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        const QChar lower = c.toLower();
        if (lower == u'm') {
            qsizetype run = 1;
            while (i + run < format.size() && format.at(i + run).toLower() == u'm')
                ++run;
            result += QString(run, afterHour ? u'm' : u'M');
            i += run - 1;
            afterHour = false;
        } else if (lower == u'n') {
            result += u'm';
            afterHour = false;
        } else if (lower == u'h') {
            result += u'h';
            afterHour = true;
        } else if (lower == u'd' || lower == u'y') {
            result += lower;
            afterHour = false;
        } else if (lower == u's' || lower == u'z') {
            result += lower;
        } else if (c == u'\'' || c == u'"') {
            const qsizetype end = format.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? format.size() : end;
            result += u'\'' + format.mid(i + 1, stop - i - 1) + u'\'';
            i = stop;
        } else {
            result += c;
        }
    }
    return result;
}

QString formatNumber(double value, const QString &format, QLocale locale)
{
    if (format.isEmpty()) {
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        if (std::abs(value) < 1e15 && value == std::floor(value))
            return locale.toString(qlonglong(value));
        return locale.toString(value, 'g', 15);
    }
    const qsizetype point = format.indexOf(u'.');
    int decimals = 0;
    if (point >= 0) {
        for (qsizetype i = point + 1; i < format.size() && (format[i] == u'0' || format[i] == u'#');
             ++i)
            ++decimals;
    }
    if (!format.contains(u','))
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'f', decimals);
}

QString formatValue(const QVariant &value, const QString &format, const QLocale &locale)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return value.toDate().toString(format.isEmpty() ? QStringLiteral("dd/MM/yyyy")
                                                        : qtDateTimeFormat(format));
    case QMetaType::QDateTime: {
        const QDateTime dateTime = value.toDateTime();
        if (!format.isEmpty())
            return dateTime.toString(qtDateTimeFormat(format));
        // As the plant's programs show a date-time: the time only when there is one.
        return dateTime.time() == QTime(0, 0)
                   ? dateTime.toString(QStringLiteral("dd/MM/yyyy"))
                   : dateTime.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    }
    case QMetaType::QTime:
        return value.toTime().toString(format.isEmpty() ? QStringLiteral("hh:mm:ss")
                                                        : qtDateTimeFormat(format));
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        if (format.isEmpty() && value.metaType().id() != QMetaType::Double &&
            value.metaType().id() != QMetaType::Float)
            return value.toString();
        return formatNumber(value.toDouble(), format, locale);
    default:
        return value.toString();
    }
}

// A band laid out on its own, before it has a place on a page.
struct Frame
{
    explicit Frame(Length width) : content(width, 0) {}
    Page content;
    qsizetype row = -1;
    int startsGroup = -1; // the group level whose header this is
    int endsGroup = -1;   // the group level whose footer this is
    Length height() const { return content.height(); }
};

// One report being read: the main report or a sub-report printing inside a band.
struct Context
{
    Report *report = nullptr;
    RowSource *source = nullptr;
    qsizetype row = -1;
    // Fields by name, as the elements hold them: the same shared string comes back every row,
    // so a look-up is mostly a pointer comparison.
    std::vector<std::pair<QString, int>> columns;
    std::vector<std::pair<const RunningSum *, double>> sums;

    qsizetype rowCount() const { return source ? source->rowCount() : 0; }

    QVariant value(const QString &field, qsizetype atRow)
    {
        if (!source || field.isEmpty())
            return {};
        return source->value(atRow, column(field));
    }
    QVariant value(const QString &field) { return value(field, row); }

    int column(const QString &field)
    {
        for (const auto &[name, index] : columns) {
            if (name.constData() == field.constData() && name.size() == field.size())
                return index;
        }
        for (const auto &[name, index] : columns) {
            if (name == field)
                return index;
        }
        columns.emplace_back(field, source->column(field));
        return columns.back().second;
    }

    void collectSums(const Band &band) { collectSums(band.elements); }
    void collectSums(const std::vector<std::unique_ptr<Element>> &elements)
    {
        for (const auto &element : elements) {
            if (auto *sum = dynamic_cast<const RunningSum *>(element.get()))
                sums.emplace_back(sum, 0.0);
            else if (auto *region = dynamic_cast<const Region *>(element.get()))
                collectSums(region->elements);
        }
    }
    void collectSums()
    {
        for (const Band *band :
             {&report->title, &report->header, &report->detail, &report->summary, &report->footer})
            collectSums(*band);
        for (const auto &group : report->groups) {
            collectSums(group->header);
            collectSums(group->footer);
        }
    }
    void resetSums(const Group *group)
    {
        for (auto &[sum, total] : sums) {
            if (sum->resetGroup == group)
                total = 0;
        }
    }
    void addRowToSums()
    {
        for (auto &[sum, total] : sums) {
            const QVariant v = value(sum->field);
            if (!v.isNull())
                total += v.toDouble();
        }
    }
    double sum(const RunningSum *element) const
    {
        for (const auto &[sum, total] : sums) {
            if (sum == element)
                return total;
        }
        return 0;
    }
};

} // namespace

struct Layout::State
{
    explicit State(Report &r) : report(r) { document->name = r.documentName; }

    Report &report;
    std::shared_ptr<Document> document = std::make_shared<Document>();
    std::vector<QFontMetricsF> metrics;
    mutable std::vector<QHash<QString, Length>> widths;
    mutable QList<quint32> glyphs;
    mutable QList<QPointF> advances;
    QDateTime startTime;
    QLocale locale;
    Context main;
    std::deque<Frame> queue;
    qsizetype nextRow = 0;
    bool started = false;
    bool produced = false;
    bool finished = false;

    std::unique_ptr<Page> page;
    Length cursor = 0;
    Length bodyBottom = 0;
    bool pageHasBody = false;

    // --- text ---------------------------------------------------------------------------------

    quint16 fontOf(const Font &font)
    {
        const quint16 index =
            document->resources->fontIndex(font.family, font.pointSize, font.bold, font.italic);
        while (metrics.size() <= index)
            metrics.emplace_back(document->resources->font(quint16(metrics.size())));
        return index;
    }

    // Shaping a text is what measuring costs; the words of a report repeat (names, places,
    // counts), so their widths are kept.
    Length advance(quint16 font, const QString &text) const
    {
        if (document->resources->simpleGlyphs(font, text, glyphs, advances)) {
            double units = 0;
            for (const QPointF &advance : std::as_const(advances))
                units += advance.x();
            return Length(std::ceil(units * micrometresPerFontUnit));
        }
        // Texts that must be shaped are measured once.
        if (widths.size() <= font)
            widths.resize(size_t(font) + 1);
        QHash<QString, Length> &known = widths[font];
        const auto found = known.constFind(text);
        if (found != known.constEnd())
            return found.value();
        if (known.size() > 50000)
            known.clear();
        const Length width =
            Length(std::ceil(metrics[font].horizontalAdvance(text) * micrometresPerFontUnit));
        known.insert(text, width);
        return width;
    }
    Length ascent(quint16 font) const
    {
        return Length(std::round(metrics[font].ascent() * micrometresPerFontUnit));
    }
    Length lineHeight(quint16 font) const
    {
        return Length(std::round((metrics[font].ascent() + metrics[font].descent()) *
                                 micrometresPerFontUnit));
    }

    // Breaks a text into lines no wider than width.
    struct TextLine
    {
        QString text;
        bool endsParagraph;
        Length width;
    };
    std::vector<TextLine> wrap(const QString &text, quint16 font, Length width, bool insideWords,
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
            const QStringList words = paragraph.split(u' ', Qt::SkipEmptyParts);
            QString line;
            Length lineWidth = 0;
            for (QString word : words) {
                Length wordWidth = advance(font, word);
                if (!line.isEmpty() && lineWidth + space + wordWidth <= width) {
                    line += u' ' + word;
                    lineWidth += space + wordWidth;
                    continue;
                }
                if (!line.isEmpty())
                    lines.push_back({line, false, lineWidth});
                while (insideWords && wordWidth > width && word.size() > 1) {
                    const qsizetype cut = longestFittingPrefix(word, font, width);
                    lines.push_back({word.left(cut), false, advance(font, word.left(cut))});
                    word = word.mid(cut);
                    wordWidth = advance(font, word);
                }
                line = word;
                lineWidth = wordWidth;
            }
            lines.push_back({line, true, lineWidth});
        }
        while (!lines.empty() && lines.back().text.isEmpty() && lines.size() > 1 &&
               lines.back().endsParagraph && text.endsWith(u'\n'))
            lines.pop_back();
        return lines;
    }

    qsizetype longestFittingPrefix(const QString &word, quint16 font, Length width) const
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

    void addTextLine(Page &frame, quint16 font, QRgb colour, const QString &text, Length left,
                     Length width, Length baseline, Alignment alignment, bool lastOfParagraph,
                     Length textWidth = -1)
    {
        if (text.isEmpty())
            return;
        if (textWidth < 0)
            textWidth = advance(font, text);
        if (alignment == Alignment::Justify && !lastOfParagraph) {
            const QStringList words = text.split(u' ', Qt::SkipEmptyParts);
            if (words.size() > 1) {
                Length wordsWidth = 0;
                std::vector<Length> widths;
                for (const QString &word : words) {
                    widths.push_back(advance(font, word));
                    wordsWidth += widths.back();
                }
                const double gap = double(width - wordsWidth) / double(words.size() - 1);
                double x = left;
                for (qsizetype i = 0; i < words.size(); ++i) {
                    frame.addText(Length(std::lround(x)), baseline, widths[size_t(i)], words[i],
                                  font, colour);
                    x += double(widths[size_t(i)]) + gap;
                }
                return;
            }
        }
        Length x = left;
        if (alignment == Alignment::Right)
            x = left + width - textWidth;
        else if (alignment == Alignment::Centre)
            x = left + (width - textWidth) / 2;
        frame.addText(x, baseline, textWidth, text, font, colour);
    }

    // --- bands --------------------------------------------------------------------------------

    struct Placement
    {
        Length top = 0;
        Length height = 0;
        bool visible = false;
        bool done = false;
        bool busy = false;
    };

    class BandWriter
    {
    public:
        BandWriter(State &state, Context &context, Band &band, int pageNumber, Length width)
            : s(state), ctx(context), band(band), pageNumber(pageNumber), frame(width, 0)
        {
            placements.reserve(countElements(band.elements) + 1);
        }

        Page write()
        {
            Length bottom = band.height;
            for (const auto &element : band.elements) {
                const Placement &p = place(element.get(), 0);
                if (p.visible && !element->stretchWithBand)
                    bottom = std::max(bottom, p.top + p.height);
            }
            const Length printed = band.grows ? bottom : band.height;
            // Rules and boxes that stretch are drawn once the band's printed height is known.
            const Length growth = printed - band.height;
            // Drawn in their place in the band's order, so a box drawn before the texts stays
            // under them.
            deferred = true;
            Page band(frame.width(), 0);
            std::swap(band, frame);
            for (auto it = stretching.rbegin(); it != stretching.rend(); ++it) {
                frame = Page(band.width(), 0);
                draw(it->element, it->top, it->element->height + growth);
                band.insert(it->index, frame);
            }
            std::swap(band, frame);
            frame.setHeight(printed);
            return std::move(frame);
        }

    private:
        const Placement &place(Element *element, Length baseShift)
        {
            Placement &p = placementOf(element);
            if (p.done || p.busy)
                return p;
            p.busy = true;
            Length shift = baseShift;
            if (Element *anchor = element->shiftRelativeTo) {
                const Placement &a = place(anchor, baseShift);
                if (a.done) {
                    const Length anchorBottom = a.visible ? a.top + a.height : a.top;
                    shift = anchorBottom - anchor->bottom();
                }
            }
            p.top = element->top + shift;
            p.visible = element->visible;
            p.height = element->visible ? draw(element, p.top, element->height, shift) : 0;
            p.busy = false;
            p.done = true;
            return p;
        }

        // Draws the element at that top and returns the height it takes.
        Length draw(Element *element, Length top, Length height, Length shift = 0)
        {
            if (auto *memo = dynamic_cast<Memo *>(element))
                return drawMemo(*memo, top);
            if (auto *text = dynamic_cast<TextElement *>(element)) {
                drawText(*text, top);
                return height;
            }
            const bool stretchable = dynamic_cast<Shape *>(element) ||
                                     dynamic_cast<Line *>(element) ||
                                     dynamic_cast<Image *>(element);
            if (stretchable && element->stretchWithBand && !deferred) {
                stretching.push_back({element, top, frame.primitives().size()});
                return height;
            }
            if (auto *shape = dynamic_cast<Shape *>(element)) {
                const QRgb pen = shape->outlineWidth > 0 ? rgbOf(shape->outline) : 0;
                const QRgb fill = rgbOf(shape->fill);
                if (!isTransparent(pen) || !isTransparent(fill))
                    frame.addRectangle(shape->left, top, shape->width, height, pen,
                                       fromPoints(shape->outlineWidth), fill);
            } else if (auto *line = dynamic_cast<Line *>(element)) {
                drawLine(*line, top, height);
            } else if (auto *image = dynamic_cast<Image *>(element)) {
                drawImage(*image, top, height);
            } else if (auto *region = dynamic_cast<Region *>(element)) {
                Length bottom = top + region->height;
                for (const auto &child : region->elements) {
                    const Placement &p = place(child.get(), shift);
                    if (p.visible && !child->stretchWithBand)
                        bottom = std::max(bottom, p.top + p.height);
                }
                return bottom - top;
            } else if (auto *sub = dynamic_cast<SubReport *>(element)) {
                Page content = s.writeSubReport(*sub->report, frame.width(), pageNumber);
                frame.append(content, sub->left, top);
                return content.height();
            }
            return height;
        }

        void drawText(TextElement &element, Length top)
        {
            QString text;
            if (auto *label = dynamic_cast<Label *>(&element))
                text = label->text;
            else if (auto *data = dynamic_cast<DataText *>(&element))
                text = formatValue(ctx.value(data->field), element.displayFormat, s.locale);
            else if (auto *sum = dynamic_cast<RunningSum *>(&element))
                text = formatNumber(ctx.sum(sum), element.displayFormat, s.locale);
            else if (auto *variable = dynamic_cast<SystemVariable *>(&element))
                text = systemVariable(*variable);
            text.replace(u'\n', u' ');
            if (text.isEmpty())
                return;
            const quint16 font = s.fontOf(element.font);
            Length left = element.left;
            Length width = element.width;
            if (element.autoSize) {
                width = s.advance(font, text);
                if (element.alignment == Alignment::Right)
                    left = element.left + element.width - width;
                else if (element.alignment == Alignment::Centre)
                    left = element.left + (element.width - width) / 2;
            }
            Length baseline = top + s.ascent(font);
            if (element.centreVertically)
                baseline += (element.height - s.lineHeight(font)) / 2;
            s.addTextLine(frame, font, rgbOf(element.font.colour), text, left, width, baseline,
                          element.alignment, true);
        }

        QString systemVariable(const SystemVariable &variable) const
        {
            switch (variable.variable) {
            case SystemVariable::Variable::PageNumber:
                return QString::number(pageNumber);
            case SystemVariable::Variable::Date:
                return formatValue(s.startTime.date(), variable.displayFormat, s.locale);
            case SystemVariable::Variable::Time:
                return formatValue(s.startTime.time(), variable.displayFormat, s.locale);
            case SystemVariable::Variable::DateTime:
                break;
            }
            return formatValue(s.startTime, variable.displayFormat, s.locale);
        }

        Length drawMemo(Memo &memo, Length top)
        {
            const QString text = memo.field.isEmpty()
                                     ? memo.text
                                     : formatValue(ctx.value(memo.field), QString(), s.locale);
            const quint16 font = s.fontOf(memo.font);
            const auto lines =
                s.wrap(text, font, memo.width, memo.wrapInsideWords, memo.keepEmptyLines);
            const Length lineHeight = s.lineHeight(font);
            const Length needed = Length(lines.size()) * lineHeight;
            const Length height = memo.stretches ? std::max(memo.height, needed) : memo.height;
            Length baseline = top + s.ascent(font);
            for (const auto &line : lines) {
                if (!memo.stretches && baseline - s.ascent(font) + lineHeight > top + height)
                    break;
                s.addTextLine(frame, font, rgbOf(memo.font.colour), line.text, memo.left,
                              memo.width, baseline, memo.alignment, line.endsParagraph, line.width);
                baseline += lineHeight;
            }
            return height;
        }

        void drawLine(const Line &line, Length top, Length height)
        {
            const Length pen = fromPoints(line.weight);
            const QRgb colour = rgbOf(line.colour);
            const Length left = line.left, right = line.left + line.width;
            switch (line.side) {
            case Line::Side::Top:
                frame.addLine(left, top + pen / 2, right, top + pen / 2, pen, colour);
                break;
            case Line::Side::Bottom:
                frame.addLine(left, top + height - pen / 2, right, top + height - pen / 2, pen,
                              colour);
                break;
            case Line::Side::Left:
                frame.addLine(left + pen / 2, top, left + pen / 2, top + height, pen, colour);
                break;
            case Line::Side::Right:
                frame.addLine(right - pen / 2, top, right - pen / 2, top + height, pen, colour);
                break;
            }
        }

        void drawImage(const Image &image, Length top, Length height)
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
            frame.addImage(x, y, w, h, s.document->resources->imageIndex(image.picture));
        }

        State &s;
        Context &ctx;
        Band &band;
        int pageNumber;
        Page frame;
        // A band holds a few dozen elements: a short list beats a hash map here.
        std::vector<std::pair<const Element *, Placement>> placements;

        // Stays valid while more elements are placed: the list is reserved for the whole band.
        Placement &placementOf(const Element *element)
        {
            for (auto &[known, placement] : placements) {
                if (known == element)
                    return placement;
            }
            return placements.emplace_back(element, Placement()).second;
        }

        static size_t countElements(const std::vector<std::unique_ptr<Element>> &elements)
        {
            size_t count = elements.size();
            for (const auto &element : elements) {
                if (const auto *region = dynamic_cast<const Region *>(element.get()))
                    count += countElements(region->elements);
            }
            return count;
        }
        struct Stretching
        {
            Element *element;
            Length top;
            size_t index; // where its primitives go in the band's list
        };
        std::vector<Stretching> stretching;
        bool deferred = false;
    };

    Frame writeBand(Context &context, Band &band, int pageNumber, Length width)
    {
        if (band.beforePrint)
            band.beforePrint();
        Frame frame(width);
        frame.row = context.row;
        if (!band.visible)
            return frame;
        BandWriter writer(*this, context, band, pageNumber, width);
        frame.content = writer.write();
        return frame;
    }

    Page writeSubReport(Report &sub, Length width, int pageNumber)
    {
        Context context;
        context.report = &sub;
        context.source = sub.source.get();
        if (sub.beforePrint)
            sub.beforePrint();
        if (context.source)
            context.source->open();
        context.collectSums();
        Page content(width, 0);
        if (context.rowCount() == 0)
            return content;
        Length cursor = 0;
        auto stack = [&](Band &band) {
            Frame frame = writeBand(context, band, pageNumber, width);
            content.append(std::move(frame.content), 0, cursor);
            cursor += frame.height();
        };
        context.row = 0;
        stack(sub.title);
        for (qsizetype row = 0; row < context.rowCount(); ++row) {
            context.row = row;
            context.addRowToSums();
            stack(sub.detail);
        }
        stack(sub.summary);
        content.setHeight(cursor);
        return content;
    }

    // --- rows into frames ---------------------------------------------------------------------

    bool startsGroup(qsizetype row, size_t level)
    {
        if (row == 0)
            return true;
        for (size_t l = 0; l <= level; ++l) {
            const QString &field = report.groups[l]->field;
            if (main.value(field, row) != main.value(field, row - 1))
                return true;
        }
        return false;
    }

    // Produces the frames of the next row, or the summary after the last one.
    bool produce()
    {
        if (produced)
            return false;
        const Length width = report.page.printableWidth();
        const int pageNumber = int(document->pages.size()) + 1;
        if (nextRow >= main.rowCount()) {
            main.row = main.rowCount() - 1;
            queue.push_back(writeBand(main, report.summary, pageNumber, width));
            produced = true;
            return true;
        }
        const qsizetype row = nextRow++;
        main.row = row;
        const size_t levels = report.groups.size();
        for (size_t level = 0; level < levels; ++level) {
            if (!startsGroup(row, level))
                continue;
            Group &group = *report.groups[level];
            main.resetSums(&group);
            Frame frame = writeBand(main, group.header, pageNumber, width);
            frame.startsGroup = int(level);
            queue.push_back(std::move(frame));
        }
        main.addRowToSums();
        queue.push_back(writeBand(main, report.detail, pageNumber, width));
        const bool last = row + 1 >= main.rowCount();
        for (size_t level = levels; level-- > 0;) {
            if (!last && !startsGroup(row + 1, level))
                continue;
            Frame frame = writeBand(main, report.groups[level]->footer, pageNumber, width);
            frame.endsGroup = int(level);
            queue.push_back(std::move(frame));
        }
        return true;
    }

    // --- frames onto pages --------------------------------------------------------------------

    void openPage(qsizetype row)
    {
        const PageSetup &setup = report.page;
        page = std::make_unique<Page>(setup.width(), setup.height());
        const int number = int(document->pages.size()) + 1;
        page->setNumber(number);
        main.row = row;
        Frame header = writeBand(main, report.header, number, setup.printableWidth());
        Frame footer = writeBand(main, report.footer, number, setup.printableWidth());
        cursor = setup.marginTop + header.height();
        bodyBottom = setup.marginTop + setup.printableHeight() - footer.height();
        page->append(std::move(header.content), setup.marginLeft, setup.marginTop);
        page->append(std::move(footer.content), setup.marginLeft, bodyBottom);
        pageHasBody = false;
    }

    void closePage()
    {
        if (!page)
            return;
        page->squeeze();
        document->pages.push_back(std::move(page));
        page.reset();
    }

    // The body height of the page being filled, when it was still empty.
    Length freshBody = 0;

    // The height of the group whose header is at the front, or -1 when it is taller than limit.
    Length groupHeight(int level, Length limit)
    {
        Length total = 0;
        for (size_t i = 0;; ++i) {
            while (i >= queue.size()) {
                if (!produce())
                    return total;
            }
            total += queue[i].height();
            if (total > limit)
                return -1;
            if (queue[i].endsGroup == level)
                return total;
        }
    }

    void placeFront()
    {
        Frame frame = std::move(queue.front());
        queue.pop_front();
        if (!page)
            openPageFor(frame.row);
        if (frame.startsGroup >= 0 && report.groups[size_t(frame.startsGroup)]->keepTogether &&
            pageHasBody) {
            queue.push_front(std::move(frame));
            const Length height = groupHeight(queue.front().startsGroup, freshBody);
            frame = std::move(queue.front());
            queue.pop_front();
            if (height > bodyBottom - cursor) {
                closePage();
                openPageFor(frame.row);
            }
        }
        place(frame);
    }

    void openPageFor(qsizetype row)
    {
        openPage(row);
        freshBody = bodyBottom - cursor;
    }

    void place(Frame &frame)
    {
        if (frame.height() > bodyBottom - cursor && pageHasBody) {
            closePage();
            openPageFor(frame.row);
        }
        if (frame.height() <= bodyBottom - cursor) {
            page->append(std::move(frame.content), report.page.marginLeft, cursor);
            cursor += frame.height();
            pageHasBody = pageHasBody || frame.height() > 0;
            return;
        }
        placeSplit(frame);
    }

    // A band taller than a whole page goes on in the pages after it. The cut avoids passing
    // through a line of text; rules and boxes are cut at the page's end.
    void placeSplit(Frame &frame)
    {
        const Page &content = frame.content;
        Length from = 0;
        while (from < content.height()) {
            // A page whose header and footer leave no room still takes a slice, so that the
            // report ends.
            const Length available = std::max<Length>(bodyBottom - cursor, 1000);
            Length to = from + available;
            if (to < content.height()) {
                Length cut = to;
                for (const Primitive &p : content.primitives()) {
                    const Length topOf = textTop(p);
                    if (p.kind == Primitive::Kind::Text && topOf < cut && p.y > cut && topOf > from)
                        cut = std::min(cut, topOf);
                    if (p.kind == Primitive::Kind::Image && p.y < cut && p.y + p.h > cut &&
                        p.y > from)
                        cut = std::min(cut, p.y);
                }
                to = cut;
            } else {
                to = content.height();
            }
            Page slice(content.width(), to - from);
            for (const Primitive &p : content.primitives())
                copySlice(content, p, from, to, slice);
            page->append(slice, report.page.marginLeft, cursor);
            cursor += to - from;
            pageHasBody = true;
            from = to;
            if (from < content.height()) {
                closePage();
                openPageFor(frame.row);
            }
        }
    }

    Length textTop(const Primitive &p) const
    {
        return p.kind == Primitive::Kind::Text ? p.y - ascent(p.resource) : p.y;
    }

    void copySlice(const Page &content, const Primitive &p, Length from, Length to, Page &slice)
    {
        switch (p.kind) {
        case Primitive::Kind::Text:
        case Primitive::Kind::Image: {
            const Length top = textTop(p);
            if (top < from || top >= to)
                return;
            if (p.kind == Primitive::Kind::Text)
                slice.addText(p.x, p.y - from, p.w, content.text(p), p.resource, p.colour);
            else
                slice.addImage(p.x, p.y - from, p.w, p.h, p.resource);
            return;
        }
        case Primitive::Kind::Rectangle: {
            const Length top = std::max(p.y, from), bottom = std::min(p.y + p.h, to);
            if (bottom < top || (bottom == top && p.h != 0))
                return;
            slice.addRectangle(p.x, top - from, p.w, bottom - top, p.colour, p.resource, p.fill);
            return;
        }
        case Primitive::Kind::Line: {
            const Length y1 = std::min(p.y, p.y + p.h), y2 = std::max(p.y, p.y + p.h);
            const Length top = std::max(y1, from), bottom = std::min(y2, to);
            if (bottom < top || (y1 == y2 && (y1 < from || y1 >= to)))
                return;
            slice.addLine(p.x, top - from, p.x + p.w, bottom - from, p.penWidth, p.colour);
            return;
        }
        }
    }
};

Layout::Layout(Report &report) : d(std::make_unique<State>(report)) {}

Layout::~Layout() = default;

void Layout::start()
{
    if (d->started)
        return;
    d->started = true;
    d->startTime = QDateTime::currentDateTime();
    if (d->report.beforePrint)
        d->report.beforePrint();
    d->main.report = &d->report;
    d->main.source = d->report.source.get();
    if (d->main.source)
        d->main.source->open();
    d->main.collectSums();
    if (d->main.rowCount() == 0) {
        // No rows: one blank page.
        auto blank = std::make_shared<Page>(d->report.page.width(), d->report.page.height());
        blank->setNumber(1);
        d->document->pages.push_back(std::move(blank));
        d->finished = true;
    }
}

bool Layout::step()
{
    start();
    if (d->finished)
        return false;
    const size_t pages = d->document->pages.size();
    while (d->document->pages.size() == pages) {
        if (d->queue.empty() && !d->produce()) {
            d->closePage();
            d->finished = true;
            return false;
        }
        if (d->queue.empty())
            continue;
        d->placeFront();
    }
    return true;
}

bool Layout::isFinished() const
{
    return d->finished;
}

qsizetype Layout::rowCount() const
{
    return d->main.rowCount();
}

qsizetype Layout::rowsLaidOut() const
{
    return d->nextRow;
}

const std::shared_ptr<Document> &Layout::document() const
{
    return d->document;
}

std::shared_ptr<Document> Layout::generate(Report &report)
{
    Layout layout(report);
    while (layout.step()) {
    }
    return layout.document();
}

// ---------------------------------------------------------------------------------------------

Generation::Generation(Report &report, QObject *parent)
    : QObject(parent), m_layout(std::make_unique<Layout>(report))
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, &Generation::runStep);
}

Generation::~Generation() = default;

void Generation::start()
{
    m_running = true;
    stepOnce();
    if (m_running)
        m_timer.start();
}

void Generation::cancel()
{
    if (!m_running)
        return;
    m_cancelled = true;
    stop();
}

void Generation::stop()
{
    m_timer.stop();
    if (!m_running)
        return;
    m_running = false;
    emit ended();
}

void Generation::stepOnce()
{
    const int before = pageCount();
    bool more = false;
    try {
        more = m_layout->step();
    } catch (...) {
        // The pages complete so far stay; the generation ends here.
        m_failed = true;
        stop();
        throw;
    }
    if (pageCount() != before)
        emit pagesAdded(pageCount());
    if (!more)
        stop();
}

void Generation::runStep()
{
    if (!m_running)
        return;
    try {
        stepOnce();
    } catch (...) {
        // An error of a handler while the later pages are laid out goes where every error of a
        // user action goes.
        platform::handleError(std::current_exception());
        return;
    }
    if (m_running)
        m_timer.start();
}

bool Generation::waitForPage(int number)
{
    QPointer<Generation> self(this);
    while (self && m_running && pageCount() < number) {
        m_timer.stop();
        stepOnce();
        QCoreApplication::processEvents();
    }
    if (!self)
        return false;
    if (m_running)
        m_timer.start();
    return pageCount() >= number;
}

bool Generation::isFinished() const
{
    return m_layout->isFinished();
}

int Generation::pageCount() const
{
    return int(m_layout->document()->pages.size());
}

std::shared_ptr<const Document> Generation::document() const
{
    return m_layout->document();
}

} // namespace engine
