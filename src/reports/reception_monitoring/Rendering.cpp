#include "reports/reception_monitoring/Rendering.h"

#include "database/ServerUtilities.h"
#include "engine/Layout.h"
#include "reports/reception_monitoring/Template.h"

namespace reception_monitoring {

std::shared_ptr<engine::Document> layOutReport(database::Connection &connection,
                                               Statements &statements,
                                               const RunParameters &parameters,
                                               bool imprimiDataEmissao, const QString &observacao,
                                               const std::function<void(int pages)> &pageDone)
{
    Template report(statements.relatorio(), statements.legendaHabilitacoes(), statements.legenda());
    report.logotipoEmpresa = [&connection] { return GetLogotipoEmpresa(connection); };
    report.reabreLegendas = [&] { return statements.reopenLegendas(parameters); };
    report.observacao = [&observacao] { return observacao; };
    report.imprimiDataEmissao = [imprimiDataEmissao] { return imprimiDataEmissao; };
    report.dadosDaExecucao = [&] {
        const LinhaEUsuario dados = statements.linhaEUsuario(parameters);
        return Template::DadosDaExecucao{dados.linhaProducao, parameters.dataAbate, dados.usuario};
    };
    report.setGtaPorNumeroSerie(parameters.gtaPorNumeroSerie);
    report.ppRelatorio->deviceType = QStringLiteral("Screen");
    engine::Layout layout(*report.ppRelatorio);
    int told = 0;
    for (bool more = true; more;) {
        // The last step may complete pages too.
        more = layout.step();
        const int pages = int(layout.document()->pages.size());
        if (pageDone && pages != told)
            pageDone(told = pages);
    }
    return layout.document();
}

} // namespace reception_monitoring
