#pragma once

#include "engine/Page.h"

#include <QByteArray>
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

enum class PdfFormat
{
    // PDF 1.4.
    Plain,
    // PDF/A-1b, for documents kept for years: every font embedded, the metadata as XMP, an sRGB
    // output intent, no transparency.
    Archive
};

// The pages as QPdfWriter paints them into device, with that title and XMP packet and QPdfWriter's
// own document information: what writePdf adds the report's properties to. Throws
// platform::Error when there is nothing to write.
void paintPdf(const Document &document, QIODevice &device, PdfFormat format, const QString &title,
              const QByteArray &xmp);

// Writes the pages as a PDF into an open device, with the document's fonts embedded as subsets
// and its properties (title, subject, author, creation date) in the document information and the
// XMP metadata. The device gets the file as it is made, in many small writes; one that must
// keep the results of its writes can be a platform::WholeFile. Throws platform::Error when there
// is nothing to write or the PDF engine's file is not as expected; what the device got is then
// no PDF to keep.
void writePdf(const Document &document, QIODevice &device, PdfFormat format = PdfFormat::Plain);

// Writes the pages to a PDF file whole or not at all (platform::WholeFile): a failed write, a
// full disk above all, throws platform::InOutError naming the file and the cause and leaves an
// earlier file of that name as it was.
void writePdf(const Document &document, const QString &fileName,
              PdfFormat format = PdfFormat::Plain);

// The file of that name in the user's documents folder (the home folder where there is none).
QString documentsFile(const QString &fileName);

// Proposes printing to a PDF file of that name in the documents folder, for a print dialog that
// offers printing to a file; a printer stays the first choice.
void offerPrintToFile(QPrinter &printer, const QString &fileName);

// Prints pages first to last (numbers from 1, clamped to the document) on a printer that is
// already set up; the paper follows the pages. A printer set to print to a PDF file gets those
// pages written as writePdf writes them. A job for a system print queue is followed until the
// queue has printed it or keeps it in working order (platform::PrintJobCheck). Throws
// platform::Error, naming the printer, when printing fails: the queue refused the job, went away
// or stopped, or ended the job without printing it.
void print(const Document &document, QPrinter &printer, int firstPage, int lastPage);

// The page as an image at that resolution, white background.
QImage renderImage(const Page &page, const Resources &resources, double dotsPerInch);

// Writes one page (from 1) as a PNG image, whole or not at all like writePdf. Throws
// platform::Error when it cannot.
void writePng(const Document &document, int pageNumber, const QString &fileName,
              double dotsPerInch = 150);

} // namespace engine
