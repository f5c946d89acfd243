#include "reports/reception_monitoring/Template.h"

#include "engine/Elements.h"

#include <algorithm>
#include <array>

using namespace engine;

namespace reception_monitoring {

namespace {

Length mm(double millimetres)
{
    return fromMillimetres(millimetres);
}

constexpr double pageWidth = 284.3;
// The text of a single line of the given size, as tall as the engine's line of that size needs.
constexpr double textHeight7 = 3.175;
constexpr double textHeight8 = 3.44;
constexpr double textHeight9 = 3.969;
constexpr double textHeight10 = 3.969;

Font font(double points, bool bold = false, bool italic = false)
{
    Font f;
    f.pointSize = points;
    f.bold = bold;
    f.italic = italic;
    return f;
}

struct Box
{
    double left, top, width, height;
};

template <class E> E *place(Band &band, const Box &box, const QString &name = QString())
{
    auto *element = band.add<E>();
    element->setGeometry(mm(box.left), mm(box.top), mm(box.width), mm(box.height));
    element->name = name;
    return element;
}

template <class E> E *place(Region &region, const Box &box)
{
    auto *element = region.add<E>();
    element->setGeometry(mm(box.left), mm(box.top), mm(box.width), mm(box.height));
    return element;
}

// A label sized to its text unless it is fixed: a right-aligned one keeps its right edge, a
// centred one its centre.
Label *label(Band &band, const QString &text, const Box &box, const Font &f, Alignment alignment,
             bool fixedSize = false)
{
    auto *element = place<Label>(band, box);
    element->text = text;
    element->font = f;
    element->alignment = alignment;
    element->autoSize = !fixedSize;
    return element;
}

DataText *dataText(Band &band, const QString &field, const Box &box, const Font &f,
                   Alignment alignment)
{
    auto *element = place<DataText>(band, box);
    element->field = field;
    element->font = f;
    element->alignment = alignment;
    return element;
}

Shape *filledBox(Band &band, const Box &box, const QColor &fill, bool outlined)
{
    auto *shape = place<Shape>(band, box);
    shape->fill = fill;
    if (!outlined)
        shape->outline = Qt::transparent;
    return shape;
}

// Vertical rules on the right edge of narrow boxes, growing with their band.
void verticalRules(Band &band, std::initializer_list<double> lefts, double width, double height)
{
    for (double left : lefts) {
        auto *rule = place<Line>(band, {left, 0, width, height});
        rule->side = Line::Side::Right;
        rule->stretchWithBand = true;
    }
}

Line *horizontalRule(Band &band, const Box &box)
{
    auto *rule = place<Line>(band, box);
    rule->side = Line::Side::Top;
    return rule;
}

void buildHeader(Template &t, Band &header)
{
    header.height = mm(47.361);
    header.grows = true;
    t.ppImage1 = place<Image>(header, {0, 1.058, 48.948, 16.404}, QStringLiteral("ppImage1"));
    label(header, QStringLiteral("Monitoramento de Recebimento de Animais - Etapa Curral"),
          {141.288, 11.642, 141.288, 5.821}, font(14, true), Alignment::Right);
    place<Shape>(header, {0, 18.521, pageWidth, 17.727});
    label(header, QStringLiteral("Empresa:"), {9.26, 20.902, 24.871, textHeight8}, font(8, true),
          Alignment::Right, true);
    dataText(header, QStringLiteral("EMPRESA"), {35.719, 20.902, 105.304, 3.704}, font(8),
             Alignment::Left);
    label(header, QStringLiteral("Linha Produção:"), {9.26, 25.4, 24.871, textHeight8},
          font(8, true), Alignment::Right, true);
    dataText(header, QStringLiteral("LINHA_PRODUCAO"), {35.719, 25.4, 105.304, 3.704}, font(8),
             Alignment::Left);
    label(header, QStringLiteral("Data do Abate:"), {12.435, 30.163, 21.696, textHeight8},
          font(8, true), Alignment::Right);
    dataText(header, QStringLiteral("P_DATA_ABATE"), {35.719, 30.163, 34.66, 4.233}, font(8),
             Alignment::Left)
        ->displayFormat = QStringLiteral("dd/mm/yyyy");
    // Sized to the inspection service's text and growing to the left of its right edge.
    constexpr double sifWidth = 60;
    auto *sif =
        dataText(header, QStringLiteral("SIF"), {271.728 - sifWidth, 31.221, sifWidth, 3.704},
                 font(8, false, true), Alignment::Right);
    sif->autoSize = true;
    filledBox(header, {273.404, 29.633, 10.583, 6.35}, QColor(238, 238, 238), false);
    label(header, QStringLiteral("R01"), {275.287, 30.427, 7.112, 4.657}, font(11, true),
          Alignment::Right);
    place<Shape>(header, {0, 36.106, 0.133, 11.255});
    place<Shape>(header, {pageWidth, 36.073, 0.133, 11.287});

    struct Heading
    {
        const char *text;
        double boxLeft, boxWidth, labelLeft, labelWidth;
        Alignment alignment;
        bool fixedSize;
    };
    static const Heading headings[] = {
        {"Lote", 0, 7.938, 0.794, 6.615, Alignment::Left, false},
        {"Curral", 7.673, 16.934, 11.42, 9.26, Alignment::Left, false},
        {"Data de Chegada", 24.343, 27.517, 25.023, 26.157, Alignment::Left, true},
        {"Pecuarista", 51.595, 51.849, 69.359, 18.785, Alignment::Left, true},
        {"Propriedade Rural", 103.188, 37.835, 108.285, 27.517, Alignment::Centre, false},
        {"Cidade", 140.672, 45.217, 160.585, 10.583, Alignment::Centre, false},
        {"Macho", 185.828, 11.907, 186.622, 9.878, Alignment::Centre, true},
        {"Fêmea", 197.381, 11.642, 197.823, 10.143, Alignment::Centre, true},
        {"Total", 208.758, 11.642, 210.346, 7.937, Alignment::Centre, true},
        {"Habilitação", 220.046, 18.615, 221.068, 16.842, Alignment::Centre, true},
        {"Placa", 238.388, 21.174, 239.951, 17.166, Alignment::Centre, true},
        {"GTA", 259.292, 25.047, 261.856, 20.734, Alignment::Centre, true},
    };
    for (const Heading &h : headings) {
        place<Shape>(header, {h.boxLeft, 40.754, h.boxWidth, 6.607});
        label(header, QString::fromUtf8(h.text), {h.labelLeft, 42.337, h.labelWidth, textHeight9},
              font(9, true), h.alignment, h.fixedSize);
    }
}

void buildDetail(Template &t, Band &detail)
{
    detail.height = mm(4.498);
    detail.grows = true;
    t.ppLineDivideGTA =
        place<Shape>(detail, {0, 0, pageWidth, 4.498}, QStringLiteral("ppLineDivideGTA"));
    t.ppLineDivideGTA->fill = Qt::transparent;
    t.ppLineDivideGTA->stretchWithBand = true;
    t.ppLineLeft = place<Line>(detail, {0, 0, 0.263, 4.498}, QStringLiteral("ppLineLeft"));
    t.ppLineLeft->side = Line::Side::Left;
    t.ppLineLeft->stretchWithBand = true;
    t.ppLineRigth = place<Line>(detail, {284.035, 0, 0.265, 4.498}, QStringLiteral("ppLineRigth"));
    t.ppLineRigth->side = Line::Side::Right;
    t.ppLineRigth->stretchWithBand = true;

    const Font f = font(7);
    const auto text = [&](const char *field, double left, double top, double width,
                          Alignment alignment) {
        auto *element =
            dataText(detail, QString::fromLatin1(field), {left, top, width, 4.128}, f, alignment);
        element->centreVertically = true;
        return element;
    };
    const auto memo = [&](const char *field, double left, double top, double width,
                          Alignment alignment, bool keepEmptyLines) {
        auto *element = place<Memo>(detail, {left, top, width, textHeight7});
        element->field = QString::fromLatin1(field);
        element->font = f;
        element->alignment = alignment;
        element->wrapInsideWords = false;
        element->keepEmptyLines = keepEmptyLines;
        element->stretches = true;
    };
    text("SEQUENCIA", 1.058, 0.178, 5.559, Alignment::Right);
    memo("CURRAL", 8.467, 0.178, 14.91, Alignment::Centre, true);
    text("DATA_CHEGADA", 25.4, 0.177, 25.21, Alignment::Centre);
    memo("PECUARISTA", 52.478, 0.264, 49.377, Alignment::Left, true);
    memo("PROPRIEDADE", 103.895, 0.44, 35.892, Alignment::Left, true);
    memo("CIDADE", 141.555, 0.529, 43.788, Alignment::Centre, false);
    text("QUANTIDADE_BOI", 186.974, 0.178, 10.054, Alignment::Right);
    text("QUANTIDADE_VACA", 198.879, 0.178, 8.559, Alignment::Right);
    text("QUANTIDADE_TOTAL", 210.171, 0.178, 8.467, Alignment::Right);
    text("SIGLA", 221.989, 0.178, 15.002, Alignment::Centre);
    text("PLACA_CAMINHAO", 239.54, 0.178, 19.226, Alignment::Centre);
    memo("GTA", 260.351, 0.178, 21.886, Alignment::Left, true);

    verticalRules(detail,
                  {7.758, 24.427, 51.676, 103.096, 140.843, 185.736, 197.291, 208.842, 220.223,
                   238.477, 259.206},
                  0.176, 4.498);
}

void buildGroup(Report &report)
{
    Group *group = report.addGroup(QStringLiteral("SEQUENCIA_QUEBRA"));
    group->keepTogether = true;
    group->header.height = 0;
    Band &footer = group->footer;
    footer.height = mm(5.292);
    footer.grows = false;
    auto *frame = place<Shape>(footer, {0, 0, pageWidth, 5.292});
    frame->fill = Qt::transparent;
    const auto sum = [&](const char *field, double left, double width) {
        auto *element = place<RunningSum>(footer, {left, 0.795, width, 2.91});
        element->field = QString::fromLatin1(field);
        element->resetGroup = group;
        element->font = font(7, true);
        element->alignment = Alignment::Right;
    };
    sum("QUANTIDADE_BOI", 187.061, 9.174);
    sum("QUANTIDADE_VACA", 198.879, 8.559);
    sum("QUANTIDADE_TOTAL", 210.347, 8.291);
    verticalRules(footer, {185.738, 197.29, 208.842, 220.224}, 0.176, 5.292);
}

// The destination and the reason legends share one layout; only their title, code column and
// the summary's spacing differ.
std::unique_ptr<Report> legend(std::shared_ptr<RowSource> rows, const QString &title,
                               const char *codeField, double codeLeft, double codeWidth,
                               double summaryHeight, double sumTop)
{
    auto report = std::make_unique<Report>();
    report->page = PageSetup::a4(PageSetup::Orientation::Landscape);
    report->source = std::move(rows);

    Band &titleBand = report->title;
    titleBand.height = mm(11.906);
    filledBox(titleBand, {0, 0, 153.988, 11.906}, QColor(238, 238, 238), true);
    label(titleBand, title, {1.058, 2.381, 100, textHeight9}, font(9, true), Alignment::Left);
    label(titleBand, QStringLiteral("Código"), {1.588, 7.673, 8.996, textHeight8}, font(8),
          Alignment::Right);
    label(titleBand, QStringLiteral("Descrição"), {13.758, 7.673, 30, textHeight8}, font(8),
          Alignment::Left);
    label(titleBand, QStringLiteral("Qtde"), {142.346, 7.673, 10.054, textHeight8}, font(8),
          Alignment::Right);

    Band &detail = report->detail;
    detail.height = mm(4.763);
    place<Shape>(detail, {0, 0, 12.7, 4.763});
    place<Shape>(detail, {12.435, 0, 141.287 - 12.435, 4.763});
    place<Shape>(detail, {141.024, 0, 153.724 - 141.024, 4.763});
    dataText(detail, QString::fromLatin1(codeField), {codeLeft, 0.794, codeWidth, textHeight8},
             font(8), Alignment::Right);
    dataText(detail, QStringLiteral("DESCRICAO"), {13.758, 0.794, 126.207, textHeight8}, font(8),
             Alignment::Left);
    dataText(detail, QStringLiteral("QTDE"), {141.552, 0.794, 10.848, textHeight8}, font(8),
             Alignment::Right);

    Band &summary = report->summary;
    summary.height = mm(summaryHeight);
    place<Shape>(summary, {0, 0, 141.287, 4.763});
    place<Shape>(summary, {141.023, 0, 153.723 - 141.023, 4.763});
    label(summary, QStringLiteral("Total"), {1.058, 0.529, 10, textHeight8}, font(8, true),
          Alignment::Left);
    auto *sum = place<RunningSum>(summary, {142.346, sumTop, 10.054, textHeight8});
    sum->field = QStringLiteral("QTDE");
    sum->font = font(8, true);
    sum->alignment = Alignment::Right;
    return report;
}

void buildSummary(Template &t, Band &summary, std::shared_ptr<RowSource> legendaHabilitacoes,
                  std::shared_ptr<RowSource> legenda)
{
    summary.height = mm(75.936);
    summary.grows = true;
    // The grand totals' line stays whole under the last sequence when it fits there; the rest of
    // the band may go on on the next page.
    auto *totals = place<Region>(summary, {0, 0, pageWidth, 5.555});
    totals->keepTogether = true;
    place<Line>(*totals, {0, 0, pageWidth, 0.265})->side = Line::Side::Top;
    auto *totalCaption = place<Label>(*totals, {166.382, 1.058, 16.679, 3.895});
    totalCaption->text = QStringLiteral("Total Geral");
    totalCaption->font = font(9, true);
    totalCaption->alignment = Alignment::Right;
    totalCaption->autoSize = true;
    const auto total = [&](const char *field, double left, double width) {
        auto *element = place<RunningSum>(*totals, {left, 1.058, width, 3.969});
        element->field = QString::fromLatin1(field);
        element->font = font(9, true);
        element->alignment = Alignment::Right;
    };
    total("QUANTIDADE_BOI", 187.061, 9.174);
    total("QUANTIDADE_VACA", 198.88, 8.56);
    total("QUANTIDADE_TOTAL", 210.348, 8.291);
    place<Line>(*totals, {185.745, 5.287, 34.694, 0.265})->side = Line::Side::Top;
    for (double left : {185.738, 197.29, 208.842, 220.224})
        place<Line>(*totals, {left, 0, 0.175, 5.555})->side = Line::Side::Right;

    t.ppSubReport2 =
        place<SubReport>(summary, {0, 12.435, pageWidth, 5.027}, QStringLiteral("ppSubReport2"));
    t.ppSubReport2->report = legend(std::move(legendaHabilitacoes), QStringLiteral("Habilitações"),
                                    "SIGLA", 1.323, 10.054, 12.7, 0.265);
    t.ppSubReport1 =
        place<SubReport>(summary, {0, 22.225, pageWidth, 5.027}, QStringLiteral("ppSubReport1"));
    t.ppSubReport1->report =
        legend(std::move(legenda), QStringLiteral("Motivos de Desclassificação"), "MOTIVO", 2.646,
               7.938, 13.494, 0.529);
    t.ppSubReport1->shiftRelativeTo = t.ppSubReport2;
    t.ppSubReport2->keepTogether = true;
    t.ppSubReport1->keepTogether = true;

    t.ppRegion1 = place<Region>(summary, {0, 31.221, 160.602, 38.1}, QStringLiteral("ppRegion1"));
    t.ppRegion1->shiftRelativeTo = t.ppSubReport1;
    // A page break above the observation block rather than through its frame.
    t.ppRegion1->keepTogether = true;
    auto *heading = place<Shape>(*t.ppRegion1, {0, 31.216, 153.988, 5.235});
    heading->fill = QColor(239, 239, 239);
    auto *caption = place<Label>(*t.ppRegion1, {1.323, 31.875, 30, textHeight9});
    caption->text = QStringLiteral("Observações");
    caption->font = font(9, true);
    caption->autoSize = true;
    auto *frame = place<Shape>(*t.ppRegion1, {0, 36.248, 153.988, 29.615});
    frame->fill = Qt::transparent;
    t.ppMmObservacao = place<Memo>(*t.ppRegion1, {0.946, 37.247, 151.607, 27.252});
    t.ppMmObservacao->name = QStringLiteral("ppMmObservacao");
    t.ppMmObservacao->font = font(8);
    t.ppMmObservacao->alignment = Alignment::Justify;
    t.ppMmObservacao->wrapInsideWords = true;
    t.ppMmObservacao->stretches = true;
    t.ppMmObservacao->keepEmptyLines = true;
}

void buildFooter(Template &t, Band &footer)
{
    footer.height = mm(4.233);
    horizontalRule(footer, {0, 0, 283.898, 0.265});
    Font maker = font(9);
    maker.family = QStringLiteral("Verdana");
    label(footer, QStringLiteral("DELVANTO Software"), {0, 0.528, 32.808, textHeight9}, maker,
          Alignment::Left);
    label(footer, QStringLiteral("Usuário:"), {65.881, 0.528, 13.081, textHeight10}, font(10),
          Alignment::Left);
    dataText(footer, QStringLiteral("USUARIO"), {81.492, 0.528, 43.921, textHeight10}, font(10),
             Alignment::Left);
    t.ppLabel3 = label(footer, QStringLiteral("Emissão:"), {209.286, 0.528, 14.52, textHeight10},
                       font(10), Alignment::Left);
    t.ppLabel3->name = QStringLiteral("ppLabel3");
    t.ppSystemVariable1 = place<SystemVariable>(footer, {225.69, 0.528, 33.867, textHeight10},
                                                QStringLiteral("ppSystemVariable1"));
    t.ppSystemVariable1->variable = SystemVariable::Variable::DateTime;
    t.ppSystemVariable1->font = font(10);
    label(footer, QStringLiteral("Pag.:"), {266.171, 0.528, 8.202, textHeight10}, font(10),
          Alignment::Left);
    auto *page = place<SystemVariable>(footer, {275.696, 0.528, 8.202, textHeight10});
    page->variable = SystemVariable::Variable::PageNumber;
    page->font = font(10);
    page->alignment = Alignment::Right;
}

} // namespace

Template::Template(std::shared_ptr<RowSource> relatorio,
                   std::shared_ptr<RowSource> legendaHabilitacoes,
                   std::shared_ptr<RowSource> legenda)
    : ppRelatorio(std::make_unique<Report>())
{
    Report &report = *ppRelatorio;
    report.documentName = QStringLiteral("Report");
    report.page = PageSetup::a4(PageSetup::Orientation::Landscape);
    report.source = std::move(relatorio);
    buildHeader(*this, report.header);
    buildGroup(report);
    buildDetail(*this, report.detail);
    buildSummary(*this, report.summary, std::move(legendaHabilitacoes), std::move(legenda));
    buildFooter(*this, report.footer);

    report.beforePrint = [this] {
        preencheInformacoesDoDocumento();
        ppRelatorioBeforePrint();
    };
    report.header.beforePrint = [this] { ppHeaderBand1BeforePrint(); };
    report.summary.beforePrint = [this] { ppSummaryBand1BeforePrint(); };
    setGtaPorNumeroSerie(true);
}

Template::~Template() = default;

void Template::setGtaPorNumeroSerie(bool porNumeroSerie)
{
    ppLineDivideGTA->visible = porNumeroSerie;
    ppLineLeft->visible = !porNumeroSerie;
    ppLineRigth->visible = !porNumeroSerie;
}

void Template::preencheInformacoesDoDocumento()
{
    Report &report = *ppRelatorio;
    report.info = DocumentInfo();
    report.info.title = tituloDoRelatorio;
    DadosDaExecucao dados;
    const RowSource *rows = report.source.get();
    if (rows && rows->rowCount() > 0) {
        // Every row carries the run's line, date and user; the first one tells them.
        const auto value = [rows](const char *field) {
            const int column = rows->column(QString::fromLatin1(field));
            return column < 0 ? QVariant() : rows->value(0, column);
        };
        dados.linhaProducao = value("LINHA_PRODUCAO").toString();
        dados.dataAbate = value("P_DATA_ABATE").toDate();
        dados.usuario = value("USUARIO").toString();
    } else if (dadosDaExecucao) {
        // A day without lots is filed too, and found by its line and date like any other.
        dados = dadosDaExecucao();
    }
    const QString linha = dados.linhaProducao.trimmed();
    QStringList subject;
    if (!linha.isEmpty())
        subject << QStringLiteral("Linha Produção: %1").arg(linha);
    if (dados.dataAbate.isValid())
        subject << QStringLiteral("Data do Abate: %1")
                       .arg(dados.dataAbate.toString(QStringLiteral("dd/MM/yyyy")));
    report.info.subject = subject.join(QStringLiteral(" - "));
    report.info.author = dados.usuario.trimmed();
}

void Template::ppRelatorioBeforePrint()
{
    if (!ppImage1->visible || ppImage1Tag != 0)
        return;
    // Once per form, even when the attempt fails: a missing logo must not cost a database trip
    // at every printing.
    ppImage1Tag = 1;
    try {
        if (logotipoEmpresa) {
            if (std::optional<QImage> logo = logotipoEmpresa())
                ppImage1->picture = logo->copy();
        }
    } catch (...) {
        // The report prints without a logo rather than not at all.
    }
}

void Template::ppHeaderBand1BeforePrint()
{
    const bool show = imprimiDataEmissao && imprimiDataEmissao();
    ppSystemVariable1->visible = show;
    ppLabel3->visible = show;
}

void Template::ppSummaryBand1BeforePrint()
{
    ppSubReport1->visible = reabreLegendas ? reabreLegendas() : false;
    const QString text = observacao ? observacao() : QString();
    ppRegion1->visible = temCaractereVisivel(text);
    ppMmObservacao->text = text;
    if (ppMmObservacao->height < alturaMinimaObservacao)
        ppMmObservacao->height = alturaMinimaObservacao;
}

bool temCaractereVisivel(const QString &text)
{
    // The blanks are the characters up to the space; a no-break space, typed on purpose, is text.
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c > QChar(' '); });
}

} // namespace reception_monitoring
