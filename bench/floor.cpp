// The floor of the engine's benchmark: the synthetic daily report's pages painted straight into
// QPdfWriter by hand, with no engine: the same texts, rules, boxes, fonts and page breaks, from
// the rows the benchmark wrote. What is left between the engine and this is the engine's own
// cost. Usage: engine-floor rows.tsv out.pdf; prints "pages=N seconds=S".
#include "ReportGeometry.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QRawFont>
#include <QTextStream>
#include <cmath>
#include <cstdio>
#include <string_view>

namespace {

using namespace synthetic::geometry;

constexpr Length width = printableWidth;
constexpr Length pen = 265; // 0.75 pt, the engine's default for rules and outlines

// The row's value index of a column of the table (the production line comes first).
constexpr int valueIndex(const char *field)
{
    for (int c = 0; c < int(std::size(columns)); ++c) {
        if (std::string_view(columns[c].field) == field)
            return c + 1;
    }
    return -1;
}
constexpr int sumValues[] = {valueIndex(sums[0].field), valueIndex(sums[1].field),
                             valueIndex(sums[2].field)};
static_assert(std::size(sumValues) == std::size(sums));
static_assert(sumValues[0] > 0 && sumValues[1] > 0 && sumValues[2] > 0);

// Texts are measured and drawn as glyph runs straight from the font (the synthetic rows are all
// Latin), the cheapest way Qt offers and the one the engine takes for such texts.
struct Style
{
    QFont font;
    QFontMetricsF metrics;
    QRawFont raw;
    Length ascent, lineHeight;
    explicit Style(const Text &text) : Style(text.points, text.bold) {}
    explicit Style(double points, bool bold)
        : font(makeFont(points, bold)), metrics(font), raw(QRawFont::fromFont(font))
    {
        ascent = Length(std::round(metrics.ascent() * unit));
        lineHeight = Length(std::round((metrics.ascent() + metrics.descent()) * unit));
    }
    // Fonts in quarter points, where the font engine caches glyph metrics (as the engine does).
    static constexpr double unit = 25400.0 / 72 / 4;
    static QFont makeFont(double points, bool bold)
    {
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(int(std::lround(points * 4)));
        font.setBold(bold);
        font.setHintingPreference(QFont::PreferNoHinting);
        return font;
    }
    QGlyphRun run(const QString &text) const
    {
        const QList<quint32> glyphs = raw.glyphIndexesForString(text);
        const QList<QPointF> advances = raw.advancesForGlyphIndexes(
            glyphs, QRawFont::KernedAdvances | QRawFont::UseDesignMetrics);
        QList<QPointF> positions(glyphs.size());
        QPointF position;
        for (qsizetype i = 0; i < glyphs.size(); ++i) {
            positions[i] = position;
            position += advances[i];
        }
        QGlyphRun result;
        result.setRawFont(raw);
        result.setGlyphIndexes(glyphs);
        result.setPositions(positions);
        return result;
    }
    Length advance(const QString &text) const
    {
        const QList<QPointF> advances = raw.advancesForGlyphIndexes(
            raw.glyphIndexesForString(text), QRawFont::KernedAdvances | QRawFont::UseDesignMetrics);
        double width = 0;
        for (const QPointF &a : advances)
            width += a.x();
        return Length(std::ceil(width * unit));
    }
};

struct Row
{
    QStringList values;
    std::vector<QStringList> lines; // per column of the synthetic table, memos only
    Length height = 0;
};

class Floor
{
public:
    Floor(std::vector<Row> &rows, const QString &fileName) : m_rows(rows), m_writer(fileName)
    {
        m_writer.setResolution(1200);
        m_writer.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(0, 0, 0, 0)));
    }

    int run()
    {
        measureRows();
        m_painter.begin(&m_writer);
        const auto count = qsizetype(m_rows.size());
        for (qsizetype r = 0; r < count; ++r) {
            const bool newLine = r == 0 || value(r, 0) != value(r - 1, 0);
            const bool newSequence = newLine || value(r, 1) != value(r - 1, 1);
            const bool endLine = r + 1 == count || value(r + 1, 0) != value(r, 0);
            const bool endSequence = endLine || value(r + 1, 1) != value(r, 1);
            if (newLine) {
                resetSums(m_lineSums);
                keepTogether(r, lineHeaderHeight, true);
                place(r, lineHeaderHeight, [&](Length top) { lineHeader(r, top); });
            }
            if (newSequence) {
                resetSums(m_sequenceSums);
                keepTogether(r, 0, false);
            }
            for (int i = 0; i < 3; ++i) {
                const int v = value(r, sumValues[i]).toInt();
                m_sequenceSums[i] += v;
                m_lineSums[i] += v;
                m_totals[i] += v;
            }
            place(r, m_rows[size_t(r)].height, [&](Length top) { detail(r, top); });
            if (endSequence)
                place(r, groupFooterHeight, [&](Length top) { sequenceFooter(top); });
            if (endLine)
                place(r, groupFooterHeight, [&](Length top) { lineFooter(top); });
        }
        place(count - 1, summaryHeight, [&](Length top) { summary(top); });
        m_painter.end();
        return m_page;
    }

private:
    const QString &value(qsizetype row, int column) const
    {
        return m_rows[size_t(row)].values[column];
    }

    void measureRows()
    {
        for (Row &row : m_rows) {
            Length bottom = detailHeight;
            row.lines.resize(std::size(columns) + 1);
            for (size_t c = 0; c < std::size(columns); ++c) {
                if (!columns[c].memo)
                    continue;
                row.lines[c + 1] = wrap(row.values[qsizetype(c + 1)], columns[c].width);
                bottom = std::max(bottom, detailTextTop + std::max(detailTextHeight,
                                                                   Length(row.lines[c + 1].size()) *
                                                                       m_small.lineHeight));
            }
            row.height = bottom;
        }
    }

    QStringList wrap(const QString &text, Length limit) const
    {
        QStringList lines;
        QString line;
        Length lineWidth = 0;
        const Length space = m_small.advance(QStringLiteral(" "));
        for (const QString &word : text.split(u' ', Qt::SkipEmptyParts)) {
            const Length w = m_small.advance(word);
            if (!line.isEmpty() && lineWidth + space + w <= limit) {
                line += u' ' + word;
                lineWidth += space + w;
                continue;
            }
            if (!line.isEmpty())
                lines << line;
            line = word;
            lineWidth = w;
        }
        lines << line;
        return lines;
    }

    // A sequence (or line) that fits on a page but not on the rest of this one starts a page.
    void keepTogether(qsizetype first, Length headerHeight, bool wholeLine)
    {
        if (!m_open || !m_hasBody)
            return;
        Length total = headerHeight;
        for (qsizetype r = first; r < qsizetype(m_rows.size()); ++r) {
            total += m_rows[size_t(r)].height;
            const bool last = r + 1 == qsizetype(m_rows.size());
            const bool endLine = last || value(r + 1, 0) != value(r, 0);
            const bool endSequence = endLine || value(r + 1, 1) != value(r, 1);
            if (endSequence)
                total += groupFooterHeight;
            if (total > m_freshBody)
                return;
            if (wholeLine ? endLine : endSequence) {
                if (wholeLine)
                    total += groupFooterHeight;
                break;
            }
        }
        if (total <= m_freshBody && total > m_bodyBottom - m_cursor)
            newPage(first);
    }

    template <class Draw> void place(qsizetype row, Length height, Draw draw)
    {
        if (!m_open)
            newPage(row);
        else if (height > m_bodyBottom - m_cursor && m_hasBody)
            newPage(row);
        draw(m_cursor);
        m_cursor += height;
        m_hasBody = m_hasBody || height > 0;
    }

    void newPage(qsizetype row)
    {
        if (m_open)
            m_writer.newPage();
        m_open = true;
        ++m_page;
        m_painter.resetTransform();
        const double scale = m_writer.resolution() / 25400.0 * Style::unit;
        m_painter.scale(scale, scale);
        m_painter.translate(margin / Style::unit, margin / Style::unit);
        header(row);
        m_bodyBottom = pageHeight - 2 * margin - footerHeight;
        footer(m_bodyBottom);
        m_cursor = headerHeight;
        m_freshBody = m_bodyBottom - m_cursor;
        m_hasBody = false;
    }

    enum class Align
    {
        Left,
        Right,
        Centre
    };

    void text(const Style &style, const QString &s, Length left, Length boxWidth, Length baseline,
              Align align)
    {
        if (s.isEmpty())
            return;
        Length x = left;
        if (align != Align::Left) {
            const Length w = style.advance(s);
            x = align == Align::Right ? left + boxWidth - w : left + (boxWidth - w) / 2;
        }
        m_painter.setPen(Qt::black);
        m_painter.drawGlyphRun(QPointF(x / Style::unit, baseline / Style::unit), style.run(s));
    }

    // A text of the table, in its box below the top of its band.
    void text(const Style &style, const QString &s, const Text &where, Length bandTop, Align align)
    {
        text(style, s, where.box.left, where.box.width, bandTop + where.box.top + style.ascent,
             align);
    }

    void box(Length left, Length top, Length w, Length h, const QColor &fill = Qt::white)
    {
        constexpr double u = Style::unit;
        QPen outline(Qt::black, pen / u);
        outline.setJoinStyle(Qt::MiterJoin);
        m_painter.setPen(outline);
        m_painter.setBrush(fill);
        m_painter.drawRect(QRectF(left / u, top / u, w / u, h / u));
    }

    void rule(Length x1, Length y1, Length x2, Length y2)
    {
        constexpr double u = Style::unit;
        QPen line(Qt::black, pen / u);
        line.setCapStyle(Qt::FlatCap);
        m_painter.setPen(line);
        m_painter.drawLine(QPointF(x1 / u, y1 / u), QPointF(x2 / u, y2 / u));
    }

    void header(qsizetype row)
    {
        text(m_title, QStringLiteral("Monitoramento de Recebimento de Animais - Etapa Curral"),
             title, 0, Align::Right);
        box(headerFrame.left, headerFrame.top, headerFrame.width, headerFrame.height);
        text(m_captionBold, QStringLiteral("Linha Produção:"), lineCaption, 0, Align::Right);
        text(m_caption, value(row, 0), lineField, 0, Align::Left);
        for (size_t i = 0; i < std::size(columns); ++i) {
            const Box room = headingBox(i);
            box(room.left, room.top, room.width, room.height);
            text(m_heading, QString::fromUtf8(columns[i].heading), room.left, room.width,
                 headingTop + m_heading.ascent, Align::Centre);
        }
    }

    void footer(Length top)
    {
        rule(0, top + pen / 2, footerRuleWidth, top + pen / 2);
        text(m_footerText, QStringLiteral("Relatório de demonstração"), maker, top, Align::Left);
        text(m_pageText, QStringLiteral("Pag.:"), pageCaption, top, Align::Left);
        text(m_pageText, QString::number(m_page), pageNumber, top, Align::Right);
    }

    void lineHeader(qsizetype row, Length top)
    {
        text(m_lineTitle, value(row, 0), lineTitle, top, Align::Left);
    }

    static Align alignOf(engine::Alignment alignment)
    {
        return alignment == engine::Alignment::Right    ? Align::Right
               : alignment == engine::Alignment::Centre ? Align::Centre
                                                        : Align::Left;
    }

    void detail(qsizetype r, Length top)
    {
        const Row &row = m_rows[size_t(r)];
        box(0, top, width, row.height);
        for (size_t c = 0; c < std::size(columns); ++c) {
            const auto &column = columns[c];
            if (column.memo) {
                Length baseline = top + detailTextTop + m_small.ascent;
                for (const QString &line : row.lines[c + 1]) {
                    text(m_small, line, column.left, column.width, baseline,
                         alignOf(column.alignment));
                    baseline += m_small.lineHeight;
                }
            } else {
                text(m_small, row.values[qsizetype(c + 1)], column.left, column.width,
                     top + detailTextTop + m_small.ascent +
                         (detailTextHeight - m_small.lineHeight) / 2,
                     alignOf(column.alignment));
            }
        }
        for (Length left : separators)
            rule(left + separatorWidth - pen / 2, top, left + separatorWidth - pen / 2,
                 top + row.height);
    }

    void drawSums(const Style &style, const long long *values, Length top)
    {
        for (int i = 0; i < 3; ++i)
            text(style, QString::number(values[i]), sums[i].left, sums[i].width, top + style.ascent,
                 Align::Right);
    }

    void sequenceFooter(Length top)
    {
        box(0, top, width, groupFooterHeight);
        drawSums(m_sequenceSum, m_sequenceSums, top + sequenceSumsTop);
        for (Length left : sumSeparators)
            rule(left + separatorWidth - pen / 2, top, left + separatorWidth - pen / 2,
                 top + groupFooterHeight);
    }

    void lineFooter(Length top)
    {
        box(0, top, width, groupFooterHeight,
            QColor(lineFooterGrey, lineFooterGrey, lineFooterGrey));
        drawSums(m_lineSum, m_lineSums, top + lineSumsTop);
    }

    void summary(Length top)
    {
        rule(0, top + pen / 2, width, top + pen / 2);
        text(m_totalStyle, QStringLiteral("Total Geral"), totalCaption, top, Align::Right);
        drawSums(m_totalStyle, m_totals, top + totalSumsTop);
    }

    static void resetSums(long long *values) { std::fill(values, values + 3, 0); }

    std::vector<Row> &m_rows;
    QPdfWriter m_writer;
    QPainter m_painter;
    Style m_small{detailPoints, false}, m_title{title}, m_caption{lineField},
        m_captionBold{lineCaption}, m_heading{headingPoints, true}, m_lineTitle{lineTitle},
        m_sequenceSum{sequenceSumsPoints, true}, m_lineSum{lineSumsPoints, true},
        m_totalStyle{totalCaption}, m_footerText{maker}, m_pageText{pageCaption};
    long long m_sequenceSums[3] = {}, m_lineSums[3] = {}, m_totals[3] = {};
    int m_page = 0;
    bool m_open = false, m_hasBody = false;
    Length m_cursor = 0, m_bodyBottom = 0, m_freshBody = 0;
};

std::vector<Row> readRows(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(fileName));
    QTextStream in(&file);
    in.readLine();
    std::vector<Row> rows;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (!line.isEmpty())
            rows.push_back({line.split(u'\t'), {}, 0});
    }
    return rows;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: engine-floor rows.tsv out.pdf\n");
        return 2;
    }
    const QString rowsFile = QString::fromLocal8Bit(argv[1]);
    const QString pdf = QString::fromLocal8Bit(argv[2]);
    {
        // Warm up fonts and the PDF writer, as the engine's run does.
        std::vector<Row> rows = readRows(rowsFile);
        Floor(rows, pdf).run();
    }
    std::vector<Row> rows = readRows(rowsFile);
    QElapsedTimer timer;
    timer.start();
    const int pages = Floor(rows, pdf).run();
    std::printf("pages=%d seconds=%.6f\n", pages, timer.nsecsElapsed() / 1e9);
    return 0;
}
