#include "preview/SaveChoice.h"

#include "engine/Report.h"
#include "engine/Viewer.h"
#include "platform/Errors.h"
#include "preview/TableFileWriter.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include <algorithm>
#include <vector>

namespace preview {

namespace {

// The file dialog: choosing a type proposes that type's own file. The table types are offered
// only when the report's form can write its rows; their files go beside the PDF's.
SaveChoice::Choice fileDialogChoice(QWidget *parent, const QString &suggested,
                                    const QString &suggestedArchive, bool withTables)
{
    using Choice = SaveChoice::Choice;
    using Table = SaveChoice::TableType;
    struct Type
    {
        QString name;
        QString suffix;
        QString file;
        Choice choice;
        QString filter() const { return QStringLiteral("%1 (*.%2)").arg(name, suffix); }
    };
    const QFileInfo pdf(suggested);
    const auto beside = [&pdf](const QString &suffix) {
        return pdf.dir().filePath(pdf.completeBaseName() + QLatin1Char('.') + suffix);
    };
    std::vector<Type> types{{QStringLiteral("PDF"), QStringLiteral("pdf"), suggested, {}},
                            {QStringLiteral("PDF/A (arquivo)"),
                             QStringLiteral("pdf"),
                             suggestedArchive,
                             {{}, engine::PdfFormat::Archive}}};
    if (withTables) {
        types.push_back({QStringLiteral("Pasta de trabalho (.xlsx)"),
                         QStringLiteral("xlsx"),
                         beside(QStringLiteral("xlsx")),
                         {{}, engine::PdfFormat::Plain, Table::Workbook}});
        types.push_back({QStringLiteral("CSV"),
                         QStringLiteral("csv"),
                         beside(QStringLiteral("csv")),
                         {{}, engine::PdfFormat::Plain, Table::Csv}});
    }
    QStringList filters;
    for (const Type &type : types)
        filters << type.filter();
    // The dialog names a type by its filter, or by the name alone that it shows.
    const auto typeOf = [&types](const QString &filter) -> const Type & {
        const auto found = std::find_if(types.cbegin(), types.cend(), [&filter](const Type &type) {
            return filter == type.name || filter == type.filter();
        });
        return found == types.cend() ? types.front() : *found;
    };
    QFileDialog dialog(parent, QStringLiteral("Salvar PDF"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The types show by their names alone ("PDF/A (arquivo)", "Pasta de trabalho (.xlsx)").
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.selectFile(suggested);
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString &filter) {
        const Type &type = typeOf(filter);
        dialog.setDefaultSuffix(type.suffix);
        dialog.selectFile(QFileInfo(type.file).fileName());
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    Choice choice = typeOf(dialog.selectedNameFilter()).choice;
    choice.file = dialog.selectedFiles().constFirst();
    return choice;
}

} // namespace

SaveChoice::SaveChoice(engine::Viewer &viewer) : m_viewer(viewer)
{
    setChooser(nullptr);
}

void SaveChoice::setChooser(Chooser chooser)
{
    if (!chooser) {
        chooser = [this](QWidget *parent, const QString &suggested,
                         const QString &suggestedArchive) {
            return fileDialogChoice(parent, suggested, suggestedArchive, offersTables());
        };
    }
    m_chooser = std::move(chooser);
}

QString SaveChoice::save(QWidget *parent)
{
    const engine::Report *report = m_viewer.report();
    if (!report)
        return {};
    const Choice choice = m_chooser(parent, engine::documentsFile(report->printFileName),
                                    engine::documentsFile(report->archiveFileName));
    if (choice.file.isEmpty())
        return {};
    const bool written = choice.table == TableType::None
                             ? m_viewer.exportPdf(choice.file, choice.format)
                             : saveTables(choice);
    return written ? choice.file : QString();
}

bool SaveChoice::saveTables(const Choice &choice)
{
    if (!m_tableFileWriter)
        throw platform::Error(
            QStringLiteral("Este relatório só pode ser salvo em PDF: não foi gravado %1.")
                .arg(QDir::toNativeSeparators(choice.file)));
    // The form reads the legends again as the summary band does; the pages are laid out first,
    // so that the two never read them at the same time. The viewer goes only with its window.
    if (!m_viewer.finishGeneration())
        return false;
    if (choice.table == TableType::Workbook)
        m_tableFileWriter->writeWorkbook(choice.file);
    else
        m_tableFileWriter->writeCsv(choice.file);
    return true;
}

} // namespace preview
