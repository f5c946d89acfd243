/*
 * Lays out the reception report from rows held in memory and checks what lands on the pages. A
 * test builds a Fixture, which joins small tables and callbacks to a Template, changes the
 * observation, the emission flag or a callback, and then calls generate(); the helpers search the
 * resulting pages for texts, columns and boxes. One test goes on to write a PDF and reads its
 * words back, and a few act on the template without laying it out. A slot ending in _data supplies
 * the rows for the test of the same name. Text positions are millimetres from the page edge, so
 * template offsets have the margin added.
 */
#include "PageText.h"

#include "engine/Devices.h"
#include "engine/Elements.h"
#include "engine/Layout.h"
#include "reports/reception_monitoring/Template.h"

#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <optional>
#include <set>

using reception_monitoring::Template;

namespace {

// In millimetres, on all sides of the page. Raw primitives count thousandths of a millimetre, so
// the same margin appears below as 6350.
constexpr double margin = 6.35;

// Rows as the report statement gives them, one per (sequence, males, females, owner).
struct Row
{
    int sequencia;
    int machos;
    int femeas;
    // The defaults let a test write {1, 3, 4} and still get a complete row; a test about long
    // names overrides just the texts it needs.
    QString pecuarista = QStringLiteral("Agropecuária Três Irmãos Ltda.");
    QString propriedade = QStringLiteral("Fazenda Santa Rita");
    QString cidade = QStringLiteral("Barra do Garças-MT");
    QString empresa = QStringLiteral("1 - Frigorífico");
};

std::shared_ptr<engine::TableSource> relatorio(const std::vector<Row> &rows)
{
    auto table = std::make_shared<engine::TableSource>();
    // The values in addRow below follow this order, so a column added here needs its value at the
    // same place there.
    table->setColumns({"EMPRESA", "LINHA_PRODUCAO", "P_DATA_ABATE", "SIF", "SEQUENCIA_QUEBRA",
                       "SEQUENCIA", "CURRAL", "DATA_CHEGADA", "PECUARISTA", "PROPRIEDADE", "CIDADE",
                       "QUANTIDADE_BOI", "QUANTIDADE_VACA", "QUANTIDADE_TOTAL", "SIGLA",
                       "PLACA_CAMINHAO", "GTA", "USUARIO"});
    // The sequence fills both the column that breaks the groups and the one that is printed. The
    // total is computed here, so it agrees with males plus females. The slaughter date has no
    // time, which QDateTime turns into midnight.
    for (const Row &r : rows)
        table->addRow({r.empresa, "1 - Abate Bovinos", QDateTime(QDate(2026, 12, 8), {}),
                       "SIF 4321", r.sequencia, r.sequencia, "7",
                       QDateTime(QDate(2026, 12, 7), QTime(22, 15)), r.pecuarista, r.propriedade,
                       r.cidade, r.machos, r.femeas, r.machos + r.femeas, "UE", "QBX4F21",
                       "458120-A", "operador_1"});
    return table;
}

std::shared_ptr<engine::TableSource> legenda(const char *codeColumn, int rows)
{
    auto table = std::make_shared<engine::TableSource>();
    // The two legends differ just in the name of their code column, MOTIVO or SIGLA, so one
    // builder serves both.
    table->setColumns({QString::fromLatin1(codeColumn), "DESCRICAO", "QTDE"});
    for (int i = 1; i <= rows; ++i)
        table->addRow({i, QStringLiteral("Descrição %1").arg(i), i * 10});
    return table;
}

std::vector<Row> sequences(int count, int rowsEach)
{
    std::vector<Row> rows;
    for (int s = 1; s <= count; ++s) {
        // Sequence s gets the totals s + 3r for r from 0: with three rows, sequence 1 has 1, 4 and
        // 7, and sequence 2 has 2, 5 and 8. The different sums make a row counted in the wrong
        // group show up. A count of 0 gives a day without rows.
        for (int r = 0; r < rowsEach; ++r)
            rows.push_back({s, s + r, 2 * r});
    }
    return rows;
}

// The page (from 1) of the first text that equals text, or 0.
int pageWith(const engine::Document &document, const QString &text)
{
    for (const auto &page : document.pages) {
        // The whole text has to match, so a heading is not found inside a longer text. Page
        // numbers start at 1, which leaves 0 free to mean that the text is nowhere.
        if (pageTexts(*page).contains(text))
            return page->number();
    }
    return 0;
}

// A text of 100 characters: words of the given start, or one word without a space.
QString hundredCharacters(const QString &start, bool spaces)
{
    QString text = start;
    // The loop may overshoot by part of a word, and left() then cuts to the exact length:
    // "Fazenda" grows by fives from 7 to 102 and loses its last two characters.
    while (text.size() < 100)
        text += spaces ? QStringLiteral(" Nome") : QStringLiteral("W");
    return text.left(100);
}

// The box (left, right) nearest to x.
std::pair<double, double> boxAround(const std::vector<std::pair<double, double>> &boxes, double x)
{
    const auto distance = [x](const std::pair<double, double> &box) {
        // The distance is 0 inside a box, otherwise the way to its nearer edge. For x = 7 between
        // the boxes ending at 6.617 and starting at 8.467 the distances are 0.383 and 1.467, so
        // the first box wins.
        return x < box.first ? box.first - x : x > box.second ? x - box.second : 0.0;
    };
    // The list must not be empty, since the result of min_element is dereferenced without a check.
    // On a tie the earlier box is taken.
    return *std::min_element(boxes.begin(), boxes.end(), [&](const auto &a, const auto &b) {
        return distance(a) < distance(b);
    });
}

// A template over fixture rows whose reason legend shows when it has rows.
struct Fixture
{
    // The callbacks keep the address of this Fixture, so it has to stay where it was built; a
    // copy's report would still ask the first one. They read the members when called, which lets a
    // test set observation, emission or the reason rows after construction.
    explicit Fixture(const std::vector<Row> &rows, int reasons = 2)
        : reasonRows(legenda("MOTIVO", reasons)),
          report(relatorio(rows), legenda("SIGLA", 3), reasonRows)
    {
        report.reabreLegendas = [this] { return reasonRows->rowCount() > 0; };
        report.observacao = [this] { return observation; };
        report.imprimiDataEmissao = [this] { return emission; };
    }
    std::shared_ptr<engine::Document> generate()
    {
        return engine::Layout::generate(*report.ppRelatorio);
    }

    // Declared before the report because members are initialised in this order and the report's
    // constructor receives this table. Both share it, so rows changed here later also reach the
    // report.
    std::shared_ptr<engine::TableSource> reasonRows;
    Template report;
    QString observation;
    bool emission = false;
};

bool contains(const engine::Page &page, const QString &text)
{
    return pageTexts(page).contains(text);
}

bool containsPart(const engine::Page &page, const QString &part)
{
    // Joining with a bar keeps a part from matching across the end of one text and the start of
    // the next.
    return pageTexts(page).join(u'|').contains(part);
}

// Where the footer band begins on an A4 landscape page.
constexpr double footerTop = margin + 197.3 - 4.233;

// The texts of a column above the footer, without its heading.
std::vector<PlacedText> bodyTextsInColumn(const engine::Page &page, double left, double right)
{
    std::vector<PlacedText> result;
    for (const PlacedText &t : textsInColumn(page, left, right)) {
        // The column headings end 47.361 mm under the margin. Texts above that line and texts in
        // the footer band are left out, so a column yields just its rows, sums and totals.
        if (t.baseline > margin + 47.361 && t.baseline < footerTop)
            result.push_back(t);
    }
    return result;
}

} // namespace

// The R01 template over rows in memory: its print-time rules, its sums and its growing rows.
class TemplateTest : public QObject
{
    Q_OBJECT

private slots:
    // The file's properties name the run: from its first row or, for a day without rows, from
    // what its owner says of it, asked only then.
    void documentPropertiesNameTheRun_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("author");
        QTest::addColumn<bool>("asked");
        // With rows, line, date and user come from the table, and the callback must stay unasked
        // even though it is set.
        QTest::newRow("rows") << 3
                              << "Linha Produção: 1 - Abate Bovinos - Data do Abate: 08/12/2026"
                              << "operador_1" << false;
        QTest::newRow("no rows") << 0
                                 << "Linha Produção: 2 - Abate Novilhas - Data do Abate: 09/12/2026"
                                 << "operador_2" << true;
    }
    void documentPropertiesNameTheRun()
    {
        QFETCH(int, rows);
        QFETCH(QString, subject);
        QFETCH(QString, author);
        QFETCH(bool, asked);
        // A count of 0 leaves the table without a first row, which is the case where the callback
        // has to answer.
        Fixture f(sequences(rows, 1));
        bool wasAsked = false;
        f.report.dadosDaExecucao = [&wasAsked] {
            wasAsked = true;
            // The blanks around the line and after the user are deliberate: the expected
            // properties have none, so the template must trim what it is told.
            return Template::DadosDaExecucao{QStringLiteral(" 2 - Abate Novilhas "),
                                             QDate(2026, 12, 9), QStringLiteral("operador_2 ")};
        };
        const auto document = f.generate();
        QCOMPARE(wasAsked, asked);
        QCOMPARE(document->info.title, reception_monitoring::tituloDoRelatorio);
        QCOMPARE(document->info.subject, subject);
        QCOMPARE(document->info.author, author);
    }

    void emissionDateIsOnEveryPageOrOnNone_data()
    {
        QTest::addColumn<bool>("emission");
        QTest::newRow("company prints it") << true;
        QTest::newRow("company does not") << false;
    }
    void emissionDateIsOnEveryPageOrOnNone()
    {
        QFETCH(bool, emission);
        // Ninety rows fill several pages. The check for at least three makes sure that a page
        // between the first and the last is looked at too.
        Fixture f(sequences(30, 3));
        f.emission = emission;
        const auto document = f.generate();
        QVERIFY(document->pages.size() >= 3);
        for (const auto &page : document->pages) {
            QCOMPARE(contains(*page, QStringLiteral("Emissão:")), emission);
            // The page number, its caption and the user print on every page.
            QVERIFY(contains(*page, QStringLiteral("Pag.:")));
            QVERIFY(contains(*page, QString::number(page->number())));
            QVERIFY(contains(*page, QStringLiteral("operador_1")));
            QVERIFY(contains(*page, QStringLiteral("DELVANTO Software")));
        }
    }

    void reasonLegendShowsOnlyWithRows_data()
    {
        QTest::addColumn<int>("reasons");
        QTest::newRow("no reasons") << 0;
        QTest::newRow("two reasons") << 2;
    }
    void reasonLegendShowsOnlyWithRows()
    {
        QFETCH(int, reasons);
        // A day short enough for the whole summary to fit under it.
        Fixture f(sequences(1, 1), reasons);
        f.observation = QStringLiteral("Chegada com atraso.");
        const auto document = f.generate();
        // The distance between two baselines measured below means something only when both are on
        // the same page.
        QCOMPARE(document->pages.size(), size_t(1));
        const engine::Page &last = *document->pages.back();
        QCOMPARE(containsPart(last, QStringLiteral("Motivos de Desclassificação")), reasons > 0);
        QVERIFY(contains(last, QStringLiteral("Habilitações")));
        // Without the reason legend the observation block moves up into its place: each legend
        // pushes what follows it down by what it prints beyond its own box in the template.
        double destinations = 0, observations = 0;
        // Both baselines start at 0, so a heading that was not printed fails the check after the
        // loop instead of giving a false distance.
        for (const PlacedText &t : placedTexts(last)) {
            if (t.text == QStringLiteral("Habilitações"))
                destinations = t.baseline;
            if (t.text == QStringLiteral("Observações"))
                observations = t.baseline;
        }
        QVERIFY2(destinations > 0 && observations > destinations,
                 qPrintable(pageTexts(last).join(u'|') + QString::number(document->pages.size())));
        // The template reserves a box of this height for each legend. What follows moves down by
        // the legend's printed height less this box, or up by the whole box when the legend does
        // not print.
        const double subReportBox = 5.027;
        // Heading, three rows of 4.763 mm and the space below: 38.895 mm. The three rows are those
        // Fixture always gives this legend.
        const double destinationLegend = 11.906 + 3 * 4.763 + 12.7;
        const double reasonLegend = 11.906 + reasons * 4.763 + 13.494;
        // The first bracket is the distance in the template, 17.059 mm. The destination legend
        // adds 33.868. With two reasons the other legend adds 34.926 - 5.027, which makes 80.826
        // mm in all; without reasons its box is just taken away, which leaves 45.900 mm.
        const double expected = (31.875 - 12.435 - 2.381) + (destinationLegend - subReportBox) +
                                (reasons > 0 ? reasonLegend : 0) - subReportBox;
        QVERIFY2(
            qAbs(observations - destinations - expected) < 0.05,
            qPrintable(
                QStringLiteral("%1 instead of %2").arg(observations - destinations).arg(expected)));
    }

    void observationBlockNeedsAVisibleCharacter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("shown");
        // A null QString compares equal to an empty one, so this row also passes the comparison of
        // the memo's text at the end of the test.
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("blanks") << QStringLiteral("    ") << false;
        QTest::newRow("line breaks and tabs") << QStringLiteral("\n \r\n\t\n") << false;
        QTest::newRow("one letter among line breaks") << QStringLiteral("\n\n x \n") << true;
        QTest::newRow("two paragraphs")
            << QStringLiteral("  Lote 3 atrasou.\n\nSem GTA.  ") << true;
    }
    void observationBlockNeedsAVisibleCharacter()
    {
        QFETCH(QString, text);
        QFETCH(bool, shown);
        Fixture f(sequences(1, 2));
        f.observation = text;
        const auto document = f.generate();
        const engine::Page &last = *document->pages.back();
        QCOMPARE(contains(last, QStringLiteral("Observações")), shown);
        // The flag on the region is checked besides the printed page, since a heading could also
        // be absent for other reasons. The memo's text is compared in the hidden cases too: hiding
        // the block must not change what was copied.
        QCOMPARE(f.report.ppRegion1->visible, shown);
        // Copied as typed: line breaks kept, nothing trimmed.
        QCOMPARE(f.report.ppMmObservacao->text, text);
    }

    void observationPrintsAsTyped_data()
    {
        QTest::addColumn<QString>("text");
        // The last line of a paragraph is not spread over the width, so it stays one text with its
        // inner blanks, and the whole line can be compared.
        QTest::addColumn<QStringList>("lines"); // as they print, each the last of its paragraph
        QTest::newRow("indentation") << QStringLiteral("    Recuo de quatro espaços.")
                                     << QStringList{QStringLiteral("    Recuo de quatro espaços.")};
        QTest::newRow("columns aligned with spaces")
            << QStringLiteral("Lote   Cab.\n3      12\n14     7")
            << QStringList{QStringLiteral("Lote   Cab."), QStringLiteral("3      12"),
                           QStringLiteral("14     7")};
    }
    void observationPrintsAsTyped()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        Fixture f(sequences(1, 1));
        f.observation = text;
        const auto document = f.generate();
        const engine::Page &last = *document->pages.back();
        std::vector<PlacedText> printed;
        for (const PlacedText &t : placedTexts(last)) {
            if (lines.contains(t.text))
                printed.push_back(t);
        }
        // The count comes first: it catches a line that is missing or printed twice, and it keeps
        // the index into lines within range below.
        QCOMPARE(qsizetype(printed.size()), lines.size());
        // The lines start at the memo's left edge, one under the other.
        for (size_t i = 0; i < printed.size(); ++i) {
            QCOMPARE(printed[i].text, lines[qsizetype(i)]);
            QVERIFY(qAbs(printed[i].left - (margin + 0.946)) < 0.01);
        }
    }

    void observationJustifiedKeepsItsIndentation()
    {
        // A paragraph long enough to wrap: its first line is spread over the memo's width and
        // still starts with the typed indentation.
        Fixture f(sequences(1, 1));
        QString paragraph = QStringLiteral("        Recuo");
        // The loop ends at 405 characters, 49 words after the indentation, enough to need more
        // than one line.
        while (paragraph.size() < 400)
            paragraph += QStringLiteral(" palavra");
        f.observation = paragraph;
        const auto document = f.generate();
        const engine::Page &last = *document->pages.back();
        // A line spread over the width is placed word by word. Finding "Recuo" and "palavra" as
        // texts of their own therefore shows that the line was justified, not printed whole.
        std::optional<PlacedText> indented, plain;
        for (const PlacedText &t : placedTexts(last)) {
            if (t.text == QStringLiteral("Recuo"))
                indented = t;
            if (t.text == QStringLiteral("palavra") && !plain)
                plain = t;
        }
        QVERIFY(indented && plain);
        const double memoLeft = margin + 0.946;
        QVERIFY2(indented->left > memoLeft + 1.0,
                 qPrintable(QString::number(indented->left - memoLeft)));
        // The next line starts at the memo's edge.
        double secondLine = 0;
        for (const PlacedText &t : placedTexts(last)) {
            // A baseline more than 1 mm lower is a later line, and the first such word is kept. If
            // the text never wrapped, secondLine stays 0 and the comparison with the memo's edge
            // fails.
            if (t.text == QStringLiteral("palavra") && t.baseline > indented->baseline + 1 &&
                secondLine == 0)
                secondLine = t.left;
        }
        QVERIFY(qAbs(secondLine - memoLeft) < 0.01);
    }

    void summaryGoesOnUnderTheLastSequence_data()
    {
        // Days of sequences of one and of two rows, and reason legends of some rows; the page of
        // the grand totals, of the destination legend and of the observation (0: wherever it
        // fits), and the page count (0: any).
        QTest::addColumn<int>("oneRow");
        QTest::addColumn<int>("twoRows");
        QTest::addColumn<int>("reasons");
        QTest::addColumn<double>("gapAboveFooter"); // mm left under the last sequence, 0: any
        QTest::addColumn<int>("totalPage");
        QTest::addColumn<int>("legendPage");
        QTest::addColumn<int>("observationPage");
        QTest::addColumn<int>("pageCount");
        // Rows of 4.498 mm and sums of 5.292 mm give 16 x 4.498 + 12 x 5.292 = 135.472 mm.
        // Headings and footer leave 145.706 mm between them, so about 10.2 mm stay free: enough
        // for the grand total, not for the legends.
        QTest::newRow("last sequence 10 mm above the footer")
            << 8 << 4 << 2 << 10.0 << 1 << 2 << 2 << 2;
        QTest::newRow("reason legend of one row") << 1 << 0 << 1 << 0.0 << 1 << 1 << 1 << 1;
        // Forty rows of 4.763 mm take 190.52 mm, more than one page can hold, so this legend has
        // to break between rows. Where the observation then lands is left open.
        QTest::newRow("reason legend of 40 rows") << 1 << 0 << 40 << 0.0 << 1 << 1 << 0 << 0;
        // Twenty rows and ten sums take 142.88 mm, which leaves under 3 mm, so even the grand
        // total moves to the second page.
        QTest::newRow("page full to the footer") << 0 << 10 << 2 << 0.0 << 2 << 2 << 2 << 2;
    }
    void summaryGoesOnUnderTheLastSequence()
    {
        QFETCH(int, oneRow);
        QFETCH(int, twoRows);
        QFETCH(int, reasons);
        QFETCH(double, gapAboveFooter);
        QFETCH(int, totalPage);
        QFETCH(int, legendPage);
        QFETCH(int, observationPage);
        QFETCH(int, pageCount);
        std::vector<Row> rows;
        for (int s = 1; s <= oneRow + twoRows; ++s) {
            // Sequences up to oneRow get one row and the later ones two: with 8 and 4, sequences 9
            // to 12 have two rows each.
            for (int r = 0; r < (s <= oneRow ? 1 : 2); ++r)
                rows.push_back({s, 1, r});
        }
        Fixture f(rows, reasons);
        f.observation = QStringLiteral("Chegada com atraso.");
        const auto document = f.generate();
        if (gapAboveFooter > 0) {
            // The last sequence's box ends that far above the first page's footer.
            double lastBox = 0;
            for (const engine::Primitive &p : document->pages.front()->primitives()) {
                // The box around a sequence's sum is recognised by its height of 5292 thousandths
                // of a millimetre. The lowest one on the first page ends the last sequence, and
                // taking the maximum makes the order of the primitives irrelevant.
                if (p.kind == engine::Primitive::Kind::Rectangle && p.h == 5292)
                    lastBox = std::max(lastBox, (p.y + p.h) / 1000.0);
            }
            QVERIFY2(qAbs(footerTop - lastBox - gapAboveFooter) < 0.5,
                     qPrintable(QString::number(footerTop - lastBox)));
        }
        QCOMPARE(pageWith(*document, QStringLiteral("Total Geral")), totalPage);
        QCOMPARE(pageWith(*document, QStringLiteral("Habilitações")), legendPage);
        const int observation = pageWith(*document, QStringLiteral("Observações"));
        if (observationPage > 0)
            QCOMPARE(observation, observationPage);
        if (pageCount > 0)
            QCOMPARE(int(document->pages.size()), pageCount);
        // The observation block is whole on its page, after everything else.
        QCOMPARE(pageWith(*document, QStringLiteral("Chegada com atraso.")), observation);
        QCOMPARE(observation, int(document->pages.size()));
        // Every legend row once, in order; no box cut by a page break; nothing in the footer.
        const std::set<engine::Length> wholeBoxes{4498, 5292, 4763, 11906, 5235, 29615};
        QStringList descriptions, expectedDescriptions;
        // The destination legend prints first, so its three descriptions come before those of the
        // reasons, and "Descrição 1" is expected twice. Comparing whole lists catches a row lost,
        // repeated or out of order at a page break.
        for (int i = 1; i <= 3; ++i)
            expectedDescriptions << QStringLiteral("Descrição %1").arg(i);
        for (int i = 1; i <= reasons; ++i)
            expectedDescriptions << QStringLiteral("Descrição %1").arg(i);
        for (const auto &page : document->pages) {
            // These texts belong in the footer band, so they are exempt from the check that body
            // texts end above it.
            const QStringList footer{"DELVANTO Software", "Usuário:", "operador_1",
                                     "Pag.:", QString::number(page->number())};
            for (const PlacedText &t : placedTexts(*page)) {
                if (t.text.startsWith(QStringLiteral("Descrição ")))
                    descriptions << t.text;
                if (t.baseline > margin + 47.361 && !footer.contains(t.text))
                    QVERIFY2(t.baseline < footerTop, qPrintable(t.text));
            }
            for (const engine::Primitive &p : page->primitives()) {
                if (p.kind == engine::Primitive::Kind::Rectangle && p.y >= 6350 + 47361)
                    QVERIFY2(wholeBoxes.count(p.h) == 1,
                             qPrintable(QStringLiteral("a box of %1 µm on page %2")
                                            .arg(p.h)
                                            .arg(page->number())));
            }
        }
        QCOMPARE(descriptions, expectedDescriptions);
    }

    void longTextsStayInTheirColumns_data()
    {
        QTest::addColumn<bool>("spaces");
        QTest::newRow("names of many words") << true;
        QTest::newRow("names of one word") << false;
    }
    void longTextsStayInTheirColumns()
    {
        QFETCH(bool, spaces);
        Row row{1, 3, 4};
        row.pecuarista = hundredCharacters(QStringLiteral("Pecuarista"), spaces);
        row.propriedade = hundredCharacters(QStringLiteral("Fazenda"), spaces);
        row.cidade = hundredCharacters(QStringLiteral("Cidade"), spaces);
        row.empresa = hundredCharacters(QStringLiteral("Empresa"), spaces);
        // The second row keeps the short default names, so the page has ordinary texts next to the
        // long ones.
        Fixture f({row, {1, 1, 1}});
        f.reasonRows->clear();
        f.reasonRows->addRow({1, hundredCharacters(QStringLiteral("Motivo"), spaces), 10});
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("long.pdf"));
        // The devices do the final cutting, so the check needs the words as they stand in the PDF,
        // not the primitives of the layout.
        engine::writePdf(*f.generate(), pdf);
        const QList<QList<Word>> pages = pdfWords(pdf);
        QVERIFY(!pages.isEmpty());
        // The boxes (left, right) of the detail row's texts, of the company and of the legend's
        // description. A text that does not fit keeps the characters whose middle lies inside its
        // box, and the devices cut off what still stands out: each word found in the PDF may
        // stand out of its box by at most half a character.
        const std::vector<std::pair<double, double>> detail{
            {1.058, 6.617},     {8.467, 23.377},    {25.4, 50.61},      {52.478, 101.855},
            {103.895, 139.787}, {141.555, 185.343}, {186.974, 197.028}, {198.879, 207.438},
            {210.171, 218.638}, {221.989, 236.991}, {239.54, 258.766},  {260.351, 282.237}};
        const std::pair<double, double> company{35.719, 35.719 + 105.304};
        const std::pair<double, double> description{13.758, 13.758 + 126.207};
        int checked = 0;
        for (const QList<Word> &words : pages) {
            // On a page without the grand total the detail rows may reach down to the footer.
            // Where the word "Geral" is found, the summary starts 1 mm above it, and the words
            // below belong to the legends.
            double summaryTop = footerTop;
            for (const Word &w : words) {
                if (w.text == QStringLiteral("Geral"))
                    summaryTop = w.top - 1;
            }
            for (const Word &w : words) {
                // The box edges are measured from the margin, while the words in the PDF are
                // measured from the page edge.
                const double middle = (w.left + w.right) / 2 - margin;
                std::optional<std::pair<double, double>> box;
                // The company is on one known line of the page header; its caption, to the left of
                // the box, is skipped by the test on the middle.
                if (qAbs(w.top - (margin + 20.902)) < 1 && middle > company.first)
                    box = company;
                else if (w.top > margin + 47.361 && w.top < summaryTop)
                    box = boxAround(detail, middle);
                else if (w.top > summaryTop && w.top < footerTop && middle > description.first &&
                         middle < description.second)
                    box = description;
                if (!box)
                    continue;
                // Half the word's average character width: a word of 4 characters that is 8 mm
                // wide may stand out by 1 mm.
                const double halfCharacter = (w.right - w.left) / double(w.text.size()) / 2;
                QVERIFY2(w.left >= margin + box->first - halfCharacter - 0.05 &&
                             w.right <= margin + box->second + halfCharacter + 0.05,
                         qPrintable(QStringLiteral("%1 from %2 to %3 mm, its box %4 to %5")
                                        .arg(w.text)
                                        .arg(w.left - margin)
                                        .arg(w.right - margin)
                                        .arg(box->first)
                                        .arg(box->second)));
                ++checked;
            }
        }
        // Words outside the three areas are skipped, so without this count the test would pass
        // even if no word had been matched to a box.
        QVERIFY(checked > 20);
    }

    void observationMemoKeepsItsLeastHeight_data()
    {
        QTest::addColumn<double>("before");
        QTest::addColumn<double>("after");
        QTest::newRow("template's own height stays") << 27.252 << 27.252;
        // 0.6633 x 25.4 = 16.848 mm. The least height is a lower bound, so the template's 27.252
        // mm is not reduced to it.
        QTest::newRow("lower memo raised to 0.6633 inch") << 10.0 << 16.848;
        QTest::newRow("just the least height stays") << 16.848 << 16.848;
    }
    void observationMemoKeepsItsLeastHeight()
    {
        QFETCH(double, before);
        QFETCH(double, after);
        Fixture f(sequences(1, 1));
        f.report.ppMmObservacao->height = engine::fromMillimetres(before);
        // The handler is called directly, since the height it leaves on the memo is what matters
        // here and no page is needed.
        f.report.ppSummaryBand1BeforePrint();
        QCOMPARE(f.report.ppMmObservacao->height, engine::fromMillimetres(after));
    }

    void groupFootersSumTheirSequence()
    {
        const std::vector<Row> rows = sequences(3, 3);
        Fixture f(rows);
        const auto document = f.generate();
        // The totals column's texts in page order: each sequence's rows, then its sum; the grand
        // total last.
        QStringList totals;
        for (const auto &page : document->pages) {
            // The range is slightly wider than the totals column's own box, 210.171 to 218.638 mm,
            // so that its texts fall inside whole.
            for (const PlacedText &t : bodyTextsInColumn(*page, margin + 208.9, margin + 220.2))
                totals << t.text;
        }
        QStringList expected;
        int grand = 0;
        // The expected texts are worked out from the rows, not from the report: 1, 4, 7, 12, then
        // 2, 5, 8, 15, then 3, 6, 9, 18, and last 45. A sum not reset between sequences would give
        // 27 instead of 15.
        for (int s = 1; s <= 3; ++s) {
            int sum = 0;
            for (const Row &r : rows) {
                if (r.sequencia == s) {
                    expected << QString::number(r.machos + r.femeas);
                    sum += r.machos + r.femeas;
                }
            }
            expected << QString::number(sum);
            grand += sum;
        }
        expected << QString::number(grand);
        QCOMPARE(totals, expected);
    }

    void longOwnerWrapsAndTheRowGrows()
    {
        const QString owner = QStringLiteral(
            "Agropecuária Reunidas dos Irmãos Albuquerque de Campos Verdes do Sul e Companhia");
        Fixture f({{1, 5, 5, owner}, {1, 1, 1}});
        const auto document = f.generate();
        const engine::Page &page = *document->pages.front();
        const auto column = bodyTextsInColumn(page, margin + 52.0, margin + 103.0);
        // Several lines of the long name, then the short one.
        QVERIFY2(column.size() >= 3, qPrintable(QString::number(column.size())));
        QStringList words;
        // The last text of the column is the second row's owner, so the loop stops before it and
        // collects just the lines of the long name.
        for (size_t i = 0; i + 1 < column.size(); ++i) {
            words << column[i].text;
            QVERIFY(column[i].right <= margin + 52.478 + 49.377 + 0.01);
        }
        // Joined with single blanks the lines must give the name again, so it is broken between
        // words and nothing is lost.
        QCOMPARE(words.join(u' '), owner);
        // The second row starts below the first row's last line, and the column rules of the
        // first row reach down to it.
        const double firstRowTop = column.front().baseline;
        const double secondRow = column.back().baseline;
        // The long name takes all texts but the last. With three texts it has two lines, and the
        // second row must start more than 5 mm below the first baseline.
        QVERIFY(secondRow - firstRowTop > 2.5 * double(column.size() - 1));
        double longestRule = 0;
        for (const engine::Primitive &p : page.primitives()) {
            // A line without width is a vertical rule. The longest one belongs to the row that
            // grew.
            if (p.kind == engine::Primitive::Kind::Line && p.w == 0)
                longestRule = std::max(longestRule, p.h / 1000.0);
        }
        // At least one more line of 7 points than the band's own height.
        QVERIFY2(longestRule > 4.498 + 2.4, qPrintable(QString::number(longestRule)));
    }

    void ruleSwitchesFollowThePermitMode_data()
    {
        QTest::addColumn<bool>("porNumeroSerie");
        QTest::newRow("por número e série") << true;
        QTest::newRow("por faixa") << false;
    }
    void ruleSwitchesFollowThePermitMode()
    {
        QFETCH(bool, porNumeroSerie);
        Fixture f(sequences(1, 1));
        f.report.setGtaPorNumeroSerie(porNumeroSerie);
        // The mode sets the flags at once, without a layout. The dividing rule and the two outer
        // rules exclude each other, so both modes are tried to see each flag on and off.
        QCOMPARE(f.report.ppLineDivideGTA->visible, porNumeroSerie);
        QCOMPARE(f.report.ppLineLeft->visible, !porNumeroSerie);
        QCOMPARE(f.report.ppLineRigth->visible, !porNumeroSerie);
    }

    void logoIsReadOncePerTemplate_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::newRow("logo found") << false;
        QTest::newRow("logo read fails") << true;
    }
    void logoIsReadOncePerTemplate()
    {
        QFETCH(bool, fails);
        Fixture f(sequences(1, 1));
        int reads = 0;
        // The callback counts its calls. An exception thrown here must be caught by the report, or
        // generate() would end the test.
        f.report.logotipoEmpresa = [&]() -> std::optional<QImage> {
            ++reads;
            if (fails)
                throw std::runtime_error("no logo");
            QImage logo(40, 20, QImage::Format_RGB32);
            logo.fill(Qt::red);
            return logo;
        };
        f.generate();
        f.generate();
        // Two layouts, one read: a failed read counts as done too and is not tried again. The tag
        // is 1 in both cases, so only the picture tells whether a logo was found.
        QCOMPARE(reads, 1);
        QCOMPARE(f.report.ppImage1Tag, 1);
        QCOMPARE(f.report.ppImage1->picture.isNull(), fails);
    }

    void blanksAndControlsAreNotVisible_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("visible");
        QTest::newRow("nothing") << QString() << false;
        QTest::newRow("form feed and bell") << QStringLiteral("\f\a\v") << false;
        QTest::newRow("spaces, tabs and line breaks") << QStringLiteral(" \t\r\n ") << false;
        // Only the characters up to the space are blanks: a no-break space is text.
        QTest::newRow("no-break space") << QStringLiteral("\u00a0") << true;
        QTest::newRow("no-break space among blanks") << QStringLiteral(" \n\u00a0\t") << true;
        QTest::newRow("em space") << QStringLiteral("\u2003") << true;
        QTest::newRow("a dot") << QStringLiteral(" . ") << true;
        QTest::newRow("accented letter") << QStringLiteral("\né") << true;
    }
    void blanksAndControlsAreNotVisible()
    {
        QFETCH(QString, text);
        QFETCH(bool, visible);
        QCOMPARE(reception_monitoring::temCaractereVisivel(text), visible);
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so the code moc generates for it is included
// after it, at the end.
QTEST_MAIN(TemplateTest)
#include "TemplateTest.moc"
