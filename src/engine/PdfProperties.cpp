#include "engine/PdfProperties.h"

#include "platform/Errors.h"

#include <QXmlStreamWriter>

#include <utility>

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

// QPdfWriter writes the document information before any page; the first bytes held back while
// looking for it never come near this.
constexpr qsizetype mostHeld = 64 * 1024;
// The trailer and the end of the cross-reference table are well within the last bytes.
constexpr qsizetype tailKept = 1024;

platform::Error unexpectedPdf()
{
    return platform::Error(
        QStringLiteral("O PDF gerado não tem a estrutura esperada para gravar suas propriedades."));
}

// A text as QPdfWriter writes it into a literal string: UTF-16BE with its byte order mark.
QByteArray literalAsQtWritesIt(const QString &text)
{
    QByteArray bytes("(\xFE\xFF");
    for (const QChar c : text) {
        bytes.append(char(c.unicode() >> 8));
        bytes.append(char(c.unicode() & 0xFF));
    }
    return bytes + ')';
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
    // Declared before the element, so that the element takes the prefix x that XMP readers
    // expect rather than one the writer makes up.
    xml.writeNamespace(QStringLiteral("adobe:ns:meta/"), QStringLiteral("x"));
    xml.writeStartElement(QStringLiteral("adobe:ns:meta/"), QStringLiteral("xmpmeta"));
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

PdfProperties::PdfProperties(QIODevice &target, const DocumentInfo &info) : m_target(target)
{
    m_dictionary = "<<\n";
    const auto entry = [&](const char *key, const QByteArray &value) {
        m_dictionary += '/' + QByteArray(key) + ' ' + value + '\n';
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
    m_dictionary += ">>";
    // Two bytes a character: the title alone then takes more room than the whole dictionary.
    m_standInTitle = QString(m_dictionary.size() / 2 + 1, QLatin1Char('~'));
    m_standIn = "/Title " + literalAsQtWritesIt(m_standInTitle);
    QIODevice::open(QIODevice::WriteOnly);
}

qint64 PdfProperties::readData(char *, qint64)
{
    return -1;
}

qint64 PdfProperties::writeData(const char *data, qint64 length)
{
    if (m_unexpected)
        return -1;
    if (m_replaced)
        return passOn(data, length);
    m_held.append(data, length);
    if (replaceDictionary()) {
        const QByteArray held = std::exchange(m_held, QByteArray());
        return passOn(held.constData(), held.size()) < 0 ? -1 : length;
    }
    if (m_unexpected || m_held.size() > mostHeld) {
        m_unexpected = true;
        m_held.clear();
        return -1;
    }
    return length;
}

qint64 PdfProperties::passOn(const char *data, qint64 length)
{
    if (length >= tailKept) {
        m_tail.resize(0);
        m_tail.append(data + length - tailKept, tailKept);
    } else {
        m_tail.append(data, length);
        if (m_tail.size() > 2 * tailKept)
            m_tail.remove(0, m_tail.size() - tailKept);
    }
    // A target that fails keeps its own account of it (platform::WholeFile reports it).
    return m_target.write(data, length) == length ? length : -1;
}

// Replaces the held dictionary that carries the stand-in title, once QPdfWriter has ended its
// object, by ours padded with spaces to the same length.
bool PdfProperties::replaceDictionary()
{
    const qsizetype title = m_held.indexOf(m_standIn);
    if (title < 0)
        return false;
    const qsizetype end = m_held.indexOf("endobj", title);
    if (end < 0)
        return false;
    // "<number> 0 obj" at the start of its line, then only the dictionary's opening.
    const qsizetype keyword = m_held.lastIndexOf(" 0 obj", title);
    const qsizetype start = keyword < 0 ? -1 : m_held.lastIndexOf('\n', keyword) + 1;
    bool isNumber = false;
    const int number = start < 0 ? 0 : m_held.mid(start, keyword - start).toInt(&isNumber);
    const qsizetype opening = keyword + 6;
    if (!isNumber || number <= 0 ||
        m_held.mid(opening, title - opening).trimmed() != QByteArrayLiteral("<<")) {
        m_unexpected = true;
        return false;
    }
    QByteArray object = m_held.mid(start, opening - start) + '\n' + m_dictionary;
    // endobj stays on a line of its own, as PDF/A wants it.
    const qsizetype padding = end - start - object.size() - 1;
    if (padding < 0) {
        m_unexpected = true;
        return false;
    }
    object += QByteArray(padding, ' ') + '\n';
    m_held.replace(start, end - start, object);
    m_infoReference = "/Info " + QByteArray::number(number) + " 0 R";
    m_replaced = true;
    return true;
}

void PdfProperties::finish()
{
    const qsizetype trailer = m_tail.lastIndexOf("trailer");
    const qsizetype info = trailer < 0 ? -1 : m_tail.indexOf(m_infoReference, trailer);
    if (m_unexpected || !m_replaced || info < 0 || m_tail.indexOf("startxref", info) < 0)
        throw unexpectedPdf();
}

} // namespace engine
