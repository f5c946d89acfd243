#pragma once

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRawFont>
#include <QString>
#include <QtGlobal>
#include <memory>
#include <vector>

namespace engine {

// Every length of the engine is in thousandths of a millimetre, as templates give them.
using Length = qint32;
constexpr Length micrometresPerMillimetre = 1000;
constexpr double micrometresPerPoint = 25400.0 / 72.0;

// Fonts are sized in quarter points: small enough for the font engine to cache the glyphs' metrics
// (it stops caching above 64 pixels) and fine enough for every size a template uses.
constexpr double fontUnitsPerPoint = 4;
constexpr double micrometresPerFontUnit = micrometresPerPoint / fontUnitsPerPoint;

inline Length fromMillimetres(double mm)
{
    return Length(qRound(mm * micrometresPerMillimetre));
}
inline Length fromPoints(double points)
{
    return Length(qRound(points * micrometresPerPoint));
}

// How a text goes on from the text drawn right before it in a page's list, when both are lines
// (or the justified words of a line) of one drawn text: so that a search reads the text whole.
enum class TextJoin : quint8
{
    None,  // a text of its own, or the first line of one
    Space, // a line break or the gap between justified words: it stands for a space
    Word   // a word broken inside at the end of the line before: it goes on without a space
};

// One positioned drawing order. Kept small (32 bytes) because a page holds hundreds of them and
// the preview keeps every page of a report.
struct Primitive
{
    enum class Kind : quint8
    {
        Text,
        Rectangle,
        Line,
        Image
    };
    Kind kind = Kind::Text;
    // Text: how it goes on from the text before it in the list.
    TextJoin join = TextJoin::None;
    // Text: index into the document's fonts; Image: index into its images; Rectangle: outline
    // width in micrometres.
    quint16 resource = 0;
    // Text: left of the text and its baseline, w its advance width, h how much of its ends the
    // devices cut off (see cutLeft). Rectangle and Image: the box. Line: from (x, y) to
    // (x + w, y + h).
    Length x = 0, y = 0, w = 0, h = 0;
    // Text: the text colour; Rectangle and Line: the pen colour (fully transparent for no pen).
    QRgb colour = 0;
    union {
        QRgb fill;       // Rectangle: fully transparent for no fill
        quint32 text;    // Text: index into the page's strings
        Length penWidth; // Line
    };
    Primitive() : fill(0) {}

    // Text: the parts of its first and last glyphs that stand outside the box of a text of fixed
    // width, which the devices do not paint (micrometres, at most 65.535 mm each).
    Length cutLeft() const { return Length(quint32(h) >> 16); }
    Length cutRight() const { return Length(quint32(h) & 0xFFFFu); }
};
static_assert(sizeof(Primitive) <= 32, "a primitive must stay compact");

// What every page of one generated report shares: fonts (sized in font units) and pictures.
// Append-only while the report is generated, so the pages already laid out stay valid.
class Resources
{
public:
    // The font with the given description, laid out and painted in micrometre units.
    quint16 fontIndex(const QString &family, double pointSize, bool bold, bool italic);
    quint16 imageIndex(const QImage &image);
    const QFont &font(quint16 index) const { return m_fonts.at(index); }
    const QRawFont &rawFont(quint16 index) const;
    // The glyphs of a text straight from the font's character map, with their kerned advances
    // in font units: for Latin texts whose every character the font has, which need no shaping
    // (shaping is most of what measuring and drawing text costs). False when the text must be
    // shaped; layout and devices take the same path for the same text, so they agree.
    bool simpleGlyphs(quint16 font, const QString &text, QList<quint32> &glyphs,
                      QList<QPointF> &advances) const;
    const QImage &image(quint16 index) const { return m_images.at(index); }
    qsizetype fontCount() const { return qsizetype(m_fonts.size()); }

private:
    struct FontKey
    {
        QString family;
        double pointSize;
        bool bold, italic;
        bool operator==(const FontKey &) const = default;
    };
    std::vector<FontKey> m_keys;
    std::vector<QFont> m_fonts;
    mutable std::vector<QRawFont> m_rawFonts;
    std::vector<QImage> m_images;
};

// One laid-out page: a display list that any device paints without measuring anything again.
class Page
{
public:
    Page(Length width, Length height) : m_width(width), m_height(height) {}

    Length width() const { return m_width; }
    Length height() const { return m_height; }
    void setHeight(Length height) { m_height = height; }
    int number() const { return m_number; }
    void setNumber(int number) { m_number = number; }

    const std::vector<Primitive> &primitives() const { return m_primitives; }
    bool isEmpty() const { return m_primitives.empty(); }
    const QString &text(const Primitive &p) const { return m_strings.at(p.text); }

    void addText(Length x, Length baseline, Length width, const QString &text, quint16 font,
                 QRgb colour, Length cutLeft = 0, Length cutRight = 0,
                 TextJoin join = TextJoin::None);
    void addRectangle(Length x, Length y, Length w, Length h, QRgb pen, Length penWidth, QRgb fill);
    void addLine(Length x1, Length y1, Length x2, Length y2, Length penWidth, QRgb colour);
    void addImage(Length x, Length y, Length w, Length h, quint16 image);
    // Appends the primitives of another list moved by (dx, dy).
    void append(const Page &other, Length dx, Length dy);
    void append(Page &&other, Length dx, Length dy);
    // Puts the primitives of another list before the primitive at that index.
    void insert(size_t index, const Page &other);
    void squeeze();

    // Bytes held by this page (its list and its own strings), for the memory budget of the cache.
    qsizetype memoryUsage() const;

private:
    Length m_width, m_height;
    int m_number = 0;
    std::vector<Primitive> m_primitives;
    std::vector<QString> m_strings;
};

// What a written file says about the report in its properties (title, subject, author and
// creation date), so that a folder of reports can be searched by them.
struct DocumentInfo
{
    QString title;
    QString subject;
    QString author;
    // The moment the report was generated, which its pages print as the emission time.
    QDateTime created;
};

// The pages of one generation and what they share.
struct Document
{
    // The name the print queue shows.
    QString name;
    DocumentInfo info;
    std::shared_ptr<Resources> resources = std::make_shared<Resources>();
    std::vector<std::shared_ptr<const Page>> pages;
};

} // namespace engine
