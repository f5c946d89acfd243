#include "reports/reception_monitoring/Statements.h"

#include "database/ServerUtilities.h"
#include "database/Statement.h"
#include "platform/Errors.h"

namespace reception_monitoring {

namespace {

// The switches travel as numbers: the permit mode as a floating-point 0 or 1, the ordering as an
// integer 0 or 1, as the statements compare them.
double gtaSwitch(const RunParameters &parameters)
{
    return parameters.gtaPorNumeroSerie ? 1.0 : 0.0;
}

int orderSwitch(const RunParameters &parameters)
{
    return parameters.ordemDataChegada ? 1 : 0;
}

// Both servers and the driver's date text cover the years 1 to 9999; outside them the driver
// sends an empty text (a cast error of the server) and an empty date runs the report for no day.
void checkDataAbate(const QDate &dataAbate)
{
    if (!dataAbate.isValid() || dataAbate.year() < 1 || dataAbate.year() > 9999)
        throw platform::Error(
            QStringLiteral("Data de abate inválida: informe uma data entre 01/01/0001 e "
                           "31/12/9999."));
}

void bindLineAndDate(database::Statement &statement, const RunParameters &parameters)
{
    checkDataAbate(parameters.dataAbate);
    statement.bind(QStringLiteral("ID_LINHA_PRODUCAO"), parameters.idLinhaProducao);
    statement.bind(QStringLiteral("DATA_ABATE"), parameters.dataAbate);
}

} // namespace

Statements::Statements(database::Connection &connection)
    : m_connection(connection), m_linhaProducao(std::make_shared<reports::StatementRows>()),
      m_relatorio(std::make_shared<reports::StatementRows>()),
      m_legendaHabilitacoes(std::make_shared<reports::StatementRows>()),
      m_legenda(std::make_shared<reports::StatementRows>())
{}

void Statements::openLinhaProducao()
{
    m_connection.reconnectIfLost();
    database::Statement q(m_connection, QStringLiteral("Q_LinhaProducao"));
    q.open();
    m_linhaProducao->fill(q);
}

std::optional<double> Statements::codigoEmpresaDaLinha(double idLinhaProducao) const
{
    const int id = m_linhaProducao->column(QStringLiteral("id_linha_producao"));
    const int company = m_linhaProducao->column(QStringLiteral("codigo_empresa"));
    for (qsizetype row = 0; row < m_linhaProducao->rowCount(); ++row) {
        if (m_linhaProducao->value(row, id).toDouble() == idLinhaProducao)
            return m_linhaProducao->value(row, company).toDouble();
    }
    return std::nullopt;
}

bool Statements::run(const RunParameters &parameters)
{
    // Nothing of a run depends on an earlier session, so a session the server dropped while the
    // form stood idle is replaced here, before the run's first statement. Once the run has
    // started, a lost connection ends it with an error.
    m_connection.reconnectIfLost();
    openRelatorio(parameters);
    InsereLegendas(parameters);
    // A line the list does not hold has no company: no parameter row, no emission date.
    return imprimeDataEmissao(codigoEmpresaDaLinha(parameters.idLinhaProducao).value_or(0));
}

void Statements::openRelatorio(const RunParameters &parameters)
{
    database::Statement q(m_connection, QStringLiteral("Q_Relatorio"));
    bindLineAndDate(q, parameters);
    q.bind(QStringLiteral("p_listar_gta_serie"), gtaSwitch(parameters));
    q.bind(QStringLiteral("p_ordenacao"), orderSwitch(parameters));
    q.open();
    m_relatorio->fill(q);
}

void Statements::InsereLegendas(const RunParameters &parameters)
{
    LimpaClausulaIn(chaveClausulaIn);
    database::Statement q(m_connection, QStringLiteral("Q_InsereLegendas"));
    bindLineAndDate(q, parameters);
    q.bind(QStringLiteral("p_listar_gta_serie"), gtaSwitch(parameters));
    q.execute();
    m_sessaoDasLegendas = m_connection.sessionNumber();
}

void Statements::checkSessaoDasLegendas() const
{
    // The scratch rows belong to the session that inserted them: a session connected since
    // would read none and print an empty legend as if the day had no destinations.
    if (m_connection.sessionNumber() != m_sessaoDasLegendas)
        throw platform::DatabaseError(QStringLiteral(
            "A conexão com o banco de dados foi refeita durante o relatório e os totais por "
            "destino se perderam. Execute o relatório novamente."));
}

void Statements::LimpaClausulaIn(int chave)
{
    ExcluiClausulaIn(m_connection, chave);
}

bool Statements::imprimeDataEmissao(double codigoEmpresa)
{
    database::Statement q(m_connection, QStringLiteral("Q_DataEmissao"));
    q.bind(QStringLiteral("CODIGO_EMPRESA"), codigoEmpresa);
    q.open();
    // No row and a null value both read as 0.
    return !q.isEmpty() && q.value(QStringLiteral("DATA_EMISSAO_RELATORIO")).toDouble() == 1.0;
}

LinhaEUsuario Statements::linhaEUsuario(const RunParameters &parameters)
{
    database::Statement q(m_connection, QStringLiteral("Q_DadosExecucao"));
    q.bind(QStringLiteral("ID_LINHA_PRODUCAO"), parameters.idLinhaProducao);
    q.open();
    return {q.value(QStringLiteral("LINHA_PRODUCAO")).toString().trimmed(),
            q.value(QStringLiteral("USUARIO")).toString().trimmed()};
}

bool Statements::reopenLegendas(const RunParameters &parameters)
{
    // A bad date is the caller's fault whatever state the scratch rows are in: say so first.
    checkDataAbate(parameters.dataAbate);
    {
        database::Statement q(m_connection, QStringLiteral("qLegendaHabilitacoes"));
        checkSessaoDasLegendas();
        q.open();
        m_legendaHabilitacoes->fill(q);
    }
    database::Statement q(m_connection, QStringLiteral("Q_Legenda"));
    bindLineAndDate(q, parameters);
    q.open();
    m_legenda->fill(q);
    return m_legenda->rowCount() > 0;
}

} // namespace reception_monitoring
