#include "reports/reception_monitoring/U_RMonitoramentoDiarioRastreabilidadeV8.h"

#include "controls/RadioPairKeys.h"
#include "database/ServerUtilities.h"
#include "database/U_Global_Library.h"
#include "engine/Devices.h"
#include "engine/Layout.h"
#include "engine/Viewer.h"
#include "platform/ErrorHandler.h"
#include "platform/Errors.h"
#include "reports/reception_monitoring/Tables.h"
#include "reports/reception_monitoring/Template.h"

#include <QButtonGroup>
#include <QCalendarWidget>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QRadioButton>
#include <QShowEvent>
#include <QTextDocument>
#include <QToolButton>
#include <limits>

namespace {

constexpr int labelLeft = 5;
constexpr int labelWidth = 100;
constexpr int labelHeight = 13;

// The memo's text as the user typed it. Qt's plain text of a text document writes every no-break
// space as a plain space; here only the document's paragraph and line separators become line
// breaks.
QString textoComoDigitado(const QPlainTextEdit &memo)
{
    QString text = memo.document()->toRawText();
    for (QChar &c : text) {
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            c = QChar('\n');
    }
    return text;
}

} // namespace

TF_RMonitoramentoDiarioRastreabilidadeV8::TF_RMonitoramentoDiarioRastreabilidadeV8(QWidget *parent)
    : TCF_Print_Form7(parent)
{
    setObjectName(QStringLiteral("F_RMonitoramentoDiarioRastreabilidadeV8"));
    setWindowTitle(reception_monitoring::tituloDoRelatorio);
    setClientSize(554, 346);

    Label1 = addLabel(QStringLiteral("Label1"), QStringLiteral("Linha Produção"), 87);
    DBLookupComboBoxLinha = new QComboBox(this);
    DBLookupComboBoxLinha->setObjectName(QStringLiteral("DBLookupComboBoxLinha"));
    DBLookupComboBoxLinha->setGeometry(111, 84, 353, 21);

    Label2 = addLabel(QStringLiteral("Label2"), QStringLiteral("Data do Abate"), 114);
    cxDateEditDataAbate = new controls::DateEdit(this);
    cxDateEditDataAbate->setObjectName(QStringLiteral("cxDateEditDataAbate"));
    cxDateEditDataAbate->setCalendarPopup(true);
    // The calendar's month and day names in the library's language, whatever the system's, and
    // its weeks as a Brazilian calendar's, from Sunday.
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    cxDateEditDataAbate->setLocale(brazil);
    cxDateEditDataAbate->calendarWidget()->setFirstDayOfWeek(brazil.firstDayOfWeek());
    cxDateEditDataAbate->setGeometry(111, 110, 140, 21);

    lblObservacao = addLabel(QStringLiteral("lblObservacao"), QStringLiteral("Observação"), 137);
    mmObservacao = new QPlainTextEdit(this);
    mmObservacao->setObjectName(QStringLiteral("mmObservacao"));
    mmObservacao->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mmObservacao->setGeometry(111, 139, 391, 81);
    // A stop in the tab order like the other controls: Tab moves on instead of typing a tab
    // character into the printed observation.
    mmObservacao->setTabChangesFocus(true);

    Label3 = addLabel(QStringLiteral("Label3"), QStringLiteral("Exibir GTA"), 234);
    rbGTAFaixa = addRadio(this, QStringLiteral("rbGTAFaixa"), QStringLiteral("Por Faixa"),
                          {112, 233, 81, 17});
    RbGTANumeroSerie = addRadio(this, QStringLiteral("RbGTANumeroSerie"),
                                QStringLiteral("Por Número e Série"), {192, 233, 169, 17});
    RbGTANumeroSerie->setChecked(true);
    // Qt groups every auto-exclusive radio below a parent, nested ones included: each pair gets
    // its own group so that the order radios in their panel stay apart from the permit radios.
    auto *gtaGroup = new QButtonGroup(this);
    gtaGroup->addButton(rbGTAFaixa);
    gtaGroup->addButton(RbGTANumeroSerie);
    new controls::RadioPairKeys(gtaGroup);

    Label4 = addLabel(QStringLiteral("Label4"), QStringLiteral("Ordenação"), 263);
    pnlOrdem = new QFrame(this);
    pnlOrdem->setObjectName(QStringLiteral("pnlOrdem"));
    pnlOrdem->setFrameShape(QFrame::NoFrame);
    pnlOrdem->setGeometry(111, 256, 391, 30);
    rbOrdemLote = addRadio(pnlOrdem, QStringLiteral("rbOrdemLote"), QStringLiteral("Por Lote"),
                           {0, 7, 81, 17});
    rbOrdemDataChegada = addRadio(pnlOrdem, QStringLiteral("rbOrdemDataChegada"),
                                  QStringLiteral("Por Data de Chegada"), {81, 7, 169, 17});
    rbOrdemLote->setChecked(true);
    auto *ordemGroup = new QButtonGroup(pnlOrdem);
    ordemGroup->addButton(rbOrdemLote);
    ordemGroup->addButton(rbOrdemDataChegada);
    new controls::RadioPairKeys(ordemGroup);

    setTabOrder(DBLookupComboBoxLinha, cxDateEditDataAbate);
    setTabOrder(cxDateEditDataAbate, mmObservacao);
    setTabOrder(mmObservacao, rbGTAFaixa);
    setTabOrder(rbGTAFaixa, RbGTANumeroSerie);
    setTabOrder(RbGTANumeroSerie, rbOrdemLote);
    setTabOrder(rbOrdemLote, rbOrdemDataChegada);

    if (Global_Library)
        m_connection = Global_Library->DBXConnection;
    if (m_connection)
        m_statements = std::make_unique<reception_monitoring::Statements>(*m_connection);

    using reception_monitoring::Template;
    const auto rows = [this](auto member) -> std::shared_ptr<engine::RowSource> {
        if (!m_statements)
            return std::make_shared<engine::TableSource>();
        return ((*m_statements).*member)();
    };
    m_template =
        std::make_unique<Template>(rows(&reception_monitoring::Statements::relatorio),
                                   rows(&reception_monitoring::Statements::legendaHabilitacoes),
                                   rows(&reception_monitoring::Statements::legenda));
    m_template->logotipoEmpresa = [this]() -> std::optional<QImage> {
        if (!m_connection)
            return std::nullopt;
        return GetLogotipoEmpresa(*m_connection);
    };
    m_template->reabreLegendas = [this] {
        connection();
        return m_statements->reopenLegendas(m_parametrosDaExecucao);
    };
    m_template->observacao = [this] { return textoComoDigitado(*mmObservacao); };
    m_template->imprimiDataEmissao = [this] { return ImprimiDataEmissao; };
    m_template->dadosDaExecucao = [this] {
        connection();
        const reception_monitoring::LinhaEUsuario dados =
            m_statements->linhaEUsuario(m_parametrosDaExecucao);
        return Template::DadosDaExecucao{dados.linhaProducao, m_parametrosDaExecucao.dataAbate,
                                         dados.usuario};
    };

    m_tabelas = std::make_unique<reception_monitoring::TableFiles>(
        [this]() -> reception_monitoring::Statements & {
            connection();
            return *m_statements;
        },
        m_parametrosDaExecucao);

    m_printerChooser = [this](QPrinter &printer, int pageCount) {
        return engine::choosePrinterWithDialog(printer, pageCount, this);
    };
    setReportHandler([this](QObject *Sender) { B_VisualizaClick(Sender); });
}

TF_RMonitoramentoDiarioRastreabilidadeV8::~TF_RMonitoramentoDiarioRastreabilidadeV8() = default;

QLabel *TF_RMonitoramentoDiarioRastreabilidadeV8::addLabel(const QString &name,
                                                           const QString &caption, int top)
{
    auto *label = new QLabel(caption, this);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setGeometry(labelLeft, top, labelWidth, labelHeight);
    return label;
}

QRadioButton *TF_RMonitoramentoDiarioRastreabilidadeV8::addRadio(QWidget *parent,
                                                                 const QString &name,
                                                                 const QString &caption,
                                                                 const QRect &geometry)
{
    auto *radio = new QRadioButton(caption, parent);
    radio->setObjectName(name);
    radio->setGeometry(geometry);
    return radio;
}

void TF_RMonitoramentoDiarioRastreabilidadeV8::setPrinterChooser(PrinterChooser chooser)
{
    m_printerChooser = std::move(chooser);
}

database::Connection &TF_RMonitoramentoDiarioRastreabilidadeV8::connection()
{
    if (!m_connection || !m_statements)
        throw platform::Error(QStringLiteral(
            "Sem conexão com o banco de dados: a biblioteca foi finalizada (LibExit) ou não foi "
            "conectada. Feche esta janela e abra o relatório novamente."));
    return *m_connection;
}

void TF_RMonitoramentoDiarioRastreabilidadeV8::showEvent(QShowEvent *event)
{
    TCF_Print_Form7::showEvent(event);
    // The window system shows the window again when it is restored from the task bar: that is
    // no new show of the form, and the date and line the user chose stay.
    if (event->spontaneous())
        return;
    // An error here must not unwind into the event loop; it is shown like any other.
    platform::runReportingErrors([this] { FormShow(this); });
}

void TF_RMonitoramentoDiarioRastreabilidadeV8::FormShow(QObject *Sender)
{
    Q_UNUSED(Sender);
    cxDateEditDataAbate->setDate(QDate::currentDate());
    connection();
    m_statements->openLinhaProducao();
    const reports::StatementRows &linhas = *m_statements->linhaProducao();
    const int id = linhas.column(QStringLiteral("ID_LINHA_PRODUCAO"));
    const int descricao = linhas.column(QStringLiteral("DESCRICAO"));
    DBLookupComboBoxLinha->clear();
    for (qsizetype row = 0; row < linhas.rowCount(); ++row)
        DBLookupComboBoxLinha->addItem(linhas.value(row, descricao).toString(),
                                       linhas.value(row, id).toDouble());
    // The first line of the list, one of the current company's when it has any; nothing shown
    // (key 0) for an empty list.
    DBLookupComboBoxLinha->setCurrentIndex(linhas.rowCount() > 0 ? 0 : -1);
}

double TF_RMonitoramentoDiarioRastreabilidadeV8::keyValueLinha() const
{
    const QVariant key = DBLookupComboBoxLinha->currentData();
    return key.isValid() ? key.toDouble() : 0.0;
}

reception_monitoring::RunParameters TF_RMonitoramentoDiarioRastreabilidadeV8::parametros() const
{
    reception_monitoring::RunParameters parameters;
    parameters.idLinhaProducao = keyValueLinha();
    parameters.dataAbate = cxDateEditDataAbate->date();
    parameters.gtaPorNumeroSerie = RbGTANumeroSerie->isChecked();
    parameters.ordemDataChegada = rbOrdemDataChegada->isChecked();
    return parameters;
}

void TF_RMonitoramentoDiarioRastreabilidadeV8::B_VisualizaClick(QObject *Sender)
{
    // A date typed only in part, or one that does not exist, is refused here: the run would
    // otherwise go on with the date the field held before the typing.
    cxDateEditDataAbate->checkedDate(Label2->text());
    connection();
    const reception_monitoring::RunParameters parameters = parametros();
    m_parametrosDaExecucao = parameters;
    // The report rows, the destination totals of key 4 and the emission switch of the selected
    // line's company; an error ends the run here, before anything prints.
    ImprimiDataEmissao = m_statements->run(parameters);
    m_template->setGtaPorNumeroSerie(parameters.gtaPorNumeroSerie);
    if (Sender == B_Visualiza) {
        m_template->ppRelatorio->deviceType = QStringLiteral("Screen");
        Preview(Sender, *m_template->ppRelatorio, m_tabelas.get());
    } else if (Sender == B_Imprime) {
        Imprime();
    }
}

void TF_RMonitoramentoDiarioRastreabilidadeV8::Imprime()
{
    engine::Report &report = *m_template->ppRelatorio;
    report.deviceType = QStringLiteral("Printer");
    const std::shared_ptr<engine::Document> document = engine::Layout::generate(report);
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(report.documentName);
    engine::offerPrintToFile(printer, report.printFileName);
    if (!m_printerChooser || !m_printerChooser(printer, int(document->pages.size())))
        return;
    int first = 1, last = std::numeric_limits<int>::max();
    if (printer.printRange() == QPrinter::PageRange) {
        first = printer.fromPage();
        last = printer.toPage();
    }
    engine::print(*document, printer, first, last);
}
