#include "Fixture.h"
#include "SmallDisk.h"

#include "engine/Devices.h"
#include "engine/PdfProperties.h"
#include "platform/Errors.h"

#include <QBuffer>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <cerrno>

using namespace fixture;

namespace {

constexpr double pointsPerMillimetre = 72.0 / 25.4;

struct WordBox
{
    double xMin, yMin, xMax, yMax;
};

// Word boxes of a PDF through poppler's pdftotext, in points from the page's top-left corner.
QMultiMap<QString, WordBox> wordBoxes(const QString &pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    const QString html = QString::fromUtf8(process.readAllStandardOutput());
    static const QRegularExpression word(QString::fromLatin1(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    QMultiMap<QString, WordBox> boxes;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        boxes.insert(m.captured(5), {m.captured(1).toDouble(), m.captured(2).toDouble(),
                                     m.captured(3).toDouble(), m.captured(4).toDouble()});
    }
    return boxes;
}

// What a poppler tool prints for a PDF, or an empty text when it fails.
QString popplerOutput(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

std::unique_ptr<Report> a4Report(std::shared_ptr<RowSource> source)
{
    auto report = smallReport(std::move(source));
    report->page = PageSetup::a4(PageSetup::Orientation::Landscape);
    return report;
}

} // namespace

class DevicesTest : public QObject
{
    Q_OBJECT

private slots:
    void pdfPlacesLabelsWhereTheTemplateSays_data();
    void pdfPlacesLabelsWhereTheTemplateSays();
    void pdfKeepsThePaperAndEveryPage();
    void pdfRepeatedTextsStayInPlace();
    void printerGetsThePageRange();
    void pngOfAPage();
    void unwritableFileIsAClearError();
    void fullDiskKeepsTheEarlierFile_data();
    void fullDiskKeepsTheEarlierFile();
    void pdfCarriesTheDocumentProperties_data();
    void pdfCarriesTheDocumentProperties();
    void archiveReadsBackAsThePlainPdf();
    void archiveHasNoTransparency();
    void propertiesNeedAPdfAsQtWritesIt_data();
    void propertiesNeedAPdfAsQtWritesIt();

private:
    QTemporaryDir m_folder;
};

void DevicesTest::pdfPlacesLabelsWhereTheTemplateSays_data()
{
    QTest::addColumn<Alignment>("alignment");
    QTest::addColumn<double>("left");  // mm within the band
    QTest::addColumn<double>("width"); // mm
    QTest::addColumn<double>("size");  // points
    QTest::addColumn<QString>("text");
    QTest::newRow("left-aligned, 8 pt") << Alignment::Left << 50.0 << 40.0 << 8.0 << "Alvo";
    QTest::newRow("left-aligned far right, 14 pt")
        << Alignment::Left << 231.7 << 50.0 << 14.0 << "Alvo";
    QTest::newRow("right-aligned, 9 pt") << Alignment::Right << 120.25 << 30.0 << 9.0 << "Alvo";
    QTest::newRow("centred, 7 pt") << Alignment::Centre << 12.5 << 60.0 << 7.0 << "Alvo";
    // Outside Latin the text is shaped, in the layout and in the file alike.
    QTest::newRow("right-aligned Greek, 9 pt")
        << Alignment::Right << 120.25 << 30.0 << 9.0 << "Ωμέγα";
    QTest::newRow("centred Greek, 11 pt") << Alignment::Centre << 12.5 << 60.0 << 11.0 << "Ωμέγα";
}

void DevicesTest::pdfPlacesLabelsWhereTheTemplateSays()
{
    QFETCH(Alignment, alignment);
    QFETCH(double, left);
    QFETCH(double, width);
    QFETCH(double, size);
    QFETCH(QString, text);
    auto report = a4Report(groupedRows({{"A", 1}}));
    Label *target = label(report->summary, text, fromMillimetres(left), 3000);
    target->width = fromMillimetres(width);
    target->alignment = alignment;
    target->font.pointSize = size;
    report->summary.height = 10 * mm;
    const QString pdf = m_folder.filePath(QStringLiteral("position.pdf"));
    writePdf(*Layout::generate(*report), pdf);

    const auto boxes = wordBoxes(pdf);
    QVERIFY2(boxes.contains(text), "pdftotext finds the label's text");
    const WordBox box = boxes.value(text);
    const double margin = 6.35;
    double measured = 0, expected = 0;
    switch (alignment) {
    case Alignment::Left:
    case Alignment::Justify:
        measured = box.xMin / pointsPerMillimetre;
        expected = margin + left;
        break;
    case Alignment::Right:
        measured = box.xMax / pointsPerMillimetre;
        expected = margin + left + width;
        break;
    case Alignment::Centre:
        measured = (box.xMin + box.xMax) / 2 / pointsPerMillimetre;
        expected = margin + left + width / 2;
        break;
    }
    QVERIFY2(qAbs(measured - expected) <= 0.2,
             qPrintable(QStringLiteral("at %1 mm, expected %2 mm").arg(measured).arg(expected)));
    // The text's box lies just under the label's top.
    const auto detail = findText(*Layout::generate(*report), text);
    QVERIFY(detail);
    QVERIFY(box.yMin / pointsPerMillimetre < detail->primitive.y / 1000.0);
    QVERIFY(box.yMax / pointsPerMillimetre > detail->primitive.y / 1000.0);
}

void DevicesTest::pdfKeepsThePaperAndEveryPage()
{
    auto report = a4Report(groupedRows({{"A", 80}}));
    const auto document = Layout::generate(*report);
    const QString pdf = m_folder.filePath(QStringLiteral("pages.pdf"));
    writePdf(*document, pdf);
    QCOMPARE(pdfPageCount(pdf), int(document->pages.size()));
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    QVERIFY(info.waitForFinished(30000));
    const QString text = QString::fromUtf8(info.readAllStandardOutput());
    QVERIFY2(text.contains(
                 QRegularExpression(QStringLiteral("Page size:\\s+84[12][.\\d]* x 595[.\\d]*"))),
             qPrintable(text));
    // Fonts travel with the file.
    QProcess fonts;
    fonts.start(QStringLiteral("pdffonts"), {pdf});
    QVERIFY(fonts.waitForFinished(30000));
    const QString fontList = QString::fromUtf8(fonts.readAllStandardOutput());
    QVERIFY2(fontList.contains("LiberationSans") && fontList.contains(" yes "),
             qPrintable(fontList));
}

// Texts that come back on every page are written from kept glyphs after their first time; they
// must land where the first one did.
void DevicesTest::pdfRepeatedTextsStayInPlace()
{
    auto report = a4Report(groupedRows({{"A", 80}}));
    const auto document = Layout::generate(*report);
    const QString pdf = m_folder.filePath(QStringLiteral("repeated.pdf"));
    writePdf(*document, pdf);
    const QList<WordBox> heads = wordBoxes(pdf).values("HEAD");
    QCOMPARE(heads.size(), qsizetype(document->pages.size()));
    for (const WordBox &box : heads) {
        QVERIFY(qAbs(box.xMin / pointsPerMillimetre - 6.35) <= 0.2);
        QVERIFY(qAbs(box.yMin - heads.front().yMin) < 0.01);
        QVERIFY(qAbs(box.xMax - heads.front().xMax) < 0.01);
    }
}

void DevicesTest::printerGetsThePageRange()
{
    auto report = a4Report(groupedRows({{"A", 80}}));
    const auto document = Layout::generate(*report);
    QVERIFY(document->pages.size() >= 4);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = m_folder.filePath(QStringLiteral("printed.pdf"));
    printer.setOutputFileName(pdf);
    print(*document, printer, 2, 3);
    QCOMPARE(pdfPageCount(pdf), 2);
    const auto boxes = wordBoxes(pdf);
    // The first page printed is page 2: its rows, not page 1's.
    QVERIFY(!boxes.contains("A1"));
    QVERIFY(boxes.contains(textsOn(*document->pages[1]).at(2)));
}

void DevicesTest::pngOfAPage()
{
    auto report = smallReport(groupedRows({{"A", 1}}));
    auto *box = place<Shape>(report->detail, 40 * mm, 0, 20 * mm, 10 * mm);
    box->fill = Qt::black;
    const auto document = Layout::generate(*report);
    const QString png = m_folder.filePath(QStringLiteral("page.png"));
    writePng(*document, 1, png, 254);
    const QImage image(png);
    QCOMPARE(image.size(), QSize(1000, 1000)); // 100 mm at 10 pixels per mm
    QCOMPARE(image.pixelColor(600, 250), QColor(Qt::black));
    QCOMPARE(image.pixelColor(950, 950), QColor(Qt::white));
}

void DevicesTest::unwritableFileIsAClearError()
{
    auto report = smallReport(groupedRows({{"A", 1}}));
    const auto document = Layout::generate(*report);
    QVERIFY_THROWS_EXCEPTION(platform::Error,
                             writePdf(*document, QStringLiteral("/nonexistent/folder/x.pdf")));
    QVERIFY_THROWS_EXCEPTION(platform::Error, writePng(*document, 2, m_folder.filePath("x.png")));
}

void DevicesTest::fullDiskKeepsTheEarlierFile_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("fullDevice");
    for (const char *format : {"pdf", "png"}) {
        QTest::addRow("%s on a full disk", format) << QString::fromLatin1(format) << false;
        QTest::addRow("%s on /dev/full", format) << QString::fromLatin1(format) << true;
    }
}

// The PDF engine and the image writer do not look at their writes: a full disk is still an error
// that names the file and the cause, and a good file written before stays as it was.
void DevicesTest::fullDiskKeepsTheEarlierFile()
{
    QFETCH(QString, format);
    QFETCH(bool, fullDevice);
    const auto document = Layout::generate(*smallReport(groupedRows({{"A", 1}, {"B", 2}})));
    const auto write = [&](const QString &path) {
        if (format == QLatin1String("pdf"))
            writePdf(*document, path);
        else
            writePng(*document, 1, path);
    };
    const FullTarget target(fullDevice, QStringLiteral("relatorio.") + format, write);
    if (!target.skipReason().isEmpty())
        QSKIP(qPrintable(target.skipReason()));
    const QString &path = target.path();
    QString error;
    try {
        write(path);
    } catch (const platform::InOutError &e) {
        error = e.text();
    }
    QVERIFY2(error.contains(path), qPrintable(error));
    QVERIFY2(error.contains(qt_error_string(ENOSPC)), qPrintable(error));
    QVERIFY(target.earlierStateKept());
}

void DevicesTest::pdfCarriesTheDocumentProperties_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("archive");
    QTest::newRow("plain PDF") << int(PdfFormat::Plain) << false;
    QTest::newRow("PDF/A-1b archive") << int(PdfFormat::Archive) << true;
}

// Title, subject, author and the generation's time in the document information and the XMP
// metadata; the archive identifies itself as PDF/A-1b and embeds every font.
void DevicesTest::pdfCarriesTheDocumentProperties()
{
    QFETCH(int, format);
    QFETCH(bool, archive);
    auto report = a4Report(groupedRows({{"A", 30}}));
    report->info.title = QStringLiteral("Recepção (curral) & <lotes>");
    report->info.subject = QStringLiteral("Linha Produção: Bovinos 1 - Data do Abate: 15/12/2026");
    report->info.author = QStringLiteral("JOÃO");
    const auto document = Layout::generate(*report);
    QVERIFY(document->info.created.isValid());
    QVERIFY(qAbs(document->info.created.secsTo(QDateTime::currentDateTime())) < 60);
    const QString pdf = m_folder.filePath(QStringLiteral("properties.pdf"));
    writePdf(*document, pdf, PdfFormat(format));
    QCOMPARE(pdfPageCount(pdf), int(document->pages.size()));

    const QString info =
        popplerOutput(QStringLiteral("pdfinfo"), {QStringLiteral("-isodates"), pdf});
    const auto field = [&info](const QString &name) {
        const auto m = QRegularExpression(QStringLiteral("^%1:\\s+(.*)$").arg(name),
                                          QRegularExpression::MultilineOption)
                           .match(info);
        return m.hasMatch() ? m.captured(1).trimmed() : QString();
    };
    QCOMPARE(field("Title"), report->info.title);
    QCOMPARE(field("Subject"), report->info.subject);
    QCOMPARE(field("Author"), report->info.author);
    QCOMPARE(field("Creator"), QStringLiteral("V95396_IR20391"));
    const QDateTime created = QDateTime::fromString(field("CreationDate"), Qt::ISODate);
    QVERIFY2(created.isValid(), qPrintable(info));
    QCOMPARE(created.toSecsSinceEpoch(), document->info.created.toSecsSinceEpoch());

    const QString meta = popplerOutput(QStringLiteral("pdfinfo"), {QStringLiteral("-meta"), pdf});
    // PDF/A wants the metadata inside its packet wrapper, begun and ended once.
    QVERIFY2(meta.startsWith(QStringLiteral("<?xpacket begin=")), qPrintable(meta));
    QVERIFY2(meta.trimmed().endsWith(QStringLiteral("<?xpacket end=\"w\"?>")), qPrintable(meta));
    QCOMPARE(meta.count(QStringLiteral("<?xpacket ")), 2);
    QVERIFY2(meta.contains(QStringLiteral("<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"")),
             qPrintable(meta));
    QVERIFY2(meta.contains(QStringLiteral("Recepção (curral) &amp; &lt;lotes&gt;")),
             qPrintable(meta));
    QVERIFY(meta.contains(report->info.subject));
    QVERIFY(meta.contains(QStringLiteral("<rdf:li>JOÃO</rdf:li>")));
    QVERIFY(meta.contains(document->info.created.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))));
    QCOMPARE(meta.contains(QStringLiteral("<pdfaid:part>1</pdfaid:part>")), archive);
    QCOMPARE(meta.contains(QStringLiteral("<pdfaid:conformance>B</pdfaid:conformance>")), archive);
    if (archive)
        QVERIFY2(field("PDF version") == QStringLiteral("1.4"), qPrintable(info));

    const QStringList fonts =
        popplerOutput(QStringLiteral("pdffonts"), {pdf}).split('\n', Qt::SkipEmptyParts).mid(2);
    QVERIFY(!fonts.isEmpty());
    for (const QString &font : fonts)
        QVERIFY2(font.contains(QRegularExpression(
                     QStringLiteral("\\byes\\s+(yes|no)\\s+(yes|no)\\s+\\d+\\s+\\d+\\s*$"))),
                 qPrintable(font));

    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QCOMPARE(bytes.contains("/S/GTS_PDFA1") || bytes.contains("/S /GTS_PDFA1"), archive);
    QCOMPARE(bytes.contains("/DestOutputProfile"), archive);
    // Every object is where the cross-reference table says, and so is the table.
    const qsizetype xref = bytes.lastIndexOf("\nxref\n") + 1;
    QVERIFY(xref > 0);
    QVERIFY(bytes.contains("startxref\n" + QByteArray::number(xref)));
    const QList<QByteArray> lines =
        bytes.mid(xref, bytes.indexOf("trailer", xref) - xref).split('\n');
    const int count = lines.value(1).split(' ').value(1).toInt();
    QVERIFY(count > 3 && lines.size() >= count + 2);
    for (int number = 1; number < count; ++number) {
        const QByteArray &entry = lines.at(2 + number);
        if (entry.contains(" n"))
            QVERIFY2(bytes.mid(entry.left(10).toLongLong())
                         .startsWith(QByteArray::number(number) + " 0 obj"),
                     entry.constData());
    }
}

// The archive holds the same pages as the plain PDF: every word in the same place.
void DevicesTest::archiveReadsBackAsThePlainPdf()
{
    auto report = a4Report(groupedRows({{"A", 40}, {"B", 25}}));
    const auto document = Layout::generate(*report);
    const QString plain = m_folder.filePath(QStringLiteral("plain.pdf"));
    const QString archive = m_folder.filePath(QStringLiteral("archive.pdf"));
    writePdf(*document, plain);
    writePdf(*document, archive, PdfFormat::Archive);
    const QString plainWords = popplerOutput(QStringLiteral("pdftotext"),
                                             {QStringLiteral("-bbox"), plain, QStringLiteral("-")});
    const QString archiveWords = popplerOutput(
        QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), archive, QStringLiteral("-")});
    const auto pagesAndWords = [](const QString &html) {
        static const QRegularExpression markup(QStringLiteral("<(page|word)[^>]*>[^<]*"));
        QStringList found;
        for (auto it = markup.globalMatch(html); it.hasNext();)
            found << it.next().captured(0);
        return found;
    };
    QVERIFY(plainWords.contains(QStringLiteral(">B25</word>")));
    QCOMPARE(pagesAndWords(archiveWords), pagesAndWords(plainWords));
}

// A picture with an alpha channel lies on white paper in the archive: no soft mask, no constant
// alpha other than opaque.
void DevicesTest::archiveHasNoTransparency()
{
    auto report = smallReport(groupedRows({{"A", 1}}));
    QImage logo(40, 20, QImage::Format_ARGB32);
    logo.fill(QColor(0, 0, 128, 100));
    auto *image = place<Image>(report->header, 0, 0, 20 * mm, 10 * mm);
    image->picture = logo;
    const auto document = Layout::generate(*report);
    const QString plain = m_folder.filePath(QStringLiteral("transparent.pdf"));
    const QString archive = m_folder.filePath(QStringLiteral("opaque.pdf"));
    writePdf(*document, plain);
    writePdf(*document, archive, PdfFormat::Archive);
    const auto read = [](const QString &name) {
        QFile file(name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // A soft mask is an object of its own ("/SMask /None" in a graphics state means none).
    static const QRegularExpression softMask(QStringLiteral("/SMask\\s+\\d+\\s+0\\s+R"));
    QVERIFY(softMask.match(QString::fromLatin1(read(plain))).hasMatch()); // the alpha stays there
    const QByteArray bytes = read(archive);
    QVERIFY(!bytes.isEmpty());
    QVERIFY(!softMask.match(QString::fromLatin1(bytes)).hasMatch());
    static const QRegularExpression alpha(QStringLiteral("/(CA|ca)\\s*(0|0?\\.\\d+)\\b"));
    QVERIFY(!alpha.match(QString::fromLatin1(bytes)).hasMatch());
}

void DevicesTest::propertiesNeedAPdfAsQtWritesIt_data()
{
    QTest::addColumn<QByteArray>("head"); // the stand-in title's entry goes after it
    QTest::addColumn<QByteArray>("rest"); // after the stand-in title's entry
    QTest::addColumn<bool>("expected");   // the properties go in
    const QByteArray start("%PDF-1.4\n%\xE2\xE3\n1 0 obj\n<<\n");
    const QByteArray info("\n/Producer (Qt)\n>>\nendobj\n2 0 obj\n<< /Type /Catalog >>\nendobj\n");
    const QByteArray trailer("xref\n0 3\ntrailer\n<<\n/Size 3\n/Info 1 0 R\n/Root 2 0 R\n>>\n"
                             "startxref\n100\n%%EOF\n");
    QTest::newRow("as QPdfWriter writes it") << start << info + trailer << true;
    QTest::newRow("nothing") << QByteArray() << QByteArray() << false;
    QTest::newRow("no document information")
        << QByteArray() << QByteArray("%PDF-1.4\nstartxref\n9\n%%EOF") << false;
    QTest::newRow("dictionary never ends") << start << QByteArray("\n/Producer (Qt)\n") << false;
    QTest::newRow("no trailer") << start << info << false;
    QTest::newRow("trailer names another object")
        << start << info + QByteArray(trailer).replace("/Info 1 0 R", "/Info 2 0 R") << false;
    QTest::newRow("title outside an object")
        << QByteArray("%PDF-1.4\n<<\n") << info + trailer << false;
    QTest::newRow("title in a second dictionary")
        << QByteArray(start + "/Type /Info >>\n<<\n") << info + trailer << false;
}

// The document information takes the place of QPdfWriter's, byte for byte; anything else is a
// clear error, never a file with the wrong properties.
void DevicesTest::propertiesNeedAPdfAsQtWritesIt()
{
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, rest);
    QFETCH(bool, expected);
    DocumentInfo info;
    info.title = QStringLiteral("Recepção (curral)");
    info.created = QDateTime(QDate(2026, 12, 15), QTime(8, 30), QTimeZone(-3 * 3600));
    QBuffer target;
    target.open(QIODevice::WriteOnly);
    PdfProperties properties(target, info);
    QByteArray written = head + "/Title (\xFE\xFF";
    for (const QChar c : properties.standInTitle())
        written += QByteArray(1, '\0') + char(c.unicode());
    written += ')' + rest;
    // As QPdfWriter writes: a few bytes at a time.
    for (qsizetype at = 0; at < written.size(); at += 7)
        properties.write(written.mid(at, 7));
    if (!expected) {
        QVERIFY_THROWS_EXCEPTION(platform::Error, properties.finish());
        return;
    }
    properties.finish();
    const QByteArray &pdf = target.data();
    QCOMPARE(pdf.size(), written.size());
    const qsizetype object = pdf.indexOf("1 0 obj\n<<\n");
    const qsizetype end = pdf.indexOf(">>", object);
    QCOMPARE(object, written.indexOf("1 0 obj"));
    QVERIFY(pdf.mid(object, end - object).contains("/Title <FEFF0052006500630065007000E700E3006F"));
    QVERIFY(pdf.contains("/CreationDate (D:20261215083000-03'00')"));
    QVERIFY(!pdf.contains("/Producer (Qt)"));
    // Only blanks between the dictionary and endobj, which begins a line.
    const qsizetype endobj = pdf.indexOf("endobj", end);
    QVERIFY(pdf.mid(end + 2, endobj - end - 2).trimmed().isEmpty());
    QCOMPARE(pdf.at(endobj - 1), '\n');
    QCOMPARE(pdf.mid(endobj), written.mid(endobj));
}

QTEST_MAIN(DevicesTest)
#include "DevicesTest.moc"
