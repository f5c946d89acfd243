#pragma once

#include "engine/Page.h"

#include <QImage>
#include <QRectF>
#include <QString>

class QPainter;
class QPrinter;

namespace engine {

// Paints a page's display list. The painter's coordinates must be micrometres from the paper's
// top-left corner; screen devices may ask for rules of at least one device pixel.
void paintPage(QPainter &painter, const Page &page, const Resources &resources,
               bool atLeastOnePixelRules = false);

// Paints a page scaled into a rectangle of the painter's current coordinates.
void paintPage(QPainter &painter, const Page &page, const Resources &resources,
               const QRectF &target, bool atLeastOnePixelRules = false);

// Writes the pages to a PDF file with the document's fonts embedded as subsets. Throws
// platform::Error when the file cannot be written.
void writePdf(const Document &document, const QString &fileName);

// Prints pages first to last (numbers from 1, clamped to the document) on a printer that is
// already set up; the paper follows the pages. Throws platform::Error when printing fails.
void print(const Document &document, QPrinter &printer, int firstPage, int lastPage);

// The page as an image at that resolution, white background.
QImage renderImage(const Page &page, const Resources &resources, double dotsPerInch);

// Writes one page (from 1) as a PNG image. Throws platform::Error when it cannot.
void writePng(const Document &document, int pageNumber, const QString &fileName,
              double dotsPerInch = 150);

} // namespace engine
