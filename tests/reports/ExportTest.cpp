#include "Commands.h"
#include "reports/TableExport.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using reports::csvField;

namespace {

QMetaType textType()
{
    return QMetaType::fromType<QString>();
}

QMetaType dateType()
{
    return QMetaType::fromType<QDate>();
}

QMetaType dateTimeType()
{
    return QMetaType::fromType<QDateTime>();
}

QMetaType numberType()
{
    return QMetaType::fromType<double>();
}

} // namespace

// The export's file formats and its command line, without a database.
class ExportTest : public QObject
{
    Q_OBJECT

    // report-host's working folder: links that name files of its own in other ways.
    QTemporaryDir m_work;

private slots:
    void initTestCase()
    {
        QVERIFY(m_work.isValid());
        // A link to a file not written yet, a link to the folder itself, a sub-folder.
        QVERIFY(QFile::link(QStringLiteral("real.pdf"), m_work.filePath("link.pdf")));
        QVERIFY(QFile::link(m_work.path(), m_work.filePath("linked")));
        QVERIFY(QDir(m_work.path()).mkdir(QStringLiteral("sub")));
    }

    void csvFields_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QMetaType>("declared");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain text")
            << QVariant("Fazenda Boa Vista") << textType() << "Fazenda Boa Vista";
        QTest::newRow("accents stay as they are")
            << QVariant("Barra do Garças-MT") << textType() << "Barra do Garças-MT";
        QTest::newRow("comma is quoted") << QVariant("12, 13") << textType() << "\"12, 13\"";
        QTest::newRow("quote is doubled")
            << QVariant("Sítio \"Lago\"") << textType() << "\"Sítio \"\"Lago\"\"\"";
        QTest::newRow("line feed is quoted") << QVariant("a\nb") << textType() << "\"a\nb\"";
        QTest::newRow("carriage return is quoted")
            << QVariant("a\r\nb") << textType() << "\"a\r\nb\"";
        QTest::newRow("masked single space kept") << QVariant(" ") << textType() << "\" \"";
        QTest::newRow("leading blank kept") << QVariant(" GO") << textType() << "\" GO\"";
        QTest::newRow("empty text is not null") << QVariant("") << textType() << "\"\"";
        QTest::newRow("null text") << QVariant(textType()) << textType() << "";
        QTest::newRow("null number")
            << QVariant(QMetaType::fromType<qint16>()) << numberType() << "";
        QTest::newRow("null date") << QVariant(dateTimeType()) << dateType() << "";
        QTest::newRow("invalid value") << QVariant() << textType() << "";
        QTest::newRow("whole double") << QVariant(594.0) << numberType() << "594";
        QTest::newRow("fraction with a point") << QVariant(1234.5) << numberType() << "1234.5";
        QTest::newRow("no thousands separator")
            << QVariant(1234567.25) << numberType() << "1234567.25";
        QTest::newRow("negative") << QVariant(-0.125) << numberType() << "-0.125";
        QTest::newRow("8-bit integer") << QVariant::fromValue<qint8>(12) << numberType() << "12";
        QTest::newRow("16-bit integer")
            << QVariant::fromValue<qint16>(-1234) << numberType() << "-1234";
        QTest::newRow("32-bit integer")
            << QVariant::fromValue<qint32>(12345678) << numberType() << "12345678";
        QTest::newRow("64-bit integer")
            << QVariant::fromValue<qlonglong>(123456789012LL) << numberType() << "123456789012";
        QTest::newRow("date column as a time stamp")
            << QVariant(QDateTime(QDate(2026, 12, 8), QTime(0, 0))) << dateType() << "2026-12-08";
        QTest::newRow("plain date") << QVariant(QDate(2026, 12, 8)) << dateType() << "2026-12-08";
        QTest::newRow("date-time to the minute")
            << QVariant(QDateTime(QDate(2026, 12, 8), QTime(20, 5, 31))) << dateTimeType()
            << "2026-12-08 20:05";
        QTest::newRow("date-time at midnight keeps its time")
            << QVariant(QDateTime(QDate(2026, 12, 9), QTime(0, 0))) << dateTimeType()
            << "2026-12-09 00:00";
    }

    void csvFields()
    {
        QFETCH(QVariant, value);
        QFETCH(QMetaType, declared);
        QFETCH(QString, expected);
        QCOMPARE(csvField(value, declared), expected);
    }

    void csvFileHasHeaderAndCrLfLines()
    {
        reports::StatementRows rows;
        rows.setColumns({"SEQUENCIA", "CIDADE", "QUANTIDADE_TOTAL"});
        rows.addRow({"1", "Barra do Garças-MT", 18.0});
        rows.addRow({" ", QVariant(textType()), 7.0});
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        reports::writeCsv(buffer, rows);
        QCOMPARE(QString::fromUtf8(buffer.data()),
                 QStringLiteral("SEQUENCIA,CIDADE,QUANTIDADE_TOTAL\r\n"
                                "1,Barra do Garças-MT,18\r\n"
                                "\" \",,7\r\n"));
    }

    void companionPaths_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("extension") << "out/dia.csv"
                                   << "out/dia-motivos.csv";
        QTest::newRow("no extension") << "dia"
                                      << "dia-motivos";
        QTest::newRow("dot in the folder only") << "a.b/dia"
                                                << "a.b/dia-motivos";
        QTest::newRow("two dots") << "/tmp/dia.2026.csv"
                                  << "/tmp/dia.2026-motivos.csv";
        QTest::newRow("hidden file") << ".dia"
                                     << ".dia-motivos";
    }

    void companionPaths()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(reports::companionPath(path, QStringLiteral("motivos")), expected);
    }

    void badArgumentsExitWithTwo_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        const QStringList base{"export", "--connection", "c.txt", "--line", "1"};
        QTest::newRow("no command") << QStringList() << "uso: report-host";
        QTest::newRow("unknown command") << QStringList{"exporta"} << "Comando desconhecido";
        QTest::newRow("no connection")
            << QStringList{"export", "--line", "1", "--date", "2026-12-08", "--csv", "x.csv"}
            << "Informe --connection";
        QTest::newRow("no line") << QStringList{"export",     "--connection", "c.txt", "--date",
                                                "2026-12-08", "--csv",        "x.csv"}
                                 << "Informe --line";
        QTest::newRow("line not a number")
            << QStringList{"export", "--connection", "c.txt", "--line", "um",
                           "--date", "2026-12-08",   "--csv", "x.csv"}
            << "Linha de produção \"um\" inválida";
        QTest::newRow("no date") << base + QStringList{"--csv", "x.csv"} << "Informe --date";
        QTest::newRow("date in the form's format")
            << base + QStringList{"--date", "08/12/2026", "--csv", "x.csv"}
            << "Data \"08/12/2026\" inválida";
        QTest::newRow("no such day") << base + QStringList{"--date", "2026-02-30", "--csv", "x.csv"}
                                     << "Data \"2026-02-30\" inválida";
        QTest::newRow("unknown permit mode")
            << base + QStringList{"--date", "2026-12-08", "--gta", "numero", "--csv", "x.csv"}
            << "Valor \"numero\" inválido para --gta";
        QTest::newRow("unknown order")
            << base + QStringList{"--date", "2026-12-08", "--order", "data", "--csv", "x.csv"}
            << "Valor \"data\" inválido para --order";
        QTest::newRow("no output") << base + QStringList{"--date", "2026-12-08"}
                                   << "Informe --csv ARQUIVO, --xlsx ARQUIVO";
        QTest::newRow("unknown option")
            << base + QStringList{"--date", "2026-12-08", "--html", "x.html"}
            << "Opção desconhecida: \"--html\"";
        QTest::newRow("observation without a PDF")
            << base + QStringList{"--date", "2026-12-08", "--csv", "x.csv", "--observation", "x"}
            << "--observation só vale com --pdf ARQUIVO ou --pdfa ARQUIVO.";
        QTest::newRow("option without value")
            << base + QStringList{"--date", "2026-12-08", "--csv"} << "precisa de um valor";
        QTest::newRow("empty file name beside a good one")
            << base + QStringList{"--date", "2026-12-08", "--pdf", "x.pdf", "--csv", ""}
            << "Informe --csv ARQUIVO: o nome do arquivo está vazio.";
        QTest::newRow("empty archive name")
            << base + QStringList{"--date", "2026-12-08", "--pdfa", ""}
            << "Informe --pdfa ARQUIVO: o nome do arquivo está vazio.";
        // Two outputs in one file: only the one written last would be left, both reported.
        const QString oneFile = QStringLiteral("são o mesmo arquivo: informe um arquivo "
                                               "diferente para cada saída.");
        const QStringList day = base + QStringList{"--date", "2026-12-08"};
        QTest::newRow("PDF and CSV in one file")
            << day + QStringList{"--pdf", "same", "--csv", "same"}
            << "--csv same e --pdf same " + oneFile;
        QTest::newRow("PDF and archive in one file")
            << day + QStringList{"--pdf", "s.pdf", "--pdfa", "s.pdf"}
            << "--pdf s.pdf e --pdfa s.pdf " + oneFile;
        QTest::newRow("workbook over the CSV set's legend")
            << day + QStringList{"--csv", "r.csv", "--xlsx", "r-habilitacoes.csv"}
            << "--csv r.csv (arquivo r-habilitacoes.csv) e --xlsx r-habilitacoes.csv " + oneFile;
        QTest::newRow("PDF over the CSV set's reasons")
            << day + QStringList{"--pdf", "r-motivos.csv", "--csv", "r.csv"}
            << "--csv r.csv (arquivo r-motivos.csv) e --pdf r-motivos.csv " + oneFile;
        QTest::newRow("one file through a folder and back")
            << day + QStringList{"--pdf", "s.pdf", "--pdfa", "sub/../s.pdf"}
            << "--pdf s.pdf e --pdfa sub/../s.pdf " + oneFile;
        QTest::newRow("a link to the other output, not written yet")
            << day + QStringList{"--pdf", "real.pdf", "--pdfa", "link.pdf"}
            << "--pdf real.pdf e --pdfa link.pdf " + oneFile;
        QTest::newRow("one file through a linked folder")
            << day + QStringList{"--xlsx", "r.xlsx", "--pdf", "linked/r.xlsx"}
            << "--xlsx r.xlsx e --pdf linked/r.xlsx " + oneFile;
        QTest::newRow("repeated option")
            << base + QStringList{"--date", "2026-12-08", "--line", "2", "--csv", "x.csv"}
            << "Opção --line repetida";
    }

    void badArgumentsExitWithTwo()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        QProcess process;
        process.setWorkingDirectory(m_work.path());
        process.start(qEnvironmentVariable("NAVRO_BINARY_DIR") + "/tools/report-host", arguments);
        QVERIFY(process.waitForFinished(30000));
        const QString err = QString::fromUtf8(process.readAllStandardError());
        QVERIFY2(err.contains(message), qPrintable(err));
        QVERIFY2(err.contains(QStringLiteral("uso: report-host")), qPrintable(err));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 2);
        QVERIFY(process.readAllStandardOutput().isEmpty());
        // Refused before anything was written.
        QCOMPARE(QDir(m_work.path())
                     .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name),
                 (QStringList{"link.pdf", "linked", "sub"}));
    }

    void helpPrintsTheUsage_data()
    {
        QTest::addColumn<QString>("word");
        QTest::newRow("--help") << "--help";
        QTest::newRow("-h") << "-h";
        QTest::newRow("help") << "help";
    }

    // Asked for, the usage is the answer: on standard output, and a success.
    void helpPrintsTheUsage()
    {
        QFETCH(QString, word);
        QProcess process;
        process.start(qEnvironmentVariable("NAVRO_BINARY_DIR") + "/tools/report-host", {word});
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()), reporthost::usage());
        QCOMPARE(process.readAllStandardError(), QByteArray());
    }
};

QTEST_GUILESS_MAIN(ExportTest)
#include "ExportTest.moc"
