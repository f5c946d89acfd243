#include "engine/Page.h"

#include <algorithm>
#include <iterator>

namespace engine {

quint16 Resources::fontIndex(const QString &family, double pointSize, bool bold, bool italic)
{
    const FontKey key{family, pointSize, bold, italic};
    const auto found = std::find(m_keys.begin(), m_keys.end(), key);
    if (found != m_keys.end())
        return quint16(found - m_keys.begin());
    QFont font(family);
    // Sized in pixels of a fixed unit: a page is laid out once in these units and every device
    // scales them, so no device measures the text again. Hinting would bend the widths towards
    // one device.
    font.setPixelSize(std::max(1, qRound(pointSize * fontUnitsPerPoint)));
    font.setBold(bold);
    font.setItalic(italic);
    font.setHintingPreference(QFont::PreferNoHinting);
    m_keys.push_back(key);
    m_fonts.push_back(font);
    return quint16(m_fonts.size() - 1);
}

const QRawFont &Resources::rawFont(quint16 index) const
{
    if (m_rawFonts.size() <= index)
        m_rawFonts.resize(m_fonts.size());
    QRawFont &raw = m_rawFonts[index];
    if (!raw.isValid())
        raw = QRawFont::fromFont(m_fonts.at(index));
    return raw;
}

namespace {

bool isPlainLatin(const QString &text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool latin = (u >= 0x20 && u < 0x7f) || (u >= 0xa0 && u < 0x250) ||
                           (u >= 0x1e00 && u < 0x1f00) || (u >= 0x2010 && u < 0x2045) ||
                           u == 0x20ac;
        if (!latin)
            return false;
    }
    return true;
}

} // namespace

bool Resources::simpleGlyphs(quint16 font, const QString &text, QList<quint32> &glyphs,
                             QList<QPointF> &advances) const
{
    if (!isPlainLatin(text))
        return false;
    const QRawFont &raw = rawFont(font);
    if (!raw.isValid())
        return false;
    glyphs = raw.glyphIndexesForString(text);
    if (glyphs.size() != text.size() || glyphs.contains(0u))
        return false;
    advances =
        raw.advancesForGlyphIndexes(glyphs, QRawFont::KernedAdvances | QRawFont::UseDesignMetrics);
    return advances.size() == glyphs.size();
}

quint16 Resources::imageIndex(const QImage &image)
{
    for (size_t i = 0; i < m_images.size(); ++i) {
        if (m_images[i].cacheKey() == image.cacheKey())
            return quint16(i);
    }
    m_images.push_back(image);
    return quint16(m_images.size() - 1);
}

void Page::addText(Length x, Length baseline, Length width, const QString &text, quint16 font,
                   QRgb colour, Length cutLeft, Length cutRight, TextJoin join)
{
    Primitive p;
    p.kind = Primitive::Kind::Text;
    p.join = join;
    p.resource = font;
    p.x = x;
    p.y = baseline;
    p.w = width;
    const auto cut = [](Length length) { return quint32(std::clamp<Length>(length, 0, 0xFFFF)); };
    p.h = Length((cut(cutLeft) << 16) | cut(cutRight));
    p.colour = colour;
    p.text = quint32(m_strings.size());
    m_strings.push_back(text);
    m_primitives.push_back(p);
}

void Page::addRectangle(Length x, Length y, Length w, Length h, QRgb pen, Length penWidth,
                        QRgb fill)
{
    Primitive p;
    p.kind = Primitive::Kind::Rectangle;
    p.resource = quint16(std::clamp(penWidth, 0, 65535));
    p.x = x;
    p.y = y;
    p.w = w;
    p.h = h;
    p.colour = pen;
    p.fill = fill;
    m_primitives.push_back(p);
}

void Page::addLine(Length x1, Length y1, Length x2, Length y2, Length penWidth, QRgb colour)
{
    Primitive p;
    p.kind = Primitive::Kind::Line;
    p.x = x1;
    p.y = y1;
    p.w = x2 - x1;
    p.h = y2 - y1;
    p.colour = colour;
    p.penWidth = penWidth;
    m_primitives.push_back(p);
}

void Page::addImage(Length x, Length y, Length w, Length h, quint16 image)
{
    Primitive p;
    p.kind = Primitive::Kind::Image;
    p.resource = image;
    p.x = x;
    p.y = y;
    p.w = w;
    p.h = h;
    m_primitives.push_back(p);
}

void Page::append(const Page &other, Length dx, Length dy)
{
    m_primitives.reserve(m_primitives.size() + other.m_primitives.size());
    for (Primitive p : other.m_primitives) {
        p.x += dx;
        p.y += dy;
        if (p.kind == Primitive::Kind::Text) {
            const quint32 source = p.text;
            p.text = quint32(m_strings.size());
            m_strings.push_back(other.m_strings[source]);
        }
        m_primitives.push_back(p);
    }
}

void Page::append(Page &&other, Length dx, Length dy)
{
    const auto offset = quint32(m_strings.size());
    if (m_strings.empty()) {
        m_strings = std::move(other.m_strings);
    } else {
        m_strings.reserve(m_strings.size() + other.m_strings.size());
        std::move(other.m_strings.begin(), other.m_strings.end(), std::back_inserter(m_strings));
    }
    m_primitives.reserve(m_primitives.size() + other.m_primitives.size());
    for (Primitive p : other.m_primitives) {
        p.x += dx;
        p.y += dy;
        if (p.kind == Primitive::Kind::Text)
            p.text += offset;
        m_primitives.push_back(p);
    }
    other.m_primitives.clear();
    other.m_strings.clear();
}

void Page::insert(size_t index, const Page &other)
{
    std::vector<Primitive> inserted = other.m_primitives;
    for (Primitive &p : inserted) {
        if (p.kind == Primitive::Kind::Text) {
            const quint32 source = p.text;
            p.text = quint32(m_strings.size());
            m_strings.push_back(other.m_strings[source]);
        }
    }
    m_primitives.insert(m_primitives.begin() + qsizetype(std::min(index, m_primitives.size())),
                        inserted.begin(), inserted.end());
}

void Page::squeeze()
{
    m_primitives.shrink_to_fit();
    m_strings.shrink_to_fit();
}

qsizetype Page::memoryUsage() const
{
    qsizetype bytes = qsizetype(sizeof(Page) + m_primitives.capacity() * sizeof(Primitive) +
                                m_strings.capacity() * sizeof(QString));
    for (const QString &s : m_strings) {
        // Texts shared with the row data or with other pages are counted in full all the same.
        bytes += qsizetype(sizeof(QArrayData)) + (s.capacity() + 1) * qsizetype(sizeof(QChar));
    }
    return bytes;
}

} // namespace engine
