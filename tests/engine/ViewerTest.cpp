#include "Fixture.h"

#include "engine/Viewer.h"

#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace fixture;

namespace {} // namespace

class ViewerTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void opensOnPageOne();
    void navigation_data();
    void navigation();
    void pageNotLaidOutYetIsWaitedFor();
    void zoom_data();
    void zoom();
    void scrollBoxKeepsPositionsInRange();
    void cancelKeepsWholePages();
    void printRegeneratesForThePrinter();
    void printCancelledInTheDialogPrintsNothing();
    void exportPdfWritesEveryPage();
    void generatingAgainRunsTheEventsAgain();

private:
    std::unique_ptr<Report> m_report;
    std::unique_ptr<Viewer> m_viewer;
    int m_reportRuns = 0;
    QStringList m_devices;
    QTemporaryDir m_folder;
};

void ViewerTest::init()
{
    // Sixty rows: ten pages of six.
    m_report = smallReport(groupedRows({{"A", 60}}));
    m_reportRuns = 0;
    m_devices.clear();
    m_report->beforePrint = [this] {
        ++m_reportRuns;
        m_devices << m_report->deviceType;
    };
    m_viewer = std::make_unique<Viewer>();
    m_viewer->resize(600, 500);
    m_viewer->show();
    m_viewer->setReport(m_report.get());
}

void ViewerTest::cleanup()
{
    m_viewer.reset();
    m_report.reset();
}

void ViewerTest::opensOnPageOne()
{
    QSignalSpy pageChanges(m_viewer.get(), &Viewer::pageChanged);
    QSignalSpy statusChanges(m_viewer.get(), &Viewer::statusChanged);
    QCOMPARE(m_viewer->AbsolutePageNo(), 0);
    m_viewer->PrintToDevices();
    QCOMPARE(m_viewer->AbsolutePageNo(), 1);
    QCOMPARE(pageChanges.count(), 1);
    QVERIFY(!statusChanges.isEmpty());
    QVERIFY(m_viewer->isGenerating());
    QVERIFY2(m_viewer->Status().startsWith("Gerando página"), qPrintable(m_viewer->Status()));
    QTRY_VERIFY(!m_viewer->isGenerating());
    QCOMPARE(m_viewer->Status(), QStringLiteral("Página 1 de 10"));
    QCOMPARE(m_viewer->pageCount(), 10);
}

void ViewerTest::navigation_data()
{
    QTest::addColumn<QString>("moves");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("changes");
    QTest::newRow("next") << "n" << 2 << 1;
    QTest::newRow("last") << "l" << 10 << 1;
    QTest::newRow("last, prior") << "lp" << 9 << 2;
    QTest::newRow("prior on the first stays") << "p" << 1 << 0;
    QTest::newRow("next on the last stays") << "ln" << 10 << 1;
    QTest::newRow("last, first") << "lf" << 1 << 2;
    QTest::newRow("go to 7") << "7" << 7 << 1;
    QTest::newRow("go to 0 shows the first") << "0" << 1 << 0;
    QTest::newRow("beyond the end shows the last") << "9n9" << 10 << 1;
}

void ViewerTest::navigation()
{
    QFETCH(QString, moves);
    QFETCH(int, page);
    QFETCH(int, changes);
    m_viewer->PrintToDevices();
    QSignalSpy pageChanges(m_viewer.get(), &Viewer::pageChanged);
    for (const QChar move : moves) {
        switch (move.toLatin1()) {
        case 'n':
            m_viewer->NextPage();
            break;
        case 'p':
            m_viewer->PriorPage();
            break;
        case 'f':
            m_viewer->FirstPage();
            break;
        case 'l':
            m_viewer->LastPage();
            break;
        default:
            m_viewer->GotoPage(move == u'9' ? 99 : move.digitValue());
            break;
        }
    }
    QCOMPARE(m_viewer->AbsolutePageNo(), page);
    QCOMPARE(pageChanges.count(), changes);
}

void ViewerTest::pageNotLaidOutYetIsWaitedFor()
{
    m_viewer->PrintToDevices();
    QVERIFY(m_viewer->pageCount() < 8);
    m_viewer->GotoPage(8);
    QCOMPARE(m_viewer->AbsolutePageNo(), 8);
    QVERIFY(m_viewer->pageCount() >= 8);
    m_viewer->LastPage();
    QCOMPARE(m_viewer->AbsolutePageNo(), 10);
    QVERIFY(!m_viewer->isGenerating());
}

void ViewerTest::zoom_data()
{
    QTest::addColumn<int>("setting");
    QTest::addColumn<int>("percentage");
    QTest::newRow("page width") << int(Viewer::ZoomSetting::PageWidth) << 0;
    QTest::newRow("whole page") << int(Viewer::ZoomSetting::WholePage) << 0;
    QTest::newRow("100%") << int(Viewer::ZoomSetting::Percentage) << 100;
    QTest::newRow("25%") << int(Viewer::ZoomSetting::Percentage) << 25;
    QTest::newRow("150%") << int(Viewer::ZoomSetting::Percentage) << 150;
}

void ViewerTest::zoom()
{
    QFETCH(int, setting);
    QFETCH(int, percentage);
    m_viewer->PrintToDevices();
    if (percentage > 0)
        m_viewer->setZoomPercentage(percentage);
    else
        m_viewer->setZoomSetting(Viewer::ZoomSetting(setting));
    const double pageWidth = 100 * mm * m_viewer->scale();
    const double pageHeight = 100 * mm * m_viewer->scale();
    const int dead = m_viewer->deadSpace();
    switch (Viewer::ZoomSetting(setting)) {
    case Viewer::ZoomSetting::PageWidth:
        QVERIFY(qAbs(pageWidth + 2 * dead - m_viewer->clientWidth()) <= 1);
        break;
    case Viewer::ZoomSetting::WholePage:
        QVERIFY(pageWidth + 2 * dead <= m_viewer->clientWidth() + 1);
        QVERIFY(pageHeight + 2 * dead <= m_viewer->clientHeight() + 1);
        QCOMPARE(m_viewer->verticalRange() <= m_viewer->clientHeight() + 1, true);
        break;
    case Viewer::ZoomSetting::Percentage:
        // At 100% a millimetre is as long as on paper, at the screen's resolution.
        QVERIFY(qAbs(pageWidth - percentage / 100.0 * m_viewer->logicalDpiX() * 100 / 25.4) < 1);
        break;
    }
    QVERIFY(qAbs(m_viewer->verticalRange() - (pageHeight + 2 * dead)) <= 1.5);
}

void ViewerTest::scrollBoxKeepsPositionsInRange()
{
    m_viewer->PrintToDevices();
    m_viewer->setZoomPercentage(150);
    const int bottom = m_viewer->verticalRange() - m_viewer->clientHeight();
    QVERIFY(bottom > 0);
    QVERIFY(m_viewer->verticalIncrement() > 0);
    QVERIFY(m_viewer->horizontalIncrement() > 0);
    m_viewer->setVerticalPosition(bottom + 500);
    QCOMPARE(m_viewer->verticalPosition(), bottom);
    m_viewer->setVerticalPosition(-10);
    QCOMPARE(m_viewer->verticalPosition(), 0);
    m_viewer->setVerticalPosition(40);
    QCOMPARE(m_viewer->verticalPosition(), 40);
    m_viewer->setHorizontalPosition(1 << 20);
    QCOMPARE(m_viewer->horizontalPosition(), m_viewer->horizontalRange() - m_viewer->clientWidth());
    // A new page shows from its top.
    m_viewer->NextPage();
    QCOMPARE(m_viewer->verticalPosition(), 0);
}

void ViewerTest::cancelKeepsWholePages()
{
    m_viewer->PrintToDevices();
    m_viewer->Cancel();
    QVERIFY(!m_viewer->isGenerating());
    const int pages = m_viewer->pageCount();
    QVERIFY(pages >= 1 && pages < 10);
    QVERIFY2(m_viewer->Status().contains("cancelada"), qPrintable(m_viewer->Status()));
    m_viewer->LastPage();
    QCOMPARE(m_viewer->AbsolutePageNo(), pages);
    QCoreApplication::processEvents();
    QCOMPARE(m_viewer->pageCount(), pages);
    // Painting the last page kept does not fail.
    m_viewer->grab();
}

void ViewerTest::printRegeneratesForThePrinter()
{
    m_viewer->PrintToDevices();
    const QString pdf = m_folder.filePath(QStringLiteral("printed.pdf"));
    int offered = 0;
    m_viewer->setPrinterChooser([&](QPrinter &printer, int pageCount) {
        offered = pageCount;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(3, 5);
        return true;
    });
    m_viewer->Print();
    QCOMPARE(offered, 10);
    QCOMPARE(pdfPageCount(pdf), 3);
    QCOMPARE(m_devices, QStringList({"Screen", "Printer"}));
    QCOMPARE(m_report->deviceType, QStringLiteral("Screen"));
}

void ViewerTest::printCancelledInTheDialogPrintsNothing()
{
    m_viewer->PrintToDevices();
    m_viewer->setPrinterChooser([](QPrinter &, int) { return false; });
    m_viewer->Print();
    QCOMPARE(m_reportRuns, 1);
}

void ViewerTest::exportPdfWritesEveryPage()
{
    m_viewer->PrintToDevices();
    const QString pdf = m_folder.filePath(QStringLiteral("shown.pdf"));
    m_viewer->exportPdf(pdf);
    QCOMPARE(pdfPageCount(pdf), 10);
    QCOMPARE(m_reportRuns, 1);
}

void ViewerTest::generatingAgainRunsTheEventsAgain()
{
    m_viewer->PrintToDevices();
    m_viewer->GotoPage(4);
    QSignalSpy pageChanges(m_viewer.get(), &Viewer::pageChanged);
    m_viewer->PrintToDevices();
    QCOMPARE(m_reportRuns, 2);
    QCOMPARE(m_viewer->AbsolutePageNo(), 1);
    QCOMPARE(pageChanges.count(), 1);
}

QTEST_MAIN(ViewerTest)
#include "ViewerTest.moc"
