// Figures of the single-choice lookup over 100,000 rows of five columns: the time until the grid
// first paints (split into the query, the copy into the typed columns and the window), a title
// click, a search and the memory the in-memory copy holds, each beside psql running the same
// statement against the same server in the same run. Needs the throwaway PostgreSQL:
//
//   scripts/plant-db start --dir /tmp/plant --port 5499
//   NAVRO_TEST_PLANT_DIR=/tmp/plant QT_QPA_PLATFORM=offscreen build/bench/lookup [rows]
//       [--runs N]     N runs of five rounds each; the ratios are the runs' medians
//       [--growth]     open to first paint at 10,000, 100,000 and 1,000,000 rows
#include "PlantDatabase.h"
#include "database/U_Global_Library.h"
#include "forms/MemoryDataSet.h"
#include "forms/TrivialArray.h"
#include "lookup/C_PesquisaGlobal7.h"
#include "lookup/LookupQuery.h"
#include "lookup/LookupStatement.h"
#include "lookup/ResultFetch.h"
#include "platform/Errors.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTextStream>
#include <QTimer>
#include <algorithm>
#include <cstdio>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// Bytes the program holds on the heap now.
qint64 heapInUse()
{
#if defined(__GLIBC__)
    // The data set's large columns live in pages of their own, beside malloc's heap.
    return static_cast<qint64>(mallinfo2().uordblks) + forms::trivialArrayMappedBytes.load();
#else
    return 0;
#endif
}

struct Round
{
    double firstPaintMs = 0;
    double titleClickMs = 0;
    double searchMs = 0;
    lookup::FetchSplit openSplit;
    qint64 heldBytes = 0;  // heap the dialog holds while shown, beyond what it held before
    qint64 arrayBytes = 0; // the data set's own typed arrays
    int rows = 0;
    QString orderedStatement; // the statements the dialog ran, the value written in for psql
    QString searchingStatement;
};

// Notes when the grid first paints, then lets the dialog go on.
class FirstPaint : public QObject
{
public:
    FirstPaint(QWidget *viewport, std::function<void()> then)
        : m_viewport(viewport), m_then(std::move(then))
    {
        m_viewport->installEventFilter(this);
    }
    ~FirstPaint() override { m_viewport->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_viewport && event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            QTimer::singleShot(0, this, m_then); // after this paint has been done
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *m_viewport;
    std::function<void()> m_then;
    bool m_seen = false;
};

QString forPsql(const QStringList &lines, const QString &value)
{
    QString text = lines.join(QLatin1Char('\n'));
    QString literal = value;
    literal.replace(QLatin1Char('\''), QStringLiteral("''"));
    return text.replace(QStringLiteral(":Valor"), QLatin1Char('\'') + literal + QLatin1Char('\''));
}

const QString SearchedName = QStringLiteral("nome 9999");

Round measureDialog(TF_PesquisaGlobal7 &dialog, const QString &sql)
{
    Round round;
    QElapsedTimer clock;
    dialog.Word_Search->clear();
    dialog.RadioMaiuscula->setChecked(true);
    const qint64 heapBefore = heapInUse();
    FirstPaint painted(dialog.DBGrid1->viewport(), [&] {
        round.firstPaintMs = clock.nsecsElapsed() / 1e6;
        round.rows = dialog.cdsMain->recordCount();
        round.heldBytes = heapInUse() - heapBefore;
        round.arrayBytes = dialog.cdsMain->heldBytes();
        clock.restart();
        dialog.DBGrid1TitleClick(2);
        QApplication::processEvents();
        round.titleClickMs = clock.nsecsElapsed() / 1e6;
        round.orderedStatement = forPsql(dialog.statementLines(), QString());
        dialog.ComboBox1->setCurrentIndex(1);
        dialog.Word_Search->setText(SearchedName);
        clock.restart();
        try {
            dialog.B_LocalizaClick();
        } catch (const platform::SilentAbort &) {
            // several rows found: the first is current, as the user would see it
        }
        QApplication::processEvents();
        round.searchMs = clock.nsecsElapsed() / 1e6;
        round.searchingStatement =
            forPsql(dialog.statementLines(), QLatin1Char('%') + SearchedName.toUpper() + '%');
        dialog.reject();
    });
    clock.start();
    dialog.Open(sql, 1, 2, 3, pgWordSearch, QString());
    return round;
}

// The statement run and copied into memory, without any window, with its split.
lookup::FetchSplit fetchAndCopy(const QString &sql)
{
    forms::MemoryDataSet data;
    const QStringList lines =
        lookup::framedStatement(lookup::lookupDialect(), QStringLiteral("lookup_single"), sql);
    lookup::FetchSplit split;
    lookup::openInto(data, lines, std::nullopt, &split);
    return split;
}

// psql's own timing of the same statement, rows fetched and thrown away.
double psqlMs(PlantDatabase &plant, const QString &sql)
{
    const QString dir = PlantDatabase::serverDirectory();
    QFile portFile(dir + QStringLiteral("/port"));
    portFile.open(QIODevice::ReadOnly);
    const QString port = QString::fromLatin1(portFile.readAll()).trimmed();
    QProcess psql;
    psql.start(QStringLiteral("psql"),
               {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-h"),
                dir + QStringLiteral("/socket"), QStringLiteral("-p"), port, QStringLiteral("-U"),
                qEnvironmentVariable("NAVRO_TEST_PLANT_SUPERUSER", QStringLiteral("postgres")),
                QStringLiteral("-d"), plant.name(), QStringLiteral("-o"),
                QStringLiteral("/dev/null"), QStringLiteral("-c"), QStringLiteral("\\timing on"),
                QStringLiteral("-c"), sql});
    psql.waitForFinished(120000);
    const QString output = QString::fromLocal8Bit(psql.readAllStandardOutput());
    static const QRegularExpression time(QStringLiteral("Time: ([0-9.]+) ms"));
    const auto match = time.match(output);
    if (!match.hasMatch())
        throw platform::Error(QStringLiteral("psql gave no timing: ") + output +
                              QString::fromLocal8Bit(psql.readAllStandardError()));
    return match.captured(1).toDouble();
}

double best(const QList<double> &values)
{
    return *std::min_element(values.begin(), values.end());
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? values.at(n / 2) : (values.at(n / 2 - 1) + values.at(n / 2)) / 2;
}

// The best of five rounds of every figure, beside psql running the same statements.
struct Run
{
    Round last;
    double firstPaint = 0, title = 0, search = 0, query = 0, copy = 0;
    double psqlPlain = 0, psqlOrdered = 0, psqlSearching = 0;

    // What the first paint took beyond the query and the copy: the model, the window, the paint.
    double window() const { return firstPaint - query - copy; }
};

Run measureRun(PlantDatabase &plant, TF_PesquisaGlobal7 &dialog, const QString &sql,
               const QString &outer, int rounds)
{
    Run run;
    QList<double> paint, title, search, query, copy, plain, ordered, searching;
    for (int i = 0; i < rounds; ++i) {
        run.last = measureDialog(dialog, sql);
        paint << run.last.firstPaintMs;
        title << run.last.titleClickMs;
        search << run.last.searchMs;
        const lookup::FetchSplit split = fetchAndCopy(sql);
        query << split.queryNs / 1e6;
        copy << split.copyNs / 1e6;
        plain << psqlMs(plant, outer);
        ordered << psqlMs(plant, run.last.orderedStatement);
        searching << psqlMs(plant, run.last.searchingStatement);
    }
    run.firstPaint = best(paint);
    run.title = best(title);
    run.search = best(search);
    run.query = best(query);
    run.copy = best(copy);
    run.psqlPlain = best(plain);
    run.psqlOrdered = best(ordered);
    run.psqlSearching = best(searching);
    return run;
}

void makeRows(PlantDatabase &plant, int rows)
{
    plant.exec(QStringLiteral("DROP SCHEMA IF EXISTS lookup_bench CASCADE;"
                              "CREATE SCHEMA lookup_bench;"
                              "CREATE TABLE lookup_bench.linha AS SELECT i AS codigo, "
                              "'NOME ' || i AS nome, 'CIDADE ' || (i % 997) AS cidade, "
                              "round((i * 1.37)::numeric, 2) AS valor, "
                              "date '2024-01-01' + (i % 365) AS data FROM generate_series(1, %1) i;"
                              "GRANT USAGE ON SCHEMA lookup_bench TO navro_user;"
                              "GRANT SELECT ON lookup_bench.linha TO navro_user;"
                              "ANALYZE lookup_bench.linha;")
                   .arg(rows));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    int rows = 100000;
    int runs = 1;
    bool growth = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments.at(i) == QLatin1String("--runs") && i + 1 < arguments.size())
            runs = qMax(1, arguments.at(++i).toInt());
        else if (arguments.at(i) == QLatin1String("--growth"))
            growth = true;
        else if (arguments.at(i).toInt() > 0)
            rows = arguments.at(i).toInt();
    }
    QTextStream out(stdout);
    try {
        PlantDatabase plant;
        TGlobal_Library module;
        module.DBXConnection->setParameters(plant.parameters());
        module.DBXConnection->open();
        Global_Library = &module;
        TF_PesquisaGlobal7 dialog;
        const QString sql =
            QStringLiteral("SELECT codigo, nome, cidade, valor, data FROM lookup_bench.linha");
        const QString outer = QStringLiteral("SELECT * FROM (%1) AS pesquisa").arg(sql);

        if (growth) {
            // Open to first paint at each size (best of three rounds), beside psql.
            out << QStringLiteral("Growth, open to first paint (best of 3 rounds):\n");
            double firstPerRow = 0;
            for (const int size : {10000, 100000, 1000000}) {
                makeRows(plant, size);
                measureDialog(dialog, sql);
                const Run run = measureRun(plant, dialog, sql, outer, 3);
                const double perRow = run.firstPaint * 1e6 / size;
                if (firstPerRow == 0)
                    firstPerRow = perRow;
                out << QStringLiteral("  %1 rows: %2 ms (%3 ns per row, x%4 of the 10k rate), "
                                      "psql %5 ms, %6 bytes per row\n")
                           .arg(size, 8)
                           .arg(run.firstPaint, 8, 'f', 1)
                           .arg(perRow, 0, 'f', 0)
                           .arg(perRow / firstPerRow, 0, 'f', 2)
                           .arg(run.psqlPlain, 0, 'f', 1)
                           .arg(double(run.last.heldBytes) / run.last.rows, 0, 'f', 0);
                out.flush();
            }
            Global_Library = nullptr;
            return 0;
        }

        makeRows(plant, rows);
        measureDialog(dialog, sql); // warm-up: fonts, driver, server caches
        psqlMs(plant, outer);
        QList<Run> measured;
        for (int i = 0; i < runs; ++i)
            measured << measureRun(plant, dialog, sql, outer, 5);
        QList<double> openRatio, titleRatio, searchRatio;
        for (const Run &run : measured) {
            openRatio << run.firstPaint / run.psqlPlain;
            titleRatio << run.title / run.psqlOrdered;
            searchRatio << run.search / run.psqlSearching;
        }
        const Run &run = measured.last();
        const double bytesPerRow = double(run.last.heldBytes) / run.last.rows;
        out << QStringLiteral("Single-choice lookup, %1 rows of 5 columns (best of 5 rounds, "
                              "%2 run(s); ratios are medians of the runs)\n")
                   .arg(run.last.rows)
                   .arg(runs);
        out << QStringLiteral("  open to first paint of the grid:  %1 ms\n")
                   .arg(run.firstPaint, 8, 'f', 1);
        out << QStringLiteral("    query, rows received and copied: %1 ms\n")
                   .arg(run.query, 8, 'f', 1);
        out << QStringLiteral("    typed columns after the last row: %1 ms\n")
                   .arg(run.copy, 8, 'f', 1);
        out << QStringLiteral("    model, window and first paint:  %1 ms\n")
                   .arg(run.window(), 8, 'f', 1);
        out << QStringLiteral("  title click (new order):          %1 ms, psql %2 ms\n")
                   .arg(run.title, 8, 'f', 1)
                   .arg(run.psqlOrdered, 0, 'f', 1);
        out << QStringLiteral("  search (Contendo, few rows):      %1 ms, psql %2 ms\n")
                   .arg(run.search, 8, 'f', 1)
                   .arg(run.psqlSearching, 0, 'f', 1);
        out << QStringLiteral("  memory held while shown:          %1 MB, %2 bytes per row "
                              "(typed arrays alone %3)\n")
                   .arg(run.last.heldBytes / 1048576.0, 0, 'f', 1)
                   .arg(bytesPerRow, 0, 'f', 1)
                   .arg(double(run.last.arrayBytes) / run.last.rows, 0, 'f', 1);
        out << QStringLiteral("psql fetching the same rows:        %1 ms\n")
                   .arg(run.psqlPlain, 8, 'f', 1);
        for (qsizetype i = 0; i < measured.size(); ++i) {
            const Run &each = measured.at(i);
            out << QStringLiteral("run %1: open %2 ms (query %3, copy %4, window %5), psql %6 ms, "
                                  "ratio %7\n")
                       .arg(i + 1)
                       .arg(each.firstPaint, 0, 'f', 1)
                       .arg(each.query, 0, 'f', 1)
                       .arg(each.copy, 0, 'f', 1)
                       .arg(each.window(), 0, 'f', 1)
                       .arg(each.psqlPlain, 0, 'f', 1)
                       .arg(openRatio.at(i), 0, 'f', 2);
        }
        out << QStringLiteral("ratios to psql (goal at most 1.1): open %1, title click %2, "
                              "search %3; bytes per row %4 (goal at most 80)\n")
                   .arg(median(openRatio), 0, 'f', 2)
                   .arg(median(titleRatio), 0, 'f', 2)
                   .arg(median(searchRatio), 0, 'f', 2)
                   .arg(bytesPerRow, 0, 'f', 1);
        Global_Library = nullptr;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "lookup bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
