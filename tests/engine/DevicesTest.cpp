#include "Fixture.h"
#include "SmallDisk.h"

#include "engine/Devices.h"
#include "platform/Errors.h"

#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <optional>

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
    std::optional<SmallDisk> disk;
    QString path = QStringLiteral("/dev/full");
    QByteArray earlier;
    if (fullDevice) {
        if (!QFile::exists(path))
            QSKIP("no /dev/full here");
    } else {
        disk.emplace();
        if (!disk->isMounted())
            QSKIP("cannot mount a small file system of our own (needs root)");
        path = disk->filePath(QStringLiteral("relatorio.") + format);
        write(path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        earlier = file.readAll();
        disk->fill();
    }
    QString error;
    try {
        write(path);
    } catch (const platform::InOutError &e) {
        error = e.text();
    }
    QVERIFY2(error.contains(path), qPrintable(error));
    QVERIFY2(error.contains(qt_error_string(ENOSPC)), qPrintable(error));
    if (disk) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), earlier);
        QCOMPARE(disk->files(), QStringList{QFileInfo(path).fileName()});
    }
}

QTEST_MAIN(DevicesTest)
#include "DevicesTest.moc"
