#include "engine/Elements.h"

#include "engine/Report.h"

namespace engine {

Element::~Element() = default;

void Element::setGeometry(Length newLeft, Length newTop, Length newWidth, Length newHeight)
{
    left = newLeft;
    top = newTop;
    width = newWidth;
    height = newHeight;
}

SubReport::SubReport() : report(std::make_unique<Report>()) {}

SubReport::~SubReport() = default;

} // namespace engine
