#include "engine/PdfProperties.h"

#include "platform/Errors.h"

#include <QRegularExpression>
#include <QXmlStreamWriter>

namespace engine {

namespace {

// The offset from UTC of a moment, as "+hh<separator>mm" (or "-"); "Z" would do for XMP but the
// document information needs the numbers, and both must say the same.
QString utcOffset(const QDateTime &moment, const QString &separator)
{
    const int seconds = moment.offsetFromUtc();
    const int minutes = std::abs(seconds) / 60;
    return QStringLiteral("%1%2%3%4")
        .arg(seconds < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(separator)
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QString xmpDate(const QDateTime &moment)
{
    return moment.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + utcOffset(moment, ":");
}

QByteArray pdfDate(const QDateTime &moment)
{
    return "(D:" + moment.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() +
           utcOffset(moment, "'").toLatin1() + "')";
}

// A text string as UTF-16BE with its byte order mark, in hex: any character, nothing to escape.
QByteArray pdfText(const QString &text)
{
    QByteArray bytes("\xFE\xFF");
    for (const QChar c : text) {
        bytes.append(char(c.unicode() >> 8));
        bytes.append(char(c.unicode() & 0xFF));
    }
    return '<' + bytes.toHex().toUpper() + '>';
}

void writeAlternative(QXmlStreamWriter &xml, const QString &element, const QString &text)
{
    xml.writeStartElement(element);
    xml.writeStartElement(QStringLiteral("rdf:Alt"));
    xml.writeStartElement(QStringLiteral("rdf:li"));
    xml.writeAttribute(QStringLiteral("xml:lang"), QStringLiteral("x-default"));
    xml.writeCharacters(text);
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndElement();
}

void startDescription(QXmlStreamWriter &xml, const QString &prefix, const QString &nameSpace)
{
    xml.writeStartElement(QStringLiteral("rdf:Description"));
    xml.writeAttribute(QStringLiteral("rdf:about"), QString());
    xml.writeNamespace(nameSpace, prefix);
}

// The number written after the last "startxref": where the cross-reference table begins.
qsizetype startOfCrossReferences(const QByteArray &pdf, qsizetype *numberAt)
{
    const qsizetype keyword = pdf.lastIndexOf("startxref");
    if (keyword < 0)
        return -1;
    qsizetype at = keyword + 9;
    while (at < pdf.size() && (pdf[at] == '\n' || pdf[at] == '\r' || pdf[at] == ' '))
        ++at;
    *numberAt = at;
    qsizetype end = at;
    while (end < pdf.size() && std::isdigit(static_cast<unsigned char>(pdf[end])))
        ++end;
    bool ok = false;
    const qsizetype offset = pdf.mid(at, end - at).toLongLong(&ok);
    return ok ? offset : -1;
}

} // namespace

QString pdfCreator()
{
    return QStringLiteral("V95396_IR20391");
}

QString pdfProducer()
{
    return QStringLiteral("Qt " QT_VERSION_STR);
}

QByteArray xmpPacket(const DocumentInfo &info, bool archive)
{
    // The writer starts its own buffer from nothing, so the packet's wrapper goes around it after.
    QByteArray body;
    QXmlStreamWriter xml(&body);
    xml.setAutoFormatting(true);
    xml.writeStartElement(QStringLiteral("adobe:ns:meta/"), QStringLiteral("xmpmeta"));
    xml.writeNamespace(QStringLiteral("adobe:ns:meta/"), QStringLiteral("x"));
    xml.writeStartElement(QStringLiteral("rdf:RDF"));
    xml.writeNamespace(QStringLiteral("http://www.w3.org/1999/02/22-rdf-syntax-ns#"),
                       QStringLiteral("rdf"));

    startDescription(xml, QStringLiteral("dc"), QStringLiteral("http://purl.org/dc/elements/1.1/"));
    xml.writeTextElement(QStringLiteral("dc:format"), QStringLiteral("application/pdf"));
    if (!info.title.isEmpty())
        writeAlternative(xml, QStringLiteral("dc:title"), info.title);
    if (!info.subject.isEmpty())
        writeAlternative(xml, QStringLiteral("dc:description"), info.subject);
    if (!info.author.isEmpty()) {
        xml.writeStartElement(QStringLiteral("dc:creator"));
        xml.writeStartElement(QStringLiteral("rdf:Seq"));
        xml.writeTextElement(QStringLiteral("rdf:li"), info.author);
        xml.writeEndElement();
        xml.writeEndElement();
    }
    xml.writeEndElement();

    startDescription(xml, QStringLiteral("xmp"), QStringLiteral("http://ns.adobe.com/xap/1.0/"));
    xml.writeTextElement(QStringLiteral("xmp:CreatorTool"), pdfCreator());
    if (info.created.isValid()) {
        const QString date = xmpDate(info.created);
        xml.writeTextElement(QStringLiteral("xmp:CreateDate"), date);
        xml.writeTextElement(QStringLiteral("xmp:ModifyDate"), date);
        xml.writeTextElement(QStringLiteral("xmp:MetadataDate"), date);
    }
    xml.writeEndElement();

    startDescription(xml, QStringLiteral("pdf"), QStringLiteral("http://ns.adobe.com/pdf/1.3/"));
    xml.writeTextElement(QStringLiteral("pdf:Producer"), pdfProducer());
    xml.writeEndElement();

    if (archive) {
        startDescription(xml, QStringLiteral("pdfaid"),
                         QStringLiteral("http://www.aiim.org/pdfa/ns/id/"));
        xml.writeTextElement(QStringLiteral("pdfaid:part"), QStringLiteral("1"));
        xml.writeTextElement(QStringLiteral("pdfaid:conformance"), QStringLiteral("B"));
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndElement();
    return "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n" + body +
           "\n<?xpacket end=\"w\"?>";
}

QByteArray withDocumentInfo(const QByteArray &pdf, const DocumentInfo &info)
{
    const auto unexpected = [] {
        return platform::Error(
            QStringLiteral("O PDF gerado não tem a estrutura esperada para gravar suas "
                           "propriedades."));
    };
    qsizetype startxrefNumber = 0;
    const qsizetype xref = startOfCrossReferences(pdf, &startxrefNumber);
    if (xref < 0 || !pdf.mid(xref).startsWith("xref"))
        throw unexpected();
    // One subsection from object 0, entries of 20 bytes each.
    static const QRegularExpression subsection(QStringLiteral("^xref\\s+0 (\\d+)\\s*?\\r?\\n"));
    const auto table = subsection.match(QString::fromLatin1(pdf.mid(xref, 64)));
    static const QRegularExpression infoReference(QStringLiteral("/Info (\\d+) 0 R"));
    const qsizetype trailer = pdf.indexOf("trailer", xref);
    const auto infoMatch =
        infoReference.match(QString::fromLatin1(pdf.mid(trailer, startxrefNumber - trailer)));
    if (!table.hasMatch() || trailer < 0 || !infoMatch.hasMatch())
        throw unexpected();
    const qsizetype count = table.captured(1).toLongLong();
    const qsizetype entries = xref + table.capturedLength(0);
    const int infoObject = infoMatch.captured(1).toInt();
    if (infoObject <= 0 || infoObject >= count || entries + 20 * count > pdf.size())
        throw unexpected();
    const auto entryOffset = [&](const QByteArray &bytes, qsizetype at, qsizetype number) {
        return bytes.mid(at + 20 * number, 10).toLongLong();
    };
    const qsizetype infoStart = entryOffset(pdf, entries, infoObject);
    const QByteArray header = QByteArray::number(infoObject) + " 0 obj";
    const qsizetype infoEnd = pdf.indexOf("endobj", infoStart);
    if (!pdf.mid(infoStart).startsWith(header) || infoEnd < 0 || infoEnd > xref)
        throw unexpected();

    QByteArray dictionary = header + "\n<<\n";
    const auto entry = [&](const char *key, const QByteArray &value) {
        dictionary += '/' + QByteArray(key) + ' ' + value + '\n';
    };
    if (!info.title.isEmpty())
        entry("Title", pdfText(info.title));
    if (!info.subject.isEmpty())
        entry("Subject", pdfText(info.subject));
    if (!info.author.isEmpty())
        entry("Author", pdfText(info.author));
    entry("Creator", pdfText(pdfCreator()));
    entry("Producer", pdfText(pdfProducer()));
    if (info.created.isValid()) {
        entry("CreationDate", pdfDate(info.created));
        entry("ModDate", pdfDate(info.created));
    }
    dictionary += ">>\n";

    QByteArray result = pdf.left(infoStart) + dictionary + pdf.mid(infoEnd);
    const qsizetype shift = dictionary.size() - (infoEnd - infoStart);
    // Everything written after the dictionary moves by the same amount.
    const qsizetype movedEntries = entries + shift;
    for (qsizetype number = 0; number < count; ++number) {
        const qsizetype at = movedEntries + 20 * number;
        if (result.at(at + 17) != 'n')
            continue;
        const qsizetype offset = entryOffset(result, movedEntries, number);
        if (offset > infoStart)
            result.replace(at, 10, QByteArray::number(offset + shift).rightJustified(10, '0'));
    }
    const qsizetype numberAt = startxrefNumber + shift;
    const QByteArray oldNumber = QByteArray::number(xref);
    if (result.mid(numberAt, oldNumber.size()) != oldNumber)
        throw unexpected();
    result.replace(numberAt, oldNumber.size(), QByteArray::number(xref + shift));
    return result;
}

} // namespace engine
