#pragma once

#include <QString>
#include <QStringList>

namespace engine {
class Viewer;
}

// The items of the preview's zoom list and the viewer setting each one selects.
namespace preview::zoom {

// In the order of the list: "Largura da Página" first.
QStringList itemTexts();
// Gives the viewer the setting of the item with that text; a text equal to no item sets nothing.
void apply(engine::Viewer &viewer, const QString &text);
// The item that says the viewer's zoom after a zoom made in the page area (Ctrl+wheel): current
// when it says it already (a chosen "Tamanho Normal" is not turned into "100%"), otherwise the
// last one that does (the percentages close the list: 100 % shows "100%"); -1 for none.
int itemShowing(const engine::Viewer &viewer, int current);

} // namespace preview::zoom
