#include "Fixture.h"

#include "engine/Viewer.h"

#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace fixture;

namespace {

// A pixel in the colour of the current match's mark, multiplied onto the page.
bool inCurrentMark(const QColor &c)
{
    return c.red() > 230 && c.green() > 120 && c.green() < 180 && c.blue() < 80;
}

// A pixel in the colour of the other matches' marks.
bool inOtherMark(const QColor &c)
{
    return c.red() > 230 && c.green() > 215 && c.blue() > 80 && c.blue() < 140;
}

// Pixels of the viewer's page area in the colours of the current match's mark and of the others'.
std::pair<int, int> markedPixels(Viewer &viewer)
{
    const QImage shown = viewer.viewport()->grab().toImage();
    int current = 0, other = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const QColor c = shown.pixelColor(x, y);
            if (inCurrentMark(c))
                ++current;
            else if (inOtherMark(c))
                ++other;
        }
    }
    return {current, other};
}

// The runs of pixel rows of the viewer's page area that hold the current match's mark.
int currentMarkRuns(Viewer &viewer)
{
    const QImage shown = viewer.viewport()->grab().toImage();
    int runs = 0;
    bool inRun = false;
    for (int y = 0; y < shown.height(); ++y) {
        bool marked = false;
        for (int x = 0; x < shown.width() && !marked; ++x)
            marked = inCurrentMark(shown.pixelColor(x, y));
        runs += marked && !inRun;
        inRun = marked;
    }
    return runs;
}

} // namespace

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
    void findFollowsTheGeneration();
    void findNextAndPreviousGoRound();
    void findStartsFromTheShownPage();
    void findScrollsTheMatchIntoSight();
    void matchesOfTheShownPageAreMarked();
    void matchAcrossTheLinesOfATextIsMarkedOnEach();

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

void ViewerTest::findFollowsTheGeneration()
{
    m_viewer->PrintToDevices();
    m_viewer->find(QStringLiteral("a5"));
    QVERIFY(m_viewer->isGenerating());
    // Page 1 holds A5 only; A50 to A54 are on page 9, A55 to A59 on page 10.
    QCOMPARE(m_viewer->matches().size(), size_t(1));
    QCOMPARE(m_viewer->currentMatch(), 0);
    QTRY_VERIFY(!m_viewer->isGenerating());
    QCOMPARE(m_viewer->matches().size(), size_t(11));
    QCOMPARE(m_viewer->matchCountOnPage(9), 5);
    QCOMPARE(m_viewer->matchCountOnPage(10), 5);
    // The pages coming in do not take the reader away from the match shown.
    QCOMPARE(m_viewer->currentMatch(), 0);
    QCOMPARE(m_viewer->AbsolutePageNo(), 1);

    // Found only in a page still to come: the search goes there when it is laid out.
    m_viewer->PrintToDevices();
    m_viewer->find(QStringLiteral("a59"));
    QCOMPARE(m_viewer->currentMatch(), -1);
    QTRY_COMPARE(m_viewer->currentMatch(), 0);
    QCOMPARE(m_viewer->AbsolutePageNo(), 10);
}

void ViewerTest::findNextAndPreviousGoRound()
{
    m_viewer->PrintToDevices();
    QTRY_VERIFY(!m_viewer->isGenerating());
    QSignalSpy changes(m_viewer.get(), &Viewer::matchesChanged);
    m_viewer->find(QStringLiteral("A5"));
    QList<int> pages;
    for (int i = 0; i < 11; ++i) {
        m_viewer->findNext();
        pages << m_viewer->AbsolutePageNo();
    }
    QCOMPARE(pages, (QList<int>{9, 9, 9, 9, 9, 10, 10, 10, 10, 10, 1}));
    QCOMPARE(m_viewer->currentMatch(), 0);
    m_viewer->findPrevious();
    QCOMPARE(m_viewer->currentMatch(), 10);
    QCOMPARE(m_viewer->AbsolutePageNo(), 10);
    QCOMPARE(changes.count(), 13);

    // An empty text ends the search.
    m_viewer->find(QString());
    QVERIFY(m_viewer->matches().empty());
    QCOMPARE(m_viewer->currentMatch(), -1);
    m_viewer->findNext();
    QCOMPARE(m_viewer->AbsolutePageNo(), 10);
}

void ViewerTest::findStartsFromTheShownPage()
{
    m_viewer->PrintToDevices();
    QTRY_VERIFY(!m_viewer->isGenerating());
    m_viewer->GotoPage(10);
    m_viewer->find(QStringLiteral("a5"));
    QCOMPARE(m_viewer->currentMatch(), 6);
    QCOMPARE(m_viewer->AbsolutePageNo(), 10);
    // None from the shown page on: round to the first.
    m_viewer->find(QStringLiteral("a1"));
    QCOMPARE(m_viewer->currentMatch(), 0);
    QCOMPARE(m_viewer->AbsolutePageNo(), 1);

    // Nothing found: the view stays where it is.
    m_viewer->GotoPage(4);
    m_viewer->setVerticalPosition(20);
    m_viewer->find(QStringLiteral("zz"));
    QVERIFY(m_viewer->matches().empty());
    QCOMPARE(m_viewer->currentMatch(), -1);
    QCOMPARE(m_viewer->AbsolutePageNo(), 4);
    QCOMPARE(m_viewer->verticalPosition(), 20);
}

void ViewerTest::findScrollsTheMatchIntoSight()
{
    m_viewer->setZoomPercentage(400);
    m_viewer->PrintToDevices();
    QTRY_VERIFY(!m_viewer->isGenerating());
    m_viewer->GotoPage(3);
    QCOMPARE(m_viewer->verticalPosition(), 0);
    // The footer, at the bottom of a page far taller than the view.
    m_viewer->find(QStringLiteral("foot"));
    QCOMPARE(m_viewer->AbsolutePageNo(), 3);
    const QRectF box = matchBox(*m_viewer->document(), m_viewer->matches()[2]);
    const double top = m_viewer->deadSpace() + box.top() * m_viewer->scale();
    const double bottom = m_viewer->deadSpace() + box.bottom() * m_viewer->scale();
    QVERIFY(m_viewer->verticalPosition() > 0);
    QVERIFY(top >= m_viewer->verticalPosition());
    QVERIFY(bottom <= m_viewer->verticalPosition() + m_viewer->clientHeight());

    // A match in sight leaves the view alone.
    const int position = m_viewer->verticalPosition();
    m_viewer->findNext();
    m_viewer->findPrevious();
    QCOMPARE(m_viewer->verticalPosition(), position);
}

void ViewerTest::matchesOfTheShownPageAreMarked()
{
    m_viewer->PrintToDevices();
    QTRY_VERIFY(!m_viewer->isGenerating());
    m_viewer->GotoPage(9);
    QCOMPARE(markedPixels(*m_viewer), (std::pair<int, int>(0, 0)));
    m_viewer->find(QStringLiteral("a5"));
    m_viewer->findNext();
    QCOMPARE(m_viewer->AbsolutePageNo(), 9);
    const auto [current, others] = markedPixels(*m_viewer);
    QVERIFY2(current > 20, qPrintable(QString::number(current)));
    // Four other matches on the page, each at least as large as the current one's mark.
    QVERIFY2(others > 3 * current, qPrintable(QStringLiteral("%1 %2").arg(current).arg(others)));
    m_viewer->find(QString());
    QCOMPARE(markedPixels(*m_viewer), (std::pair<int, int>(0, 0)));
}

// A memo that wraps "Fazenda Nossa Senhora Aparecida" after "Senhora": found once, counted once
// for its page, marked on both lines.
void ViewerTest::matchAcrossTheLinesOfATextIsMarkedOnEach()
{
    m_report = smallReport(
        rows({QStringLiteral("M")}, {{QStringLiteral("Fazenda Nossa Senhora Aparecida")}}));
    m_report->detail.grows = true;
    m_report->detail.elements.clear();
    auto *memo = place<Memo>(m_report->detail, 0, 0, 0, 4 * mm);
    memo->field = QStringLiteral("M");
    memo->font.family = QStringLiteral("Liberation Mono");
    memo->width = widthHolding(memo->font, QStringLiteral("Fazenda Nossa Senhora"));
    m_viewer->setReport(m_report.get());
    m_viewer->PrintToDevices();
    QTRY_VERIFY(!m_viewer->isGenerating());
    QVERIFY(findText(*m_viewer->document(), QStringLiteral("Fazenda Nossa Senhora")));
    QVERIFY(findText(*m_viewer->document(), QStringLiteral("Aparecida")));

    m_viewer->find(QStringLiteral("senhora aparecida"));
    QCOMPARE(m_viewer->matches().size(), size_t(1));
    QCOMPARE(m_viewer->matchCountOnPage(1), 1);
    QCOMPARE(m_viewer->currentMatch(), 0);
    QCOMPARE(currentMarkRuns(*m_viewer), 2);
    m_viewer->find(QStringLiteral("aparecida"));
    QCOMPARE(currentMarkRuns(*m_viewer), 1);
}

QTEST_MAIN(ViewerTest)
#include "ViewerTest.moc"
