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
    if (!bitmap.startsWith("BM"))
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
