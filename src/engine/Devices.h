#pragma once

#include "engine/Page.h"

#include <QImage>
#include <QRectF>
#include <QString>

class QIODevice;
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

// Writes the pages as a PDF with the document's fonts embedded as subsets into an open device.
// The PDF engine does not look at the results of its writes: the device must keep them (see
// platform::WholeFile).
void writePdf(const Document &document, QIODevice &device);

// Writes the pages to a PDF file whole or not at all (platform::WholeFile): a failed write, a
// full disk above all, throws platform::InOutError naming the file and the cause and leaves an
// earlier file of that name as it was.
void writePdf(const Document &document, const QString &fileName);

// Prints pages first to last (numbers from 1, clamped to the document) on a printer that is
// already set up; the paper follows the pages. Throws platform::Error when printing fails.
void print(const Document &document, QPrinter &printer, int firstPage, int lastPage);

// The page as an image at that resolution, white background.
QImage renderImage(const Page &page, const Resources &resources, double dotsPerInch);

// Writes one page (from 1) as a PNG image, whole or not at all like writePdf. Throws
// platform::Error when it cannot.
void writePng(const Document &document, int pageNumber, const QString &fileName,
              double dotsPerInch = 150);

} // namespace engine
