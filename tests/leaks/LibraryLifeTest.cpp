#include "../reports/DemoPlant.h"
#include "HostProcess.h"
#include "PlantDatabase.h"
#include "database/U_Global_Library.h"
#include "engine/Devices.h"
#include "host/Library.h"
#include "lookup/C_PesquisaGlobal7.h"
#include "lookup/C_PesquisaGlobal7Report.h"
#include "reports/reception_monitoring/Rendering.h"
#include "reports/reception_monitoring/Statements.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <memory>
#include <vector>

namespace {

const QString Companies =
    QStringLiteral("SELECT codigo_empresa, razao_social FROM navro_fis.empresa");
const QString TickedCompanies = QStringLiteral(
    "SELECT 0 AS SEL, codigo_empresa, razao_social FROM navro_fis.empresa ORDER BY 2");

// One run of the report on the demo plant's special day, written to a PDF as report-host does.
void reportToPdf(const QString &pdfPath)
{
    database::Connection &connection = *Global_Library->DBXConnection;
    reception_monitoring::Statements statements(connection);
    statements.openLinhaProducao();
    const reception_monitoring::RunParameters parameters{1, QDate(2026, 12, 8), false, false};
    const bool imprimiDataEmissao = statements.run(parameters);
    const auto document = reception_monitoring::layOutReport(
        connection, statements, parameters, imprimiDataEmissao, QStringLiteral("Observação"));
    engine::writePdf(*document, pdfPath);
}

// Presses the dialog's cancel button once its modal run shows it, as a user would.
void cancelWhenShown(QDialog &dialog, QToolButton *cancel)
{
    auto *watch = new QTimer(&dialog);
    watch->setInterval(0);
    QObject::connect(watch, &QTimer::timeout, &dialog, [&dialog, cancel, watch] {
        if (!dialog.isVisible())
            return;
        watch->deleteLater();
        cancel->click();
    });
    watch->start();
}

} // namespace

// A whole life of the library in a process that, like a host, has no application object: start,
// connection, company, a report run to PDF, both lookup dialogs opened and cancelled, LibExit
// and unload, each step
// through the library's export wrapper. What is checked here is that every step does its part;
// that nothing it allocated is left behind is the leak checker's verdict at exit (LeakSanitizer
// in a sanitizer build, valgrind in the "leaks" test otherwise).
class LibraryLifeTest : public QObject
{
    Q_OBJECT

    struct Step
    {
        const char *name;
        std::function<void()> run;
    };

private slots:
    void wholeLife()
    {
        host::Library &library = host::Library::instance();
        // The database needs the application object, which the library's start-up creates.
        QCOMPARE(library.runExport([&] { library.ensureStarted(); }), 0);
        QVERIFY(QApplication::instance());
        auto plant = std::make_unique<PlantDatabase>();
        loadDemoPlant(*plant);
        const QTemporaryDir output;
        // Like every host without a user, this one reads the codes itself: a failed step must
        // fail the test, not wait for someone to close an error box.
        qputenv("V95396_IR20391_CONFIG",
                QFile::encodeName(writeCodesSettings(output, plant->settingsPath())));
        const QString pdf = output.filePath(QStringLiteral("R01.pdf"));

        const std::vector<Step> life{
            {"DBSyncXE", [&] { library.DBSyncXE(plant->connectionText("1")); }},
            {"SetEmpresa", [&] { library.SetEmpresa(2); }},
            {"report to PDF",
             [&] {
                 reportToPdf(pdf);
                 QVERIFY(QFileInfo(pdf).size() > 0);
             }},
            {"single-choice lookup, cancelled",
             [&] {
                 cancelWhenShown(*F_PesquisaGlobal7, F_PesquisaGlobal7->B_Cancela);
                 const QVariant chosen =
                     F_PesquisaGlobal7->Open(Companies, 1, 2, 3, pgWordSearch, QString());
                 QVERIFY(chosen.isNull());
             }},
            {"multi-select lookup, cancelled",
             [&] {
                 F_PesquisaGlobal7Report->parametrosPesquisa.Sql = TickedCompanies;
                 F_PesquisaGlobal7Report->parametrosPesquisa.utilizaMultiplasSelecao = true;
                 cancelWhenShown(*F_PesquisaGlobal7Report, F_PesquisaGlobal7Report->B_Cancela);
                 QVERIFY(!F_PesquisaGlobal7Report->Open());
             }},
            // Further steps of a host's session go here, before LibExit.
            {"LibExit", [&] { library.LibExit(); }},
        };
        for (const Step &step : life) {
            QVERIFY2(library.runExport(step.run) == 0,
                     qPrintable(QStringLiteral("%1: %2").arg(
                         step.name, QString::fromUtf8(library.lastError()))));
            QVERIFY2(!QTest::currentTestFailed(), step.name);
        }
        QVERIFY(!Global_Library && !F_PesquisaGlobal7 && !F_PesquisaGlobal7Report);

        // The private database goes while the application object is still there; then the
        // library is unloaded, which frees the rest, the application object it made included.
        plant.reset();
        library.unload();
        QVERIFY(!QApplication::instance());
    }
};

QTEST_APPLESS_MAIN(LibraryLifeTest)
#include "LibraryLifeTest.moc"
