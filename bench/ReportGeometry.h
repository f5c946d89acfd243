#pragma once

#include "engine/Elements.h"
#include "engine/Page.h"

#include <iterator>

// The band geometry of the synthetic daily report, in micrometres, with the font of each text.
// The engine's template (SyntheticReport.cpp) and the hand-painted floor (floor.cpp) both read
// this one table, so that the benchmark's ratio keeps comparing the same report when one side
// changes.
namespace synthetic::geometry {

using engine::Alignment;
using engine::Length;

struct Box
{
    Length left, top, width, height;
};

struct Text
{
    Box box;
    double points;
    bool bold;
};

// A4 landscape with the engine's default margins.
inline constexpr Length pageWidth = 297000, pageHeight = 210000, margin = 6350;
inline constexpr Length printableWidth = pageWidth - 2 * margin;

struct Column
{
    const char *field;
    const char *heading;
    Length left, width;
    bool memo;
    Alignment alignment;
};
inline constexpr Column columns[12] = {
    {"SEQUENCIA", "Lote", 1058, 5559, false, Alignment::Right},
    {"CURRAL", "Curral", 8467, 14910, true, Alignment::Centre},
    {"DATA_CHEGADA", "Data de Chegada", 25400, 25210, false, Alignment::Centre},
    {"PECUARISTA", "Pecuarista", 52478, 49377, true, Alignment::Left},
    {"PROPRIEDADE", "Propriedade Rural", 103895, 35892, true, Alignment::Left},
    {"CIDADE", "Cidade", 141555, 43788, true, Alignment::Centre},
    {"QUANTIDADE_BOI", "Macho", 186974, 10054, false, Alignment::Right},
    {"QUANTIDADE_VACA", "Fêmea", 198879, 8559, false, Alignment::Right},
    {"QUANTIDADE_TOTAL", "Total", 210171, 8467, false, Alignment::Right},
    {"SIGLA", "Habilitação", 221989, 15002, false, Alignment::Centre},
    {"PLACA_CAMINHAO", "Placa", 239540, 19226, false, Alignment::Centre},
    {"GTA", "GTA", 260351, 21886, true, Alignment::Left},
};

// Page header: title, a frame around the production line's caption, and the column headings,
// each in a box from the rule before its column to the rule after it (headingBox below).
inline constexpr Length headerHeight = 47361;
inline constexpr Text title{{141288, 11642, 141288, 5821}, 14, true};
inline constexpr Box headerFrame{0, 18521, printableWidth, 17727};
inline constexpr Text lineCaption{{9260, 20902, 24871, 3440}, 8, true};
inline constexpr Text lineField{{35719, 20902, 105304, 3704}, 8, false};
inline constexpr Length headingBoxTop = 40754, headingBoxHeight = 6607;
inline constexpr Length headingTop = 42337, headingHeight = 3500;
inline constexpr double headingPoints = 9;

// Group of the production line: a caption above, a shaded footer with its sums.
inline constexpr Length lineHeaderHeight = 6000;
inline constexpr Text lineTitle{{0, 1000, 100000, 4000}, 10, true};
inline constexpr Length groupFooterHeight = 5292;
inline constexpr int lineFooterGrey = 238;
inline constexpr Length lineSumsTop = 1000;
inline constexpr double lineSumsPoints = 8;

// Group of the lot sequence: a boxed footer with its sums between rules.
inline constexpr Length sequenceSumsTop = 795;
inline constexpr double sequenceSumsPoints = 7;
inline constexpr Length sumSeparators[] = {185738, 197290, 208842, 220224};

// The three sums of a footer (and of the summary), right-aligned, bold.
struct Sum
{
    const char *field;
    Length left, width;
};
inline constexpr Sum sums[] = {{"QUANTIDADE_BOI", 187061, 9174},
                               {"QUANTIDADE_VACA", 198879, 8559},
                               {"QUANTIDADE_TOTAL", 210347, 8291}};
inline constexpr Length sumHeight = 2910;

// Detail: one boxed row that grows with its memos, a rule right of every column.
inline constexpr Length detailHeight = 4498;
inline constexpr Length detailTextTop = 178, detailTextHeight = 3800;
inline constexpr double detailPoints = 7;
inline constexpr Length separators[] = {7758,   24427,  51676,  103096, 140843, 185736,
                                        197291, 208842, 220223, 238477, 259206};
// A separator is a rule on the right side of a box this wide.
inline constexpr Length separatorWidth = 176;

static_assert(std::size(separators) + 1 == std::size(columns), "a rule between every two columns");

// The box of a column's heading: the whole room between the rules around its column, so that a
// heading wider than its column's values ("Habilitação" over "UE") shows whole.
inline constexpr Box headingBox(size_t column)
{
    const Length left = column == 0 ? 0 : separators[column - 1] + separatorWidth;
    const Length right =
        column + 1 < std::size(columns) ? separators[column] + separatorWidth : printableWidth;
    return {left, headingBoxTop, right - left, headingBoxHeight};
}

// Summary: a rule, the grand total's caption and its sums.
inline constexpr Length summaryHeight = 12000;
inline constexpr Length summaryRuleHeight = 300;
inline constexpr Text totalCaption{{166382, 1058, 16679, 3895}, 9, true};
inline constexpr Length totalSumsTop = 1058;

// Page footer: a rule, the maker's line and the page number.
inline constexpr Length footerHeight = 4233;
inline constexpr Length footerRuleWidth = 283898, footerRuleHeight = 300;
inline constexpr Text maker{{0, 528, 60000, 3700}, 9, false};
inline constexpr Text pageCaption{{266171, 528, 8202, 3700}, 10, false};
inline constexpr Text pageNumber{{275696, 528, 8202, 3700}, 10, false};

} // namespace synthetic::geometry
