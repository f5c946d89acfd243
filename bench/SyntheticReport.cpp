#include "SyntheticReport.h"

#include <QDateTime>
#include <QFile>
#include <QTextStream>

using namespace engine;
using namespace synthetic::geometry;

namespace synthetic {

namespace {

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

template <class E> E *text(Band &band, const Text &t, Alignment alignment)
{
    auto *element = band.add<E>();
    element->setGeometry(t.box.left, t.box.top, t.box.width, t.box.height);
    element->font = font(t.points, t.bold);
    element->alignment = alignment;
    return element;
}

template <class E> E *box(Band &band, const Box &b)
{
    auto *element = band.add<E>();
    element->setGeometry(b.left, b.top, b.width, b.height);
    return element;
}

void addSeparators(Band &band, const Length *lefts, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        auto *line = box<Line>(band, {lefts[i], 0, separatorWidth, band.height});
        line->side = Line::Side::Right;
        line->stretchWithBand = true;
    }
}

void addSums(Band &band, const Group *group, double size, Length top)
{
    for (const Sum &s : sums) {
        auto *sum = text<RunningSum>(band, {{s.left, top, s.width, sumHeight}, size, true},
                                     Alignment::Right);
        sum->field = QString::fromLatin1(s.field);
        sum->resetGroup = group;
    }
}

} // namespace

std::unique_ptr<Report> makeReport(std::shared_ptr<RowSource> rows)
{
    auto report = std::make_unique<Report>();
    report->page = PageSetup::a4(PageSetup::Orientation::Landscape);
    report->page.marginLeft = report->page.marginTop = margin;
    report->page.marginRight = report->page.marginBottom = margin;
    report->source = std::move(rows);
    const Length width = report->page.printableWidth();

    Band &header = report->header;
    header.height = headerHeight;
    text<Label>(header, title, Alignment::Right)->text =
        QStringLiteral("Monitoramento de Recebimento de Animais - Etapa Curral");
    box<Shape>(header, headerFrame);
    text<Label>(header, lineCaption, Alignment::Right)->text = QStringLiteral("Linha Produção:");
    text<DataText>(header, lineField, Alignment::Left)->field = QStringLiteral("LINHA");
    for (size_t i = 0; i < std::size(columns); ++i) {
        const Box room = headingBox(i);
        box<Shape>(header, room);
        auto *heading = text<Label>(
            header, {{room.left, headingTop, room.width, headingHeight}, headingPoints, true},
            Alignment::Centre);
        heading->text = QString::fromUtf8(columns[i].heading);
    }

    Group *lineGroup = report->addGroup(QStringLiteral("LINHA"));
    lineGroup->header.height = lineHeaderHeight;
    text<DataText>(lineGroup->header, lineTitle, Alignment::Left)->field = QStringLiteral("LINHA");
    lineGroup->footer.height = groupFooterHeight;
    box<Shape>(lineGroup->footer, {0, 0, width, groupFooterHeight})->fill =
        QColor(lineFooterGrey, lineFooterGrey, lineFooterGrey);
    addSums(lineGroup->footer, lineGroup, lineSumsPoints, lineSumsTop);

    Group *sequence = report->addGroup(QStringLiteral("SEQUENCIA"));
    sequence->footer.height = groupFooterHeight;
    box<Shape>(sequence->footer, {0, 0, width, groupFooterHeight});
    addSums(sequence->footer, sequence, sequenceSumsPoints, sequenceSumsTop);
    addSeparators(sequence->footer, sumSeparators, std::size(sumSeparators));

    Band &detail = report->detail;
    detail.height = detailHeight;
    detail.grows = true;
    box<Shape>(detail, {0, 0, width, detail.height})->stretchWithBand = true;
    for (const Column &column : columns) {
        const Box cell{column.left, detailTextTop, column.width, detailTextHeight};
        if (column.memo) {
            auto *memo = box<Memo>(detail, cell);
            memo->field = QString::fromLatin1(column.field);
            memo->font = font(detailPoints);
            memo->alignment = column.alignment;
        } else {
            auto *data = text<DataText>(detail, {cell, detailPoints, false}, column.alignment);
            data->field = QString::fromLatin1(column.field);
            data->centreVertically = true;
        }
    }
    addSeparators(detail, separators, std::size(separators));

    Band &summary = report->summary;
    summary.height = summaryHeight;
    box<Line>(summary, {0, 0, width, summaryRuleHeight});
    text<Label>(summary, totalCaption, Alignment::Right)->text = QStringLiteral("Total Geral");
    addSums(summary, nullptr, totalCaption.points, totalSumsTop);

    Band &footer = report->footer;
    footer.height = footerHeight;
    box<Line>(footer, {0, 0, footerRuleWidth, footerRuleHeight});
    text<Label>(footer, maker, Alignment::Left)->text = QStringLiteral("Relatório de demonstração");
    text<Label>(footer, pageCaption, Alignment::Left)->text = QStringLiteral("Pag.:");
    text<SystemVariable>(footer, pageNumber, Alignment::Right)->variable =
        SystemVariable::Variable::PageNumber;
    return report;
}

} // namespace synthetic
