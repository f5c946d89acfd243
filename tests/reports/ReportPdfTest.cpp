/*
 * Renders the demo plant's reception report and compares what is on its pages with the template's
 * measurements and with the rows the report was built from. Tests go through render(), which runs
 * the statements, lays the document out and writes it to a file, then look at the result in two
 * ways: as positioned words read back from the PDF with phrase(), or as texts taken by column from
 * the laid-out document. The demo library is created once before the first test and shared by them
 * all, and one test adds a further day to its database. The last test has the report program write
 * the PDF in a process of its own.
 */
#include "../plant_db/PlantTools.h"
#include "DemoLibrary.h"
#include "PageText.h"

#include "database/U_Global_Library.h"
#include "engine/Devices.h"
#include "reports/reception_monitoring/Rendering.h"
#include "reports/reception_monitoring/Statements.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

namespace {

// Millimetres. Expected positions are written as distances inside the page margin, while words and
// baselines are measured from the page's edge, so this is added before comparing and taken off
// again in failure messages.
constexpr double margin = 6.35;

// The run of words that spells the text, on one line, nearest to the given height.
std::optional<Word> phrase(const QList<Word> &words, const QString &text, double nearTop)
{
    // Each part has to equal a whole word, punctuation included, so a caption such as "Pag.:" is
    // found only with its dot and colon.
    const QStringList parts = text.split(u' ');
    std::optional<Word> best;
    // The bound keeps words[i + j] inside the list; a page with fewer words than the text has
    // parts yields no match. The parts must follow one another in the list with nothing between
    // them.
    for (qsizetype i = 0; i + parts.size() <= words.size(); ++i) {
        bool match = true;
        // Tops are compared with the first word's, so a run that wraps to the next line does not
        // count as a match.
        for (qsizetype j = 0; j < parts.size() && match; ++j)
            match = words[i + j].text == parts[j] && qAbs(words[i + j].top - words[i].top) < 0.5;
        if (!match)
            continue;
        // The joined box reaches from the first word's left edge to the last word's right edge;
        // its top and bottom are those of the first word alone.
        Word joined{text, words[i].left, words[i].top, words[i + parts.size() - 1].right,
                    words[i].bottom};
        // On a tie the earlier run stays. With nearTop 0 the topmost occurrence wins, which suits
        // callers that only ask whether the text is on the page.
        if (!best || qAbs(joined.top - nearTop) < qAbs(best->top - nearTop))
            best = joined;
    }
    return best;
}

} // namespace

// The demo day's report as a plant files it: laid out from the real statements, written to PDF
// and read back with pdftotext.
class ReportPdfTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<DemoLibrary> m_demo;
    // Holds the PDFs and the connection file; QTemporaryDir removes the directory when the test
    // object is destroyed.
    QTemporaryDir m_dir;
    // Words of the demo day's PDF, one list per page, read once in initTestCase() so that each
    // header row need not render the report again.
    QList<QList<Word>> m_demoPages;

    // Keeps the statements beside the document made from them, so a test can compare the rows with
    // what was printed. References taken from relatorio() or legendaHabilitacoes() need this
    // object to stay alive.
    struct Rendered
    {
        std::unique_ptr<reception_monitoring::Statements> statements;
        std::shared_ptr<engine::Document> document;
        QString pdf;
    };

    // Needs m_demo, because both the statements and the layout use its connection. The default day
    // is the demo day; another day has to have data of its own in the demo database.
    Rendered render(bool porNumeroSerie, const QString &observation = QString(),
                    const QDate &day = QDate(2026, 12, 8))
    {
        Rendered r;
        r.statements = std::make_unique<reception_monitoring::Statements>(m_demo->connection());
        reception_monitoring::RunParameters p;
        p.idLinhaProducao = 1;
        p.dataAbate = day;
        p.gtaPorNumeroSerie = porNumeroSerie;
        r.statements->openLinhaProducao();
        // The layout takes the statements after run() has been called, together with the flag it
        // returned, so this call cannot move below layOutReport().
        const bool emission = r.statements->run(p);
        r.document = reception_monitoring::layOutReport(m_demo->connection(), *r.statements, p,
                                                        emission, observation);
        // Only the day and the mode tell the files apart, not the observation. A second render of
        // the same day and mode writes to the same path, so a test reads its PDF before anything
        // renders again.
        r.pdf = m_dir.filePath(
            QStringLiteral("r01-%1-%2.pdf").arg(day.toString(Qt::ISODate)).arg(porNumeroSerie));
        engine::writePdf(*r.document, r.pdf);
        return r;
    }

private slots:
    void initTestCase()
    {
        // Has to come first: render() reaches the database through m_demo.
        m_demo = std::make_unique<DemoLibrary>();
        m_demoPages = pdfWords(render(true).pdf);
    }
    // Ends the demo library while m_dir still exists; left to the members' reverse destruction
    // order, the directory would go first.
    void cleanupTestCase() { m_demo.reset(); }

    // Positions are in millimetres inside the margin and are written as sums to keep the box
    // visible: a right edge is left plus width (9.26 + 24.871 = 34.131), a centre is left plus
    // half the width (108.285 + 27.517 / 2 = 122.0435).
    void headerTextsStandWhereTheTemplatePutsThem_data()
    {
        // Where a text's box is anchored: its left edge, its right edge or its centre.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("anchor");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("top");
        QTest::newRow("title") << "Monitoramento de Recebimento de Animais - Etapa Curral"
                               << "right" << 141.288 + 141.288 << 11.642;
        QTest::newRow("company caption") << "Empresa:"
                                         << "right" << 9.26 + 24.871 << 20.902;
        QTest::newRow("line caption") << "Linha Produção:"
                                      << "right" << 9.26 + 24.871 << 25.4;
        QTest::newRow("date caption") << "Data do Abate:"
                                      << "right" << 12.435 + 21.696 << 30.163;
        // This is render()'s default day written day first, so the two have to change together.
        QTest::newRow("date") << "08/12/2026"
                              << "left" << 35.719 << 30.163;
        QTest::newRow("report code") << "R01"
                                     << "right" << 275.287 + 7.112 << 30.427;
        // From here on come the column captions, which share one top, 42.337; the first four are
        // anchored left and the rest centred.
        QTest::newRow("Lote") << "Lote"
                              << "left" << 0.794 << 42.337;
        QTest::newRow("Curral") << "Curral"
                                << "left" << 11.42 << 42.337;
        QTest::newRow("Data de Chegada") << "Data de Chegada"
                                         << "left" << 25.023 << 42.337;
        QTest::newRow("Pecuarista") << "Pecuarista"
                                    << "left" << 69.359 << 42.337;
        QTest::newRow("Propriedade Rural") << "Propriedade Rural"
                                           << "centre" << 108.285 + 27.517 / 2 << 42.337;
        QTest::newRow("Cidade") << "Cidade"
                                << "centre" << 160.585 + 10.583 / 2 << 42.337;
        QTest::newRow("Macho") << "Macho"
                               << "centre" << 186.622 + 9.878 / 2 << 42.337;
        QTest::newRow("Fêmea") << "Fêmea"
                               << "centre" << 197.823 + 10.143 / 2 << 42.337;
        QTest::newRow("Total") << "Total"
                               << "centre" << 210.346 + 7.937 / 2 << 42.337;
        QTest::newRow("Habilitação") << "Habilitação"
                                     << "centre" << 221.068 + 16.842 / 2 << 42.337;
        QTest::newRow("Placa") << "Placa"
                               << "centre" << 239.951 + 17.166 / 2 << 42.337;
        QTest::newRow("GTA") << "GTA"
                             << "centre" << 261.856 + 20.734 / 2 << 42.337;
    }
    void headerTextsStandWhereTheTemplatePutsThem()
    {
        QFETCH(QString, text);
        QFETCH(QString, anchor);
        QFETCH(double, x);
        QFETCH(double, top);
        QVERIFY(!m_demoPages.isEmpty());
        // The header has to repeat on each page. Searching near the expected top matters for short
        // captions: "Total" also matches the first word of "Total Geral" further down the page.
        for (const QList<Word> &words : m_demoPages) {
            const std::optional<Word> found = phrase(words, text, margin + top);
            QVERIFY2(found, qPrintable(text));
            // Any anchor other than "left" or "right" is measured at the centre.
            const double at = anchor == QLatin1String("left")    ? found->left
                              : anchor == QLatin1String("right") ? found->right
                                                                 : (found->left + found->right) / 2;
            // For "Empresa:" the right edge is expected at 6.35 + 34.131 = 40.481 mm from the
            // page's edge, so 40.181 to 40.781 passes.
            QVERIFY2(
                qAbs(at - (margin + x)) <= 0.3,
                qPrintable(
                    QStringLiteral("%1 at %2 mm instead of %3").arg(text).arg(at - margin).arg(x)));
            QVERIFY2(qAbs(found->top - (margin + top)) <= 0.3,
                     qPrintable(QStringLiteral("%1's top at %2 mm instead of %3")
                                    .arg(text)
                                    .arg(found->top - margin)
                                    .arg(top)));
        }
    }

    void footerOnEveryPage()
    {
        const Rendered rendered = render(true, QStringLiteral("Lote 3 chegou às 23:50."));
        const QList<QList<Word>> pages = pdfWords(rendered.pdf);
        QCOMPARE(pages.size(), qsizetype(rendered.document->pages.size()));
        // With a single page the loop below would prove nothing about the footer being repeated.
        QVERIFY(pages.size() >= 2);
        const QString user = m_demo->plant.userName();
        for (qsizetype i = 0; i < pages.size(); ++i) {
            const QList<Word> &words = pages[i];
            // 199.417 mm from the page's edge. It only steers phrase() to the lowest band of the
            // page; the checks below do the measuring.
            const double footerTop = margin + 197.3 - 4.233;
            const auto pageCaption = phrase(words, QStringLiteral("Pag.:"), footerTop);
            QVERIFY(pageCaption);
            QVERIFY(qAbs(pageCaption->left - (margin + 266.171)) <= 0.3);
            // A lone digit may well stand in the body too, so the match nearest the footer is
            // taken and must then share the caption's line.
            const auto number = phrase(words, QString::number(i + 1), footerTop);
            QVERIFY(number && qAbs(number->top - pageCaption->top) < 0.3);
            // The number is anchored right, so its right edge stays put when it gains a digit.
            QVERIFY(qAbs(number->right - (margin + 275.696 + 8.202)) <= 0.3);
            const auto userName = phrase(words, user, footerTop);
            QVERIFY2(userName && qAbs(userName->left - (margin + 81.492)) <= 0.3, qPrintable(user));
            QVERIFY(phrase(words, QStringLiteral("DELVANTO Software"), footerTop));
            // The demo company prints the emission date, so every page has it.
            QVERIFY(phrase(words, QStringLiteral("Emissão:"), footerTop));
        }
    }

    void summaryFollowsTheLastSequence()
    {
        const Rendered rendered = render(true, QStringLiteral("Relatório de demonstração."));
        const QList<QList<Word>> pages = pdfWords(rendered.pdf);
        // Gives the first page that has the text, counted from 1, or 0 when no page has it, so a
        // missing text fails the comparisons below.
        const auto pageOf = [&](const QString &text) {
            for (qsizetype i = 0; i < pages.size(); ++i) {
                if (phrase(pages[i], text, 0))
                    return i + 1;
            }
            return qsizetype(0);
        };
        // The demo day's last sequence ends 40 mm above the footer: the grand totals' line stays
        // under it, the legends go on on the next page and the observation follows them there.
        QCOMPARE(pageOf(QStringLiteral("Total Geral")), 1);
        QCOMPARE(pageOf(QStringLiteral("Habilitações")), 2);
        QCOMPARE(pageOf(QStringLiteral("Observações")), 2);
        QCOMPARE(pageOf(QStringLiteral("Relatório de demonstração.")), 2);
        QCOMPARE(pages.size(), 2);
        // The legends open the second page's body, right under its header.
        const auto legend = phrase(pages[1], QStringLiteral("Habilitações"), 0);
        // The body starts 47.361 mm inside the margin, so the heading's top must lie above 57.711
        // mm from the page's edge.
        QVERIFY(legend && legend->top < margin + 47.361 + 4);
    }

    // Works on the laid-out document instead of the PDF. The totals column has an entry for each
    // row, so its baselines tell where the rows are, and the property column's baselines are held
    // against them.
    void rangeModeFillsTheMiddleRowOfEachSequence()
    {
        const Rendered rendered = render(false);
        const reports::StatementRows &rows = *rendered.statements->relatorio();
        // Each sequence's rows by sequence, in print order.
        QMap<int, QList<qsizetype>> bySequence;
        // QMap walks its keys in ascending order, and the index arithmetic further down counts
        // rows off in that order, so sequences have to be printed by rising number.
        for (qsizetype row = 0; row < rows.rowCount(); ++row)
            bySequence[rows.value(row, rows.column("SEQUENCIA_QUEBRA")).toInt()] << row;
        // On the pages: the property column's texts, and the rows by their total.
        std::vector<double> rowBaselines, propertyBaselines;
        for (const auto &page : rendered.document->pages) {
            for (const PlacedText &t : textsInColumn(*page, margin + 103.3, margin + 140.8)) {
                // Keeps to the body, away from header and footer, and drops blank texts. Adding
                // 1000 per page puts all pages on one scale: baseline 60 on page number 2 becomes
                // 2060 and cannot be mistaken for one on page 1.
                if (t.baseline > margin + 47.4 && t.baseline < margin + 190 &&
                    !t.text.trimmed().isEmpty())
                    propertyBaselines.push_back(t.baseline + page->number() * 1000.0);
            }
            for (const PlacedText &t : textsInColumn(*page, margin + 208.9, margin + 220.2)) {
                // Blank texts are not dropped here, so an empty entry in this column would upset
                // the count checked below.
                if (t.baseline > margin + 47.4 && t.baseline < margin + 190)
                    rowBaselines.push_back(t.baseline + page->number() * 1000.0);
            }
        }
        // Every row and one group sum per sequence in the totals column, then the grand total.
        QCOMPARE(qsizetype(rowBaselines.size()), rows.rowCount() + bySequence.size() + 1);
        // A property text starts on the middle row of each sequence and nowhere else; a long
        // name may go on below it.
        qsizetype next = 0;
        QList<double> middleRows;
        for (const QList<qsizetype> &sequence : bySequence) {
            // With an even number of rows the upper of the two middle ones is meant: 3 rows give
            // offset 1, and so do 4. For sequences of 3 and 4 rows the indexes are 1 and 4 + 1 =
            // 5.
            middleRows << rowBaselines[size_t(next + (sequence.size() - 1) / 2)];
            // The extra one steps over the sequence's sum, which stands in the same column after
            // its rows.
            next += sequence.size() + 1;
        }
        QList<double> firstLines;
        for (double baseline : propertyBaselines) {
            // The distance is taken from the last first line kept, not from the line just above,
            // so a wrapped name has to stay within 4 mm of where it began. A new page always
            // starts a new text, because of the 1000 added.
            if (firstLines.isEmpty() || baseline - firstLines.back() > 4.0)
                firstLines << baseline;
        }
        // Equal sizes have to be settled first, since the loop below indexes both lists together.
        QCOMPARE(firstLines.size(), middleRows.size());
        for (qsizetype i = 0; i < middleRows.size(); ++i)
            QVERIFY2(qAbs(firstLines[i] - middleRows[i]) < 1.5,
                     qPrintable(QStringLiteral("sequence %1").arg(i + 1)));
    }

    void totalsAgreeWithRowsAndLegends_data()
    {
        QTest::addColumn<bool>("porNumeroSerie");
        QTest::newRow("por número e série") << true;
        QTest::newRow("por faixa") << false;
    }
    // Adds the rows up independently and holds the results against the printed totals column and
    // the destination legend, in both modes.
    void totalsAgreeWithRowsAndLegends()
    {
        QFETCH(bool, porNumeroSerie);
        const Rendered rendered = render(porNumeroSerie);
        const reports::StatementRows &rows = *rendered.statements->relatorio();
        QMap<int, int> sums;
        int grand = 0, withoutPriority = 0;
        for (qsizetype row = 0; row < rows.rowCount(); ++row) {
            const int total = rows.value(row, rows.column("QUANTIDADE_TOTAL")).toInt();
            sums[rows.value(row, rows.column("SEQUENCIA_QUEBRA")).toInt()] += total;
            grand += total;
            // These animals are kept aside because the legend's total leaves them out; they are
            // added back when it is compared with the grand total.
            if (rows.value(row, rows.column("PRIORIDADE")).toInt() == 99)
                withoutPriority += total;
        }
        QStringList printed;
        for (const auto &page : rendered.document->pages) {
            // Same column and body band as in the middle row test: rows, sums and the grand total
            // end up in one list, in print order.
            for (const PlacedText &t : textsInColumn(*page, margin + 208.9, margin + 220.2)) {
                if (t.baseline > margin + 47.4 && t.baseline < margin + 190)
                    printed << t.text;
            }
        }
        // After each sequence's rows comes its sum; the grand total is the last.
        qsizetype at = 0;
        // For sequences of 3 and 2 rows the sums are expected at indexes 3 and 6 and the grand
        // total at 7.
        for (auto it = sums.cbegin(); it != sums.cend(); ++it) {
            qsizetype count = 0;
            for (qsizetype row = 0; row < rows.rowCount(); ++row)
                count += rows.value(row, rows.column("SEQUENCIA_QUEBRA")).toInt() == it.key();
            at += count;
            // value() gives an empty string past the end, so a total that was not printed fails
            // the comparison instead of reading out of range.
            QCOMPARE(printed.value(at), QString::number(it.value()));
            ++at;
        }
        QCOMPARE(printed.value(at), QString::number(grand));
        // The destination legend counts every animal whose destination has a priority; its
        // printed total is the last number of its block.
        const reports::StatementRows &legend = *rendered.statements->legendaHabilitacoes();
        int legendTotal = 0;
        for (qsizetype row = 0; row < legend.rowCount(); ++row)
            legendTotal += legend.value(row, legend.column("QTDE")).toInt();
        QCOMPARE(legendTotal + withoutPriority, grand);
        bool legendTotalPrinted = false;
        for (const auto &page : rendered.document->pages) {
            // Looks down the whole height of the legend's number column, as the block may stand on
            // any page. One equal text is enough, wherever it is in that column.
            for (const PlacedText &t : textsInColumn(*page, margin + 141.0, margin + 153.8))
                legendTotalPrinted |= t.text == QString::number(legendTotal);
        }
        QVERIFY(legendTotalPrinted);
    }

    // A big plant's day: 9 pt bold makes its five-digit totals wider than the summary's total
    // boxes. Every count, sequence sum and total prints whole, inside its box.
    void fiveDigitTotalsPrintWholeInTheirBoxes()
    {
        // A day other than render()'s default, as the animals go into the same database the other
        // tests read.
        const QDate day(2026, 12, 20);
        // The line matches the idLinhaProducao that render() asks for; with a different one the
        // report would not find these animals.
        const plant_tools::ScriptResult generated = plant_tools::plantDb(
            {QStringLiteral("generate"), QStringLiteral("--database"), m_demo->plant.name(),
             QStringLiteral("--seed"), QStringLiteral("20000"), QStringLiteral("--date"),
             day.toString(Qt::ISODate), QStringLiteral("--animals"), QStringLiteral("20000"),
             QStringLiteral("--line"), QStringLiteral("1")});
        QVERIFY2(generated.exitCode == 0, qPrintable(generated.err));
        const Rendered rendered = render(true, QString(), day);
        const reports::StatementRows &rows = *rendered.statements->relatorio();
        // An empty day would leave no counts to measure.
        QVERIFY(rows.rowCount() > 0);
        const QList<QList<Word>> pages = pdfWords(rendered.pdf);
        QCOMPARE(pages.size(), qsizetype(rendered.document->pages.size()));

        struct Column
        {
            const char *field;
            double ruleLeft, ruleRight;   // the column's rules
            double textLeft, textRight;   // where its texts may print, in any band
            double totalLeft, totalRight; // the summary's total box
        };
        // Millimetres inside the margin. The grand total has to fit both the text limits and the
        // summary's box; in the first column the latter is narrower, 187.061 to 196.235 against
        // 186.974 to 197.028.
        const Column columns[] = {
            {"QUANTIDADE_BOI", 185.912, 197.291, 186.974, 197.028, 187.061, 196.235},
            {"QUANTIDADE_VACA", 197.467, 208.842, 198.879, 207.438, 198.88, 207.44},
            {"QUANTIDADE_TOTAL", 209.018, 220.223, 210.171, 218.638, 210.348, 218.639}};
        constexpr double tolerance = 0.05;
        const double bodyTop = margin + 47.361, bodyBottom = margin + 197.3 - 4.233;
        // Takes words made of digits only, so captions drop out. A number that came back cut in
        // two would add two entries and fail the final comparison.
        const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
        for (const Column &column : columns) {
            // What the column must print, top to bottom: each row's count, each sequence's sum
            // after its rows, the grand total last.
            const int field = rows.column(QLatin1String(column.field));
            const int sequence = rows.column(QStringLiteral("SEQUENCIA_QUEBRA"));
            QStringList expected;
            qlonglong sum = 0, total = 0;
            for (qsizetype row = 0; row < rows.rowCount(); ++row) {
                // A change of sequence closes the running sum, so the rows have to come grouped by
                // sequence. Counts 3 and 4 in one sequence and 5 in the next give 3, 4, 7, 5, 5,
                // 12.
                if (row > 0 && rows.value(row, sequence) != rows.value(row - 1, sequence)) {
                    expected << QString::number(sum);
                    sum = 0;
                }
                const qlonglong count = rows.value(row, field).toLongLong();
                expected << QString::number(count);
                sum += count;
                total += count;
            }
            // No change of sequence follows the last row, so its sum is added here, before the
            // grand total.
            expected << QString::number(sum) << QString::number(total);
            // Makes sure the day really reaches five digits; otherwise the width checks would pass
            // without testing the wide case.
            if (QLatin1String(column.field) == QLatin1String("QUANTIDADE_TOTAL"))
                QVERIFY2(total >= 10000, qPrintable(QString::number(total)));

            QStringList printed;
            for (qsizetype page = 0; page < pages.size(); ++page) {
                QList<Word> inColumn;
                for (const Word &word : pages[page]) {
                    // A word belongs to the column its middle falls in, not to the one it fits in.
                    // A number that runs over its box is therefore still collected and fails the
                    // check below, where it would otherwise just be missing.
                    const double middle = (word.left + word.right) / 2;
                    if (word.top > bodyTop && word.bottom < bodyBottom &&
                        middle > margin + column.ruleLeft && middle < margin + column.ruleRight &&
                        digits.match(word.text).hasMatch())
                        inColumn << word;
                }
                // The expected list runs from top to bottom, so the words are put in that order
                // whatever order they were read in.
                std::sort(inColumn.begin(), inColumn.end(),
                          [](const Word &a, const Word &b) { return a.top < b.top; });
                for (const Word &word : inColumn) {
                    printed << word.text;
                    QVERIFY2(word.left >= margin + column.textLeft - tolerance &&
                                 word.right <= margin + column.textRight + tolerance,
                             qPrintable(QStringLiteral("%1 %2 on page %3 from %4 to %5 mm")
                                            .arg(QLatin1String(column.field), word.text)
                                            .arg(page + 1)
                                            .arg(word.left - margin)
                                            .arg(word.right - margin)));
                }
                // The grand total, on the line of its caption, inside the summary's own box.
                const auto caption = phrase(pages[page], QStringLiteral("Total Geral"), 0);
                // The summary stands on one page; on the others there is no total box to check.
                if (!caption)
                    continue;
                const auto grand =
                    std::find_if(inColumn.cbegin(), inColumn.cend(), [&caption](const Word &word) {
                        // The number's middle has to fall within the caption's height, which
                        // tolerates a small difference between their tops.
                        const double middle = (word.top + word.bottom) / 2;
                        return middle > caption->top && middle < caption->bottom;
                    });
                // Has to precede the lines that dereference the iterator.
                QVERIFY(grand != inColumn.cend());
                QCOMPARE(grand->text, QString::number(total));
                QVERIFY2(grand->left >= margin + column.totalLeft - tolerance &&
                             grand->right <= margin + column.totalRight + tolerance,
                         qPrintable(QStringLiteral("%1 from %2 to %3 mm")
                                        .arg(grand->text)
                                        .arg(grand->left - margin)
                                        .arg(grand->right - margin)));
            }
            // Compared after all pages have been read, since a sequence may run over a page break.
            QCOMPARE(printed, expected);
        }
    }

    // Covers the command line path: the program gets its connection from a file and the rest as
    // arguments, and the PDF it leaves is read back like the others.
    void reportHostWritesThePdf()
    {
        QFile connection(m_dir.filePath(QStringLiteral("connection.txt")));
        QVERIFY(connection.open(QIODevice::WriteOnly));
        connection.write(m_demo->plant.connectionText("1").toUtf8());
        // Closing flushes the text to disk before the other process opens the file; fileName()
        // stays usable afterwards.
        connection.close();
        const QString pdf = m_dir.filePath(QStringLiteral("host.pdf"));
        QProcess process;
        // The environment variable has to point at the build directory; unset, it gives an empty
        // string and the path would start at /tools.
        process.start(qEnvironmentVariable("NAVRO_BINARY_DIR") + "/tools/report-host",
                      {"export", "--connection", connection.fileName(), "--line", "1", "--date",
                       "2026-12-08", "--pdf", pdf, "--observation", "Sem ocorrências."});
        // Two minutes instead of QProcess's default 30 seconds. The result is false on a timeout
        // and also when the program could not be started, so the exit code is read only after a
        // real run.
        QVERIFY(process.waitForFinished(120000));
        QCOMPARE(process.exitCode(), 0);
        QVERIFY(QString::fromUtf8(process.readAllStandardOutput()).contains(pdf));
        const QList<QList<Word>> pages = pdfWords(pdf);
        QVERIFY(!pages.isEmpty());
        // The observation block is whole on the page it starts on.
        qsizetype heading = -1, text = -1;
        // Page indexes from 0, with -1 for not found; if a text were on several pages, the last
        // would count.
        for (qsizetype i = 0; i < pages.size(); ++i) {
            if (phrase(pages[i], QStringLiteral("Observações"), 0))
                heading = i;
            if (phrase(pages[i], QStringLiteral("Sem ocorrências."), 0))
                text = i;
        }
        // Without this, both being absent would compare equal as -1 and pass.
        QVERIFY(heading >= 0);
        QCOMPARE(text, heading);
    }
};

// Supplies main() with an application object and runs the private slots. The class is declared in
// a source file, so its moc output has to be included after it for the meta-object code to be
// compiled.
QTEST_MAIN(ReportPdfTest)
#include "ReportPdfTest.moc"
