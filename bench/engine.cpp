// Figures of the report engine on a 2,000-row daily-report-like template: layout and PDF speed,
// time until page 1 can be shown, memory per cached page; beside it the floor (the same
// primitives painted straight into QPdfWriter) and the peer (ReportLab's canvas from the same
// rows). Usage: engine [rows] [--png folder]
#include "SyntheticReport.h"

#include "engine/Devices.h"
#include "engine/Generation.h"
#include "engine/Layout.h"
#include "engine/TextSearch.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Resident and peak memory of this process in kB (Linux; 0 elsewhere).
qint64 memoryKb(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = status.readAll();
    const QRegularExpression pattern(QString::fromLatin1(key) + QStringLiteral(":\\s+(\\d+)"));
    const auto match = pattern.match(QString::fromLatin1(text));
    return match.hasMatch() ? match.captured(1).toLongLong() : 0;
}

// Find in the preview over the pages of one generation: the first search reduces every text of
// every page to its search key; a new text then runs over the kept keys only.
struct FindFigures
{
    double firstMs = 0, againMs = 0;
    size_t firstMatches = 0, againMatches = 0;
};

FindFigures findFigures(const engine::Document &document)
{
    FindFigures figures;
    for (int round = 0; round < 5; ++round) {
        engine::TextSearch search;
        QElapsedTimer timer;
        timer.start();
        search.setText(QStringLiteral("sao joao"));
        search.update(document);
        const double first = timer.nsecsElapsed() / 1e6;
        timer.restart();
        search.setText(QStringLiteral("BOA  VISTA"));
        const double again = timer.nsecsElapsed() / 1e6;
        if (round == 0 || first + again < figures.firstMs + figures.againMs)
            figures = {first, again, 0, search.matches().size()};
        search.setText(QStringLiteral("sao joao"));
        figures.firstMatches = search.matches().size();
    }
    return figures;
}

struct Run
{
    double seconds = -1;
    int pages = 0;
};

Run best(const Run &a, const Run &b)
{
    if (a.seconds < 0)
        return b;
    if (b.seconds < 0)
        return a;
    return b.seconds < a.seconds ? b : a;
}

// Runs a program that prints "pages=N seconds=S".
Run runExternal(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(600000) || process.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program),
                     process.readAllStandardError().constData());
        return {};
    }
    const QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
    const auto match =
        QRegularExpression(QStringLiteral("pages=(\\d+) seconds=([0-9.]+)")).match(out);
    if (!match.hasMatch())
        return {};
    return {match.captured(2).toDouble(), match.captured(1).toInt()};
}

double firstPageMilliseconds(int rows)
{
    auto report = synthetic::makeReport(synthetic::makeRows(rows));
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer timer;
        timer.start();
        engine::Generation generation(*report);
        generation.start();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
        generation.cancel();
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    int rowCount = 2000;
    QString pngFolder;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--png") && i + 1 < args.size())
            pngFolder = args[++i];
        else if (args[i].startsWith(QLatin1String("--")))
            continue;
        else
            rowCount = args[i].toInt();
    }
    if (args.contains(QLatin1String("--layout-only"))) {
        // For a profiler: nothing but layouts.
        auto report = synthetic::makeReport(synthetic::makeRows(rowCount));
        for (int i = 0; i < 30; ++i)
            engine::Layout::generate(*report);
        return 0;
    }
    QTemporaryDir work;
    const QString rowsFile = work.filePath(QStringLiteral("rows.tsv"));
    auto rows = synthetic::makeRows(rowCount);
    synthetic::writeRows(*rows, rowsFile);
    auto report = synthetic::makeReport(rows);
    qint64 memoryGrowth = 0;

    // A first generation warms up fonts and the PDF writer, so that the timed rounds are those of
    // a running application. Kept while a second one is generated, it leaves the allocator no
    // free memory to reuse: the process's growth is then what the second one's pages take.
    {
        const auto first = engine::Layout::generate(*report);
        engine::writePdf(*first, work.filePath(QStringLiteral("warm.pdf")));
        const qint64 memoryBefore = memoryKb("VmRSS");
        const auto second = engine::Layout::generate(*report);
        memoryGrowth = memoryKb("VmRSS") - memoryBefore;
    }

    // Rounds of engine, floor and peer one after the other, so that a busy moment of the machine
    // falls on all three alike; the best round of each counts.
    const int rounds = 5;
    double layoutSeconds = 1e9, pdfSeconds = 1e9;
    std::shared_ptr<engine::Document> document;
    Run floor, peer;
    for (int i = 0; i < rounds; ++i) {
        document.reset();
        QElapsedTimer timer;
        timer.start();
        document = engine::Layout::generate(*report);
        const double layout = timer.nsecsElapsed() / 1e9;
        timer.restart();
        engine::writePdf(*document, work.filePath(QStringLiteral("engine.pdf")));
        const double pdf = timer.nsecsElapsed() / 1e9;
        if (layout + pdf < layoutSeconds + pdfSeconds) {
            layoutSeconds = layout;
            pdfSeconds = pdf;
        }
        floor = best(floor, runExternal(QStringLiteral(FLOOR_PROGRAM),
                                        {rowsFile, work.filePath(QStringLiteral("floor.pdf"))}));
        peer = best(peer, runExternal(QStringLiteral("/usr/bin/python3"),
                                      {QStringLiteral(PEER_SCRIPT), rowsFile,
                                       work.filePath(QStringLiteral("peer.pdf"))}));
    }
    const int pages = int(document->pages.size());
    qsizetype listBytes = 0;
    for (const auto &page : document->pages)
        listBytes += page->memoryUsage();
    if (!pngFolder.isEmpty()) {
        QDir().mkpath(pngFolder);
        for (int page = 1; page <= std::min(pages, 3); ++page)
            engine::writePng(*document, page,
                             QStringLiteral("%1/page%2.png").arg(pngFolder).arg(page));
        engine::writePng(*document, pages, QStringLiteral("%1/last.png").arg(pngFolder));
        QFile::copy(work.filePath(QStringLiteral("engine.pdf")),
                    pngFolder + QStringLiteral("/engine.pdf"));
        QFile::copy(rowsFile, pngFolder + QStringLiteral("/rows.tsv"));
    }

    const FindFigures find = findFigures(*document);
    const double firstPage = firstPageMilliseconds(rowCount);
    const double firstPageLarge = firstPageMilliseconds(rowCount * 10);

    const double total = layoutSeconds + pdfSeconds;
    std::printf("Report engine, %d rows, %d pages (best of %d rounds)\n", rowCount, pages, rounds);
    std::printf("  layout:            %8.1f ms  %9.0f rows/s  %7.0f pages/s\n", layoutSeconds * 1e3,
                rowCount / layoutSeconds, pages / layoutSeconds);
    std::printf("  PDF writing:       %8.1f ms  %9.0f rows/s  %7.0f pages/s\n", pdfSeconds * 1e3,
                rowCount / pdfSeconds, pages / pdfSeconds);
    std::printf("  layout + PDF:      %8.1f ms  %9.0f rows/s  %7.0f pages/s\n", total * 1e3,
                rowCount / total, pages / total);
    std::printf("  page 1 available:  %8.1f ms (%d rows), %.1f ms (%d rows)\n", firstPage, rowCount,
                firstPageLarge, rowCount * 10);
    std::printf("  memory per cached page: %.1f KB display list, %.1f KB process growth\n",
                listBytes / 1024.0 / pages, double(memoryGrowth) / pages);
    std::printf("  find, %d pages:    %8.1f ms first (\"sao joao\", %zu matches), %.1f ms "
                "another text (%zu matches)\n",
                pages, find.firstMs, find.firstMatches, find.againMs, find.againMatches);
    if (floor.seconds > 0)
        std::printf("Floor (QPdfWriter, no engine): %8.1f ms, %d pages; engine / floor = %.2f\n",
                    floor.seconds * 1e3, floor.pages, total / floor.seconds);
    else
        std::printf("Floor: not run\n");
    if (peer.seconds > 0)
        std::printf("Peer (ReportLab canvas):       %8.1f ms, %d pages; engine / peer  = %.2f\n",
                    peer.seconds * 1e3, peer.pages, total / peer.seconds);
    else
        std::printf("Peer: not run (needs /usr/bin/python3 with python3-reportlab)\n");
    return 0;
}
