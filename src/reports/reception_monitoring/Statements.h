#pragma once

#include "reports/StatementRows.h"

#include <QDate>
#include <memory>
#include <optional>

namespace database {
class Connection;
}

namespace reception_monitoring {

// What the parameter form holds for one run of the report.
struct RunParameters
{
    double idLinhaProducao = 0;    // the line combo box's key value
    QDate dataAbate;               // the slaughter date
    bool gtaPorNumeroSerie = true; // "Por Número e Série"; false is "Por Faixa"
    bool ordemDataChegada = false; // "Por Data de Chegada"; false is "Por Lote"
};

// A run's line as the report rows name it (LINHA_PRODUCAO) and the session's user as they print
// it (USUARIO).
struct LinhaEUsuario
{
    QString linhaProducao;
    QString usuario;
};

// The report's statements on the library's connection, each run on a temporary statement whose
// rows are copied, with the connection's type mapping, into a row set the template reads. The row
// sets keep their identity across runs, so the template is wired to them once.
class Statements
{
public:
    explicit Statements(database::Connection &connection);

    // Q_LinhaProducao: the lines the user may choose, those of the current company first.
    void openLinhaProducao();
    // The company of a line of that list, or nothing when the list does not hold the line.
    std::optional<double> codigoEmpresaDaLinha(double idLinhaProducao) const;

    // One run of Visualiza or Imprime before anything prints: Q_Relatorio, InsereLegendas and
    // the emission-date switch of the selected line's company. Returns ImprimiDataEmissao. A
    // session the server has dropped since the last run is connected again first; a database
    // error, a lost connection included, ends the run at its step and reaches the caller.
    bool run(const RunParameters &parameters);

    // Its steps, in the order run() takes them.
    void openRelatorio(const RunParameters &parameters);
    void InsereLegendas(const RunParameters &parameters);
    void LimpaClausulaIn(int chave);
    // True exactly when the company's report parameter DATA_EMISSAO_RELATORIO is 1.
    bool imprimeDataEmissao(double codigoEmpresa);

    // The summary band's legend step: qLegendaHabilitacoes reads the scratch rows of the last
    // InsereLegendas, Q_Legenda the reasons of the line and date. Returns whether the reason
    // legend has rows (and so shows). Fails when the connection's session is no longer the one
    // that inserted the scratch rows.
    bool reopenLegendas(const RunParameters &parameters);

    // What the rows of a run would say of its line and user, for a day without rows: the
    // server names them as Q_Relatorio does.
    LinhaEUsuario linhaEUsuario(const RunParameters &parameters);

    const std::shared_ptr<reports::StatementRows> &linhaProducao() const { return m_linhaProducao; }
    const std::shared_ptr<reports::StatementRows> &relatorio() const { return m_relatorio; }
    const std::shared_ptr<reports::StatementRows> &legendaHabilitacoes() const
    {
        return m_legendaHabilitacoes;
    }
    const std::shared_ptr<reports::StatementRows> &legenda() const { return m_legenda; }

    // The report's key in the scratch clause table.
    static constexpr int chaveClausulaIn = 4;

private:
    void checkSessaoDasLegendas() const;

    database::Connection &m_connection;
    // The connection's session that holds the scratch rows of the last InsereLegendas.
    quint64 m_sessaoDasLegendas = 0;
    std::shared_ptr<reports::StatementRows> m_linhaProducao;
    std::shared_ptr<reports::StatementRows> m_relatorio;
    std::shared_ptr<reports::StatementRows> m_legendaHabilitacoes;
    std::shared_ptr<reports::StatementRows> m_legenda;
};

} // namespace reception_monitoring
