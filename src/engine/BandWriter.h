#pragma once

#include "engine/Page.h"
#include "engine/Report.h"
#include "engine/RowContext.h"
#include "engine/TextMeasure.h"

#include <QDateTime>
#include <QLocale>
#include <utility>
#include <vector>

namespace engine {

// What every band of one generation is written with: its fonts and pictures, the locale of its
// numbers and the moment its date and time variables show.
struct WritingContext
{
    explicit WritingContext(Resources &resources) : resources(resources), text(resources) {}

    Resources &resources;
    TextMeasure text;
    QLocale locale;
    QDateTime startTime;
};

// Spans (top, bottom) of what a page break must not cut through.
using Spans = std::vector<std::pair<Length, Length>>;

// A band laid out on its own, before it has a place on a page.
struct Frame
{
    explicit Frame(Length width) : content(width, 0) {}
    Page content;
    qsizetype row = -1;
    int startsGroup = -1; // the group level whose header this is
    int endsGroup = -1;   // the group level whose footer this is
    // Spans of the elements kept together, where a split must not cut.
    Spans keptTogether;
    // Starts on the page being filled and goes on in the next ones when it does not fit the rest
    // of it, instead of moving to a new page whole.
    bool breaksAcrossPages = false;
    Length height() const { return content.height(); }
};

// Writes a band for the context's current row: runs its before-print handler, then, if it is
// visible, lays its elements out from its top. A band that grows takes the height of its lowest
// element; rules, boxes and pictures that stretch with it are drawn at that height.
Frame writeBand(WritingContext &writing, RowContext &context, Band &band, int pageNumber,
                Length width);

} // namespace engine
