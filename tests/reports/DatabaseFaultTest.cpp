#include "DemoPlant.h"
#include "FormTestTools.h"

#include "../plant_db/PlantTools.h"
#include "database/U_Global_Library.h"
#include "platform/Errors.h"
#include "preview/U_Preview7.h"
#include "reports/reception_monitoring/Rendering.h"
#include "reports/reception_monitoring/Template.h"
#include "reports/reception_monitoring/U_RMonitoramentoDiarioRastreabilidadeV8.h"

#include <QComboBox>
#include <QDateEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUuid>

using namespace plant_tools;

namespace {

using Form = TF_RMonitoramentoDiarioRastreabilidadeV8;
using reception_monitoring::RunParameters;

// The demo day with the hand-made special cases and its destination legend.
const QDate demoDay(2026, 12, 8);
const QString demoLegend = QStringLiteral("HIL 22|UE 73|CHN 11|MI 30");

QString legend(const reports::StatementRows &rows)
{
    QStringList result;
    for (qsizetype row = 0; row < rows.rowCount(); ++row)
        result << rows.value(row, rows.column(QStringLiteral("SIGLA"))).toString() +
                      QLatin1Char(' ') +
                      rows.value(row, rows.column(QStringLiteral("QTDE"))).toString();
    return result.join(QLatin1Char('|'));
}

RunParameters demoRun()
{
    RunParameters parameters;
    parameters.idLinhaProducao = 1;
    parameters.dataAbate = demoDay;
    return parameters;
}

// The session as the set-up leaves it: its role, date style and current company.
QString sessionState(database::Connection &connection)
{
    QSqlQuery query(connection.database());
    if (!query.exec(QStringLiteral("SELECT current_user, current_setting('datestyle'), "
                                   "pkg_navro.get_empresa()")) ||
        !query.next())
        return query.lastError().text();
    return QStringLiteral("%1; %2; %3")
        .arg(query.value(0).toString(), query.value(1).toString(), query.value(2).toString());
}
// Role and date style of a set-up session, with the company the host chose last.
QString setUpSession(double company)
{
    return QStringLiteral("navro_user; ISO, DMY; %1").arg(company);
}

class CountingForm : public Form
{
public:
    void B_VisualizaClick(QObject *Sender) override
    {
        ++runs;
        Form::B_VisualizaClick(Sender);
    }
    int runs = 0;
};

} // namespace

// The report against a server of the test's own that goes away: stopped while the form is idle,
// restarted between runs, or ending the library's session in the middle of a run. A failed run
// says so and prints nothing; the next run connects again with the full session set-up.
class DatabaseFaultTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_parent{QStringLiteral("/tmp/plant-faults-test-XXXXXX")};
    QString m_serverDir;
    QByteArray m_previousPlantDir;
    std::unique_ptr<PlantDatabase> m_plant;
    std::unique_ptr<TGlobal_Library> m_module;

    database::Connection &connection() { return *m_module->DBXConnection; }

    // The company the host chose last: every session, also one connected again after a loss,
    // works for it.
    double m_company = 1;
    void setCompany(double code)
    {
        m_module->SetEmpresa(code);
        m_company = code;
    }

    void plantDb(const QString &command)
    {
        const ScriptResult result = plantDbIn(m_serverDir, {command});
        if (result.exitCode != 0)
            QFAIL(qPrintable(command + QStringLiteral(": ") + result.out + result.err));
    }

    // Runs a statement as the superuser on a connection of its own, so that it works across a
    // restart of the server.
    void superuser(const QString &sql)
    {
        const QString name = QStringLiteral("faults-superuser-") + QUuid::createUuid().toString();
        ConnectionGuard guard(name);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(m_serverDir + QStringLiteral("/socket"));
        QFile portFile(m_serverDir + QStringLiteral("/port"));
        QVERIFY(portFile.open(QIODevice::ReadOnly));
        db.setPort(portFile.readAll().trimmed().toInt());
        db.setDatabaseName(m_plant->name());
        db.setUserName(QStringLiteral("postgres"));
        QVERIFY2(db.open(), qPrintable(db.lastError().text()));
        QSqlQuery query(db);
        QVERIFY2(query.exec(sql), qPrintable(query.lastError().text()));
        query.finish();
        db.close();
    }

    // Ends the library's session from the server's side and waits until it is gone.
    void terminateLibrarySession()
    {
        superuser(QStringLiteral("SELECT pg_terminate_backend(pid, 10000) FROM pg_stat_activity "
                                 "WHERE datname = current_database() AND application_name = "
                                 "'V95396_IR20391'"));
    }

    // What a direct log-on through the same driver answers right now.
    QString driverLogOnError()
    {
        const QString name = QStringLiteral("faults-probe-") + QUuid::createUuid().toString();
        ConnectionGuard guard(name);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        const QString server = m_plant->serverName(); // 127.0.0.1:port/database
        db.setHostName(server.section(QLatin1Char(':'), 0, 0));
        db.setPort(server.section(QLatin1Char(':'), 1).section(QLatin1Char('/'), 0, 0).toInt());
        db.setDatabaseName(m_plant->name());
        db.setUserName(m_plant->userName());
        db.setPassword(m_plant->password());
        db.setConnectOptions(QStringLiteral("connect_timeout=10;application_name=faults-probe"));
        return db.open() ? QString() : db.lastError().text();
    }

    void checkFullRun(reception_monitoring::Statements &statements)
    {
        const bool emissao = statements.run(demoRun());
        const auto document = reception_monitoring::layOutReport(connection(), statements,
                                                                 demoRun(), emissao, QString());
        QVERIFY(document && !document->pages.empty());
        QCOMPARE(legend(*statements.legendaHabilitacoes()), demoLegend);
        QCOMPARE(sessionState(connection()), setUpSession(m_company));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_parent.isValid());
        m_serverDir = m_parent.path() + QStringLiteral("/plant");
        const ScriptResult started =
            plantDbIn(m_serverDir, {QStringLiteral("start"), QStringLiteral("--port"),
                                    QString::number(freePort())});
        QVERIFY2(started.exitCode == 0, qPrintable(started.out + started.err));
        m_previousPlantDir = qgetenv("NAVRO_TEST_PLANT_DIR");
        qputenv("NAVRO_TEST_PLANT_DIR", m_serverDir.toLocal8Bit());
        m_plant = std::make_unique<PlantDatabase>();
        loadDemoPlant(*m_plant);
        m_module = std::make_unique<TGlobal_Library>();
        connection().setParameters(m_plant->parameters(QStringLiteral("1")));
        Global_Library = m_module.get();
    }
    void cleanupTestCase()
    {
        Global_Library = nullptr;
        m_module.reset();
        if (plantDbIn(m_serverDir, {QStringLiteral("status")}).exitCode != 0)
            plantDbIn(m_serverDir, {QStringLiteral("start")});
        m_plant.reset();
        plantDbIn(m_serverDir, {QStringLiteral("destroy")});
        qputenv("NAVRO_TEST_PLANT_DIR", m_previousPlantDir);
    }

    // Stopped while the form stands idle: the press shows the driver's refusal and opens no
    // preview; once the server is back, the next press connects again, with role, language
    // settings and the company the host chose last, and the report shows.
    void formSurvivesAStoppedServer()
    {
        CountingForm form;
        form.show();
        form.DBLookupComboBoxLinha->setCurrentIndex(form.DBLookupComboBoxLinha->findData(1.0));
        form.cxDateEditDataAbate->setDate(demoDay);
        setCompany(2); // kept at the reconnect
        const quint64 session = connection().sessionNumber();

        plantDb(QStringLiteral("stop"));
        const QString refusal = driverLogOnError();
        QVERIFY(!refusal.isEmpty());
        Errors errors;
        form.B_Visualiza->click();
        QCOMPARE(form.runs, 1);
        QCOMPARE(errors.texts.size(), 1);
        QVERIFY2(errors.texts.front().startsWith(
                     QStringLiteral("Falha ao conectar ao banco de dados: ")) &&
                     errors.texts.front().contains(refusal.trimmed()),
                 qPrintable(errors.texts.front() + QStringLiteral(" / ") + refusal));
        QVERIFY(CF_Preview7.isNull());

        plantDb(QStringLiteral("start"));
        bool shown = false;
        // Closed as soon as it is on screen, noting that it showed.
        whenPreviewShows([&shown] {
            shown = true;
            CF_Preview7->B_Sair->click();
        });
        form.B_Visualiza->click();
        QCOMPARE(form.runs, 2);
        QCOMPARE(errors.texts, QStringList{errors.texts.front()});
        QVERIFY(shown);
        QCOMPARE(legend(*form.statements()->legendaHabilitacoes()), demoLegend);
        QCOMPARE(connection().sessionNumber(), session + 1);
        QCOMPARE(sessionState(connection()), setUpSession(2));
    }

    // The server dropped the session between two runs in one process: the second run connects
    // again before its first statement and reports the same day.
    void runAfterTheSessionWasDropped_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("server restarted") << "restart";
        QTest::newRow("session terminated") << "terminate";
    }
    void runAfterTheSessionWasDropped()
    {
        QFETCH(QString, fault);
        reception_monitoring::Statements statements(connection());
        checkFullRun(statements);
        setCompany(m_company + 1);
        const quint64 session = connection().sessionNumber();
        if (fault == QStringLiteral("restart")) {
            plantDb(QStringLiteral("stop"));
            plantDb(QStringLiteral("start"));
        } else {
            terminateLibrarySession();
        }
        checkFullRun(statements);
        QCOMPARE(connection().sessionNumber(), session + 1);
    }

    // The session ends in the middle of a run: the run fails with the server's words and the
    // lost connection named, never with a report; the next run connects again and succeeds.
    void sessionEndedDuringARun_data()
    {
        QTest::addColumn<int>("stepsBefore");
        QTest::addColumn<QString>("failing");
        // Steps: 1 Q_Relatorio, 2 InsereLegendas, 3 emission switch, 4 layout with legends.
        QTest::newRow("before the scratch rows") << 1 << "clause_rows_delete";
        QTest::newRow("before the emission switch") << 2 << "Q_DataEmissao";
        // The logo's statement fails quietly in the header (a report prints without a logo);
        // the legends' statement then finds a new session without the scratch rows.
        QTest::newRow("before the layout") << 3 << "foi refeita durante o relatório";
    }
    void sessionEndedDuringARun()
    {
        QFETCH(int, stepsBefore);
        QFETCH(QString, failing);
        reception_monitoring::Statements statements(connection());
        statements.openLinhaProducao();
        const RunParameters parameters = demoRun();
        const std::vector<std::function<void()>> steps{
            [&] { statements.openRelatorio(parameters); },
            [&] { statements.InsereLegendas(parameters); },
            [&] { statements.imprimeDataEmissao(1); },
            [&] {
                reception_monitoring::layOutReport(connection(), statements, parameters, true,
                                                   QString());
            },
        };
        connection().reconnectIfLost();
        for (int step = 0; step < stepsBefore; ++step)
            steps[size_t(step)]();
        terminateLibrarySession();
        QString failure;
        try {
            for (size_t step = size_t(stepsBefore); step < steps.size(); ++step)
                steps[step]();
        } catch (const platform::DatabaseError &e) {
            failure = e.text();
        }
        QVERIFY2(failure.contains(failing), qPrintable(failure));
        // The server's words as they read, not the driver's empty error code or libpq's tabs.
        QVERIFY2(!failure.contains(QStringLiteral("()")) && !failure.contains(QLatin1Char('\t')),
                 qPrintable(failure));
        if (stepsBefore < 3)
            QVERIFY2(failure.contains(QStringLiteral("conexão com o banco de dados perdida")),
                     qPrintable(failure));
        QVERIFY(!connection().isOpen() || stepsBefore == 3);
        checkFullRun(statements);
    }

    // A statement error of a live session (a table renamed away) keeps the session: the next
    // run goes on in it without connecting again.
    void statementErrorKeepsTheSession()
    {
        reception_monitoring::Statements statements(connection());
        checkFullRun(statements);
        const quint64 session = connection().sessionNumber();
        superuser(QStringLiteral("ALTER TABLE navro_pec.parametros RENAME TO parametros_x"));
        QVERIFY_THROWS_EXCEPTION(platform::DatabaseError, statements.run(demoRun()));
        superuser(QStringLiteral("ALTER TABLE navro_pec.parametros_x RENAME TO parametros"));
        QVERIFY(connection().isOpen());
        checkFullRun(statements);
        QCOMPARE(connection().sessionNumber(), session);
    }
};

QTEST_MAIN(DatabaseFaultTest)
#include "DatabaseFaultTest.moc"
