#include "../reports/DemoLibrary.h"
#include "../reports/FormTestTools.h"
#include "../reports/PageText.h"

#include "database/U_Global_Library.h"
#include "engine/Devices.h"
#include "engine/Layout.h"
#include "engine/Viewer.h"
#include "preview/U_Preview7.h"
#include "reports/reception_monitoring/Template.h"
#include "reports/reception_monitoring/U_RMonitoramentoDiarioRastreabilidadeV8.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <algorithm>

namespace {

using Form = TF_RMonitoramentoDiarioRastreabilidadeV8;

// The queue that scripts/print-queue adds for root: cups-pdf, writing into <dir>/out.
const QString pdfQueue = QStringLiteral("R01_PDF");

QString printDir()
{
    return qEnvironmentVariable("NAVRO_TEST_PRINT_DIR");
}

// Runs a CUPS command-line tool against the test's own scheduler; its output on failure.
QString cups(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return QStringLiteral("%1 %2: %3")
            .arg(program, arguments.join(u' '),
                 QString::fromLocal8Bit(process.readAllStandardError()));
    return QString();
}

QString printQueueScript(const QString &command)
{
    QProcess process;
    process.start(qEnvironmentVariable("NAVRO_SOURCE_DIR") + QStringLiteral("/scripts/print-queue"),
                  {command, QStringLiteral("--dir"), printDir()});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QString::fromLocal8Bit(process.readAllStandardError());
    return QString();
}

// A queue of the test's own that throws its pages away, or whose driver fails on every job.
QString addDiscardingQueue(const QString &name, bool failingDriver)
{
    QStringList arguments{QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
                          QStringLiteral("file:///dev/null")};
    if (failingDriver)
        arguments << QStringLiteral("-P")
                  << qEnvironmentVariable("NAVRO_SOURCE_DIR") +
                         QStringLiteral("/tests/printing/failing-printer.ppd");
    return cups(QStringLiteral("lpadmin"), arguments);
}

// A queue that holds every new job, behind jobs of this user that it has finished: more than the
// scheduler puts in one answer to "which jobs are there" (500), which it gives oldest first.
QString holdBehindFinishedJobs(const QString &queue, int finished)
{
    const QString hold =
        cups(QStringLiteral("lpadmin"), {QStringLiteral("-p"), queue, QStringLiteral("-o"),
                                         QStringLiteral("job-hold-until-default=indefinite")});
    if (!hold.isEmpty())
        return hold;
    QProcess process;
    process.start(QStringLiteral("bash"),
                  {QStringLiteral("-c"),
                   QStringLiteral("for ((i = 0; i < $2; i++)); do lp -d \"$1\" -t antigo \"$3\" "
                                  ">/dev/null || exit 1; done; cancel -a \"$1\""),
                   QStringLiteral("_"), queue, QString::number(finished),
                   qEnvironmentVariable("NAVRO_SOURCE_DIR") +
                       QStringLiteral("/tests/printing/failing-printer.ppd")});
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        return QStringLiteral("%1 finished jobs: %2")
            .arg(finished)
            .arg(QString::fromLocal8Bit(process.readAllStandardError()));
    return QString();
}

// What pdfinfo says of each page: its size in points and its rotation.
struct PageBox
{
    double width = 0, height = 0;
    int rotation = 0;
};

QList<PageBox> pageBoxes(const QString &pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                              QStringLiteral("-l"), QStringLiteral("9999"), pdf});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    QList<PageBox> boxes;
    static const QRegularExpression size(
        QStringLiteral("^Page +(\\d+) size: +([0-9.]+) x ([0-9.]+) pts"),
        QRegularExpression::MultilineOption);
    static const QRegularExpression rotation(QStringLiteral("^Page +(\\d+) rot: +(-?\\d+)"),
                                             QRegularExpression::MultilineOption);
    const QString info = QString::fromUtf8(process.readAllStandardOutput());
    for (auto it = size.globalMatch(info); it.hasNext();) {
        const auto m = it.next();
        boxes.append({m.captured(2).toDouble(), m.captured(3).toDouble(), 0});
    }
    for (auto it = rotation.globalMatch(info); it.hasNext();) {
        const auto m = it.next();
        const qsizetype page = m.captured(1).toInt() - 1;
        if (page >= 0 && page < boxes.size())
            boxes[page].rotation = m.captured(2).toInt();
    }
    return boxes;
}

// The area of the queue's A4 paper that it can print on, in millimetres from the paper's corner,
// as the queue tells Qt.
QRectF printableArea(const QString &queue, QPageLayout::Orientation orientation)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(queue);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(orientation);
    QPageLayout layout = printer.pageLayout();
    layout.setUnits(QPageLayout::Millimeter);
    return layout.fullRect().marginsRemoved(layout.minimumMargins());
}

// How a landscape page stands on the printed sheet: as it is on landscape paper, or turned a
// quarter either way on portrait paper, as printers take A4.
enum class Turn
{
    None,
    Left,
    Right
};

// Where a word printed on the sheet stands on the landscape page of that size (millimetres).
Word onPage(const Word &printed, Turn turn, const QSizeF &page)
{
    switch (turn) {
    case Turn::None:
        return printed;
    case Turn::Left:
        return {printed.text, page.width() - printed.bottom, printed.left,
                page.width() - printed.top, printed.right};
    case Turn::Right:
        return {printed.text, printed.top, page.height() - printed.right, printed.bottom,
                page.height() - printed.left};
    }
    return printed;
}

// The first difference between a page as exported and as printed on a sheet turned that way: a
// word missing or moved, or a word the export lacks. Along the line a word must stand where it
// was; across it the box may grow or shrink a little, since the printer's copy of a font may
// give it another ascent.
QString difference(const QList<Word> &exported, const QList<Word> &printed, Turn turn,
                   const QSizeF &page)
{
    QList<Word> left;
    for (const Word &word : printed)
        left << onPage(word, turn, page);
    for (const Word &word : exported) {
        const auto found = std::find_if(left.begin(), left.end(), [&](const Word &w) {
            return w.text == word.text && qAbs(w.left - word.left) < 0.5 &&
                   qAbs(w.right - word.right) < 0.5 && qAbs(w.top - word.top) < 1 &&
                   qAbs(w.bottom - word.bottom) < 1;
        });
        if (found == left.end())
            return QStringLiteral("\"%1\" at %2, %3 mm not printed there")
                .arg(word.text)
                .arg(word.left)
                .arg(word.top);
        left.erase(found);
    }
    if (!left.isEmpty())
        return QStringLiteral("\"%1\" printed but not exported").arg(left.front().text);
    return QString();
}

// What the print dialog does when the user picks a queue and accepts: the printer is that queue
// and no file.
bool chooseQueue(QPrinter &printer, const QString &queue)
{
    printer.setPrinterName(queue);
    printer.setOutputFileName(QString());
    return printer.outputFormat() == QPrinter::NativeFormat && printer.printerName() == queue;
}

} // namespace

// The demo day printed through a real CUPS queue, from the parameter form and from the preview,
// as a user prints it once the print dialog is accepted: what reaches the queue against the
// report's PDF export, and queues that refuse the job or go away.
class PrintQueueTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<DemoLibrary> m_demo;
    QTemporaryDir m_dir;

    // Imprime from the form or from its preview, with the chooser standing in for the dialog; the
    // report's PDF export of the same run goes to exported.
    void imprime(const QString &from, const engine::Viewer::PrinterChooser &chooser,
                 const QString &exported, QString *status = nullptr)
    {
        Form form;
        form.show();
        selectLine(form, 1);
        form.cxDateEditDataAbate->setDate(QDate(2026, 12, 8));
        if (from == QLatin1String("form")) {
            form.setPrinterChooser(chooser);
            form.B_Imprime->click();
            engine::writePdf(*engine::Layout::generate(*form.template_().ppRelatorio), exported);
            return;
        }
        whenPreviewShows([&] {
            // The report is generated once the page box has taken the focus; without pages
            // nothing prints, which the caller's checks catch.
            if (!QTest::qWaitFor([] { return CF_Preview7->ppViewer1->pageCount() > 0; }, 10000)) {
                CF_Preview7->B_Sair->click();
                return;
            }
            CF_Preview7->ppViewer1->setPrinterChooser(chooser);
            CF_Preview7->B_Imprime->click();
            if (status)
                *status = CF_Preview7->L_Status->text();
            CF_Preview7->ppViewer1->exportPdf(exported);
            CF_Preview7->B_Sair->click();
        });
        form.B_Visualiza->click();
    }

    static QStringList printedFiles()
    {
        return QDir(printDir() + QStringLiteral("/out"))
            .entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time);
    }

private slots:
    void initTestCase()
    {
        if (printDir().isEmpty())
            QSKIP("No print scheduler of the tests' own: run the tests through scripts/run-tests, "
                  "which starts one (scripts/print-queue).");
        // Before Qt's CUPS support first asks for printers: libcups reads it once.
        qputenv("CUPS_SERVER", QFile::encodeName(printDir() + QStringLiteral("/cups.sock")));
        m_demo = std::make_unique<DemoLibrary>();
        // The emission time in the footer would differ by a second between a print and its export.
        m_demo->plant.exec(QStringLiteral(
            "UPDATE navro_pec.parametros SET data_emissao_relatorio = 0 WHERE codigo_empresa = 1"));
        Global_Library = &m_demo->module;
    }
    void cleanupTestCase()
    {
        Global_Library = nullptr;
        m_demo.reset();
    }

    void printedPagesMatchTheExportedPdf_data()
    {
        QTest::addColumn<QString>("from");
        QTest::newRow("form") << "form";
        QTest::newRow("preview") << "preview";
    }
    void printedPagesMatchTheExportedPdf()
    {
        QFETCH(QString, from);
        if (!QPrinterInfo::availablePrinterNames().contains(pdfQueue))
            QSKIP("No PDF queue: cups-pdf runs only under a scheduler started by root, so "
                  "scripts/print-queue adds R01_PDF for root alone. The queue's refusals are "
                  "tested all the same.");
        for (const QString &old : printedFiles())
            QVERIFY(QFile::remove(printDir() + QStringLiteral("/out/") + old));
        Errors errors;
        int pageCount = 0;
        const QString exported = m_dir.filePath(from + QStringLiteral("-export.pdf"));
        imprime(
            from,
            [&](QPrinter &printer, int count) {
                pageCount = count;
                return chooseQueue(printer, pdfQueue);
            },
            exported);
        QCOMPARE(errors.texts, QStringList());
        // The queue had printed the job when Imprime returned.
        const QStringList printed = printedFiles();
        QCOMPARE(printed.size(), 1);
        const QString pdf = printDir() + QStringLiteral("/out/") + printed.front();

        const QList<PageBox> boxes = pageBoxes(pdf);
        const QList<PageBox> exportedBoxes = pageBoxes(exported);
        QVERIFY(pageCount >= 2);
        QCOMPARE(boxes.size(), qsizetype(pageCount));
        QCOMPARE(exportedBoxes.size(), qsizetype(pageCount));
        const QList<QList<Word>> printedPages = pdfWords(pdf);
        const QList<QList<Word>> exportedPages = pdfWords(exported);
        QCOMPARE(printedPages.size(), qsizetype(pageCount));
        QCOMPARE(exportedPages.size(), qsizetype(pageCount));
        for (qsizetype page = 0; page < pageCount; ++page) {
            const PageBox &sheet = boxes[page];
            QCOMPARE(sheet.rotation, 0);
            QCOMPARE(exportedBoxes[page].rotation, 0);
            const QSizeF exportedSize(exportedBoxes[page].width * millimetresPerPoint,
                                      exportedBoxes[page].height * millimetresPerPoint);
            QVERIFY(qAbs(exportedBoxes[page].width - 842) < 1 &&
                    qAbs(exportedBoxes[page].height - 595) < 1);
            // A4 paper, landscape or portrait; the report's page turned onto portrait paper.
            const bool landscape = qAbs(sheet.width - 842) < 1 && qAbs(sheet.height - 595) < 1;
            const bool portrait = qAbs(sheet.width - 595) < 1 && qAbs(sheet.height - 842) < 1;
            QVERIFY2(landscape || portrait,
                     qPrintable(QStringLiteral("%1 x %2 pt").arg(sheet.width).arg(sheet.height)));
            // The same words in the same places: nothing lost, moved or scaled on the way.
            const QList<Turn> turns =
                landscape ? QList<Turn>{Turn::None} : QList<Turn>{Turn::Left, Turn::Right};
            QStringList differences;
            for (Turn turn : turns)
                differences << difference(exportedPages[page], printedPages[page], turn,
                                          exportedSize);
            QVERIFY2(differences.contains(QString()),
                     qPrintable(QStringLiteral("page %1: %2")
                                    .arg(page + 1)
                                    .arg(differences.join(QStringLiteral("; ")))));
            QVERIFY(!printedPages[page].isEmpty());
            // Nothing where the printer cannot print.
            const QRectF area =
                printableArea(pdfQueue, landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
            for (const Word &word : printedPages[page])
                QVERIFY2(area.contains(QRectF(QPointF(word.left, word.top),
                                              QPointF(word.right, word.bottom))),
                         qPrintable(QStringLiteral("page %1: \"%2\" at %3, %4 mm")
                                        .arg(page + 1)
                                        .arg(word.text)
                                        .arg(word.left)
                                        .arg(word.top)));
        }
    }

    void queueThatFailsTheJobIsReported_data()
    {
        // What happens to the queue after the dialog has been accepted, and the words the user
        // reads.
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("queue");
        QTest::addColumn<QString>("mishap");
        QTest::addColumn<QString>("expected");
        QTest::newRow("refusing jobs, from the form")
            << "form"
            << "R01_Recusa"
            << "cupsreject"
            << "A impressora \"R01_Recusa\" recusou o trabalho: ";
        QTest::newRow("refusing jobs, from the preview")
            << "preview"
            << "R01_Recusa"
            << "cupsreject"
            << "A impressora \"R01_Recusa\" recusou o trabalho: ";
        QTest::newRow("stopped") << "form"
                                 << "R01_Parada"
                                 << "cupsdisable"
                                 << "A impressora \"R01_Parada\" está parada. O relatório ficou na "
                                    "fila e ainda não foi impresso.";
        QTest::newRow("driver failing while printing")
            << "form"
            << "R01_Falha"
            << "failing driver"
            << "A impressora \"R01_Falha\" parou durante o trabalho. O relatório ficou na fila e "
               "ainda não foi impresso.";
        QTest::newRow("holding the job, behind more finished jobs than one answer lists")
            << "form"
            << "R01_Retida"
            << "hold behind 505 finished jobs"
            << "A impressora \"R01_Retida\" reteve o trabalho. O relatório ficou na fila e ainda "
               "não foi impresso.";
        QTest::newRow("deleted") << "preview"
                                 << "R01_Removida"
                                 << "delete"
                                 << "A impressora \"R01_Removida\" não existe mais no serviço de "
                                    "impressão. O relatório não foi impresso.";
        QTest::newRow("scheduler stopped")
            << "form"
            << "R01_SemServico"
            << "stop scheduler"
            << "A impressora \"R01_SemServico\" não pôde ser alcançada: o serviço de impressão não "
               "respondeu (";
    }
    void queueThatFailsTheJobIsReported()
    {
        QFETCH(QString, from);
        QFETCH(QString, queue);
        QFETCH(QString, mishap);
        QFETCH(QString, expected);
        QCOMPARE(addDiscardingQueue(queue, mishap == QLatin1String("failing driver")), QString());
        Errors errors;
        QString status;
        bool chosen = false;
        QString mishapFailed;
        imprime(
            from,
            [&](QPrinter &printer, int) {
                chosen = chooseQueue(printer, queue);
                if (mishap == QLatin1String("delete"))
                    mishapFailed = cups(QStringLiteral("lpadmin"), {QStringLiteral("-x"), queue});
                else if (mishap == QLatin1String("stop scheduler"))
                    mishapFailed = printQueueScript(QStringLiteral("stop"));
                else if (mishap == QLatin1String("hold behind 505 finished jobs"))
                    mishapFailed = holdBehindFinishedJobs(queue, 505);
                else if (mishap != QLatin1String("failing driver"))
                    mishapFailed = cups(mishap, {queue});
                return chosen;
            },
            m_dir.filePath(QStringLiteral("failed-export.pdf")), &status);
        // Whatever failed, the next case gets a scheduler and no queue of this one.
        if (mishap == QLatin1String("stop scheduler"))
            QCOMPARE(printQueueScript(QStringLiteral("start")), QString());
        cups(QStringLiteral("cancel"), {QStringLiteral("-a"), queue});
        cups(QStringLiteral("lpadmin"), {QStringLiteral("-x"), queue});

        QVERIFY(chosen);
        QCOMPARE(mishapFailed, QString());
        QCOMPARE(errors.texts.size(), 1);
        QVERIFY2(errors.texts.front().startsWith(expected), qPrintable(errors.texts.front()));
        QVERIFY2(errors.texts.front().contains(QStringLiteral("não foi impresso")),
                 qPrintable(errors.texts.front()));
        // The scheduler's words sit inside a sentence: no full stop of theirs before ours.
        QVERIFY2(!errors.texts.front().contains(QStringLiteral("..")),
                 qPrintable(errors.texts.front()));
        // The preview's status line is back to the page it shows, not left at printing.
        if (from == QLatin1String("preview"))
            QVERIFY2(!status.contains(QStringLiteral("Imprimindo")), qPrintable(status));
    }
};

QTEST_MAIN(PrintQueueTest)
#include "PrintQueueTest.moc"
