#include "reports/TableExport.h"

#include "platform/Errors.h"
#include "platform/ValueTypes.h"
#include "platform/WholeFile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <xlsxwriter.h>

#include <algorithm>
#include <memory>

namespace reports {

namespace {

QString numberText(const QVariant &value)
{
    if (platform::isWholeNumberType(value.metaType()))
        return QString::number(value.toLongLong());
    return QString::number(value.toDouble(), 'f', QLocale::FloatingPointShortest);
}

QDateTime dateTimeOf(const QVariant &value)
{
    return value.metaType().id() == QMetaType::QDate ? value.toDate().startOfDay()
                                                     : value.toDateTime();
}

bool needsQuotes(const QString &text)
{
    if (text.isEmpty())
        return true;
    if (text.front().isSpace() || text.back().isSpace())
        return true;
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        return c == QLatin1Char(',') || c == QLatin1Char('"') || c == QLatin1Char('\n') ||
               c == QLatin1Char('\r');
    });
}

// The text a cell shows, for the width of its column.
QString shownText(const QVariant &value, QMetaType declaredType)
{
    switch (cellKind(value, declaredType)) {
    case CellKind::Empty:
        return {};
    case CellKind::Date:
        return QStringLiteral("00/00/0000");
    case CellKind::DateTime:
        return QStringLiteral("00/00/0000 00:00");
    case CellKind::Number:
        return numberText(value);
    case CellKind::Text:
        break;
    }
    return value.toString();
}

// A workbook of libxlsxwriter written at file, closed (and so freed) on every path; errors name
// the target path the workbook is meant for.
class Workbook
{
public:
    Workbook(const QString &file, const QString &path)
        : m_path(path), m_book(workbook_new(QFile::encodeName(file).constData()))
    {
        if (!m_book)
            throw platform::Error(QStringLiteral("Não foi possível criar %1.").arg(path));
    }
    ~Workbook()
    {
        if (m_book)
            workbook_close(m_book);
    }
    Workbook(const Workbook &) = delete;
    Workbook &operator=(const Workbook &) = delete;

    lxw_workbook *get() const { return m_book; }

    void close()
    {
        const lxw_error error = workbook_close(std::exchange(m_book, nullptr));
        if (error != LXW_NO_ERROR)
            throw platform::Error(QStringLiteral("Não foi possível gravar %1: %2")
                                      .arg(m_path, QString::fromUtf8(lxw_strerror(error))));
    }

private:
    QString m_path;
    lxw_workbook *m_book;
};

struct Formats
{
    lxw_format *header;
    lxw_format *date;
    lxw_format *dateTime;
};

lxw_datetime toLxw(const QDateTime &value)
{
    const QDate date = value.date();
    const QTime time = value.time();
    return {date.year(), date.month(),  date.day(),
            time.hour(), time.minute(), double(time.second())};
}

void writeCell(lxw_worksheet *sheet, lxw_row_t row, lxw_col_t col, const QVariant &value,
               QMetaType declaredType, const Formats &formats)
{
    switch (cellKind(value, declaredType)) {
    case CellKind::Empty:
        return;
    case CellKind::Number:
        worksheet_write_number(sheet, row, col, value.toDouble(), nullptr);
        return;
    case CellKind::Date: {
        lxw_datetime date = toLxw(dateTimeOf(value));
        worksheet_write_datetime(sheet, row, col, &date, formats.date);
        return;
    }
    case CellKind::DateTime: {
        lxw_datetime dateTime = toLxw(dateTimeOf(value));
        worksheet_write_datetime(sheet, row, col, &dateTime, formats.dateTime);
        return;
    }
    case CellKind::Text:
        worksheet_write_string(sheet, row, col, value.toString().toUtf8().constData(), nullptr);
        return;
    }
}

void writeSheet(lxw_workbook *book, const Sheet &table, const Formats &formats)
{
    lxw_worksheet *sheet = workbook_add_worksheet(book, table.name.toUtf8().constData());
    if (!sheet)
        throw platform::Error(QStringLiteral("Planilha \"%1\" inválida.").arg(table.name));
    const StatementRows &rows = *table.rows;
    const QStringList &columns = rows.columns();
    for (int col = 0; col < columns.size(); ++col) {
        qsizetype width = columns.at(col).size();
        worksheet_write_string(sheet, 0, lxw_col_t(col), columns.at(col).toUtf8().constData(),
                               formats.header);
        const QMetaType declared = rows.declaredType(col);
        for (qsizetype row = 0; row < rows.rowCount(); ++row) {
            const QVariant value = rows.value(row, col);
            writeCell(sheet, lxw_row_t(row + 1), lxw_col_t(col), value, declared, formats);
            width = std::max(width, shownText(value, declared).size());
        }
        // A little room beside the longest text; a very long text does not make a huge column.
        worksheet_set_column(sheet, lxw_col_t(col), lxw_col_t(col),
                             double(std::min<qsizetype>(width, 80) + 2), nullptr);
    }
    worksheet_freeze_panes(sheet, 1, 0);
}

} // namespace

CellKind cellKind(const QVariant &value, QMetaType declaredType)
{
    if (!value.isValid() || value.isNull())
        return CellKind::Empty;
    const int id = value.metaType().id();
    if (id == QMetaType::QDate)
        return CellKind::Date;
    if (id == QMetaType::QDateTime)
        return declaredType.id() == QMetaType::QDate ? CellKind::Date : CellKind::DateTime;
    if (platform::isNumberType(value.metaType()))
        return CellKind::Number;
    return CellKind::Text;
}

QString csvField(const QVariant &value, QMetaType declaredType)
{
    switch (cellKind(value, declaredType)) {
    case CellKind::Empty:
        return {};
    case CellKind::Number:
        return numberText(value);
    case CellKind::Date:
        return dateTimeOf(value).date().toString(QStringLiteral("yyyy-MM-dd"));
    case CellKind::DateTime:
        return dateTimeOf(value).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    case CellKind::Text:
        break;
    }
    QString text = value.toString();
    if (!needsQuotes(text))
        return text;
    text.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

void writeCsv(QIODevice &device, const StatementRows &rows)
{
    const QLatin1String lineEnd("\r\n");
    QStringList fields;
    for (const QString &column : rows.columns())
        fields << csvField(column, QMetaType::fromType<QString>());
    QString text = fields.join(QLatin1Char(',')) + lineEnd;
    for (qsizetype row = 0; row < rows.rowCount(); ++row) {
        fields.clear();
        for (int col = 0; col < rows.columns().size(); ++col)
            fields << csvField(rows.value(row, col), rows.declaredType(col));
        text += fields.join(QLatin1Char(',')) + lineEnd;
    }
    // A failed write is the device's to report (see platform::WholeFile).
    device.write(text.toUtf8());
}

void writeCsvFiles(const std::vector<CsvFile> &files)
{
    // Each file is on the disk before the next is begun, and none is put in place before all
    // are: a full disk stops the set before any target changes.
    std::vector<std::unique_ptr<platform::WholeFile>> written;
    for (const CsvFile &file : files) {
        written.push_back(std::make_unique<platform::WholeFile>(file.path));
        writeCsv(*written.back(), *file.rows);
        written.back()->finish();
    }
    for (const auto &file : written)
        file->commit();
}

QString companionPath(const QString &path, const QString &suffix)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString companion = dot > 0 ? name.left(dot) + QLatin1Char('-') + suffix + name.mid(dot)
                                      : name + QLatin1Char('-') + suffix;
    const QString folder = path.left(path.size() - name.size());
    return folder + companion;
}

void writeXlsx(const QString &path, const std::vector<Sheet> &sheets)
{
    // The writer opens its file itself: it makes the workbook aside, which then replaces the
    // target whole or not at all.
    platform::writeWholeFileByName(path, [&](const QString &scratchPath) {
        Workbook book(scratchPath, path);
        Formats formats{workbook_add_format(book.get()), workbook_add_format(book.get()),
                        workbook_add_format(book.get())};
        format_set_bold(formats.header);
        format_set_num_format(formats.date, "dd/mm/yyyy");
        format_set_num_format(formats.dateTime, "dd/mm/yyyy hh:mm");
        for (const Sheet &sheet : sheets)
            writeSheet(book.get(), sheet, formats);
        book.close();
    });
}

} // namespace reports
