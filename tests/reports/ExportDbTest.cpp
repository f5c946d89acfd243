#include "DemoPlant.h"
#include "ReadBack.h"
#include "SmallDisk.h"

#include "database/Statement.h"
#include "database/U_Global_Library.h"
#include "host/QtTranslation.h"
#include "reports/TableExport.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
};

Run reportHost(const QStringList &arguments)
{
    QProcess process;
    process.start(qEnvironmentVariable("NAVRO_BINARY_DIR") + "/tools/report-host", arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

#ifdef Q_OS_LINUX
// A pseudo-terminal: the program's standard error goes to its terminal side, the test reads what
// arrives on the other side, as a terminal window would show it.
class PseudoTerminal
{
public:
    PseudoTerminal() : m_master(posix_openpt(O_RDWR | O_NOCTTY))
    {
        if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0)
            return;
        m_terminal = QString::fromLocal8Bit(ptsname(m_master));
        fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
    }
    ~PseudoTerminal()
    {
        if (m_master >= 0)
            close(m_master);
    }
    PseudoTerminal(const PseudoTerminal &) = delete;
    PseudoTerminal &operator=(const PseudoTerminal &) = delete;

    // The terminal side's device, empty when there is none.
    const QString &terminal() const { return m_terminal; }

    // Takes what has arrived so far (the terminal's small buffer must not fill up).
    void drain()
    {
        char buffer[4096];
        for (ssize_t got; (got = read(m_master, buffer, sizeof buffer)) > 0;)
            m_received.append(buffer, got);
    }
    // Everything shown, with the terminal's CR LF line ends.
    QString shown() const { return QString::fromUtf8(m_received); }

private:
    int m_master;
    QString m_terminal;
    QByteArray m_received;
};
#endif

QString readText(const QString &path)
{
    return QString::fromUtf8(readBytes(path));
}

// One member of the workbook's zip archive as text.
QString archiveText(const QString &archive, const QString &member)
{
    return QString::fromUtf8(archiveMember(archive, member));
}

// The spreadsheet's day number of a date: days since 30/12/1899.
int serialDay(QDate date)
{
    return int(QDate(1899, 12, 30).daysTo(date));
}

// What a poppler tool prints about a file.
QString poppler(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    process.start(tool, arguments);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// One field of pdfinfo's listing ("Title", "Subject", ...).
QString infoField(const QString &info, const char *name)
{
    return QRegularExpression(QStringLiteral("^%1:\\s+(.*)$").arg(QLatin1String(name)),
                              QRegularExpression::MultilineOption)
        .match(info)
        .captured(1)
        .trimmed();
}

} // namespace

// The export against the real server: the command's failures and the workbook's content.
class ExportDbTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<PlantDatabase> m_plant;
    QTemporaryDir m_dir;

    QString connectionFile(const QString &text) { return writeConnectionFile(m_dir.path(), text); }

private slots:
    void initTestCase()
    {
        m_plant = std::make_unique<PlantDatabase>();
        loadDemoPlant(*m_plant);
        // report-host's application is the library's own, which speaks Qt's Portuguese, also in
        // the system texts of its messages; the texts expected here come from the same catalogue.
        QVERIFY(host::installQtTranslation(*QCoreApplication::instance()));
    }
    void cleanupTestCase() { m_plant.reset(); }

    void specialCasesDayAsCsv()
    {
        const QString csv = m_dir.filePath(QStringLiteral("dia.csv"));
        const Run run =
            reportHost({"export", "--connection", connectionFile(m_plant->connectionText()),
                        "--line", "1", "--date", "2026-12-08", "--csv", csv});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QCOMPARE(run.out, QStringLiteral("Relatório: 15 linhas; Habilitações: 4; Motivos: 6\n"));
        const QStringList lines = readText(csv).split(QStringLiteral("\r\n"));
        QCOMPARE(lines.size(), 1 + 15 + 1); // header, rows, nothing after the last CR LF
        QCOMPARE(lines.first(),
                 QStringLiteral("GTA,EMPRESA,CODIGO_EMPRESA,LINHA_PRODUCAO,P_DATA_ABATE,"
                                "SEQUENCIA_QUEBRA,SEQUENCIA,CURRAL,DATA_CHEGADA,PECUARISTA,"
                                "PROPRIEDADE,CIDADE,QUANTIDADE_BOI,QUANTIDADE_VACA,"
                                "QUANTIDADE_TOTAL,SIGLA,QTDE_MOTIVO_NC,USUARIO,INDICE_SEQUENCIA,"
                                "SIF,PRIORIDADE,PLACA_CAMINHAO"));
        // Sequence 2: the assessor as owner, two pens (a comma, so quoted), a truck without plate.
        QVERIFY(lines.contains(
            QStringLiteral("77031-E,1 - Frigorífico Vale do Araguaia S.A.,1,"
                           "1 - Abate Bovinos - Linha 1,2026-12-08,2,2,\"12, 13\","
                           "2026-12-08 01:40,Corretora de Gado Boa Vista,Fazenda Água Limpa,"
                           "Rio Verde-GO,18,12,30,MI,0,navro_app,1,"
                           "Serviço de Inspeção Federal - 4321 - Unidade Barra do Garças,5,GO")));
        QCOMPARE(readText(m_dir.filePath(QStringLiteral("dia-habilitacoes.csv"))),
                 QStringLiteral("PRIORIDADE,SIGLA,DESCRICAO,QTDE\r\n"
                                "1,HIL,Cota Hilton - União Europeia,22\r\n"
                                "2,UE,União Europeia,73\r\n"
                                "3,CHN,China,11\r\n"
                                "5,MI,Mercado Interno,30\r\n"));
        QCOMPARE(readText(m_dir.filePath(QStringLiteral("dia-motivos.csv"))),
                 QStringLiteral("MOTIVO,DESCRICAO,QTDE\r\n"
                                "1,Animal sem brinco ou sem identificação individual,1\r\n"
                                "2,Animal em decúbito,29\r\n"
                                "2,Lesão ou contusão de carcaça,3\r\n"
                                "3,Documentação de trânsito irregular,18\r\n"
                                "4,Vacinação contra febre aftosa vencida,19\r\n"
                                "5,Identificação divergente do SISBOV,9\r\n"));
    }

    void maskedCellsByRangeStayASpace()
    {
        const QString csv = m_dir.filePath(QStringLiteral("faixa.csv"));
        const Run run =
            reportHost({"export", "--connection", connectionFile(m_plant->connectionText()),
                        "--line", "1", "--date", "2026-12-08", "--gta", "faixa", "--csv", csv});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        // Sequence 1 by range: two rows, the descriptive columns on the first (the middle one),
        // a single space or nothing on the second.
        QVERIFY(readText(csv).contains(
            QStringLiteral("\r\n,1 - Frigorífico Vale do Araguaia S.A.,1,1 - Abate Bovinos - "
                           "Linha 1,2026-12-08,1,\" \",\" \",,\" \",\" \",\" \",1,0,1,CHN,")));
    }

    void unknownLineExitsWithTwo_data()
    {
        QTest::addColumn<QString>("line");
        QTest::newRow("company without permission") << "6";
        QTest::newRow("inactive line") << "4";
        QTest::newRow("no such line") << "99";
    }

    void unknownLineExitsWithTwo()
    {
        QFETCH(QString, line);
        const QString csv = m_dir.filePath(QStringLiteral("linha.csv"));
        const Run run =
            reportHost({"export", "--connection", connectionFile(m_plant->connectionText()),
                        "--line", line, "--date", "2026-12-08", "--csv", csv});
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(QStringLiteral("Linha de produção %1 não está entre").arg(line)),
                 qPrintable(run.err));
        QVERIFY(!QFile::exists(csv));
    }

    void workbookOfTheDay()
    {
        const QString path = m_dir.filePath(QStringLiteral("dia.xlsx"));
        const Run run =
            reportHost({"export", "--connection", connectionFile(m_plant->connectionText()),
                        "--line", "1", "--date", "2026-12-08", "--xlsx", path});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        const QString workbook = archiveText(path, QStringLiteral("xl/workbook.xml"));
        QVERIFY(workbook.contains(QStringLiteral("<sheet name=\"Relatório\" sheetId=\"1\"")));
        QVERIFY(workbook.contains(QStringLiteral("<sheet name=\"Habilitações\" sheetId=\"2\"")));
        QVERIFY(workbook.contains(QStringLiteral("<sheet name=\"Motivos\" sheetId=\"3\"")));
        // The destination legend's first row: priority 1, HIL, its description, 22 animals.
        const QString legend = archiveText(path, QStringLiteral("xl/worksheets/sheet2.xml"));
        QVERIFY2(legend.contains(QStringLiteral("<c r=\"A2\"><v>1</v></c>")), qPrintable(legend));
        QVERIFY(legend.contains(QStringLiteral("<c r=\"D2\"><v>22</v></c>")));
        QVERIFY(legend.contains(QStringLiteral("<c r=\"D5\"><v>30</v></c>")));
        // The report's P_DATA_ABATE (column E) is a date cell.
        const QString rows = archiveText(path, QStringLiteral("xl/worksheets/sheet1.xml"));
        QVERIFY(QRegularExpression(QStringLiteral("<c r=\"E2\" s=\"\\d+\"><v>%1</v></c>")
                                       .arg(serialDay(QDate(2026, 12, 8))))
                    .match(rows)
                    .hasMatch());
    }

    // The archive of the day beside the plain PDF: the same pages, word for word in the same
    // place, identified as PDF/A-1b, with the report's properties and every font embedded.
    void archiveOfTheDay()
    {
        const QString pdf = m_dir.filePath(QStringLiteral("dia.pdf"));
        const QString pdfa = m_dir.filePath(QStringLiteral("dia-arquivo.pdf"));
        const Run run =
            reportHost({"export", "--connection", connectionFile(m_plant->connectionText()),
                        "--line", "1", "--date", "2026-12-08", "--pdf", pdf, "--pdfa", pdfa});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        const auto pages = QRegularExpression(QStringLiteral("PDF: .* \\((\\d+) páginas\\)\n"
                                                             "PDF/A: .* \\((\\d+) páginas\\)"))
                               .match(run.out);
        QVERIFY2(pages.hasMatch() && pages.captured(1) == pages.captured(2), qPrintable(run.out));

        const auto words = [&](const QString &file) {
            return poppler(QStringLiteral("pdftotext"),
                           {QStringLiteral("-bbox"), file, QStringLiteral("-")})
                .section(QStringLiteral("<body>"), 1);
        };
        QVERIFY(words(pdf).contains(QStringLiteral(">Curral</word>")));
        QCOMPARE(words(pdfa), words(pdf));

        const QString meta = poppler(QStringLiteral("pdfinfo"), {QStringLiteral("-meta"), pdfa});
        QVERIFY2(meta.contains(QStringLiteral("<pdfaid:part>1</pdfaid:part>")) &&
                     meta.contains(QStringLiteral("<pdfaid:conformance>B</pdfaid:conformance>")),
                 qPrintable(meta));
        const QString info = poppler(QStringLiteral("pdfinfo"), {pdfa});
        QCOMPARE(infoField(info, "Title"),
                 QStringLiteral("R01 - Monitoramento de Recebimento de Animais - Etapa Curral"));
        QCOMPARE(infoField(info, "Subject"),
                 QStringLiteral("Linha Produção: 1 - Abate Bovinos - Linha 1 - "
                                "Data do Abate: 08/12/2026"));
        QCOMPARE(infoField(info, "Author"), QStringLiteral("navro_app"));
        const QStringList fonts =
            poppler(QStringLiteral("pdffonts"), {pdfa}).split('\n', Qt::SkipEmptyParts).mid(2);
        QVERIFY(!fonts.isEmpty());
        for (const QString &font : fonts)
            QVERIFY2(font.contains(QRegularExpression(
                         QStringLiteral("\\byes\\s+(yes|no)\\s+(yes|no)\\s+\\d+"))),
                     qPrintable(font));
    }

    // A day without lots is filed like any other: under its line and date, by its user.
    void pdfPropertiesNameTheRun_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("hasLots");
        QTest::newRow("day with lots") << "2026-12-08"
                                       << "08/12/2026" << true;
        QTest::newRow("day without lots") << "2026-12-09"
                                          << "09/12/2026" << false;
    }
    void pdfPropertiesNameTheRun()
    {
        QFETCH(QString, date);
        QFETCH(QString, shown);
        QFETCH(bool, hasLots);
        const QString pdf = m_dir.filePath(QStringLiteral("propriedades-%1.pdf").arg(date));
        const Run run =
            reportHost({"export", "--connection", connectionFile(m_plant->connectionText()),
                        "--line", "1", "--date", date, "--pdf", pdf});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        // The day without lots prints the one blank page of a report without rows.
        QCOMPARE(poppler(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")})
                     .contains(QStringLiteral("Curral")),
                 hasLots);
        const QString info = poppler(QStringLiteral("pdfinfo"), {pdf});
        QCOMPARE(infoField(info, "Subject"),
                 QStringLiteral("Linha Produção: 1 - Abate Bovinos - Linha 1 - Data do Abate: %1")
                     .arg(shown));
        QCOMPARE(infoField(info, "Author"), m_plant->userName());
    }

    void databaseErrorExitsWithOne()
    {
        const QString wrongPassword =
            m_plant->connectionText().replace(m_plant->password(), QStringLiteral("errada"));
        const Run run =
            reportHost({"export", "--connection", connectionFile(wrongPassword), "--line", "1",
                        "--date", "2026-12-08", "--csv", m_dir.filePath("x.csv")});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QStringLiteral("password authentication failed")),
                 qPrintable(run.err));
        // The message names the failure, never the values that were handed over.
        QVERIFY(!run.err.contains(QStringLiteral("errada")));
        QVERIFY(!QFile::exists(m_dir.filePath("x.csv")));
    }

    void fullDiskKeepsTheEarlierFile_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<bool>("fullDevice");
        for (const char *option : {"--csv", "--xlsx", "--pdf", "--pdfa"}) {
            QTest::addRow("%s on a full disk", option) << QString::fromLatin1(option) << false;
            QTest::addRow("%s on /dev/full", option) << QString::fromLatin1(option) << true;
        }
    }

    // Each file is written whole or not at all: on a full disk the command fails with the file
    // and the cause, and a file written before is left as it was, with nothing beside it.
    void fullDiskKeepsTheEarlierFile()
    {
        QFETCH(QString, option);
        QFETCH(bool, fullDevice);
        const FullTarget target(fullDevice, QStringLiteral("dia.") + option.mid(2),
                                QByteArray("arquivo gravado antes"));
        if (!target.skipReason().isEmpty())
            QSKIP(qPrintable(target.skipReason()));
        const QString &path = target.path();
        const Run run =
            reportHost({"export", "--connection", connectionFile(m_plant->connectionText()),
                        "--line", "1", "--date", "2026-12-08", option, path});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                                      .arg(path, qt_error_string(ENOSPC))),
                 qPrintable(run.err));
        QCOMPARE(run.out, QString());
        QVERIFY(target.earlierStateKept());
    }

#ifdef Q_OS_LINUX
    // At a terminal the export tells how far it got on standard error; into a pipe it says
    // nothing there.
    void progressOnlyOnATerminal()
    {
        const QString pdf = m_dir.filePath(QStringLiteral("progresso.pdf"));
        const QString csv = m_dir.filePath(QStringLiteral("progresso.csv"));
        const QStringList arguments{"export",
                                    "--connection",
                                    connectionFile(m_plant->connectionText()),
                                    "--line",
                                    "1",
                                    "--date",
                                    "2026-12-08",
                                    "--pdf",
                                    pdf,
                                    "--csv",
                                    csv};
        const Run piped = reportHost(arguments);
        QVERIFY2(piped.exitCode == 0, qPrintable(piped.err));
        QCOMPARE(piped.err, QString());

        PseudoTerminal terminal;
        if (terminal.terminal().isEmpty())
            QSKIP("no pseudo-terminal here");
        QProcess process;
        process.setStandardErrorFile(terminal.terminal());
        process.start(qEnvironmentVariable("NAVRO_BINARY_DIR") + "/tools/report-host", arguments);
        QVERIFY(process.waitForStarted());
        for (int waited = 0; !process.waitForFinished(50); waited += 50) {
            terminal.drain();
            QVERIFY(waited < 120000);
        }
        terminal.drain();
        QCOMPARE(process.exitCode(), 0);
        const QString shown = terminal.shown();
        const int pages = QRegularExpression(QStringLiteral("PDF: .* \\((\\d+) páginas\\)"))
                              .match(QString::fromUtf8(process.readAllStandardOutput()))
                              .captured(1)
                              .toInt();
        QVERIFY(pages > 0);
        for (const QString &line :
             {QStringLiteral("Executando as instruções do relatório...\r\n"),
              QStringLiteral("Instruções executadas: 15 linhas no relatório.\r\n"),
              QStringLiteral("\rPáginas montadas: %1\r\n").arg(pages),
              QStringLiteral("Gravado: %1\r\n").arg(pdf),
              QStringLiteral("Gravado: %1\r\n").arg(csv),
              QStringLiteral("Gravado: %1\r\n")
                  .arg(m_dir.filePath(QStringLiteral("progresso-motivos.csv")))})
            QVERIFY2(shown.contains(line), qPrintable(shown));
    }
#endif

    void workbookHoldsTheSheetsAndTypedCells()
    {
        reports::StatementRows rows;
        {
            TGlobal_Library module;
            module.DBXConnection->setParameters(m_plant->parameters());
            database::Statement q(*module.DBXConnection, QStringLiteral("test_column_types"));
            q.bind(QStringLiteral("linhas"), 1);
            q.open();
            rows.fill(q);
        }
        reports::StatementRows empty;
        empty.setColumns({"MOTIVO", "DESCRICAO", "QTDE"});
        const QString path = m_dir.filePath(QStringLiteral("tipos.xlsx"));
        reports::writeXlsx(path, {{QStringLiteral("Relatório"), &rows},
                                  {QStringLiteral("Habilitações"), &rows},
                                  {QStringLiteral("Motivos"), &empty}});

        const QString workbook = archiveText(path, QStringLiteral("xl/workbook.xml"));
        QVERIFY2(workbook.contains(QStringLiteral("<sheet name=\"Relatório\" sheetId=\"1\"")),
                 qPrintable(workbook));
        QVERIFY(workbook.contains(QStringLiteral("<sheet name=\"Habilitações\" sheetId=\"2\"")));
        QVERIFY(workbook.contains(QStringLiteral("<sheet name=\"Motivos\" sheetId=\"3\"")));

        const QString sheet = archiveText(path, QStringLiteral("xl/worksheets/sheet1.xml"));
        // Header row frozen.
        QVERIFY2(sheet.contains(QStringLiteral("ySplit=\"1\"")), qPrintable(sheet));
        // Numbers are numbers: no type attribute, the value itself.
        QVERIFY(sheet.contains(QStringLiteral("<c r=\"A2\"><v>12</v></c>")));
        QVERIFY(sheet.contains(QStringLiteral("<c r=\"E2\"><v>1.25</v></c>")));
        // Dates and date-times are day numbers with a date format (a style of their own).
        const QRegularExpression date(QStringLiteral("<c r=\"G2\" s=\"(\\d+)\"><v>%1</v></c>")
                                          .arg(serialDay(QDate(2026, 12, 8))));
        QVERIFY(date.match(sheet).hasMatch());
        const QRegularExpression dateTime(QStringLiteral("<c r=\"H2\" s=\"(\\d+)\"><v>%1\\.836805")
                                              .arg(serialDay(QDate(2026, 12, 8))));
        QVERIFY(dateTime.match(sheet).hasMatch());
        // Nulls leave their cell out; texts are shared strings, the single space among them.
        QVERIFY(!sheet.contains(QStringLiteral("r=\"K2\"")));
        const QString strings = archiveText(path, QStringLiteral("xl/sharedStrings.xml"));
        QVERIFY(strings.contains(QStringLiteral("Fazenda São João")));
        QVERIFY(strings.contains(QStringLiteral("<t xml:space=\"preserve\"> </t>")));
        // The text column is as wide as its text (16 characters) and some.
        QVERIFY2(sheet.contains(QStringLiteral("<col min=\"9\" max=\"9\" width=\"18")),
                 qPrintable(sheet));
        const QString styles = archiveText(path, QStringLiteral("xl/styles.xml"));
        QVERIFY(styles.contains(QStringLiteral("formatCode=\"dd/mm/yyyy\"")));
    }
};

QTEST_GUILESS_MAIN(ExportDbTest)
#include "ExportDbTest.moc"
