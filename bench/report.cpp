// Figures of one whole R01 report on generated plant days: the statements (report rows,
// destination totals, emission switch, and the legends the summary reopens), the layout of every
// page and the PDF file, as the window-less export makes them; medians of the runs. The share
// the library adds is the layout and the PDF beside the statements' time, which is nearly all the
// database's. Peak memory is the process's high-water mark after each size. Usage: report [--dir
// PLANT_DIR] [--runs N] [--animals 2000,...]
//
// The PDF step (engine::writePdf to a file) is split into its parts, each timed on its own:
// drawing (the engine painting the pages with QPdfWriter into memory it throws away: the
// engine's own PDF), properties (the document information put into those same bytes on their
// way out, as writePdf does it) and writing the file (the rest of the whole step: the whole-file
// writer's temporary file, its checked writes, the sync and the rename).
//
// PLANT_DIR is a running scripts/plant-db server (default: NAVRO_TEST_PLANT_DIR, else the
// repository's .plant-db); a private database is made from its template and dropped at the end.
#include "PlantDatabase.h"
#include "PlantDays.h"

#include "database/ServerUtilities.h"
#include "database/U_Global_Library.h"
#include "engine/Devices.h"
#include "engine/Layout.h"
#include "engine/PdfProperties.h"
#include "reports/reception_monitoring/Statements.h"
#include "reports/reception_monitoring/Template.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#ifdef __linux__
#include <sys/resource.h>
#endif

namespace {

double milliseconds(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// The process's peak resident memory in MiB, where the system tells it.
double peakMemoryMiB()
{
#ifdef __linux__
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
#else
    return 0;
#endif
}

// Takes every byte and keeps none; with record, keeps them and the sizes they were written in.
class Sink : public QIODevice
{
public:
    explicit Sink(bool record = false) : m_record(record) { open(QIODevice::WriteOnly); }
    bool isSequential() const override { return true; }
    QByteArray bytes;
    QList<qint64> writes;

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 length) override
    {
        if (m_record) {
            bytes.append(data, length);
            writes << length;
        }
        return length;
    }

private:
    bool m_record;
};

struct Run
{
    double statements = 0; // run() and the legends the summary reopens
    double layout = 0;     // the pages, without the legends' statements
    double pdf = 0;        // the whole step: engine::writePdf to a file
    double drawing = 0;
    double properties = 0;
    int pages = 0;
    qsizetype rows = 0;
};

Run oneReport(database::Connection &connection, reception_monitoring::Statements &statements,
              const reception_monitoring::RunParameters &parameters, const QString &pdf)
{
    Run run;
    QElapsedTimer timer;
    timer.start();
    const bool emission = statements.run(parameters);
    run.statements = milliseconds(timer);

    reception_monitoring::Template report(statements.relatorio(), statements.legendaHabilitacoes(),
                                          statements.legenda());
    double legends = 0;
    report.logotipoEmpresa = [&connection] { return GetLogotipoEmpresa(connection); };
    report.reabreLegendas = [&] {
        QElapsedTimer legendTimer;
        legendTimer.start();
        const bool reasons = statements.reopenLegendas(parameters);
        legends += milliseconds(legendTimer);
        return reasons;
    };
    report.observacao = [] { return QStringLiteral("Medição."); };
    report.imprimiDataEmissao = [emission] { return emission; };
    report.setGtaPorNumeroSerie(parameters.gtaPorNumeroSerie);
    timer.restart();
    const auto document = engine::Layout::generate(*report.ppRelatorio);
    run.layout = milliseconds(timer) - legends;
    run.statements += legends;

    engine::DocumentInfo info = document->info;
    if (info.title.isEmpty())
        info.title = document->name;
    const QByteArray xmp = engine::xmpPacket(info, false);
    // The bytes the properties go into, as QPdfWriter hands them over; not timed.
    Sink recorded(true);
    const QString standInTitle = engine::PdfProperties(recorded, info).standInTitle();
    engine::paintPdf(*document, recorded, engine::PdfFormat::Plain, standInTitle, xmp);
    timer.restart();
    {
        Sink discarded;
        engine::paintPdf(*document, discarded, engine::PdfFormat::Plain, standInTitle, xmp);
    }
    run.drawing = milliseconds(timer);
    timer.restart();
    {
        Sink discarded;
        engine::PdfProperties properties(discarded, info);
        const char *at = recorded.bytes.constData();
        for (const qint64 length : std::as_const(recorded.writes)) {
            properties.write(at, length);
            at += length;
        }
        properties.finish();
    }
    run.properties = milliseconds(timer);

    timer.restart();
    engine::writePdf(*document, pdf);
    run.pdf = milliseconds(timer);
    run.pages = int(document->pages.size());
    run.rows = statements.relatorio()->rowCount();
    return run;
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bench::Options options = bench::options(app.arguments(), 3);
    qputenv("NAVRO_TEST_PLANT_DIR", QFile::encodeName(options.plantDir));
    PlantDatabase plant;
    TGlobal_Library module;
    module.DBXConnection->setParameters(plant.parameters());
    reception_monitoring::Statements statements(*module.DBXConnection);
    QTemporaryDir dir;

    std::printf("Whole R01 report (statements, layout, PDF), median of %d runs\n", options.runs);
    std::printf("%8s %6s %6s %13s %10s %8s %10s %14s %9s   %s\n", "animals", "rows", "pages",
                "statements ms", "layout ms", "pdf ms", "total ms", "library share", "peak MiB",
                "pdf: drawing + properties + file ms, pdf / drawing");
    QDate day(2026, 12, 14);
    for (const int animals : options.animals) {
        const double line = bench::generateDay(plant, options.plantDir, day, animals).line;
        statements.openLinhaProducao();
        const reception_monitoring::RunParameters parameters{line, day, true, false};
        QList<double> statementTimes, layoutTimes, pdfTimes, totals, drawingTimes, propertyTimes,
            fileTimes, ratios;
        Run last;
        for (int i = 0; i < options.runs; ++i) {
            last = oneReport(*module.DBXConnection, statements, parameters,
                             dir.filePath(QStringLiteral("r01-%1.pdf").arg(animals)));
            statementTimes << last.statements;
            layoutTimes << last.layout;
            pdfTimes << last.pdf;
            drawingTimes << last.drawing;
            propertyTimes << last.properties;
            fileTimes << last.pdf - last.drawing - last.properties;
            ratios << last.pdf / last.drawing;
            totals << last.statements + last.layout + last.pdf;
        }
        const double total = bench::median(totals);
        const double library = bench::median(layoutTimes) + bench::median(pdfTimes);
        std::printf("%8d %6lld %6d %13.1f %10.1f %8.1f %10.1f %13.0f%% %9.1f   %.1f + %.1f + %.1f, "
                    "%.2f\n",
                    animals, qlonglong(last.rows), last.pages, bench::median(statementTimes),
                    bench::median(layoutTimes), bench::median(pdfTimes), total,
                    100.0 * library / total, peakMemoryMiB(), bench::median(drawingTimes),
                    bench::median(propertyTimes), bench::median(fileTimes), bench::median(ratios));
        std::fflush(stdout);
        day = day.addDays(1);
    }
    return 0;
}
