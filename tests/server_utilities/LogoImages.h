#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QtEndian>

// Logos as the company table stores them, made here from a small drawn image.
namespace logoimages {

inline QImage sample(int width = 12, int height = 5)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int x = 0; x < width; ++x)
        image.setPixel(x, x % height, qRgb(200, 30 + x * 10, 90));
    return image;
}

inline QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format))
        qFatal("cannot write a %s image", format);
    return bytes;
}

// The 8-byte graphic header some writers put in front of the bitmap: count 1, type 0x0100 and
// the length of what follows, little-endian.
inline QByteArray withHeader(const QByteArray &bitmap, quint16 count = 1, quint16 type = 0x0100,
                             qint32 size = -1)
{
    QByteArray header(8, '\0');
    auto *bytes = reinterpret_cast<uchar *>(header.data());
    qToLittleEndian<quint16>(count, bytes);
    qToLittleEndian<quint16>(type, bytes + 2);
    qToLittleEndian<qint32>(size < 0 ? qint32(bitmap.size()) : size, bytes + 4);
    return header + bitmap;
}

} // namespace logoimages
