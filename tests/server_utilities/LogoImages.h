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

// The demo company's logo as the demo plant stores it (db/postgresql/demo): a 48 x 24 bitmap of
// 24 bits per pixel, diagonal bands of dark red on white, 3,510 bytes.
inline QByteArray demoLogo()
{
    constexpr int width = 48;
    constexpr int height = 24;
    constexpr int rowBytes = (width * 3 + 3) / 4 * 4;
    constexpr int pixelBytes = rowBytes * height;
    QByteArray bytes(54 + pixelBytes, '\0');
    auto *b = reinterpret_cast<uchar *>(bytes.data());
    b[0] = 'B';
    b[1] = 'M';
    qToLittleEndian<quint32>(quint32(bytes.size()), b + 2);
    qToLittleEndian<quint32>(54, b + 10);
    qToLittleEndian<quint32>(40, b + 14);
    qToLittleEndian<qint32>(width, b + 18);
    qToLittleEndian<qint32>(height, b + 22);
    qToLittleEndian<quint16>(1, b + 26);
    qToLittleEndian<quint16>(24, b + 28);
    qToLittleEndian<quint32>(pixelBytes, b + 34);
    qToLittleEndian<qint32>(2835, b + 38);
    qToLittleEndian<qint32>(2835, b + 42);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool front = (x + y) / 6 % 3 == 0 || y < 2 || y >= height - 2;
            uchar *pixel = b + 54 + y * rowBytes + x * 3; // blue, green, red
            pixel[0] = front ? 0x1a : 0xff;
            pixel[1] = front ? 0x1a : 0xff;
            pixel[2] = front ? 0x8b : 0xff;
        }
    }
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
