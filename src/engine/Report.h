#pragma once

#include "engine/Elements.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

// Paper, orientation and margins. Sizes are those of the paper as it lies (landscape swaps them).
struct PageSetup
{
    enum class Orientation
    {
        Portrait,
        Landscape
    };
    Length paperWidth = 210000; // of the sheet in portrait
    Length paperHeight = 297000;
    Orientation orientation = Orientation::Portrait;
    Length marginLeft = 6350, marginTop = 6350, marginRight = 6350, marginBottom = 6350;

    static PageSetup a4(Orientation orientation);
    Length width() const;
    Length height() const;
    Length printableWidth() const { return width() - marginLeft - marginRight; }
    Length printableHeight() const { return height() - marginTop - marginBottom; }
};

// Where a report's rows come from. A generation opens the source once and then reads its rows in
// memory; no SQL runs in the engine itself.
class RowSource
{
public:
    virtual ~RowSource() = default;
    // Reads the rows again; called at the start of every generation.
    virtual void open() = 0;
    virtual qsizetype rowCount() const = 0;
    // The column of that name (case-insensitive), or -1.
    virtual int column(const QString &name) const = 0;
    virtual QVariant value(qsizetype row, int column) const = 0;
};

// Rows held in memory, filled by whoever reads them from elsewhere.
class TableSource : public RowSource
{
public:
    TableSource() = default;
    TableSource(QStringList columns, std::vector<QVariantList> rows);
    void open() override {}
    qsizetype rowCount() const override { return qsizetype(m_rows.size()); }
    int column(const QString &name) const override;
    QVariant value(qsizetype row, int column) const override;

    const QStringList &columns() const { return m_columns; }
    void setColumns(QStringList columns) { m_columns = std::move(columns); }
    void addRow(QVariantList row) { m_rows.push_back(std::move(row)); }
    void clear() { m_rows.clear(); }

private:
    QStringList m_columns;
    std::vector<QVariantList> m_rows;
};

class Band
{
public:
    enum class Kind
    {
        Title,
        Header,
        GroupHeader,
        Detail,
        GroupFooter,
        Summary,
        Footer
    };
    explicit Band(Kind kind, Length height = 0) : height(height), m_kind(kind) {}

    Kind kind() const { return m_kind; }

    // Adds an element and returns it for setting up; the band owns it.
    template <class E, class... Args> E *add(Args &&...args)
    {
        auto element = std::make_unique<E>(std::forward<Args>(args)...);
        E *raw = element.get();
        elements.push_back(std::move(element));
        return raw;
    }

    Length height;
    // A growing band becomes as tall as its stretching contents; a fixed one keeps its height.
    bool grows = false;
    bool visible = true;
    std::vector<std::unique_ptr<Element>> elements;
    // Runs before each printing of the band, when its elements may still be changed.
    std::function<void()> beforePrint;

private:
    Kind m_kind;
};

// A break on a field: a header before the first row with a new value, a footer after its last.
class Group
{
public:
    explicit Group(QString field) : field(std::move(field)) {}
    QString field;
    // Rows of one value start a new page when they fit on a page but not on what is left of it.
    bool keepTogether = true;
    Band header{Band::Kind::GroupHeader};
    Band footer{Band::Kind::GroupFooter};
};

// A template: page set-up, bands, groups and the row source of its detail band. A sub-report is a
// Report too, of which only the title, detail and summary bands print.
class Report
{
public:
    Report();
    ~Report();
    Report(const Report &) = delete;
    Report &operator=(const Report &) = delete;

    Group *addGroup(const QString &field);

    QString documentName = QStringLiteral("Report");
    // The files proposed, in the user's documents folder, for printing to a file (a PDF) and for
    // the archive (a PDF/A file).
    QString printFileName = QStringLiteral("Report.pdf");
    QString archiveFileName = QStringLiteral("ReportArchive.pdf");
    // The properties of the files written from this report; may be set by beforePrint. The
    // creation date is always the generation's start.
    DocumentInfo info;
    PageSetup page;
    std::shared_ptr<RowSource> source;
    Band title{Band::Kind::Title};
    Band header{Band::Kind::Header};
    Band detail{Band::Kind::Detail};
    Band summary{Band::Kind::Summary};
    Band footer{Band::Kind::Footer};
    std::vector<std::unique_ptr<Group>> groups;
    // Runs at the start of every generation, on every device.
    std::function<void()> beforePrint;

    // "Screen" while the report is generated for the viewer, "Printer" for a printer or a file.
    QString deviceType = QStringLiteral("Screen");
};

} // namespace engine
