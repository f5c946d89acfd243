#include "Fixture.h"

#include "engine/TextSearch.h"

#include <QTest>

using namespace fixture;

namespace {

// Six rows a page in a 30 mm box: a text wider than the box prints cut at it.
const QStringList places = {
    // page 1
    QStringLiteral("Jataí"), QStringLiteral("Rio Verde"), QStringLiteral("São Paulo"),
    QStringLiteral("SAO   PAULO"), QStringLiteral("Bebedouro"),
    QStringLiteral("Fazenda Santa Maria do Jataí Grande"),
    // page 2
    QStringLiteral("jatai"), QStringLiteral("Mineiros"), QStringLiteral("JATAÍ"),
    QStringLiteral("Campo Grande"), QStringLiteral("São João"), QStringLiteral("Sa\u0303o José"),
    // page 3
    QStringLiteral("Água Boa"), QStringLiteral("Jataí")};

std::shared_ptr<Document> placesDocument()
{
    std::vector<QVariantList> values;
    for (const QString &place : places)
        values.push_back({place});
    const auto report = smallReport(rows({QStringLiteral("N")}, values));
    return Layout::generate(*report);
}

// "page:what the match covers of the drawn text", in the order found.
QStringList described(const Document &document, const std::vector<TextMatch> &matches)
{
    QStringList list;
    for (const TextMatch &m : matches) {
        const Page &page = *document.pages[size_t(m.page - 1)];
        const QString &text = page.text(page.primitives()[m.primitive]);
        list << QStringLiteral("%1:%2").arg(m.page).arg(text.mid(m.from, m.length));
    }
    return list;
}

// Rows of two memos in a monospaced font: M breaks its lines at spaces within 14 characters, W
// inside its words within 8; a data text N beside them.
std::shared_ptr<Document> wrappedDocument()
{
    const std::vector<QVariantList> values{{QStringLiteral("Fazenda Nossa Senhora Aparecida"),
                                            QStringLiteral("Agropecuária"), QStringLiteral("Rita")},
                                           {QStringLiteral("Currais 14, 15, 16, 17"),
                                            QStringLiteral("Santa"), QStringLiteral("Rita")}};
    auto report =
        smallReport(rows({QStringLiteral("M"), QStringLiteral("W"), QStringLiteral("N")}, values));
    report->detail.grows = true;
    report->detail.elements.clear();
    const auto memo = [&](const QString &field, Length left, int characters) {
        auto *element = place<Memo>(report->detail, left, 0, 0, 4 * mm);
        element->field = field;
        element->font.family = QStringLiteral("Liberation Mono");
        element->width = widthHolding(element->font, QString(characters, u'a'));
        return element;
    };
    memo(QStringLiteral("M"), 0, 14);
    memo(QStringLiteral("W"), 40 * mm, 8)->wrapInsideWords = true;
    place<DataText>(report->detail, 65 * mm, 0, 15 * mm, 4 * mm)->field = QStringLiteral("N");
    return Layout::generate(*report);
}

// As described(), a match over several lines of one text with what it covers of each line
// apart: "1:Senhora|Aparecida".
QStringList describedByLine(const Document &document, const std::vector<TextMatch> &matches)
{
    QStringList list;
    for (const TextMatch &m : matches) {
        const Page &page = *document.pages[size_t(m.page - 1)];
        QStringList parts;
        for (const TextPart &part : matchParts(document, m))
            parts << page.text(page.primitives()[part.primitive]).mid(part.from, part.length);
        list << QStringLiteral("%1:%2").arg(m.page).arg(parts.join(u'|'));
    }
    return list;
}

const Primitive &primitiveOf(const Document &document, const TextMatch &match)
{
    return document.pages[size_t(match.page - 1)]->primitives()[match.primitive];
}

} // namespace

class TextSearchTest : public QObject
{
    Q_OBJECT

private slots:
    void searchKeys_data();
    void searchKeys();
    void keyCharactersKnowWhereTheyCameFrom();
    void findsWhatThePagesPrint_data();
    void findsWhatThePagesPrint();
    void pagesLaidOutLaterAreSearchedOnce();
    void matchBoxCoversTheMatchedCharacters();
    void findsAcrossTheLinesOfOneText_data();
    void findsAcrossTheLinesOfOneText();
    void matchAcrossLinesHasABoxOnEachLine();
    void findsAcrossLinesOnEachPageOfABandThatGoesOn_data();
    void findsAcrossLinesOnEachPageOfABandThatGoesOn();
};

void TextSearchTest::searchKeys_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    QTest::newRow("accent and case") << "Jataí"
                                     << "jatai";
    QTest::newRow("tilde, capitals") << "SÃO PAULO"
                                     << "sao paulo";
    QTest::newRow("cedilla") << "AÇÚCAR"
                             << "acucar";
    QTest::newRow("runs of white space") << "a \t  b"
                                         << "a b";
    QTest::newRow("non-breaking space") << "a\u00a0\u00a0b"
                                        << "a b";
    QTest::newRow("combining accent apart") << "Sa\u0303o"
                                            << "sao";
    QTest::newRow("two accents deep") << "\u01d6"
                                      << "u";
    QTest::newRow("outside the Latin blocks") << "ΆΒΓ"
                                              << "αβγ";
    QTest::newRow("digits and signs stay") << "GTA-123/45"
                                           << "gta-123/45";
}

void TextSearchTest::searchKeys()
{
    QFETCH(QString, text);
    QFETCH(QString, key);
    QCOMPARE(searchKey(text), key);
}

void TextSearchTest::keyCharactersKnowWhereTheyCameFrom()
{
    std::vector<qsizetype> origins;
    QCOMPARE(searchKey(u"Sa\u0303o  Jo\u00e3o", &origins), QStringLiteral("sao joao"));
    const std::vector<qsizetype> expected{0, 1, 3, 4, 6, 7, 8, 9};
    QCOMPARE(origins, expected);
}

void TextSearchTest::findsWhatThePagesPrint_data()
{
    QTest::addColumn<QString>("needle");
    QTest::addColumn<QStringList>("found");
    QTest::newRow("accents and case ignored")
        << "jatai" << QStringList{"1:Jataí", "2:jatai", "2:JATAÍ", "3:Jataí"};
    QTest::newRow("runs of spaces are one")
        << "sao  paulo" << QStringList{"1:São Paulo", "1:SAO   PAULO"};
    QTest::newRow("accented needle finds plain text")
        << "SÃO" << QStringList{"1:São", "1:SAO", "2:São", "2:Sa\u0303o"};
    QTest::newRow("every page, top to bottom")
        << "head" << QStringList{"1:HEAD", "2:HEAD", "3:HEAD"};
    QTest::newRow("part of a word") << "grande" << QStringList{"2:Grande"};
    QTest::newRow("what is cut at the box is not found") << "maria do" << QStringList{};
    QTest::newRow("what shows of a cut text is") << "fazenda" << QStringList{"1:Fazenda"};
    QTest::newRow("leading and trailing spaces") << "  agua boa " << QStringList{"3:Água Boa"};
    QTest::newRow("not there") << "goiania" << QStringList{};
    QTest::newRow("spaces only find nothing") << "   " << QStringList{};
}

void TextSearchTest::findsWhatThePagesPrint()
{
    QFETCH(QString, needle);
    QFETCH(QStringList, found);
    const auto document = placesDocument();
    QCOMPARE(document->pages.size(), size_t(3));
    TextSearch search;
    search.setText(needle);
    search.update(*document);
    QCOMPARE(described(*document, search.matches()), found);
}

void TextSearchTest::pagesLaidOutLaterAreSearchedOnce()
{
    const auto whole = placesDocument();
    // The pages as they come from the layout: one, then all.
    Document growing;
    growing.resources = whole->resources;
    growing.pages.push_back(whole->pages[0]);
    TextSearch search;
    search.setText(QStringLiteral("jatai"));
    QVERIFY(search.update(growing));
    QCOMPARE(described(growing, search.matches()), QStringList{"1:Jataí"});
    QVERIFY(!search.update(growing));
    growing.pages = whole->pages;
    QVERIFY(search.update(growing));
    QCOMPARE(search.matches().size(), size_t(4));
    QCOMPARE(search.matchesOnPage(2), (std::pair<qsizetype, qsizetype>(1, 3)));
    QCOMPARE(search.matchesOnPage(4), (std::pair<qsizetype, qsizetype>(4, 4)));

    // Another text runs over the pages seen; a new generation starts over.
    search.setText(QStringLiteral("sao"));
    QCOMPARE(search.matches().size(), size_t(4));
    search.reset();
    QVERIFY(search.matches().empty());
    QVERIFY(search.update(growing));
    QCOMPARE(search.matches().size(), size_t(4));
}

void TextSearchTest::matchBoxCoversTheMatchedCharacters()
{
    const auto document = placesDocument();
    TextSearch search;
    const auto onlyMatch = [&](const QString &needle) {
        search.setText(needle);
        search.update(*document);
        if (search.matches().size() != 1)
            qFatal("expected one match of %s", qPrintable(needle));
        return search.matches().front();
    };

    const TextMatch rio = onlyMatch(QStringLiteral("rio"));
    const TextMatch verde = onlyMatch(QStringLiteral("verde"));
    QVERIFY(rio.page == 1 && verde.page == 1);
    const Primitive &whole = primitiveOf(*document, rio);
    const QRectF rioBox = matchBox(*document, rio);
    const QRectF verdeBox = matchBox(*document, verde);
    QCOMPARE(rioBox.left(), double(whole.x));
    QVERIFY(rioBox.right() < verdeBox.left());
    QVERIFY(qAbs(verdeBox.right() - (whole.x + whole.w)) <= 1);
    // From above the capitals to below the baseline.
    QVERIFY(rioBox.top() < whole.y - 2000 && rioBox.bottom() > whole.y);

    // A match at the cut end of a text ends where the box does.
    const TextMatch cut = onlyMatch(QStringLiteral("fazenda"));
    const Primitive &cutText = primitiveOf(*document, cut);
    const Page &first = *document->pages[0];
    QVERIFY2(first.text(cutText).size() < places[5].size(), qPrintable(first.text(cutText)));
    QVERIFY(matchBox(*document, cut).right() <= cutText.x + cutText.w - cutText.cutRight());
}

// A line break inside one drawn text is the space it stands for; a break inside a word stands
// for nothing. A match never runs from one text into another, nor past a text's last line.
void TextSearchTest::findsAcrossTheLinesOfOneText_data()
{
    QTest::addColumn<QString>("needle");
    QTest::addColumn<QStringList>("found");
    QTest::newRow("two lines") << "senhora aparecida" << QStringList{"1:Senhora|Aparecida"};
    QTest::newRow("three lines") << "nossa senhora aparecida"
                                 << QStringList{"1:Nossa|Senhora|Aparecida"};
    QTest::newRow("one line of them, once") << "aparecida" << QStringList{"1:Aparecida"};
    QTest::newRow("the pens") << "14, 15, 16" << QStringList{"1:14,|15, 16"};
    QTest::newRow("runs of spaces in the needle")
        << "senhora   aparecida" << QStringList{"1:Senhora|Aparecida"};
    QTest::newRow("a word broken inside") << "agropecuaria" << QStringList{"1:Agropecu|ária"};
    QTest::newRow("no space where a word broke") << "agropecu aria" << QStringList{};
    QTest::newRow("not from one text into the next") << "santa rita" << QStringList{};
    QTest::newRow("not from one row's text into the next row's")
        << "aparecida currais" << QStringList{};
}

void TextSearchTest::findsAcrossTheLinesOfOneText()
{
    QFETCH(QString, needle);
    QFETCH(QStringList, found);
    const auto document = wrappedDocument();
    // The memos wrapped as the cases expect.
    const QStringList printed = fixture::textsOn(*document->pages.front());
    for (const char *line :
         {"Fazenda Nossa", "Senhora", "Aparecida", "Currais 14,", "15, 16, 17", "Agropecu", "ária"})
        QVERIFY2(printed.contains(QString::fromUtf8(line)), qPrintable(printed.join(u'/')));
    TextSearch search;
    search.setText(needle);
    search.update(*document);
    QCOMPARE(describedByLine(*document, search.matches()), found);
    QCOMPARE(search.matchesOnPage(1).second - search.matchesOnPage(1).first,
             qsizetype(found.size()));
}

void TextSearchTest::matchAcrossLinesHasABoxOnEachLine()
{
    const auto document = wrappedDocument();
    TextSearch search;
    search.setText(QStringLiteral("senhora aparecida"));
    search.update(*document);
    QCOMPARE(search.matches().size(), size_t(1));
    const TextMatch &match = search.matches().front();
    const std::vector<QRectF> boxes = matchBoxes(*document, match);
    QCOMPARE(boxes.size(), size_t(2));
    const auto senhora = findText(*document, QStringLiteral("Senhora"));
    const auto aparecida = findText(*document, QStringLiteral("Aparecida"));
    QVERIFY(senhora && aparecida);
    // Each box on its own line, over the whole of that line's text.
    for (const auto &[box, line] :
         {std::pair(boxes[0], senhora->primitive), std::pair(boxes[1], aparecida->primitive)}) {
        QVERIFY(box.top() < line.y && box.bottom() > line.y);
        QVERIFY(qAbs(box.left() - line.x) <= 1 && qAbs(box.right() - (line.x + line.w)) <= 1);
    }
    QVERIFY(boxes[0].bottom() <= boxes[1].top() + 1);
    // The box of the whole match holds both.
    const QRectF whole = matchBox(*document, match);
    QVERIFY(whole.contains(boxes[0]) && whole.contains(boxes[1]));
}

// One row whose two memos, a word a line, go on over the next page: on each page the lines of
// a memo read on from each other, never from one page's last line into the next page's first,
// nor from the end of the first memo into what the second shows of itself on the next page.
void TextSearchTest::findsAcrossLinesOnEachPageOfABandThatGoesOn_data()
{
    QTest::addColumn<QString>("needle");
    QTest::addColumn<int>("count");
    QTest::newRow("two lines on the first page") << "alfa02 alfa03" << 1;
    QTest::newRow("two lines on the next page") << "alfa19 alfa20" << 1;
    QTest::newRow("the second memo on the next page") << "beta19 beta20" << 1;
    QTest::newRow("the second memo goes on from the first nowhere") << "alfa20 beta" << 0;
}

void TextSearchTest::findsAcrossLinesOnEachPageOfABandThatGoesOn()
{
    QFETCH(QString, needle);
    QFETCH(int, count);
    QStringList alfa, beta;
    for (int i = 1; i <= 20; ++i) {
        alfa << QStringLiteral("alfa%1").arg(i, 2, 10, QLatin1Char('0'));
        beta << QStringLiteral("beta%1").arg(i, 2, 10, QLatin1Char('0'));
    }
    auto report = smallReport(
        rows({QStringLiteral("A"), QStringLiteral("B")}, {{alfa.join(u' '), beta.join(u' ')}}));
    report->detail.grows = true;
    report->detail.elements.clear();
    place<Memo>(report->detail, 0, 0, 15 * mm, 4 * mm)->field = QStringLiteral("A");
    place<Memo>(report->detail, 30 * mm, 0, 15 * mm, 4 * mm)->field = QStringLiteral("B");
    const auto document = Layout::generate(*report);
    QVERIFY(document->pages.size() >= 2);
    QCOMPARE(pageOf(*document, QStringLiteral("alfa01")), 1);
    QCOMPARE(pageOf(*document, QStringLiteral("alfa20")), 2);
    QCOMPARE(pageOf(*document, QStringLiteral("beta20")), 2);
    TextSearch search;
    search.setText(needle);
    search.update(*document);
    QCOMPARE(int(search.matches().size()), count);
}

QTEST_MAIN(TextSearchTest)
#include "TextSearchTest.moc"
