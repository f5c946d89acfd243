#pragma once

#include "engine/Page.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <memory>
#include <vector>

namespace engine {

class Report;
class Group;

struct Font
{
    QString family = QStringLiteral("Arial");
    double pointSize = 10;
    bool bold = false;
    bool italic = false;
    QColor colour = Qt::black;
};

enum class Alignment
{
    Left,
    Right,
    Centre,
    Justify
};

// Something printed inside a band, placed from the band's top-left corner.
class Element
{
public:
    virtual ~Element();

    void setGeometry(Length left, Length top, Length width, Length height);
    Length bottom() const { return top + height; }

    QString name;
    Length left = 0, top = 0, width = 0, height = 0;
    // Handlers switch this while the report prints; a hidden element prints nothing and takes no
    // room: the band's growth and the elements that shift relative to it ignore it.
    bool visible = true;
    // Moves down by as much as that element (of the same band or region) prints below its own
    // bottom, and up when it is hidden.
    Element *shiftRelativeTo = nullptr;
    // Keeps the same distance to the band's bottom when the band grows (rules and boxes).
    bool stretchWithBand = false;
    // When its band is taller than the rest of a page, the page break comes above it rather
    // than through it, as long as it fits on a page of its own (legends, framed notes).
    bool keepTogether = false;
};

class TextElement : public Element
{
public:
    Font font;
    Alignment alignment = Alignment::Left;
    bool centreVertically = false;
    // Width follows the text; a right-aligned text keeps its right edge and grows to the left.
    // Without it the text stays in its box: a number (a numeric field, a sum, the page number)
    // too wide for it prints in a smaller size of its font, any other text is cut at its edges.
    bool autoSize = false;
    // Date formats as "dd/mm/yyyy hh:nn:ss"; number formats as "#,##0.00".
    QString displayFormat;
};

class Label : public TextElement
{
public:
    QString text;
};

class DataText : public TextElement
{
public:
    QString field;
};

// Text of several lines: a field's value or, without a field, its own text.
class Memo : public Element
{
public:
    QString field;
    QString text;
    Font font;
    Alignment alignment = Alignment::Left;
    // Without it a word wider than the memo stays whole on its line, cut at the memo's edges.
    bool wrapInsideWords = false;
    bool keepEmptyLines = true;
    // A stretching memo grows downwards to hold all its lines, and its band with it.
    bool stretches = true;
};

class Shape : public Element
{
public:
    QColor outline = Qt::black; // invalid or transparent: no outline
    QColor fill = Qt::white;    // invalid or transparent: no fill
    double outlineWidth = 0.75; // points
};

// A rule along one side of its box.
class Line : public Element
{
public:
    enum class Side
    {
        Top,
        Bottom,
        Left,
        Right
    };
    Side side = Side::Top;
    double weight = 0.75; // points
    QColor colour = Qt::black;
};

// A picture centred in its box and scaled to it keeping its proportions.
class Image : public Element
{
public:
    QImage picture;
    bool centre = true;
    bool keepAspectRatio = true;
};

class SystemVariable : public TextElement
{
public:
    enum class Variable
    {
        PageNumber,
        DateTime,
        Date,
        Time
    };
    Variable variable = Variable::PageNumber;
};

// The sum of a field over the detail rows printed so far, started again at each value of a group
// or, without a group, over the whole report.
class RunningSum : public TextElement
{
public:
    QString field;
    const Group *resetGroup = nullptr;
};

// A container shown or hidden as a whole; its elements are placed from the band's corner.
class Region : public Element
{
public:
    template <class E> E *add()
    {
        auto element = std::make_unique<E>();
        E *raw = element.get();
        elements.push_back(std::move(element));
        return raw;
    }
    std::vector<std::unique_ptr<Element>> elements;
};

// A report of its own (title, detail rows and summary over its own source) printed inside the
// band, kept together, growing downwards as it needs.
class SubReport : public Element
{
public:
    SubReport();
    ~SubReport() override;
    std::unique_ptr<Report> report;
};

} // namespace engine
