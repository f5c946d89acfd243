#include "Commands.h"

#include "Progress.h"
#include "database/ServerUtilities.h"
#include "database/Statement.h"
#include "database/U_Global_Library.h"
#include "engine/Devices.h"
#include "host/Library.h"
#include "lookup/C_PesquisaGlobal7.h"
#include "lookup/C_PesquisaGlobal7Report.h"
#include "platform/Errors.h"
#include "platform/Platform.h"
#include "reports/reception_monitoring/Rendering.h"
#include "reports/reception_monitoring/Statements.h"
#include "reports/reception_monitoring/Tables.h"
#include "reports/reception_monitoring/U_RMonitoramentoDiarioRastreabilidadeV8.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTextStream>
#include <utility>
#include <vector>

namespace reporthost {

namespace {

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw platform::Error(
            QStringLiteral("Não foi possível ler %1: %2").arg(path, file.errorString()));
    return file.readAll();
}

// Connects exactly as the DBSyncXE export does, from a file holding the host's connection text.
void connectFromFile(const QStringList &arguments)
{
    const QString path = option(arguments, QStringLiteral("--connection"));
    if (path.isEmpty())
        throw platform::Error(QStringLiteral("Informe --connection ARQUIVO."));
    host::Library::instance().DBSyncXE(platform::fromAnsi(readFile(path)));
}

int connectCommand(const QStringList &arguments)
{
    connectFromFile(arguments);
    QTextStream out(stdout);
    database::Connection &connection = *Global_Library->DBXConnection;
    database::Statement company(connection, QStringLiteral("current_company"));
    company.open();
    out << "Empresa atual: " << company.value(QStringLiteral("Empresa")).toString() << '\n';
    out << "Hora do servidor: "
        << GetDataHoraServidor(connection).toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) << '\n';
    const std::optional<QImage> logo = GetLogotipoEmpresa(connection);
    out << "Logotipo: "
        << (logo ? QStringLiteral("%1 x %2 pixels").arg(logo->width()).arg(logo->height())
                 : QStringLiteral("nenhum"))
        << '\n';
    return 0;
}

// What "export" was asked for, checked before anything connects.
struct ExportRequest
{
    QString connectionFile;
    reception_monitoring::RunParameters parameters;
    QString csvPath;
    QString xlsxPath;
    QString pdfPath;
    // The archive: the same pages as a PDF/A-1b file.
    QString pdfaPath;
    QString observacao;
};

QString required(const QMap<QString, QString> &options, const QString &name, const QString &what)
{
    const QString value = options.value(name);
    if (value.isEmpty())
        throw UsageError(QStringLiteral("Informe %1 %2.").arg(name, what));
    return value;
}

// A file to write, or none when the option is absent. An empty name (a script whose path
// variable came out empty) is refused: skipping that file would look like a full export.
QString outputPath(const QMap<QString, QString> &options, const QString &name)
{
    if (options.contains(name) && options.value(name).isEmpty())
        throw UsageError(
            QStringLiteral("Informe %1 ARQUIVO: o nome do arquivo está vazio.").arg(name));
    return options.value(name);
}

// One of the fixed words of an option, or its default when the option is absent.
bool choice(const QMap<QString, QString> &options, const QString &name, const QString &whenTrue,
            const QString &whenFalse, bool byDefault)
{
    if (!options.contains(name))
        return byDefault;
    const QString value = options.value(name);
    if (value == whenTrue)
        return true;
    if (value == whenFalse)
        return false;
    throw UsageError(QStringLiteral("Valor \"%1\" inválido para %2: use %3 ou %4.")
                         .arg(value, name, whenTrue, whenFalse));
}

// Every file the export would write, each named with the option that asks for it.
std::vector<std::pair<QString, QString>> outputFiles(const ExportRequest &request)
{
    std::vector<std::pair<QString, QString>> files;
    if (!request.csvPath.isEmpty()) {
        for (const QString &path : reception_monitoring::csvFiles(request.csvPath)) {
            const QString option = QStringLiteral("--csv %1").arg(request.csvPath);
            files.emplace_back(path == request.csvPath
                                   ? option
                                   : QStringLiteral("%1 (arquivo %2)").arg(option, path),
                               path);
        }
    }
    for (const auto &[option, path] : {std::pair{QStringLiteral("--xlsx"), request.xlsxPath},
                                       std::pair{QStringLiteral("--pdf"), request.pdfPath},
                                       std::pair{QStringLiteral("--pdfa"), request.pdfaPath}}) {
        if (!path.isEmpty())
            files.emplace_back(QStringLiteral("%1 %2").arg(option, path), path);
    }
    return files;
}

// Two outputs in one file would leave only the one written last, while both were reported as
// written. Names are compared as the system resolves them (links, and letter case on Windows).
void refuseOutputsSharingAFile(const ExportRequest &request)
{
    QHash<QString, QString> askedBy;
    for (const auto &[option, path] : outputFiles(request)) {
        const QString file = platform::resolvedFilePath(path);
        const auto earlier = askedBy.constFind(file);
        if (earlier != askedBy.constEnd())
            throw UsageError(QStringLiteral("%1 e %2 são o mesmo arquivo: informe um arquivo "
                                            "diferente para cada saída.")
                                 .arg(*earlier, option));
        askedBy.insert(file, option);
    }
}

ExportRequest exportRequest(const QStringList &arguments)
{
    const QMap<QString, QString> options = parseOptions(
        arguments, {QStringLiteral("--connection"), QStringLiteral("--line"),
                    QStringLiteral("--date"), QStringLiteral("--gta"), QStringLiteral("--order"),
                    QStringLiteral("--csv"), QStringLiteral("--xlsx"), QStringLiteral("--pdf"),
                    QStringLiteral("--pdfa"), QStringLiteral("--observation")});
    ExportRequest request;
    request.connectionFile = required(options, QStringLiteral("--connection"), "ARQUIVO");
    const QString line = required(options, QStringLiteral("--line"), "ID");
    bool isNumber = false;
    request.parameters.idLinhaProducao = line.toDouble(&isNumber);
    if (!isNumber)
        throw UsageError(QStringLiteral("Linha de produção \"%1\" inválida: informe o número "
                                        "da linha.")
                             .arg(line));
    const QString date = required(options, QStringLiteral("--date"), "AAAA-MM-DD");
    request.parameters.dataAbate = QDate::fromString(date, QStringLiteral("yyyy-MM-dd"));
    if (!request.parameters.dataAbate.isValid())
        throw UsageError(
            QStringLiteral("Data \"%1\" inválida: use AAAA-MM-DD, por exemplo 2026-12-08.")
                .arg(date));
    request.parameters.gtaPorNumeroSerie = choice(
        options, QStringLiteral("--gta"), QStringLiteral("serie"), QStringLiteral("faixa"), true);
    request.parameters.ordemDataChegada =
        choice(options, QStringLiteral("--order"), QStringLiteral("chegada"),
               QStringLiteral("lote"), false);
    request.csvPath = outputPath(options, QStringLiteral("--csv"));
    request.xlsxPath = outputPath(options, QStringLiteral("--xlsx"));
    request.pdfPath = outputPath(options, QStringLiteral("--pdf"));
    request.pdfaPath = outputPath(options, QStringLiteral("--pdfa"));
    request.observacao = options.value(QStringLiteral("--observation"));
    if (request.csvPath.isEmpty() && request.xlsxPath.isEmpty() && request.pdfPath.isEmpty() &&
        request.pdfaPath.isEmpty())
        throw UsageError(QStringLiteral("Informe --csv ARQUIVO, --xlsx ARQUIVO, --pdf ARQUIVO, "
                                        "--pdfa ARQUIVO ou "
                                        "mais de um."));
    if (options.contains(QStringLiteral("--observation")) && request.pdfPath.isEmpty() &&
        request.pdfaPath.isEmpty())
        throw UsageError(
            QStringLiteral("--observation só vale com --pdf ARQUIVO ou --pdfa ARQUIVO."));
    refuseOutputsSharingAFile(request);
    return request;
}

QString writtenNote(const QString &path)
{
    return QStringLiteral("Gravado: %1")
        .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
}

int exportCommand(const QStringList &arguments)
{
    const ExportRequest request = exportRequest(arguments);
    connectFromFile({QStringLiteral("--connection"), request.connectionFile});
    reception_monitoring::Statements statements(*Global_Library->DBXConnection);
    statements.openLinhaProducao();
    if (!statements.codigoEmpresaDaLinha(request.parameters.idLinhaProducao))
        throw UsageError(
            QStringLiteral("Linha de produção %1 não está entre as linhas que o usuário pode "
                           "escolher.")
                .arg(request.parameters.idLinhaProducao));
    database::Connection &connection = *Global_Library->DBXConnection;
    Progress progress;
    progress.note(QStringLiteral("Executando as instruções do relatório..."));
    const bool imprimiDataEmissao = statements.run(request.parameters);
    progress.note(QStringLiteral("Instruções executadas: %1 linhas no relatório.")
                      .arg(statements.relatorio()->rowCount()));
    int pages = 0;
    const std::vector<std::pair<QString, engine::PdfFormat>> pdfFiles = [&request] {
        std::vector<std::pair<QString, engine::PdfFormat>> files;
        if (!request.pdfPath.isEmpty())
            files.emplace_back(request.pdfPath, engine::PdfFormat::Plain);
        if (!request.pdfaPath.isEmpty())
            files.emplace_back(request.pdfaPath, engine::PdfFormat::Archive);
        return files;
    }();
    if (!pdfFiles.empty()) {
        const auto document = reception_monitoring::layOutReport(
            connection, statements, request.parameters, imprimiDataEmissao, request.observacao,
            [&progress](int laidOut) {
                progress.counting(QStringLiteral("Páginas montadas: %1").arg(laidOut));
            });
        pages = int(document->pages.size());
        for (const auto &[path, format] : pdfFiles) {
            engine::writePdf(*document, path, format);
            progress.note(writtenNote(path));
        }
    }
    statements.reopenLegendas(request.parameters);

    const reports::StatementRows &rows = *statements.relatorio();
    const reports::StatementRows &destinations = *statements.legendaHabilitacoes();
    const reports::StatementRows &reasons = *statements.legenda();
    if (!request.csvPath.isEmpty()) {
        reception_monitoring::writeCsvFiles(request.csvPath, statements);
        for (const QString &path : reception_monitoring::csvFiles(request.csvPath))
            progress.note(writtenNote(path));
    }
    if (!request.xlsxPath.isEmpty()) {
        reception_monitoring::writeWorkbook(request.xlsxPath, statements);
        progress.note(writtenNote(request.xlsxPath));
    }
    QTextStream(stdout) << QStringLiteral("Relatório: %1 linhas; Habilitações: %2; Motivos: %3\n")
                               .arg(rows.rowCount())
                               .arg(destinations.rowCount())
                               .arg(reasons.rowCount());
    for (const auto &[path, format] : pdfFiles)
        QTextStream(stdout) << QStringLiteral("%1: %2 (%3 páginas)\n")
                                   .arg(format == engine::PdfFormat::Archive
                                            ? QStringLiteral("PDF/A")
                                            : QStringLiteral("PDF"),
                                        QFileInfo(path).absoluteFilePath())
                                   .arg(pages);
    return 0;
}

// Opens the report form through the report export's own code, as a host does, and waits until
// the user closes it.
int showCommand(QStringList arguments)
{
    // --modal (the default) or --non-modal, a flag without a value.
    const bool nonModal = arguments.removeAll(QStringLiteral("--non-modal")) > 0;
    const bool modalAsked = arguments.removeAll(QStringLiteral("--modal")) > 0;
    if (nonModal && modalAsked)
        throw UsageError(QStringLiteral("Use --modal ou --non-modal, não os dois."));
    const QMap<QString, QString> options =
        parseOptions(arguments, {QStringLiteral("--connection")});
    connectFromFile({QStringLiteral("--connection"),
                     required(options, QStringLiteral("--connection"), "ARQUIVO")});
    host::Library &library = host::Library::instance();
    library.ShowReport(!nonModal);
    if (nonModal && library.lastReportForm()) {
        // The host's own message loop, until the window is closed.
        QObject::connect(library.lastReportForm(), &QDialog::finished, qApp,
                         &QCoreApplication::quit);
        QApplication::exec();
    }
    return 0;
}

} // namespace

int lookupCommand(const QStringList &arguments, QTextStream &out)
{
    const QString sql = option(arguments, QStringLiteral("--sql"));
    if (sql.trimmed().isEmpty())
        throw platform::Error(QStringLiteral("Informe --sql COMANDO."));
    connectFromFile(arguments);
    if (arguments.contains(QStringLiteral("--multi"))) {
        // The statement's first column is the check column SEL; the result is the column after it.
        TF_PesquisaGlobal7Report &dialog = *F_PesquisaGlobal7Report;
        dialog.parametrosPesquisa.Sql = sql;
        dialog.parametrosPesquisa.utilizaMultiplasSelecao = true;
        const std::unique_ptr<QStringList> chosen = dialog.Open();
        if (!chosen) {
            QTextStream(stderr) << "Nenhum valor escolhido.\n";
            return 1;
        }
        for (const QString &value : *chosen)
            out << value << '\n';
        return 0;
    }
    const QVariant chosen = F_PesquisaGlobal7->Open(sql, 1, 2, 3, pgWordSearch, QString());
    if (chosen.isNull()) {
        QTextStream(stderr) << "Nenhum valor escolhido.\n";
        return 1;
    }
    out << chosen.toString() << '\n';
    return 0;
}

QString usage()
{
    return QStringLiteral(
        "uso: report-host connect --connection ARQUIVO\n"
        "     report-host lookup --connection ARQUIVO --sql COMANDO [--multi]\n"
        "     report-host export --connection ARQUIVO --line ID --date AAAA-MM-DD\n"
        "                        [--gta serie|faixa] [--order lote|chegada]\n"
        "                        [--csv ARQUIVO] [--xlsx ARQUIVO]\n"
        "                        [--pdf ARQUIVO] [--pdfa ARQUIVO] [--observation TEXTO]\n"
        "     report-host show --connection ARQUIVO [--modal | --non-modal]\n"
        "     report-host --help | -h | help\n");
}

QMap<QString, QString> parseOptions(const QStringList &arguments, const QStringList &known)
{
    QMap<QString, QString> options;
    for (qsizetype i = 0; i < arguments.size(); i += 2) {
        const QString &name = arguments.at(i);
        if (!known.contains(name))
            throw UsageError(QStringLiteral("Opção desconhecida: \"%1\".").arg(name));
        if (options.contains(name))
            throw UsageError(QStringLiteral("Opção %1 repetida.").arg(name));
        if (i + 1 >= arguments.size() || arguments.at(i + 1).startsWith(QLatin1String("--")))
            throw UsageError(QStringLiteral("A opção %1 precisa de um valor.").arg(name));
        options.insert(name, arguments.at(i + 1));
    }
    return options;
}

QString option(const QStringList &arguments, const QString &name)
{
    const qsizetype at = arguments.indexOf(name);
    return at >= 0 && at + 1 < arguments.size() ? arguments.at(at + 1) : QString();
}

int run(const QString &command, const QStringList &arguments)
{
    struct ExitOnReturn
    {
        ~ExitOnReturn()
        {
            host::Library::instance().LibExit();
            host::Library::instance().unload();
        }
    } exitOnReturn;

    if (command == QLatin1String("connect"))
        return connectCommand(arguments);
    if (command == QLatin1String("export"))
        return exportCommand(arguments);
    if (command == QLatin1String("show"))
        return showCommand(arguments);
    if (command == QLatin1String("lookup")) {
        QTextStream out(stdout);
        return lookupCommand(arguments, out);
    }
    throw UsageError(QStringLiteral("Comando desconhecido: \"%1\".").arg(command));
}

} // namespace reporthost
