#include "SyntheticReport.h"

#include <QDateTime>
#include <QFile>
#include <QTextStream>

using namespace engine;

namespace synthetic {

const Column columns[12] = {
    {"SEQUENCIA", "Lote", 1058, 5559, false, Alignment::Right},
    {"CURRAL", "Curral", 8467, 14910, true, Alignment::Centre},
    {"DATA_CHEGADA", "Data de Chegada", 25400, 25210, false, Alignment::Centre},
    {"PECUARISTA", "Pecuarista", 52478, 49377, true, Alignment::Left},
    {"PROPRIEDADE", "Propriedade Rural", 103895, 35892, true, Alignment::Left},
    {"CIDADE", "Cidade", 141555, 43788, true, Alignment::Centre},
    {"QUANTIDADE_BOI", "Macho", 186974, 10054, false, Alignment::Right},
    {"QUANTIDADE_VACA", "Fêmea", 198879, 8559, false, Alignment::Right},
    {"QUANTIDADE_TOTAL", "Total", 210171, 8467, false, Alignment::Right},
    {"SIGLA", "Habilitação", 221989, 15002, false, Alignment::Centre},
    {"PLACA_CAMINHAO", "Placa", 239540, 19226, false, Alignment::Centre},
    {"GTA", "GTA", 260351, 21886, true, Alignment::Left},
};

namespace {

const Length separators[] = {7758,   24427,  51676,  103096, 140843, 185736,
                             197291, 208842, 220223, 238477, 259206};

class Random
{
public:
    explicit Random(quint32 seed) : m_state(seed) {}
    quint32 next(quint32 bound)
    {
        m_state = m_state * 1664525u + 1013904223u;
        return (m_state >> 8) % bound;
    }

private:
    quint32 m_state;
};

QString words(Random &random, int count)
{
    static const char *const vocabulary[] = {
        "Fazenda",      "Santa",    "Maria",     "Boa",       "Vista",   "São",       "João",
        "Agropecuária", "Ribeirão", "Alegre",    "Nossa",     "Senhora", "Aparecida", "Rio",
        "Verde",        "Paraíso",  "Três",      "Irmãos",    "Campo",   "Grande",    "Ltda",
        "Pecuária",     "Estância", "Esperança", "Primavera", "do",      "da",        "Sul"};
    QStringList result;
    for (int i = 0; i < count; ++i)
        result << QString::fromUtf8(vocabulary[random.next(std::size(vocabulary))]);
    return result.join(u' ');
}

} // namespace

std::shared_ptr<TableSource> makeRows(int count)
{
    auto rows = std::make_shared<TableSource>();
    QStringList names{QStringLiteral("LINHA")};
    for (const Column &column : columns)
        names << QString::fromLatin1(column.field);
    rows->setColumns(names);
    Random random(20391);
    const QDateTime day(QDate(2026, 12, 14), QTime(5, 0));
    int sequence = 0;
    int left = 0;
    for (int i = 0; i < count; ++i) {
        if (left == 0) {
            ++sequence;
            left = 1 + int(random.next(8));
        }
        --left;
        const int males = int(random.next(40));
        const int females = int(random.next(40));
        rows->addRow({1 + i * 4 / std::max(1, count), sequence,
                      QStringLiteral("%1 %2").arg(random.next(90) + 1).arg(random.next(90) + 1),
                      day.addSecs(qint64(i) * 97), words(random, 2 + int(random.next(6))),
                      words(random, 2 + int(random.next(5))),
                      words(random, 1 + int(random.next(4))), males, females, males + females,
                      QStringList{"UE", "CHINA", "LISTA", "GERAL"}[int(random.next(4))],
                      QStringLiteral("ABC%1D%2").arg(random.next(10)).arg(random.next(90) + 10),
                      QStringLiteral("%1 série %2")
                          .arg(random.next(900000) + 100000)
                          .arg(QChar(u'A' + int(random.next(26))))});
    }
    return rows;
}

void writeRows(const TableSource &rows, const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(fileName));
    QTextStream out(&file);
    QStringList header{QStringLiteral("LINHA")};
    for (const Column &column : columns)
        header << QString::fromLatin1(column.field);
    out << header.join(u'\t') << '\n';
    for (qsizetype row = 0; row < rows.rowCount(); ++row) {
        QStringList values;
        for (int column = 0; column < header.size(); ++column) {
            const QVariant value = rows.value(row, column);
            values << (value.metaType().id() == QMetaType::QDateTime
                           ? value.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"))
                           : value.toString());
        }
        out << values.join(u'\t') << '\n';
    }
}

namespace {

Font font(double size, bool bold = false)
{
    Font f;
    f.pointSize = size;
    f.bold = bold;
    return f;
}

template <class E>
E *text(Band &band, Length left, Length top, Length width, Length height, double size, bool bold,
        Alignment alignment)
{
    auto *element = band.add<E>();
    element->setGeometry(left, top, width, height);
    element->font = font(size, bold);
    element->alignment = alignment;
    return element;
}

void addSeparators(Band &band, const Length *lefts, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        auto *line = band.add<Line>();
        line->setGeometry(lefts[i], 0, 176, band.height);
        line->side = Line::Side::Right;
        line->stretchWithBand = true;
    }
}

void addSums(Band &band, const Group *group, double size, Length top)
{
    const struct
    {
        const char *field;
        Length left, width;
    } sums[] = {{"QUANTIDADE_BOI", 187061, 9174},
                {"QUANTIDADE_VACA", 198879, 8559},
                {"QUANTIDADE_TOTAL", 210347, 8291}};
    for (const auto &s : sums) {
        auto *sum =
            text<RunningSum>(band, s.left, top, s.width, 2910, size, true, Alignment::Right);
        sum->field = QString::fromLatin1(s.field);
        sum->resetGroup = group;
    }
}

} // namespace

std::unique_ptr<Report> makeReport(std::shared_ptr<RowSource> rows)
{
    auto report = std::make_unique<Report>();
    report->page = PageSetup::a4(PageSetup::Orientation::Landscape);
    report->source = std::move(rows);
    const Length width = report->page.printableWidth();

    Band &header = report->header;
    header.height = 47361;
    auto *title = text<Label>(header, 141288, 11642, 141288, 5821, 14, true, Alignment::Right);
    title->text = QStringLiteral("Monitoramento de Recebimento de Animais - Etapa Curral");
    auto *frame = header.add<Shape>();
    frame->setGeometry(0, 18521, width, 17727);
    auto *caption = text<Label>(header, 9260, 20902, 24871, 3440, 8, true, Alignment::Right);
    caption->text = QStringLiteral("Linha Produção:");
    auto *line = text<DataText>(header, 35719, 20902, 105304, 3704, 8, false, Alignment::Left);
    line->field = QStringLiteral("LINHA");
    for (const Column &column : columns) {
        auto *box = header.add<Shape>();
        box->setGeometry(column.left - 800, 40754, column.width + 1500, 6607);
        auto *heading =
            text<Label>(header, column.left, 42337, column.width, 3500, 9, true, Alignment::Centre);
        heading->text = QString::fromUtf8(column.heading);
    }

    Group *lineGroup = report->addGroup(QStringLiteral("LINHA"));
    lineGroup->header.height = 6000;
    auto *lineCaption =
        text<DataText>(lineGroup->header, 0, 1000, 100000, 4000, 10, true, Alignment::Left);
    lineCaption->field = QStringLiteral("LINHA");
    lineGroup->footer.height = 5292;
    auto *lineBox = lineGroup->footer.add<Shape>();
    lineBox->setGeometry(0, 0, width, 5292);
    lineBox->fill = QColor(238, 238, 238);
    addSums(lineGroup->footer, lineGroup, 8, 1000);

    Group *sequence = report->addGroup(QStringLiteral("SEQUENCIA"));
    sequence->footer.height = 5292;
    auto *sequenceBox = sequence->footer.add<Shape>();
    sequenceBox->setGeometry(0, 0, width, 5292);
    addSums(sequence->footer, sequence, 7, 795);
    const Length sumSeparators[] = {185738, 197290, 208842, 220224};
    addSeparators(sequence->footer, sumSeparators, std::size(sumSeparators));

    Band &detail = report->detail;
    detail.height = 4498;
    detail.grows = true;
    auto *rowBox = detail.add<Shape>();
    rowBox->setGeometry(0, 0, width, detail.height);
    rowBox->stretchWithBand = true;
    for (const Column &column : columns) {
        if (column.memo) {
            auto *memo = detail.add<Memo>();
            memo->setGeometry(column.left, 178, column.width, 3800);
            memo->field = QString::fromLatin1(column.field);
            memo->font = font(7);
            memo->alignment = column.alignment;
        } else {
            auto *data = text<DataText>(detail, column.left, 178, column.width, 3800, 7, false,
                                        column.alignment);
            data->field = QString::fromLatin1(column.field);
            data->centreVertically = true;
        }
    }
    addSeparators(detail, separators, std::size(separators));

    Band &summary = report->summary;
    summary.height = 12000;
    auto *rule = summary.add<Line>();
    rule->setGeometry(0, 0, width, 300);
    auto *total = text<Label>(summary, 166382, 1058, 16679, 3895, 9, true, Alignment::Right);
    total->text = QStringLiteral("Total Geral");
    addSums(summary, nullptr, 9, 1058);

    Band &footer = report->footer;
    footer.height = 4233;
    auto *footerRule = footer.add<Line>();
    footerRule->setGeometry(0, 0, 283898, 300);
    auto *maker = text<Label>(footer, 0, 528, 60000, 3700, 9, false, Alignment::Left);
    maker->text = QStringLiteral("Relatório de demonstração");
    auto *pageCaption = text<Label>(footer, 266171, 528, 8202, 3700, 10, false, Alignment::Left);
    pageCaption->text = QStringLiteral("Pag.:");
    auto *pageNumber =
        text<SystemVariable>(footer, 275696, 528, 8202, 3700, 10, false, Alignment::Right);
    pageNumber->variable = SystemVariable::Variable::PageNumber;
    return report;
}

} // namespace synthetic
