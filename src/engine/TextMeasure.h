#pragma once

#include "engine/Elements.h"
#include "engine/Page.h"

#include <QFontMetricsF>
#include <QHash>
#include <QList>
#include <QPointF>
#include <vector>

namespace engine {

// Measures and breaks the texts of one generation in the fonts of its resources. Widths are in
// micrometres, rounded up so that a measured text always fits the width it was measured for.
class TextMeasure
{
public:
    explicit TextMeasure(Resources &resources) : m_resources(resources) {}

    // The resource index of a template font, registering it on first use.
    quint16 fontOf(const Font &font);

    Length advance(quint16 font, const QString &text) const;
    Length ascent(quint16 font) const;
    Length lineHeight(quint16 font) const;

    // The font in which a text is no wider than width: the template's own when the text fits
    // it, else the largest smaller size of it, in steps of a font unit, down to
    // smallestFittingSize. Below that the text would no longer be read anyway and is cut like
    // any other.
    quint16 fittingFont(const Font &font, const QString &text, Length width);
    static constexpr double smallestFittingSize = 1; // points

    struct TextLine
    {
        QString text;
        bool endsParagraph;
        Length width; // without the spaces at its end
    };
    // Breaks a text into lines no wider than width: at spaces, and inside a word too long for a
    // line when insideWords is set. The spaces of a paragraph with text are all kept: its lines
    // joined give it back whole. Empty paragraphs give empty lines only when kept.
    std::vector<TextLine> wrap(const QString &text, quint16 font, Length width, bool insideWords,
                               bool keepEmptyLines) const;

private:
    qsizetype longestFittingPrefix(const QString &word, quint16 font, Length width) const;

    Resources &m_resources;
    std::vector<QFontMetricsF> m_metrics;
    mutable std::vector<QHash<QString, Length>> m_widths;
    mutable QList<quint32> m_glyphs;
    mutable QList<QPointF> m_advances;
};

} // namespace engine
