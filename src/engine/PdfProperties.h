#pragma once

#include "engine/Page.h"

#include <QByteArray>

namespace engine {

// The program and the PDF library named in every file's properties.
QString pdfCreator();
QString pdfProducer();

// The XMP metadata packet of a PDF: title, subject, author, creation date, creator and producer,
// and with archive the PDF/A-1b identification (part 1, conformance B).
QByteArray xmpPacket(const DocumentInfo &info, bool archive);

// The PDF with its document information dictionary replaced by one that holds the same
// properties as the XMP packet (QPdfWriter writes only a title and the time of writing). The
// file keeps a single cross-reference table, as an archive file must. Throws platform::Error
// when the PDF is not laid out as QPdfWriter writes it.
QByteArray withDocumentInfo(const QByteArray &pdf, const DocumentInfo &info);

} // namespace engine
