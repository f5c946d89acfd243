#include "preview/ZoomList.h"

#include "engine/Viewer.h"

#include <algorithm>
#include <iterator>

namespace preview::zoom {

namespace {

using Zoom = engine::Viewer::ZoomSetting;

// What each item sets: a zoom setting, or a percentage.
struct ZoomItem
{
    const char *text;
    Zoom setting;
    int percentage;
};

const ZoomItem zoomItems[] = {
    {"Largura da Página", Zoom::PageWidth, 0},
    {"Página Inteira", Zoom::WholePage, 0},
    {"Tamanho Normal", Zoom::Percentage, 100},
    {"10%", Zoom::Percentage, 10},
    {"25%", Zoom::Percentage, 25},
    {"50%", Zoom::Percentage, 50},
    {"75%", Zoom::Percentage, 75},
    {"100%", Zoom::Percentage, 100},
    {"150%", Zoom::Percentage, 150},
};

bool says(const ZoomItem &item, const engine::Viewer &viewer)
{
    return item.setting == viewer.zoomSetting() &&
           (item.setting != Zoom::Percentage || item.percentage == viewer.zoomPercentage());
}

} // namespace

QStringList itemTexts()
{
    QStringList texts;
    for (const ZoomItem &item : zoomItems)
        texts << QString::fromUtf8(item.text);
    return texts;
}

void apply(engine::Viewer &viewer, const QString &text)
{
    for (const ZoomItem &item : zoomItems) {
        if (text == QString::fromUtf8(item.text)) {
            if (item.setting == Zoom::Percentage)
                viewer.setZoomPercentage(item.percentage);
            else
                viewer.setZoomSetting(item.setting);
            return;
        }
    }
}

int itemShowing(const engine::Viewer &viewer, int current)
{
    const int count = int(std::size(zoomItems));
    if (current >= 0 && current < count && says(zoomItems[current], viewer))
        return current;
    const auto match = std::find_if(std::rbegin(zoomItems), std::rend(zoomItems),
                                    [&viewer](const ZoomItem &item) { return says(item, viewer); });
    return match == std::rend(zoomItems) ? -1 : int(std::rend(zoomItems) - match) - 1;
}

} // namespace preview::zoom
