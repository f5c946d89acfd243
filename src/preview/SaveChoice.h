#pragma once

#include "engine/Devices.h"

#include <QString>
#include <functional>

class QWidget;

namespace engine {
class Viewer;
}

namespace preview {

class TableFileWriter;

// "Salvar PDF" of the preview: asks where and as which type to save the report shown, and saves
// it there: its pages as a PDF or as an archive that lasts (PDF/A-1b), or its rows as a workbook
// or CSV when the report's form gave a TableFileWriter.
class SaveChoice
{
public:
    // The report's rows instead of its pages, as tables.
    enum class TableType
    {
        None,
        Workbook,
        Csv
    };
    // Where to save and as which type; with a table type the report's rows.
    struct Choice
    {
        QString file;
        engine::PdfFormat format = engine::PdfFormat::Plain;
        TableType table = TableType::None;
    };
    // Asks where to save; the default shows a file dialog whose types "PDF" and
    // "PDF/A (arquivo)" propose the two suggested files ("Report.pdf" and "ReportArchive.pdf" in
    // the user's documents folder), and with a table writer also "Pasta de trabalho (.xlsx)" and
    // "CSV" ("Report.xlsx", "Report.csv" beside them). An empty file saves nothing. Tests
    // replace it.
    using Chooser = std::function<Choice(QWidget *parent, const QString &suggested,
                                         const QString &suggestedArchive)>;

    explicit SaveChoice(engine::Viewer &viewer);

    // Without one, the file dialog.
    void setChooser(Chooser chooser);
    // Not owned. Without one only the PDF types are offered.
    void setTableFileWriter(TableFileWriter *writer) { m_tableFileWriter = writer; }
    bool offersTables() const { return m_tableFileWriter != nullptr; }

    // Asks and saves. Returns the file written, or an empty text when none was: the user chose
    // none, or the window went while the rest of the pages was laid out (and nothing of it may
    // be touched then). A file that cannot be written throws, and nothing takes its place.
    QString save(QWidget *parent);

private:
    bool saveTables(const Choice &choice);

    engine::Viewer &m_viewer;
    Chooser m_chooser;
    TableFileWriter *m_tableFileWriter = nullptr;
};

} // namespace preview
