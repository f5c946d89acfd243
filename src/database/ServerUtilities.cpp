#include "database/ServerUtilities.h"

#include "database/Statement.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>

namespace {

// The graphic header: count 1, type 0x0100, then the length of what follows it, all
// little-endian. Only a value that carries all three is taken as having one.
constexpr qsizetype graphicHeaderSize = 8;

bool hasGraphicHeader(const QByteArray &stored)
{
    if (stored.size() < graphicHeaderSize)
        return false;
    const auto *bytes = reinterpret_cast<const uchar *>(stored.constData());
    return qFromLittleEndian<quint16>(bytes) == 1 &&
           qFromLittleEndian<quint16>(bytes + 2) == 0x0100 &&
           qFromLittleEndian<qint32>(bytes + 4) == stored.size() - graphicHeaderSize;
}

// Where a bitmap file's headers say its pixels are. The information header is the Windows one
// (40 bytes or one of its longer successors) or the older 12-byte one of OS/2.
constexpr qint64 fileHeaderSize = 14;
constexpr quint32 coreHeaderSize = 12;
constexpr quint32 infoHeaderSize = 40;
constexpr quint32 uncompressed = 0;
constexpr quint32 bitFields = 3;
constexpr quint32 alphaBitFields = 6;

// Whether the value holds every byte of pixel data that its own headers declare. The bitmap reader
// fills the rows it finds and leaves the rest of the image as it found the memory: a value cut
// short would print as noise where the logo was cut off.
bool holdsAllItsPixels(const QByteArray &bitmap)
{
    // The value's size in the width of the headers' own numbers, on 32-bit builds too.
    const qint64 size = bitmap.size();
    if (size < fileHeaderSize + qint64(sizeof(quint32)))
        return false;
    const auto *bytes = reinterpret_cast<const uchar *>(bitmap.constData());
    const quint32 pixelsAt = qFromLittleEndian<quint32>(bytes + 10);
    const quint32 headerSize = qFromLittleEndian<quint32>(bytes + fileHeaderSize);
    qint64 width = 0;
    qint64 height = 0;
    quint32 bitsPerPixel = 0;
    quint32 compression = uncompressed;
    quint32 compressedSize = 0;
    if (headerSize == coreHeaderSize && size >= fileHeaderSize + coreHeaderSize) {
        width = qFromLittleEndian<quint16>(bytes + 18);
        height = qFromLittleEndian<quint16>(bytes + 20);
        bitsPerPixel = qFromLittleEndian<quint16>(bytes + 24);
    } else if (headerSize >= infoHeaderSize && size >= fileHeaderSize + infoHeaderSize) {
        width = qFromLittleEndian<qint32>(bytes + 18);
        height = qAbs(qint64(qFromLittleEndian<qint32>(bytes + 22))); // negative: top row first
        bitsPerPixel = qFromLittleEndian<quint16>(bytes + 28);
        compression = qFromLittleEndian<quint32>(bytes + 30);
        compressedSize = qFromLittleEndian<quint32>(bytes + 34);
    } else {
        return false;
    }
    qint64 pixelBytes = compressedSize; // run-length encoded pixels declare their own length
    if (compression == uncompressed || compression == bitFields || compression == alphaBitFields) {
        const qint64 rowBytes = (qAbs(width) * bitsPerPixel + 31) / 32 * 4;
        pixelBytes = rowBytes * height;
    }
    return qint64(pixelsAt) + pixelBytes <= size;
}

} // namespace

QDateTime GetDataHoraServidor(database::Connection &connection)
{
    database::Statement q(connection, QStringLiteral("server_clock"));
    q.open();
    return q.value(QStringLiteral("Data")).toDateTime();
}

std::optional<QImage> decodeCompanyLogo(const QByteArray &stored)
{
    const QByteArray bitmap = hasGraphicHeader(stored) ? stored.mid(graphicHeaderSize) : stored;
    // Only the bitmap reader may answer: an image in another format is no logo.
    if (!bitmap.startsWith("BM") || !holdsAllItsPixels(bitmap))
        return std::nullopt;
    QBuffer buffer;
    buffer.setData(bitmap);
    QImageReader reader(&buffer, "bmp");
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return image;
}

std::optional<QImage> GetLogotipoEmpresa(database::Connection &connection) noexcept
{
    try {
        database::Statement q(connection, QStringLiteral("company_logo"));
        q.open();
        if (q.isEmpty())
            return std::nullopt;
        const QVariant stored = q.value(QStringLiteral("LOGOTIPO"));
        if (stored.isNull())
            return std::nullopt;
        return decodeCompanyLogo(stored.toByteArray());
    } catch (...) {
        return std::nullopt;
    }
}

void ExcluiClausulaIn(database::Connection &connection, int chave)
{
    database::Statement q(connection, QStringLiteral("clause_rows_delete"));
    q.bind(QStringLiteral("Chave"), chave);
    q.execute();
}
