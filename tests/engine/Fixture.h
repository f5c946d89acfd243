#pragma once

#include "engine/Generation.h"
#include "engine/Layout.h"
#include "engine/Report.h"

#include <QFontMetricsF>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <memory>
#include <optional>

// Small templates on a 100 x 100 mm page with 10 mm margins: a 10 mm header and a 10 mm footer
// leave 60 mm for the body, six 10 mm detail rows.
namespace fixture {

using namespace engine;

constexpr Length mm = 1000;

// The number of pages poppler's pdfinfo counts in a PDF file, or -1.
inline int pdfPageCount(const QString &pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), {pdf});
    if (!process.waitForFinished(30000))
        return -1;
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                       .match(QString::fromUtf8(process.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

inline std::shared_ptr<TableSource> rows(const QStringList &columns,
                                         const std::vector<QVariantList> &values)
{
    return std::make_shared<TableSource>(columns, values);
}

// Rows with a group field G, a value V and a name N ("A1", "A2", ... per group).
inline std::shared_ptr<TableSource> groupedRows(const std::vector<std::pair<QString, int>> &groups)
{
    std::vector<QVariantList> values;
    for (const auto &[group, count] : groups) {
        for (int i = 1; i <= count; ++i)
            values.push_back({group, i * 10, group + QString::number(i)});
    }
    return rows({QStringLiteral("G"), QStringLiteral("V"), QStringLiteral("N")}, values);
}

template <class E> E *place(Band &band, Length left, Length top, Length width, Length height)
{
    E *element = band.add<E>();
    element->setGeometry(left, top, width, height);
    return element;
}

inline Label *label(Band &band, const QString &text, Length left, Length top)
{
    auto *element = place<Label>(band, left, top, 30 * mm, 4 * mm);
    element->text = text;
    return element;
}

inline std::unique_ptr<Report> smallReport(std::shared_ptr<RowSource> source)
{
    auto report = std::make_unique<Report>();
    report->page.paperWidth = 100 * mm;
    report->page.paperHeight = 100 * mm;
    report->page.marginLeft = report->page.marginTop = 10 * mm;
    report->page.marginRight = report->page.marginBottom = 10 * mm;
    report->source = std::move(source);
    report->header.height = 10 * mm;
    label(report->header, QStringLiteral("HEAD"), 0, 0);
    report->footer.height = 10 * mm;
    label(report->footer, QStringLiteral("FOOT"), 0, 0);
    report->detail.height = 10 * mm;
    place<DataText>(report->detail, 0, 0, 30 * mm, 4 * mm)->field = QStringLiteral("N");
    return report;
}

// The width a memo needs to hold text on one line in the (regular) family and size of font, and a
// little room: a memo that wide breaks its lines right after such a text.
inline Length widthHolding(const Font &font, const QString &text)
{
    Resources resources;
    const QFontMetricsF metrics(
        resources.font(resources.fontIndex(font.family, font.pointSize, false, false)));
    return Length(metrics.horizontalAdvance(text) * micrometresPerFontUnit) + 200;
}

struct Found
{
    int page = 0; // from 1
    Primitive primitive;
};

inline std::vector<Found> findTexts(const Document &document, const QString &text)
{
    std::vector<Found> found;
    for (const auto &page : document.pages) {
        for (const Primitive &p : page->primitives()) {
            if (p.kind == Primitive::Kind::Text && page->text(p) == text)
                found.push_back({page->number(), p});
        }
    }
    return found;
}

inline std::optional<Found> findText(const Document &document, const QString &text)
{
    const auto found = findTexts(document, text);
    if (found.size() != 1)
        return std::nullopt;
    return found.front();
}

inline int pageOf(const Document &document, const QString &text)
{
    const auto found = findText(document, text);
    return found ? found->page : -1;
}

inline QStringList textsOn(const Page &page)
{
    QStringList texts;
    for (const Primitive &p : page.primitives()) {
        if (p.kind == Primitive::Kind::Text)
            texts << page.text(p);
    }
    return texts;
}

} // namespace fixture
