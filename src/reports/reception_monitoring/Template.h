#pragma once

#include "engine/Report.h"

#include <QDate>
#include <QImage>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace reception_monitoring {

// The R01 report template, ppRelatorio, built in code on the engine, with the elements its
// print-time rules and the parameter form switch, and those rules themselves. It reads its rows
// and legends from the sources it is given and asks the one who prints it, through the
// functions below, for the company logo, the legends, the observation text and the emission
// switch, so that the form and a window-less export print the very same report.
class Template
{
public:
    Template(std::shared_ptr<engine::RowSource> relatorio,
             std::shared_ptr<engine::RowSource> legendaHabilitacoes,
             std::shared_ptr<engine::RowSource> legenda);
    ~Template();
    Template(const Template &) = delete;
    Template &operator=(const Template &) = delete;

    // The logo of the session's current company, or nothing; may throw (the report then prints
    // without a logo).
    std::function<std::optional<QImage>()> logotipoEmpresa;
    // Reopens both legends; true when the reason legend has rows.
    std::function<bool()> reabreLegendas;
    // The observation memo's text as the user typed it.
    std::function<QString()> observacao;
    // The form's ImprimiDataEmissao at the time the header prints.
    std::function<bool()> imprimiDataEmissao;
    // What a run's rows would say of it, asked only when it has none: the line as LINHA_PRODUCAO
    // names it, the slaughter date and the session's user as USUARIO prints it.
    struct DadosDaExecucao
    {
        QString linhaProducao;
        QDate dataAbate;
        QString usuario;
    };
    std::function<DadosDaExecucao()> dadosDaExecucao;

    // "Por Número e Série" boxes every row; "Por Faixa" draws only the outer rules, so that a
    // sequence prints as one block closed by its group footer.
    void setGtaPorNumeroSerie(bool porNumeroSerie);

    // The properties of every file written from the report: its title, the line and date of
    // the run as subject, the user as author (the engine adds the emission time), from the
    // first row or, for a day without rows, from dadosDaExecucao.
    void preencheInformacoesDoDocumento();
    void ppRelatorioBeforePrint();
    void ppHeaderBand1BeforePrint();
    void ppSummaryBand1BeforePrint();

    std::unique_ptr<engine::Report> ppRelatorio;
    engine::Image *ppImage1 = nullptr;
    // Not 0 once the logo was loaded (or tried) for this template's form.
    int ppImage1Tag = 0;
    engine::Shape *ppLineDivideGTA = nullptr;
    engine::Line *ppLineLeft = nullptr;
    engine::Line *ppLineRigth = nullptr;
    engine::Label *ppLabel3 = nullptr;
    engine::SystemVariable *ppSystemVariable1 = nullptr;
    engine::SubReport *ppSubReport1 = nullptr;
    engine::SubReport *ppSubReport2 = nullptr;
    engine::Region *ppRegion1 = nullptr;
    engine::Memo *ppMmObservacao = nullptr;
};

inline const QString tituloDoRelatorio =
    QStringLiteral("R01 - Monitoramento de Recebimento de Animais - Etapa Curral");

// True when the text holds anything but the characters up to the space (blanks, tabs, line breaks
// and the other control characters); a no-break space counts as text.
bool temCaractereVisivel(const QString &text);

// The memo's least height, 0.6633 inch.
constexpr engine::Length alturaMinimaObservacao = 16848;

} // namespace reception_monitoring
