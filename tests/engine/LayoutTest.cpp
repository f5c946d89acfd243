/*
 * Lays out small reports with Layout::generate and checks the finished pages: which page a text
 * landed on, where it lies, how wide it is and what was cut. Most tests take the fixture's
 * smallReport, change its bands and elements, generate, and look texts up again with findText,
 * pageOf or textsOn. The expected numbers rest on that report's geometry: a 10 mm left margin, a
 * body from 20 to 80 mm down the page and detail rows 10 mm high unless a test changes them. Two
 * tests drive Generation directly to see pages arrive, cancelling and errors, and one works on
 * TextMeasure without a report.
 */
#include "Fixture.h"

#include "engine/Devices.h"
#include "engine/TextMeasure.h"

#include "platform/ErrorHandler.h"
#include "platform/Errors.h"

#include <QSignalSpy>
#include <QTest>

using namespace fixture;

// Qt Test finds the tests through the private slots and runs them in the order declared here. A
// slot whose name ends in _data runs before the slot it is named after and fills its table; the
// test then runs once per row and reads the row's values with QFETCH, whose names and types must
// match the columns.
class LayoutTest : public QObject
{
    Q_OBJECT

private slots:
    void groupKeptTogether_data();
    void groupKeptTogether();
    void groupLongerThanPageSplits();
    void memoStretchesBandAndLines();
    void subReportPushesElementsDown();
    void hiddenElements_data();
    void hiddenElements();
    void runningSums();
    void footerOnEveryPageNeverOverlapped();
    void noDataGivesOneBlankPage_data();
    void noDataGivesOneBlankPage();
    void beforePrintRunsOnEveryGeneration();
    void memoWrapping_data();
    void memoWrapping();
    void wrapKeepsEverySpace_data();
    void wrapKeepsEverySpace();
    void fixedWidthTextsStayInTheirBox_data();
    void fixedWidthTextsStayInTheirBox();
    void numbersTooWideForTheirBoxPrintSmaller_data();
    void numbersTooWideForTheirBoxPrintSmaller();
    void displayFormats_data();
    void displayFormats();
    void rightAlignedAutoSizeGrowsLeft();
    void bandTallerThanPageContinues();
    void splitBreaksAboveWhatIsKeptTogether_data();
    void splitBreaksAboveWhatIsKeptTogether();
    void summaryBreaksAcrossPages_data();
    void summaryBreaksAcrossPages();
    void generationShowsPageOneFirstAndCancels();
    void errorOfALaterPageStopsTheGeneration();
    void imageCentredKeepingItsProportions();
    void regionShowsOrHidesItsElements_data();
    void regionShowsOrHidesItsElements();
    void rowsAreReadAgainOnEveryGeneration();
};

// Group A takes 4 rows (40 mm) of the 60 mm body; group B (30 mm) does not fit the 20 mm left.
void LayoutTest::groupKeptTogether_data()
{
    QTest::addColumn<bool>("keepTogether");
    QTest::addColumn<int>("pageOfB1");
    QTest::newRow("kept together: moves whole to the next page") << true << 2;
    QTest::newRow("not kept together: starts on the same page") << false << 1;
}

void LayoutTest::groupKeptTogether()
{
    QFETCH(bool, keepTogether);
    QFETCH(int, pageOfB1);
    auto report = smallReport(groupedRows({{"A", 4}, {"B", 3}}));
    report->addGroup(QStringLiteral("G"))->keepTogether = keepTogether;
    const auto document = Layout::generate(*report);
    // Two pages either way. Kept together, B's three rows all stand on page 2; otherwise B1 and B2
    // fill the last 20 mm of page 1 and B3 alone goes over, which is why B3 is expected on page 2
    // in both cases.
    QCOMPARE(document->pages.size(), size_t(2));
    QCOMPARE(pageOf(*document, "A4"), 1);
    QCOMPARE(pageOf(*document, "B1"), pageOfB1);
    QCOMPARE(pageOf(*document, "B3"), 2);
}

void LayoutTest::groupLongerThanPageSplits()
{
    auto report = smallReport(groupedRows({{"A", 2}, {"B", 10}}));
    report->addGroup(QStringLiteral("G"));
    const auto document = Layout::generate(*report);
    // B does not fit on any page, so it starts right after A and runs on over the next pages.
    QCOMPARE(pageOf(*document, "B1"), 1);
    // A's two rows leave 40 mm of the body, room for B1 to B4. The other six rows fill the 60 mm
    // of page 2 exactly, so the page count below also shows that no room is lost between rows.
    QCOMPARE(pageOf(*document, "B4"), 1);
    QCOMPARE(pageOf(*document, "B5"), 2);
    QCOMPARE(pageOf(*document, "B10"), 2);
    QCOMPARE(document->pages.size(), size_t(2));
}

void LayoutTest::memoStretchesBandAndLines()
{
    auto report = smallReport(rows({"N", "M"}, {{"R1", "uma duas três quatro cinco seis sete "
                                                       "oito nove dez onze doze treze"},
                                                {"R2", "curta"}}));
    report->detail.grows = true;
    auto *memo = place<Memo>(report->detail, 35 * mm, 0, 20 * mm, 4 * mm);
    memo->field = QStringLiteral("M");
    // A vertical rule on the left side of its box, as high as the row's design height. With
    // stretchWithBand it has to follow the row when the memo makes it taller.
    auto *rule = place<Line>(report->detail, 60 * mm, 0, 1 * mm, 10 * mm);
    rule->side = Line::Side::Left;
    rule->stretchWithBand = true;
    const auto document = Layout::generate(*report);
    const auto r1 = findText(*document, "R1");
    const auto r2 = findText(*document, "R2");
    QVERIFY(r1 && r2);
    // R1 and R2 are printed by the same element at the same place in the band, so the distance
    // between their baselines is the height of the first row.
    const Length firstRowHeight = r2->primitive.y - r1->primitive.y;
    QVERIFY2(firstRowHeight > 10 * mm, "the memo's lines make the row taller than its design");

    std::vector<Primitive> rules;
    for (const Primitive &p : document->pages.front()->primitives()) {
        if (p.kind == Primitive::Kind::Line)
            rules.push_back(p);
    }
    // One rule per row, in the order the rows were printed: the first is as long as the stretched
    // row, the second keeps 10 mm because the short memo text does not make its row grow.
    QCOMPARE(rules.size(), size_t(2));
    QCOMPARE(rules[0].h, firstRowHeight);
    QCOMPARE(rules[1].h, 10 * mm);
    // The memo's last line ends inside the stretched band.
    const auto lastWord = findText(*document, "treze");
    QVERIFY(!lastWord || lastWord->primitive.y < r1->primitive.y + firstRowHeight);
}

namespace {

// A summary with a sub-report of n rows (4 mm each) at 10 mm, designed 5 mm high, and a label at
// 20 mm that shifts relative to it; "REF" marks the band's top.
struct SubReportCase
{
    // Owns the bands and their elements. The two bare pointers below refer to elements placed in
    // its summary, so they may be used only while the report lives.
    std::unique_ptr<Report> report;
    SubReport *sub;
    Label *below;
};

// Builds the case around one 10 mm detail row. With five sub-rows the sub-report grows from 5 to
// 20 mm and the summary from 30 to 45 mm, which still fits in the 50 mm left of the body. REF and
// the texts under test therefore share a page, as offsetFromRef needs.
SubReportCase subReportCase(int subRows)
{
    SubReportCase c;
    c.report = smallReport(groupedRows({{"A", 1}}));
    Band &summary = c.report->summary;
    summary.height = 30 * mm;
    summary.grows = true;
    label(summary, QStringLiteral("REF"), 0, 0);
    c.sub = place<SubReport>(summary, 0, 10 * mm, 80 * mm, 5 * mm);
    std::vector<QVariantList> values;
    for (int i = 1; i <= subRows; ++i)
        values.push_back({QStringLiteral("S%1").arg(i)});
    // The sub-report is a report of its own, with its own source and its own detail band. Its
    // height on the page comes from these rows, 4 mm for each, and not from the 5 mm it was placed
    // with.
    c.sub->report->source = rows({"S"}, values);
    c.sub->report->detail.height = 4 * mm;
    place<DataText>(c.sub->report->detail, 0, 0, 20 * mm, 4 * mm)->field = QStringLiteral("S");
    c.below = label(summary, QStringLiteral("BELOW"), 0, 20 * mm);
    c.below->shiftRelativeTo = c.sub;
    return c;
}

// Measures how far a text's baseline lies below that of REF, which stands at the top of the
// summary. Measured this way, the result does not depend on where the band begins on the page. It
// is -1 when either text is not found or the two are on different pages, a value no text below REF
// can give.
Length offsetFromRef(const Document &document, const QString &text)
{
    const auto ref = findText(document, "REF");
    const auto found = findText(document, text);
    if (!ref || !found || ref->page != found->page)
        return -1;
    return found->primitive.y - ref->primitive.y;
}

} // namespace

void LayoutTest::subReportPushesElementsDown()
{
    auto c = subReportCase(5);
    const auto document = Layout::generate(*c.report);
    // Five rows make the sub-report 20 mm instead of 5 mm: the label moves 15 mm down.
    QCOMPARE(offsetFromRef(*document, "BELOW"), 35 * mm);
    QCOMPARE(offsetFromRef(*document, "S1"), 10 * mm);
    // The fifth row starts four rows of 4 mm below the first: 10 + 16 = 26 mm.
    QCOMPARE(offsetFromRef(*document, "S5"), 26 * mm);
}

void LayoutTest::hiddenElements_data()
{
    QTest::addColumn<QString>("hide");
    // The offsets are what offsetFromRef returns, so -1 stands for a label that is not printed.
    // The 15 mm are the label's designed 20 mm less the 5 mm the hidden sub-report was designed
    // with; the height of its five rows plays no part then.
    QTest::addColumn<Length>("belowOffset");
    QTest::addColumn<bool>("subPrinted");
    // Hidden, the sub-report's room goes: the label keeps its distance to the sub-report's top.
    QTest::newRow("hidden sub-report: the element after it moves up") << "sub" << 15 * mm << false;
    // Hidden, the label goes; the sub-report keeps its place.
    QTest::newRow("hidden follower: nothing else moves") << "below" << Length(-1) << true;
    QTest::newRow("nothing hidden") << "" << 35 * mm << true;
}

void LayoutTest::hiddenElements()
{
    QFETCH(QString, hide);
    QFETCH(Length, belowOffset);
    QFETCH(bool, subPrinted);
    auto c = subReportCase(5);
    // Each flag is cleared only by its own word, so a row of the table hides one element at most.
    c.sub->visible = hide != "sub";
    c.below->visible = hide != "below";
    const auto document = Layout::generate(*c.report);
    QCOMPARE(offsetFromRef(*document, "BELOW"), belowOffset);
    QCOMPARE(findText(*document, "S1").has_value(), subPrinted);
    if (subPrinted)
        QCOMPARE(offsetFromRef(*document, "S1"), 10 * mm);
}

void LayoutTest::runningSums()
{
    auto report = smallReport(groupedRows({{"A", 2}, {"B", 3}}));
    Group *group = report->addGroup(QStringLiteral("G"));
    group->footer.height = 5 * mm;
    auto *perGroup = place<RunningSum>(group->footer, 0, 0, 20 * mm, 4 * mm);
    perGroup->field = QStringLiteral("V");
    // With a reset group the sum starts again for each G, giving 30 and then 60. The sum beside it
    // has none and runs on across the groups, giving 30 and then 90.
    perGroup->resetGroup = group;
    auto *runningTotal = place<RunningSum>(group->footer, 40 * mm, 0, 20 * mm, 4 * mm);
    runningTotal->field = QStringLiteral("V");
    // After group A both footer sums stand at 30. The format makes the running one print as
    // "30,00", so the counts below can tell the two apart; count() compares whole strings, and
    // "30,00" is not counted as "30".
    runningTotal->displayFormat = QStringLiteral("#,##0.00");
    report->summary.height = 5 * mm;
    place<RunningSum>(report->summary, 0, 0, 20 * mm, 4 * mm)->field = QStringLiteral("V");
    const auto document = Layout::generate(*report);
    QStringList texts;
    for (const auto &page : document->pages)
        texts << textsOn(*page);
    // A: 10 + 20; B: 10 + 20 + 30; in all 90.
    QCOMPARE(texts.count("30"), 1);
    QCOMPARE(texts.count("30,00"), 1);
    QCOMPARE(texts.count("60"), 1);
    QCOMPARE(texts.count("90,00"), 1);
    QCOMPARE(texts.count("90"), 1);
}

void LayoutTest::footerOnEveryPageNeverOverlapped()
{
    auto report = smallReport(groupedRows({{"A", 20}}));
    report->detail.grows = true;
    auto *memo = place<Memo>(report->detail, 35 * mm, 0, 20 * mm, 4 * mm);
    memo->text = QStringLiteral("linha\nlinha\nlinha");
    const auto document = Layout::generate(*report);
    // Twenty rows need at least 200 mm, more than three bodies of 60 mm, so there are full pages
    // in the middle as well as a first and a last one.
    QVERIFY(document->pages.size() > 2);
    for (const auto &page : document->pages) {
        const QStringList texts = textsOn(*page);
        QCOMPARE(texts.count("FOOT"), 1);
        QCOMPARE(texts.count("HEAD"), 1);
        Length footerTop = 0;
        // A text primitive's y is its baseline. This keeps the lowest baseline among the texts
        // that are neither header nor footer, and it has to stay above the footer band even though
        // the memo makes the rows grow.
        Length lowestBody = 0;
        for (const Primitive &p : page->primitives()) {
            if (p.kind != Primitive::Kind::Text)
                continue;
            if (page->text(p) == "FOOT")
                footerTop = p.y;
            else if (page->text(p) != "HEAD")
                lowestBody = std::max(lowestBody, p.y);
        }
        // 80 mm is where the footer band starts; FOOT's baseline lies below it.
        QVERIFY(footerTop > 80 * mm);
        QVERIFY2(lowestBody < 80 * mm, qPrintable(QString::number(lowestBody)));
    }
}

void LayoutTest::noDataGivesOneBlankPage_data()
{
    QTest::addColumn<bool>("withSource");
    QTest::newRow("empty source") << true;
    QTest::newRow("no source") << false;
}

// A missing source and a source without rows must come out alike: a single page of the report's
// own width with nothing printed on it. The summary gets a label so that a summary printed without
// data would make the page non-empty.
void LayoutTest::noDataGivesOneBlankPage()
{
    QFETCH(bool, withSource);
    auto report = smallReport(withSource ? groupedRows({}) : nullptr);
    report->summary.height = 5 * mm;
    label(report->summary, QStringLiteral("SUM"), 0, 0);
    const auto document = Layout::generate(*report);
    QCOMPARE(document->pages.size(), size_t(1));
    QVERIFY(document->pages.front()->isEmpty());
    QCOMPARE(document->pages.front()->width(), 100 * mm);
}

void LayoutTest::beforePrintRunsOnEveryGeneration()
{
    auto report = smallReport(groupedRows({{"A", 8}}));
    // Eight rows of 10 mm take two pages, six rows and two. One generation therefore runs the
    // report's handler once, the header's twice and the detail's eight times, and the totals below
    // are double that.
    int reportRuns = 0, headerRuns = 0, detailRuns = 0;
    QStringList devices;
    Label *counter = label(report->header, QString(), 40 * mm, 0);
    report->beforePrint = [&] {
        ++reportRuns;
        devices << report->deviceType;
    };
    // The handler numbers its runs in the text it prints. H1 and H2 belong to the first
    // generation, H3 and H4 to the second, so H4 must stand on page 2 of the second document. It
    // would not if the text were taken before the handler ran.
    report->header.beforePrint = [&] { counter->text = QStringLiteral("H%1").arg(++headerRuns); };
    report->detail.beforePrint = [&] { ++detailRuns; };
    const auto first = Layout::generate(*report);
    // The type is changed between the two generations, and the handler notes what it sees on each
    // run: the report's initial "Screen" first, then "Printer".
    report->deviceType = QStringLiteral("Printer");
    const auto second = Layout::generate(*report);
    QCOMPARE(reportRuns, 2);
    QCOMPARE(devices, QStringList({"Screen", "Printer"}));
    QCOMPARE(headerRuns, 4); // two pages, twice
    QCOMPARE(detailRuns, 16);
    // A handler's change shows on the page it prints on.
    QCOMPARE(pageOf(*second, "H4"), 2);
}

void LayoutTest::memoWrapping_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("insideWords");
    QTest::addColumn<bool>("keepEmptyLines");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("at word boundaries")
        << "aaa bbb ccc ddd" << false << true << QStringList{"aaa bbb", "ccc ddd"};
    // Whole on its line, but what lies beyond the memo's edge is cut off.
    QTest::newRow("long word stays on its line")
        << "aaaaaaaaaaaaaaaa b" << false << true << QStringList{"aaaaaaaa", "b"};
    // Sixteen characters without a space: the line is full after the eighth, so the break falls
    // exactly between the a's and the b's.
    QTest::newRow("long word broken inside")
        << "aaaaaaaabbbbbbbb" << true << true << QStringList{"aaaaaaaa", "bbbbbbbb"};
    QTest::newRow("empty lines kept")
        << "aaa\n\nbbb" << false << true << QStringList{"aaa", "", "bbb"};
    // The middle line holds a single space. It counts as empty too and goes when empty lines are
    // not kept.
    QTest::newRow("empty lines removed")
        << "aaa\n \nbbb" << false << false << QStringList{"aaa", "bbb"};
    // The first line is eight characters long with its spaces and just fits. Were the spaces at
    // the start or between the words collapsed, the text would differ from what is expected.
    QTest::newRow("indentation and runs of spaces kept")
        << "  aa  bb\ncc   dd" << false << true << QStringList{"  aa  bb", "cc   dd"};
    // The two leading spaces, "aa" and the three spaces after it make seven characters, so "bb" no
    // longer fits. The line breaks inside the run of spaces, which is printed neither at the end
    // of the first line nor at the start of the second; "bb cc dd" fills its eight places.
    QTest::newRow("break in a run of spaces")
        << "  aa   bb cc dd" << false << true << QStringList{"  aa", "bb cc dd"};
}

void LayoutTest::memoWrapping()
{
    QFETCH(QString, text);
    QFETCH(bool, insideWords);
    QFETCH(bool, keepEmptyLines);
    QFETCH(QStringList, lines);
    auto report = smallReport(groupedRows({{"A", 1}}));
    report->detail.grows = true;
    // The width starts at 0 because it depends on the font: it is measured further down, once the
    // memo's family is set.
    auto *memo = place<Memo>(report->detail, 35 * mm, 0, 0, 4 * mm);
    memo->font.family = QStringLiteral("Liberation Mono");
    memo->text = text;
    memo->wrapInsideWords = insideWords;
    memo->keepEmptyLines = keepEmptyLines;
    // Eight characters of the monospaced font, and a little room.
    memo->width = widthHolding(memo->font, QStringLiteral("aaaaaaaa"));
    const auto document = Layout::generate(*report);
    QStringList printed = textsOn(*document->pages.front());
    printed.removeAll("HEAD");
    printed.removeAll("FOOT");
    printed.removeAll("A1");
    // An empty line prints no text, so it cannot be in the list read back from the page. It is
    // dropped from the comparison here, and its room is checked by the distance between the lines
    // below.
    QStringList expected = lines;
    expected.removeAll(QString());
    QCOMPARE(printed, expected);
    // Each line one line height below the one before; an empty line leaves its room.
    const auto first = findText(*document, lines.front());
    const auto last = findText(*document, lines.back());
    QVERIFY(first && last);
    // The distance from first to last line divided by the gaps between them. For "aaa", an empty
    // line and "bbb" that is two line heights over 2; had the empty line left no room, the step
    // would come out at half a line and fail. It needs at least two expected lines, with text in
    // the first and the last.
    const Length step = (last->primitive.y - first->primitive.y) / Length(lines.size() - 1);
    QVERIFY(step > 3 * mm && step < 5 * mm);
}

void LayoutTest::wrapKeepsEverySpace_data()
{
    QTest::addColumn<QString>("paragraph");
    QTest::addColumn<bool>("insideWords");
    QTest::newRow("indented") << "    Lote 3 chegou com atraso de duas horas." << false;
    QTest::newRow("columns typed with spaces") << "Lote 3     12 cab.     UE      09:40" << false;
    QTest::newRow("spaces at the end") << "fim da linha com espaços   " << false;
    QTest::newRow("long words broken")
        << "  Ocorrência:   GTAsemnúmeroconferidapelofiscaldoSIF   ok" << true;
}

// The lines wrap() returns must add up to the paragraph again, character by character. Spaces at a
// break thus belong to a line's text, although a memo does not print them, as the memo test above
// shows.
void LayoutTest::wrapKeepsEverySpace()
{
    QFETCH(QString, paragraph);
    QFETCH(bool, insideWords);
    Resources resources;
    TextMeasure measure(resources);
    const quint16 font = measure.fontOf(Font());
    for (const Length width : {8 * mm, 15 * mm, 30 * mm}) {
        const auto lines = measure.wrap(paragraph, font, width, insideWords, true);
        // At 8 and 15 mm the paragraph has to break, or the test would prove nothing about spaces
        // at a break. At 30 mm a single line is accepted.
        QVERIFY(lines.size() > 1 || width == 30 * mm);
        QString joined;
        for (const auto &line : lines) {
            joined += line.text;
            // A line is held to the width only when words may be broken inside. Otherwise a word
            // longer than the width stays whole and its line may be wider.
            QVERIFY2(line.width <= width || !insideWords, qPrintable(line.text));
        }
        QCOMPARE(joined, paragraph);
    }
}

void LayoutTest::fixedWidthTextsStayInTheirBox_data()
{
    QTest::addColumn<int>("alignment");
    QTest::addColumn<bool>("autoSize");
    // Alignment decides which end is lost: a left-aligned text keeps its beginning, a
    // right-aligned one its end and a centred one its middle.
    QTest::addColumn<QString>("kept"); // the part of the text that must print
    const QString text = QStringLiteral("INICIO nome muito comprido que não cabe FIM");
    QTest::newRow("left") << int(Alignment::Left) << false << "INICIO";
    QTest::newRow("right") << int(Alignment::Right) << false << "FIM";
    QTest::newRow("centred") << int(Alignment::Centre) << false << "comprido";
    QTest::newRow("auto-sized, whole") << int(Alignment::Left) << true << text;
}

void LayoutTest::fixedWidthTextsStayInTheirBox()
{
    QFETCH(int, alignment);
    QFETCH(bool, autoSize);
    QFETCH(QString, kept);
    const QString text = QStringLiteral("INICIO nome muito comprido que não cabe FIM");
    auto report = smallReport(rows({"N", "X"}, {{"R1", text}}));
    // On the page the box runs from 45 to 70 mm, since the left margin adds 10 mm.
    const Length left = 35 * mm, width = 25 * mm;
    auto *element = place<DataText>(report->detail, left, 0, width, 4 * mm);
    element->field = QStringLiteral("X");
    element->alignment = Alignment(alignment);
    element->autoSize = autoSize;
    const auto document = Layout::generate(*report);
    const Page &page = *document->pages.front();
    QString printed;
    for (const Primitive &p : page.primitives()) {
        // Leaves out the row's name and whatever lies outside the body, that is the header and
        // footer texts. What remains is the text of the element under test.
        if (p.kind != Primitive::Kind::Text || page.text(p) == QStringLiteral("R1") ||
            p.y < 20 * mm || p.y > 80 * mm)
            continue;
        printed = page.text(p);
        if (!autoSize) {
            // What is painted of it lies inside the box.
            const Length boxLeft = 10 * mm + left;
            // The primitive itself may begin or end outside the box. cutLeft() and cutRight() say
            // how much of it is not painted at either end, so only what is left between them has
            // to lie inside.
            QVERIFY2(p.x + p.cutLeft() >= boxLeft && p.x + p.w - p.cutRight() <= boxLeft + width,
                     qPrintable(
                         QStringLiteral("%1 from %2 to %3").arg(printed).arg(p.x).arg(p.x + p.w)));
        }
    }
    QVERIFY2(printed.contains(kept), qPrintable(printed));
    // Only the auto-sized element prints the whole text. The fixed one must hold fewer characters,
    // not the whole text behind a clip.
    QCOMPARE(printed == text, autoSize);
    // What prints is a piece of the text, cut between characters.
    QVERIFY(text.contains(printed));
    // On an image nothing is painted beside the box, not even a part of a character.
    if (autoSize)
        return;
    constexpr double dotsPerInch = 600;
    const QImage image = renderImage(page, *document->resources, dotsPerInch);
    // Lengths are micrometres and an inch is 25400 of them: at 600 dots per inch 10 mm become
    // pixel 236, the fraction being dropped.
    const auto pixel = [&](Length length) { return int(length * dotsPerInch / 25400.0); };
    const int top = pixel(20 * mm), bottom = pixel(24 * mm);
    // Two strips 5 mm wide, one on each side of the box, over the height of the first row's
    // element. One pixel is left out next to each edge because the conversion rounds down, and the
    // edge's own pixel may carry ink of the text inside.
    for (const auto &[from, to] :
         {std::pair{pixel(10 * mm + left - 5 * mm), pixel(10 * mm + left) - 1},
          std::pair{pixel(10 * mm + left + width) + 1, pixel(10 * mm + left + width + 5 * mm)}}) {
        // A grey value of 255 is white; anything above 250 still counts as unpainted.
        for (int y = top; y <= bottom; ++y) {
            for (int x = from; x <= to; ++x)
                QVERIFY2(qGray(image.pixel(x, y)) > 250,
                         qPrintable(QStringLiteral("ink at %1, %2").arg(x).arg(y)));
        }
    }
}

// Liberation Sans Bold 9 pt makes "20000" 8.83 mm wide: a total of five digits overflows the
// report's 8.29 mm total box.
void LayoutTest::numbersTooWideForTheirBoxPrintSmaller_data()
{
    QTest::addColumn<QString>("kind"); // "data" or "sum"
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("width"); // micrometres
    QTest::addColumn<bool>("autoSize");
    QTest::addColumn<QString>("printed");
    QTest::addColumn<QString>("expected"); // "smaller", "same" or, for a text, "cut"
    QTest::newRow("five digits, too wide")
        << "data" << QVariant(20000.0) << "" << 8291 << false << "20000"
        << "smaller";
    QTest::newRow("four digits fit") << "data" << QVariant(2000.0) << "" << 8291 << false << "2000"
                                     << "same";
    QTest::newRow("whole-number type")
        << "data" << QVariant(qlonglong(20000)) << "" << 8559 << false << "20000"
        << "smaller";
    // The width of -1 is no real width: the test replaces it with the measured width of the
    // printed text. A number that fills its box exactly must keep its size, so the comparison may
    // not be off by one.
    QTest::newRow("number exactly as wide as its box")
        << "data" << QVariant(20000.0) << "" << -1 << false << "20000"
        << "same";
    // The formatted text is what has to fit, with its separators and decimals, not the bare
    // number.
    QTest::newRow("formatted number")
        << "data" << QVariant(1234567.5) << "#,##0.00" << 12000 << false << "1.234.567,50"
        << "smaller";
    QTest::newRow("sum too wide") << "sum" << QVariant(20000) << "" << 8291 << false << "20000"
                                  << "smaller";
    QTest::newRow("sum that fits") << "sum" << QVariant(20000) << "" << 12000 << false << "20000"
                                   << "same";
    QTest::newRow("auto-sized number grows instead")
        << "data" << QVariant(20000.0) << "" << 8291 << true << "20000"
        << "same";
    // The value's type decides, not its characters. The same digits in the same box as in the
    // first row are cut like other text because they come as a string.
    QTest::newRow("digits in a text are cut")
        << "data" << QVariant(QStringLiteral("20000")) << "" << 8291 << false << "20000"
        << "cut";
}

void LayoutTest::numbersTooWideForTheirBoxPrintSmaller()
{
    QFETCH(QString, kind);
    QFETCH(QVariant, value);
    QFETCH(QString, format);
    QFETCH(int, width);
    QFETCH(bool, autoSize);
    QFETCH(QString, printed);
    QFETCH(QString, expected);
    const bool smaller = expected == QLatin1String("smaller");
    Font font;
    font.pointSize = 9;
    font.bold = true;
    // The measuring has its own Resources, apart from those of the document, so the fonts asked
    // for here do not show up among the document's fonts.
    Resources measuring;
    TextMeasure measure(measuring);
    const Length natural = measure.advance(measure.fontOf(font), printed);
    if (width < 0)
        width = natural;
    auto report = smallReport(rows({"N", "X"}, {{"R1", value}}));
    // The report has a single row, so the sum of X in the summary equals the value itself. That
    // lets both kinds share the same expected text.
    Band &band = kind == QLatin1String("sum") ? report->summary : report->detail;
    // Makes room for the 4 mm elements whichever band is used, and leaves a band that is already
    // higher as it is.
    band.height = std::max<Length>(band.height, 5 * mm);
    const Length left = 40 * mm;
    TextElement *element = nullptr;
    if (kind == QLatin1String("sum"))
        element = place<RunningSum>(band, left, 0, width, 4 * mm);
    else
        element = place<DataText>(band, left, 0, width, 4 * mm);
    // The field is set through the concrete type, while the settings after it go through
    // TextElement. The static_cast holds because the element was created as one of just these two
    // types.
    if (auto *sum = dynamic_cast<RunningSum *>(element))
        sum->field = QStringLiteral("X");
    else
        static_cast<DataText *>(element)->field = QStringLiteral("X");
    element->font = font;
    element->alignment = Alignment::Right;
    element->autoSize = autoSize;
    element->displayFormat = format;
    // A neighbour in the template's size, whose baseline the number keeps.
    auto *neighbour = place<Label>(band, 70 * mm, 0, 10 * mm, 4 * mm);
    neighbour->text = QStringLiteral("ok");
    neighbour->font = font;
    const auto document = Layout::generate(*report);
    const auto found = findText(*document, printed);
    QVERIFY2(found, qPrintable(textsOn(*document->pages.front()).join('|')));
    const auto reference = findText(*document, QStringLiteral("ok"));
    QVERIFY(reference);
    const Primitive &p = found->primitive;
    // A smaller number still stands on the same baseline as its neighbour, so a shrunk total stays
    // in line with the rest of its row.
    QCOMPARE(p.y, reference->primitive.y);
    const QFont &used = document->resources->font(p.resource);
    const QFont &own = document->resources->font(reference->primitive.resource);
    // The size is the only thing that may differ: family and weight must be those of the
    // neighbour, which was given the same font.
    QCOMPARE(used.pixelSize() < own.pixelSize(), smaller);
    QCOMPARE(used.family(), own.family());
    QCOMPARE(used.bold(), own.bold());
    if (expected == QLatin1String("cut")) {
        // The element is right-aligned, so what does not fit is lost at the left.
        QVERIFY(p.cutLeft() > 0);
        return;
    }
    // Whole, uncut, with its right edge where the box's is.
    QCOMPARE(p.cutLeft(), 0);
    QCOMPARE(p.cutRight(), 0);
    const Length boxRight = 10 * mm + left + width;
    // A difference of one micrometre is allowed for rounding.
    QVERIFY(qAbs(p.x + p.w - boxRight) <= 1);
    if (autoSize) {
        // An auto-sized number keeps its full width and grows out of its box to the left, so the
        // checks against the box's left edge and the largest size do not apply to it.
        QCOMPARE(p.w, natural);
        return;
    }
    QVERIFY2(p.x >= 10 * mm + left,
             qPrintable(QStringLiteral("starts %1 um left of its box").arg(10 * mm + left - p.x)));
    if (smaller) {
        // The largest size that fits: a quarter point more would not.
        Font larger = font;
        // Turns the size used back into points and tries one step more. In the first row the
        // number is 8.83 mm wide at 9 pt, so about 9 x 8.291 / 8.83 = 8.45 pt would fill the box:
        // 8.25 pt passes, since 8.5 is too wide, while 8 pt would be needlessly small and fail.
        larger.pointSize = used.pixelSize() / fontUnitsPerPoint + 0.25;
        QVERIFY(measure.advance(measure.fontOf(larger), printed) > width);
    }
}

void LayoutTest::displayFormats_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");
    QTest::newRow("date") << QVariant(QDate(2026, 3, 7)) << "dd/mm/yyyy"
                          << "07/03/2026";
    // In a pattern "mm" is the month and "nn" the minutes, so 9:05 on 7 March gives "07/03/2026
    // 09:05".
    QTest::newRow("date and minutes")
        << QVariant(QDateTime(QDate(2026, 3, 7), QTime(9, 5))) << "dd/mm/yyyy hh:nn"
        << "07/03/2026 09:05";
    QTest::newRow("date-time without format")
        << QVariant(QDateTime(QDate(2026, 3, 7), QTime(9, 5, 2))) << ""
        << "07/03/2026 09:05:02";
    // Without a format the time is left out when it is exactly midnight, so a plain date stored as
    // a date-time prints as a date. Other times print with their seconds, as in the row above.
    QTest::newRow("midnight without format")
        << QVariant(QDateTime(QDate(2026, 3, 7), QTime(0, 0))) << ""
        << "07/03/2026";
    // The pattern writes the comma for thousands and the point for decimals; the printed number
    // has them the other way round. Without a format there is no thousands separator and no
    // filling up of decimals, as the next row shows.
    QTest::newRow("number with format") << QVariant(1234.5) << "#,##0.00"
                                        << "1.234,50";
    QTest::newRow("number without format") << QVariant(1234.5) << ""
                                           << "1234,5";
    QTest::newRow("whole number") << QVariant(qlonglong(42)) << ""
                                  << "42";
    QTest::newRow("text") << QVariant(QStringLiteral("ABC")) << ""
                          << "ABC";
}

void LayoutTest::displayFormats()
{
    QFETCH(QVariant, value);
    QFETCH(QString, format);
    QFETCH(QString, expected);
    auto report = smallReport(rows({"N", "X"}, {{"R1", value}}));
    auto *text = place<DataText>(report->detail, 35 * mm, 0, 40 * mm, 4 * mm);
    text->field = QStringLiteral("X");
    text->displayFormat = format;
    const auto document = Layout::generate(*report);
    QVERIFY2(findText(*document, expected).has_value(),
             qPrintable(textsOn(*document->pages.front()).join('|')));
}

void LayoutTest::rightAlignedAutoSizeGrowsLeft()
{
    auto report = smallReport(rows({"N", "X"}, {{"R1", "um texto bem mais largo que a caixa"}}));
    auto *text = place<DataText>(report->detail, 60 * mm, 0, 10 * mm, 4 * mm);
    text->field = QStringLiteral("X");
    text->alignment = Alignment::Right;
    text->autoSize = true;
    const auto document = Layout::generate(*report);
    const auto found = findText(*document, "um texto bem mais largo que a caixa");
    QVERIFY(found);
    // The right edge of the box on the page: 10 mm margin, 60 mm offset and 10 mm width. The text
    // must end there and begin left of 70 mm, where the box itself begins.
    const Length right = 10 * mm + 70 * mm;
    QVERIFY(qAbs(found->primitive.x + found->primitive.w - right) <= 1);
    QVERIFY(found->primitive.x < 70 * mm);
}

void LayoutTest::bandTallerThanPageContinues()
{
    auto report = smallReport(groupedRows({{"A", 1}}));
    report->summary.grows = true;
    auto *memo = place<Memo>(report->summary, 0, 0, 60 * mm, 4 * mm);
    QStringList lines;
    for (int i = 1; i <= 40; ++i)
        lines << QStringLiteral("L%1").arg(i);
    memo->text = lines.join('\n');
    auto *box = place<Shape>(report->summary, 0, 0, 80 * mm, 4 * mm);
    box->fill = QColor();
    box->stretchWithBand = true;
    const auto document = Layout::generate(*report);
    // The detail row leaves 50 mm on page 1, and page 2 offers 60 mm. Forty lines higher than 2.75
    // mm each need more than these 110 mm, hence a third page.
    QVERIFY(document->pages.size() >= 3);
    // Every line printed once, each within a page's body, in order.
    int previousPage = 1;
    for (const QString &line : lines) {
        const auto found = findText(*document, line);
        QVERIFY2(found, qPrintable(line));
        QVERIFY(found->page >= previousPage);
        QVERIFY(found->primitive.y < 80 * mm && found->primitive.y > 20 * mm);
        previousPage = found->page;
    }
    // The box is cut at each page's end and goes on on the next.
    for (const auto &page : document->pages) {
        for (const Primitive &p : page->primitives()) {
            if (p.kind == Primitive::Kind::Rectangle)
                QVERIFY(p.y >= 20 * mm && p.y + p.h <= 80 * mm);
        }
    }
}

void LayoutTest::splitBreaksAboveWhatIsKeptTogether_data()
{
    QTest::addColumn<bool>("keepTogether");
    QTest::addColumn<bool>("samePage");
    QTest::newRow("kept together") << true << true;
    QTest::newRow("free to split") << false << false;
}

void LayoutTest::splitBreaksAboveWhatIsKeptTogether()
{
    QFETCH(bool, keepTogether);
    QFETCH(bool, samePage);
    auto report = smallReport(groupedRows({{"A", 1}}));
    // Taller than a page body (60 mm): the summary is split; a 25 mm block lies across the first
    // page's end.
    report->summary.height = 70 * mm;
    report->summary.grows = true;
    label(report->summary, QStringLiteral("ABOVE"), 0, 0);
    // After the 10 mm detail row the block would run from 70 to 95 mm down the page, across the
    // body's end at 80 mm. Split freely, BLOCK-TOP prints at 71 mm on page 1 and BLOCK-END, due at
    // 90 mm, goes to page 2.
    auto *block = place<Region>(report->summary, 0, 40 * mm, 60 * mm, 25 * mm);
    block->keepTogether = keepTogether;
    auto *frame = block->add<Shape>();
    // Elements inside a region are placed in the band's coordinates, not relative to the region,
    // so the frame repeats the region's own 40 mm.
    frame->setGeometry(0, 40 * mm, 60 * mm, 25 * mm);
    for (const auto &[text, top] : {std::pair{"BLOCK-TOP", 41}, std::pair{"BLOCK-END", 60}}) {
        auto *line = block->add<Label>();
        line->setGeometry(0, top * mm, 30 * mm, 4 * mm);
        line->text = QString::fromLatin1(text);
    }
    const auto document = Layout::generate(*report);
    QCOMPARE(pageOf(*document, "BLOCK-TOP") == pageOf(*document, "BLOCK-END"), samePage);
    QVERIFY(pageOf(*document, "ABOVE") < pageOf(*document, "BLOCK-END"));
    if (keepTogether) {
        // The block opens the next page's body, its frame whole.
        QVERIFY(pageOf(*document, "BLOCK-TOP") > pageOf(*document, "ABOVE"));
        // pageOf counts pages from 1, the vector from 0.
        const auto &page = *document->pages[size_t(pageOf(*document, "BLOCK-TOP") - 1)];
        bool whole = false;
        // Looks for the frame as one rectangle of its full 25 mm starting at the top of the body.
        // A frame cut at the page's end would show up with a smaller height.
        for (const Primitive &p : page.primitives())
            whole |= p.kind == Primitive::Kind::Rectangle && p.h == 25 * mm && p.y == 20 * mm;
        QVERIFY(whole);
    }
}

void LayoutTest::summaryBreaksAcrossPages_data()
{
    // One detail row of the given height leaves the rest of the 60 mm body to the summary:
    // designed 50 mm high, it holds a total line (0 to 6 mm), a sub-report of three 4 mm rows at
    // 10 mm and a note below the sub-report (32 to 36 mm), each kept together.
    QTest::addColumn<int>("rowHeight");
    QTest::addColumn<int>("totalPage");
    QTest::addColumn<int>("subReportPage");
    QTest::addColumn<int>("notePage");
    // 40 mm are left. The note ends at 36 mm, so the whole content fits and the 50 mm design
    // height alone must not cause a second page.
    QTest::newRow("all but its design height fits") << 20 << 1 << 1 << 1;
    // 30 mm are left: the sub-report ends at 22 mm and stays, the note would end at 36 mm and
    // moves.
    QTest::newRow("the note goes on") << 30 << 1 << 1 << 2;
    // 20 mm are left. The sub-report would end at 22 mm, and being kept together it moves with all
    // three rows instead of leaving two behind; the note follows it.
    QTest::newRow("the sub-report goes on") << 40 << 1 << 2 << 2;
    QTest::newRow("only the total fits") << 50 << 1 << 2 << 2;
    // Only 4 mm are left, less than the 6 mm total line, so the summary begins on page 2 and
    // nothing of it stands on page 1.
    QTest::newRow("not even the total fits") << 56 << 2 << 2 << 2;
}

void LayoutTest::summaryBreaksAcrossPages()
{
    QFETCH(int, rowHeight);
    QFETCH(int, totalPage);
    QFETCH(int, subReportPage);
    QFETCH(int, notePage);
    auto report = smallReport(groupedRows({{"A", 1}}));
    report->detail.height = rowHeight * mm;
    Band &summary = report->summary;
    summary.height = 50 * mm;
    summary.grows = true;
    auto *total = place<Region>(summary, 0, 0, 80 * mm, 6 * mm);
    total->keepTogether = true;
    auto *rule = total->add<Shape>();
    rule->setGeometry(0, 0, 80 * mm, 6 * mm);
    auto *caption = total->add<Label>();
    caption->setGeometry(0, 1 * mm, 30 * mm, 4 * mm);
    caption->text = QStringLiteral("TOTAL");
    auto *sub = place<SubReport>(summary, 0, 10 * mm, 80 * mm, 5 * mm);
    sub->keepTogether = true;
    sub->report->source = rows({"S"}, {{"S1"}, {"S2"}, {"S3"}});
    sub->report->detail.height = 4 * mm;
    place<DataText>(sub->report->detail, 0, 0, 20 * mm, 4 * mm)->field = QStringLiteral("S");
    auto *note = place<Region>(summary, 0, 25 * mm, 60 * mm, 4 * mm);
    // Three rows make the sub-report 12 mm high instead of 5 mm, which moves the note 7 mm down,
    // from 25 to 32 mm.
    note->shiftRelativeTo = sub;
    note->keepTogether = true;
    auto *noteText = note->add<Label>();
    noteText->setGeometry(0, 25 * mm, 30 * mm, 4 * mm);
    noteText->text = QStringLiteral("NOTE");

    const auto document = Layout::generate(*report);
    QCOMPARE(pageOf(*document, "TOTAL"), totalPage);
    for (const char *row : {"S1", "S2", "S3"})
        QCOMPARE(pageOf(*document, row), subReportPage);
    QCOMPARE(pageOf(*document, "NOTE"), notePage);
    // No page only for the band's design height, and none without a part of the band.
    QCOMPARE(int(document->pages.size()), notePage);
    // Every part within the body, its total line whole; a part that goes on opens the next
    // page's body.
    for (const auto &page : document->pages) {
        for (const Primitive &p : page->primitives()) {
            if (p.kind == Primitive::Kind::Rectangle)
                QCOMPARE(p.h, 6 * mm);
            const bool headerOrFooter = p.kind == Primitive::Kind::Text &&
                                        (page->text(p) == "HEAD" || page->text(p) == "FOOT");
            if (p.kind == Primitive::Kind::Text && !headerOrFooter)
                QVERIFY2(p.y > 20 * mm && p.y < 80 * mm, qPrintable(page->text(p)));
        }
    }
    if (document->pages.size() == 2) {
        // Picks the topmost part that went to page 2, since the parts follow each other down the
        // band. Its baseline has to lie within 6 mm of the body's top: the gap it had above it in
        // the band does not go along to the new page.
        const QString first = totalPage == 2 ? "TOTAL" : subReportPage == 2 ? "S1" : "NOTE";
        const auto found = findText(*document, first);
        QVERIFY(found && found->primitive.y < 20 * mm + 6 * mm);
    }
}

void LayoutTest::generationShowsPageOneFirstAndCancels()
{
    auto report = smallReport(groupedRows({{"A", 60}}));
    Generation generation(*report);
    // start() returns with the first page finished and the generation still running; the other
    // pages are made later, while events are processed or someone waits for a page.
    generation.start();
    QCOMPARE(generation.pageCount(), 1);
    QVERIFY(generation.isRunning());
    QVERIFY(generation.waitForPage(3));
    QVERIFY(generation.pageCount() >= 3);
    generation.cancel();
    QVERIFY(!generation.isRunning());
    QVERIFY(generation.isCancelled());
    const int pages = generation.pageCount();
    // Gives any work still queued the chance to run. A cancelled generation must not add a page
    // here.
    QCoreApplication::processEvents();
    QCOMPARE(generation.pageCount(), pages);
    // Every page kept is whole: its header and its footer are there.
    for (const auto &page : generation.document()->pages) {
        QVERIFY(textsOn(*page).contains("HEAD"));
        QVERIFY(textsOn(*page).contains("FOOT"));
    }

    // The same report can be generated again after a cancelled run, this time to its end: 60 rows
    // at six to a page make ten pages.
    Generation whole(*report);
    whole.start();
    // The spy can be set up after start() because the remaining pages need the event loop, which
    // does not run until wait().
    QSignalSpy ended(&whole, &Generation::ended);
    QVERIFY(ended.wait(10000));
    QVERIFY(whole.isFinished());
    QCOMPARE(whole.pageCount(), 10);
}

void LayoutTest::errorOfALaterPageStopsTheGeneration()
{
    auto report = smallReport(groupedRows({{"A", 60}}));
    int rows = 0;
    // At six rows to a page, row 30 is the last of page 5. The first page is long finished by
    // then, so the error arises after start() has returned and has no caller to be thrown to.
    report->detail.beforePrint = [&] {
        if (++rows == 30)
            throw platform::Error(QStringLiteral("falha na linha 30"));
    };
    // The engine shows nothing itself: the error is handed to whoever shows the report.
    QStringList shown;
    // Records whatever would be shown to the user, and must stay empty. The lambda refers to the
    // local list, so the former presenter has to be back in place before this function ends.
    const auto previous = platform::setErrorPresenter([&](const QString &text) { shown << text; });
    Generation generation(*report);
    QStringList reported;
    bool endedBeforeFailing = false;
    // The handler also notes the state it finds: by the time failed is emitted the generation must
    // have stopped running, so a receiver may treat it as over.
    connect(&generation, &Generation::failed, this, [&](std::exception_ptr error) {
        endedBeforeFailing = !generation.isRunning();
        reported << platform::errorText(error);
    });
    generation.start();
    // Runs the event loop until the condition holds or Qt Test's time limit is reached; the later
    // pages, and with them the error, come only from there.
    QTRY_VERIFY(!generation.isRunning());
    platform::setErrorPresenter(previous);
    QVERIFY(generation.hasFailed());
    QCOMPARE(reported, QStringList{"falha na linha 30"});
    QVERIFY(endedBeforeFailing);
    QVERIFY(shown.isEmpty());
    // The pages finished before the error stay, each whole.
    QVERIFY(generation.pageCount() >= 1 && generation.pageCount() < 10);
    for (const auto &page : generation.document()->pages)
        QVERIFY(textsOn(*page).contains("FOOT"));

    // The error of the first page reaches the caller of start().
    rows = 0;
    report->detail.beforePrint = [] { throw platform::Error(QStringLiteral("falha")); };
    Generation failing(*report);
    int signalled = 0;
    connect(&failing, &Generation::failed, this, [&] { ++signalled; });
    // The first page is made inside start(), so its error comes out of that call as an exception.
    // It is not signalled as well, or the caller would have to deal with the same error twice.
    QVERIFY_THROWS_EXCEPTION(platform::Error, failing.start());
    QVERIFY(!failing.isRunning());
    QCOMPARE(signalled, 0);
}

void LayoutTest::imageCentredKeepingItsProportions()
{
    auto report = smallReport(groupedRows({{"A", 1}}));
    report->summary.height = 50 * mm;
    auto *image = place<Image>(report->summary, 10 * mm, 0, 40 * mm, 40 * mm);
    image->picture = QImage(100, 50, QImage::Format_RGB32);
    image->picture.fill(Qt::red);
    const auto document = Layout::generate(*report);
    std::optional<Primitive> drawn;
    for (const Primitive &p : document->pages.front()->primitives()) {
        if (p.kind == Primitive::Kind::Image)
            drawn = p;
    }
    QVERIFY(drawn);
    QCOMPARE(drawn->w, 40 * mm);
    // The picture is twice as wide as high. The 40 mm width of the square box limits it, so it is
    // drawn 20 mm high.
    QCOMPARE(drawn->h, 20 * mm);
    QCOMPARE(drawn->x, 10 * mm + 10 * mm);
    // The document keeps the picture in its own pixels; only the primitive carries the size it is
    // drawn at.
    QCOMPARE(document->resources->image(drawn->resource).size(), QSize(100, 50));
}

void LayoutTest::regionShowsOrHidesItsElements_data()
{
    QTest::addColumn<bool>("regionVisible");
    QTest::newRow("shown") << true;
    QTest::newRow("hidden") << false;
}

void LayoutTest::regionShowsOrHidesItsElements()
{
    QFETCH(bool, regionVisible);
    auto c = subReportCase(5);
    auto *region = c.report->summary.add<Region>();
    region->setGeometry(0, 20 * mm, 80 * mm, 8 * mm);
    region->shiftRelativeTo = c.sub;
    region->visible = regionVisible;
    auto *inside = region->add<Label>();
    // Again in the band's coordinates, 2 mm below the region's top. The label has no
    // shiftRelativeTo of its own, so it can reach 22 + 15 = 37 mm only if the region takes it
    // along.
    inside->setGeometry(5 * mm, 22 * mm, 30 * mm, 4 * mm);
    inside->text = QStringLiteral("INSIDE");
    const auto document = Layout::generate(*c.report);
    // The region moves down with the sub-report (15 mm) and its elements with it.
    QCOMPARE(offsetFromRef(*document, "INSIDE"), regionVisible ? 37 * mm : Length(-1));
}

namespace {

// A source whose rows change between generations, as a statement reopened by its form's handler
// does: it counts how often the engine asks it to read its rows.
class ReloadingSource : public TableSource
{
public:
    void open() override
    {
        ++opened;
        // The columns are set before the rows are cleared and remain: the test reads them back at
        // its end.
        setColumns({"G", "V", "N"});
        // Drops the rows of the previous open(), so the second one holds ROW1 and ROW2 and not
        // ROW1 twice.
        clear();
        for (int i = 1; i <= opened; ++i)
            addRow({"A", 10 * i, QStringLiteral("ROW%1").arg(i)});
    }
    int opened = 0;
};

} // namespace

void LayoutTest::rowsAreReadAgainOnEveryGeneration()
{
    auto source = std::make_shared<ReloadingSource>();
    auto report = smallReport(source);
    const auto first = Layout::generate(*report);
    // One generation opens the source exactly once; the count reaches 2 only with the next.
    QCOMPARE(source->opened, 1);
    QVERIFY(textsOn(*first->pages.front()).contains("ROW1"));
    QVERIFY(!textsOn(*first->pages.front()).contains("ROW2"));
    // The second generation prints what the source holds now, not a copy of the first rows.
    const auto second = Layout::generate(*report);
    QCOMPARE(source->opened, 2);
    QVERIFY(textsOn(*second->pages.front()).contains("ROW2"));
    QCOMPARE(source->columns(), QStringList({"G", "V", "N"}));
    // Column names are found whatever their case, and an unknown name gives -1 instead of an
    // error.
    QCOMPARE(source->column("n"), 2);
    QCOMPARE(source->column("missing"), -1);
}

// Supplies main() with the application object the tests run under. The include after it brings in
// the class's meta-object code, which a Q_OBJECT class declared in a .cpp file needs.
QTEST_MAIN(LayoutTest)
#include "LayoutTest.moc"
