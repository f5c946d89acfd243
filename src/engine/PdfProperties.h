#pragma once

#include "engine/Page.h"

#include <QByteArray>
#include <QIODevice>

namespace engine {

// The program and the PDF library named in every file's properties.
QString pdfCreator();
QString pdfProducer();

// The XMP metadata packet of a PDF: title, subject, author, creation date, creator and producer,
// and with archive the PDF/A-1b identification (part 1, conformance B).
QByteArray xmpPacket(const DocumentInfo &info, bool archive);

// Puts a document information dictionary with the same properties as the XMP packet into a PDF
// that QPdfWriter writes through it on its way to target (QPdfWriter itself writes only a title
// and the time of writing). QPdfWriter writes that dictionary first, as the file's first object;
// given standInTitle() as its title, the dictionary has room for ours, which takes its place byte
// for byte, so that no object moves and the cross-reference table stays as QPdfWriter wrote it.
// Only the bytes up to that object are held back; the rest goes straight through to target.
//
//     PdfProperties properties(device, info);
//     QPdfWriter writer(&properties);
//     writer.setTitle(properties.standInTitle());
//     ... paint, end the painter ...
//     properties.finish(); // throws platform::Error when the PDF was not as QPdfWriter writes it
class PdfProperties : public QIODevice
{
public:
    PdfProperties(QIODevice &target, const DocumentInfo &info);

    const QString &standInTitle() const { return m_standInTitle; }

    // Checks that the dictionary was replaced and that the file's trailer names it as the
    // document information; throws platform::Error otherwise, and what went to target is then
    // not a PDF to keep.
    void finish();

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 length) override;

private:
    bool replaceDictionary();
    qint64 passOn(const char *data, qint64 length);

    QIODevice &m_target;
    QByteArray m_standIn; // the stand-in title's entry as QPdfWriter writes it
    QByteArray m_dictionary;
    QString m_standInTitle;
    QByteArray m_held; // the file's first bytes, until the dictionary is replaced
    QByteArray m_tail; // the last bytes passed on, where the trailer is
    QByteArray m_infoReference;
    bool m_replaced = false;
    bool m_unexpected = false;
};

} // namespace engine
