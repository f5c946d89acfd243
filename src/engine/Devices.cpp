#include "engine/Devices.h"

#include "engine/PdfProperties.h"
#include "platform/Errors.h"
#include "platform/PrintQueue.h"
#include "platform/WholeFile.h"

#include <QDir>
#include <QGlyphRun>
#include <QHash>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QStandardPaths>
#include <QTextLayout>
#include <cmath>
#include <optional>

namespace engine {

namespace {

QPageLayout paperOf(const Page &page)
{
    const bool landscape = page.width() > page.height();
    const QSizeF portrait(std::min(page.width(), page.height()) / 1000.0,
                          std::max(page.width(), page.height()) / 1000.0);
    return QPageLayout(
        QPageSize(portrait, QPageSize::Millimeter, QString(), QPageSize::FuzzyOrientationMatch),
        landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

// Texts that come back within one file (headings, captions, counts, the words of names) are
// shaped once: drawn as text the first time, kept as glyphs from the second time on.
class TextRuns
{
public:
    void draw(QPainter &painter, const Resources &resources, quint16 font, const QString &text,
              const QPointF &baseline)
    {
        const auto key = std::make_pair(font, text);
        auto found = m_entries.find(key);
        if (found == m_entries.end()) {
            if (m_entries.size() > 100000)
                m_entries.clear();
            m_entries.insert(key, Entry());
            painter.drawText(baseline, text);
            return;
        }
        Entry &entry = found.value();
        if (!entry.shaped) {
            QTextLayout layout(text, resources.font(font));
            QTextOption option;
            option.setWrapMode(QTextOption::NoWrap);
            layout.setTextOption(option);
            layout.beginLayout();
            QTextLine line = layout.createLine();
            line.setLineWidth(1e6);
            layout.endLayout();
            entry.ascent = line.ascent();
            entry.runs = layout.glyphRuns();
            entry.shaped = true;
        }
        for (const QGlyphRun &run : std::as_const(entry.runs))
            painter.drawGlyphRun(QPointF(baseline.x(), baseline.y() - entry.ascent), run);
    }

private:
    struct Entry
    {
        bool shaped = false;
        qreal ascent = 0;
        QList<QGlyphRun> runs;
    };
    QHash<std::pair<quint16, QString>, Entry> m_entries;
};

// A picture as it lies on white paper: no transparency left.
QImage onWhitePaper(const QImage &image)
{
    if (!image.hasAlphaChannel())
        return image;
    QImage opaque(image.size(), QImage::Format_RGB32);
    opaque.setDevicePixelRatio(image.devicePixelRatio());
    opaque.fill(Qt::white);
    QPainter painter(&opaque);
    painter.drawImage(0, 0, image);
    return opaque;
}

void paintList(QPainter &painter, const Page &page, const Resources &resources,
               bool atLeastOnePixelRules, TextRuns *texts, bool opaqueImages = false)
{
    painter.save();
    // Painted in font units, the fonts' own scale, so that text needs no transform of its own.
    constexpr double unit = micrometresPerFontUnit;
    painter.scale(unit, unit);
    const double pixel =
        1.0 / std::max(1e-9, std::sqrt(std::abs(painter.transform().determinant())));
    const auto penWidth = [&](Length width) {
        return atLeastOnePixelRules ? std::max(width / unit, pixel) : width / unit;
    };
    int font = -1;
    QList<quint32> glyphs;
    QList<QPointF> advances, positions;
    // Pens and brushes change only when they differ: every change is a state change in a PDF.
    std::optional<QPen> pen;
    const auto setPen = [&](const QPen &wanted) {
        if (!pen || *pen != wanted) {
            pen = wanted;
            painter.setPen(wanted);
        }
    };
    std::optional<QBrush> brush;
    const auto setBrush = [&](const QBrush &wanted) {
        if (!brush || *brush != wanted) {
            brush = wanted;
            painter.setBrush(wanted);
        }
    };
    for (const Primitive &p : page.primitives()) {
        switch (p.kind) {
        case Primitive::Kind::Text:
            if (p.resource != font) {
                font = p.resource;
                painter.setFont(resources.font(p.resource));
            }
            setPen(QPen(QColor::fromRgba(p.colour)));
            // A text cut at its box's edges: what stands out of the box is not painted.
            if (p.h != 0) {
                painter.save();
                const double left = (p.x + p.cutLeft()) / unit;
                const double width = (p.w - p.cutLeft() - p.cutRight()) / unit;
                const double height = 100.0 * micrometresPerMillimetre / unit;
                painter.setClipRect(QRectF(left, p.y / unit - height / 2, width, height),
                                    Qt::IntersectClip);
            }
            if (resources.simpleGlyphs(p.resource, page.text(p), glyphs, advances)) {
                positions.resize(glyphs.size());
                QPointF position;
                for (qsizetype i = 0; i < glyphs.size(); ++i) {
                    positions[i] = position;
                    position += advances[i];
                }
                QGlyphRun run;
                run.setRawFont(resources.rawFont(p.resource));
                run.setGlyphIndexes(glyphs);
                run.setPositions(positions);
                painter.drawGlyphRun(QPointF(p.x / unit, p.y / unit), run);
            } else if (texts) {
                texts->draw(painter, resources, p.resource, page.text(p),
                            QPointF(p.x / unit, p.y / unit));
            } else {
                painter.drawText(QPointF(p.x / unit, p.y / unit), page.text(p));
            }
            if (p.h != 0)
                painter.restore();
            break;
        case Primitive::Kind::Rectangle: {
            if (qAlpha(p.colour) == 0 || p.resource == 0) {
                setPen(QPen(Qt::NoPen));
            } else {
                QPen outline(QColor::fromRgba(p.colour), penWidth(p.resource));
                outline.setJoinStyle(Qt::MiterJoin);
                setPen(outline);
            }
            setBrush(qAlpha(p.fill) == 0 ? QBrush(Qt::NoBrush) : QBrush(QColor::fromRgba(p.fill)));
            painter.drawRect(QRectF(p.x / unit, p.y / unit, p.w / unit, p.h / unit));
            break;
        }
        case Primitive::Kind::Line: {
            QPen rule(QColor::fromRgba(p.colour), penWidth(p.penWidth));
            rule.setCapStyle(Qt::FlatCap);
            setPen(rule);
            painter.drawLine(QPointF(p.x / unit, p.y / unit),
                             QPointF((p.x + p.w) / unit, (p.y + p.h) / unit));
            break;
        }
        case Primitive::Kind::Image: {
            const QRectF box(p.x / unit, p.y / unit, p.w / unit, p.h / unit);
            if (opaqueImages)
                painter.drawImage(box, onWhitePaper(resources.image(p.resource)));
            else
                painter.drawImage(box, resources.image(p.resource));
            break;
        }
        }
    }
    painter.restore();
}

} // namespace

void paintPage(QPainter &painter, const Page &page, const Resources &resources,
               bool atLeastOnePixelRules)
{
    paintList(painter, page, resources, atLeastOnePixelRules, nullptr);
}

void paintPage(QPainter &painter, const Page &page, const Resources &resources,
               const QRectF &target, bool atLeastOnePixelRules)
{
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(target.width() / page.width(), target.height() / page.height());
    painter.setClipRect(QRectF(0, 0, page.width(), page.height()), Qt::IntersectClip);
    paintPage(painter, page, resources, atLeastOnePixelRules);
    painter.restore();
}

void paintPdf(const Document &document, QIODevice &device, PdfFormat format, const QString &title,
              const QByteArray &xmp)
{
    if (document.pages.empty())
        throw platform::Error(QStringLiteral("O relatório não tem páginas para gravar."));
    const bool archive = format == PdfFormat::Archive;
    QPdfWriter writer(&device);
    if (archive)
        writer.setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
    writer.setTitle(title);
    writer.setCreator(pdfCreator());
    writer.setDocumentXmpMetadata(xmp);
    writer.setResolution(1200);
    writer.setPageLayout(paperOf(*document.pages.front()));
    QPainter painter;
    if (!painter.begin(&writer))
        throw platform::Error(QStringLiteral("Não foi possível gerar o PDF."));
    const double scale = writer.resolution() / 25400.0;
    TextRuns texts;
    bool first = true;
    for (const auto &page : document.pages) {
        if (!first) {
            writer.setPageLayout(paperOf(*page));
            writer.newPage();
        }
        first = false;
        painter.resetTransform();
        painter.scale(scale, scale);
        paintList(painter, *page, *document.resources, false, &texts, archive);
    }
    if (!painter.end())
        throw platform::Error(QStringLiteral("Não foi possível gerar o PDF."));
}

void writePdf(const Document &document, QIODevice &device, PdfFormat format)
{
    DocumentInfo info = document.info;
    if (info.title.isEmpty())
        info.title = document.name;
    PdfProperties properties(device, info);
    paintPdf(document, properties, format, properties.standInTitle(),
             xmpPacket(info, format == PdfFormat::Archive));
    properties.finish();
}

void writePdf(const Document &document, const QString &fileName, PdfFormat format)
{
    // Before the file is begun: a report without pages leaves no trace.
    if (document.pages.empty())
        throw platform::Error(QStringLiteral("O relatório não tem páginas para gravar."));
    platform::writeWholeFile(fileName,
                             [&](QIODevice &device) { writePdf(document, device, format); });
}

QString documentsFile(const QString &fileName)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    return QDir(folder).filePath(fileName);
}

void offerPrintToFile(QPrinter &printer, const QString &fileName)
{
#ifdef Q_OS_WIN
    // The native dialog has its own "print to file" and asks for the file's name itself; a name
    // set here would send a print meant for the printer into that file.
    Q_UNUSED(printer);
    Q_UNUSED(fileName);
#else
    printer.setOutputFileName(documentsFile(fileName));
    // The printer stays the dialog's first choice where there is one; the file is proposed for
    // its file output. Qt's dialog forgets the name when the user keeps a printer.
    printer.setOutputFormat(QPrinter::NativeFormat);
#endif
}

void print(const Document &document, QPrinter &printer, int firstPage, int lastPage)
{
    const int count = int(document.pages.size());
    firstPage = std::max(1, firstPage);
    lastPage = std::min(count, lastPage);
    if (firstPage > lastPage)
        return;
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        // Printing to a file writes the chosen pages as "Salvar PDF" writes them, with the
        // report's properties, and never leaves half a file.
        Document chosen;
        chosen.name = document.name;
        chosen.info = document.info;
        chosen.resources = document.resources;
        chosen.pages.assign(document.pages.begin() + (firstPage - 1),
                            document.pages.begin() + lastPage);
        writePdf(chosen, printer.outputFileName());
        return;
    }
    printer.setFullPage(true);
    printer.setDocName(document.name);
    printer.setPageLayout(paperOf(*document.pages[size_t(firstPage - 1)]));
    // A printer that prints to a file has no queue to ask.
    std::optional<platform::PrintJobCheck> queued;
    if (printer.outputFormat() == QPrinter::NativeFormat && printer.outputFileName().isEmpty() &&
        !printer.printerName().isEmpty())
        queued.emplace(printer.printerName());
    QPainter painter;
    TextRuns texts;
    // The user reads which printer failed, where there is one to name.
    const QString onPrinter =
        printer.printerName().isEmpty()
            ? QString()
            : QStringLiteral(" na impressora \"%1\"").arg(printer.printerName());
    if (!painter.begin(&printer))
        throw platform::Error(QStringLiteral("Não foi possível iniciar a impressão%1: o relatório "
                                             "não foi impresso.")
                                  .arg(onPrinter));
    for (int number = firstPage; number <= lastPage; ++number) {
        const Page &page = *document.pages[size_t(number - 1)];
        if (number != firstPage) {
            printer.setPageLayout(paperOf(page));
            printer.newPage();
        }
        // Full page: the painter starts at the paper's corner.
        const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
        painter.resetTransform();
        painter.scale(paper.width() / page.width(), paper.height() / page.height());
        paintList(painter, page, *document.resources, false, &texts);
    }
    if (!painter.end())
        throw platform::Error(
            QStringLiteral("A impressão%1 falhou: o relatório não foi impresso.").arg(onPrinter));
    if (queued)
        queued->confirm();
}

QImage renderImage(const Page &page, const Resources &resources, double dotsPerInch)
{
    const double scale = dotsPerInch / 25400.0;
    QImage image(std::max(1, int(std::lround(page.width() * scale))),
                 std::max(1, int(std::lround(page.height() * scale))), QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setDotsPerMeterX(int(std::lround(dotsPerInch / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(dotsPerInch / 0.0254)));
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    painter.scale(scale, scale);
    paintPage(painter, page, resources, true);
    return image;
}

void writePng(const Document &document, int pageNumber, const QString &fileName, double dotsPerInch)
{
    if (pageNumber < 1 || pageNumber > int(document.pages.size()))
        throw platform::Error(QStringLiteral("A página %1 não existe.").arg(pageNumber));
    const QImage image =
        renderImage(*document.pages[size_t(pageNumber - 1)], *document.resources, dotsPerInch);
    platform::WholeFile file(fileName);
    // A failed write stops the encoder too; commit() then names its cause.
    if (!image.save(&file, "PNG") && !file.hasFailed())
        throw platform::Error(
            QStringLiteral("Não foi possível gravar o arquivo %1.").arg(fileName));
    file.commit();
}

} // namespace engine
