#include "LogoImages.h"
#include "database/ServerUtilities.h"

#include <QColor>
#include <QTest>

using namespace logoimages;

namespace {

// A 24-bit bitmap stored top row first, as a negative height declares.
QByteArray encodedTopDown(const QImage &image)
{
    QByteArray bitmap = encoded(image.convertToFormat(QImage::Format_RGB32), "BMP");
    auto *bytes = reinterpret_cast<uchar *>(bitmap.data());
    const qint32 height = qFromLittleEndian<qint32>(bytes + 22);
    const qsizetype offset = qFromLittleEndian<quint32>(bytes + 10);
    const qsizetype rowBytes = (bitmap.size() - offset) / height;
    QByteArray rows;
    for (qint32 row = height - 1; row >= 0; --row)
        rows += bitmap.mid(offset + row * rowBytes, rowBytes);
    qToLittleEndian<qint32>(-height, bytes + 22);
    return bitmap.left(offset) + rows;
}

} // namespace

// How a stored logo becomes an image, without a database: the header rule and the bitmap-only
// rule.
class LogoDecodingTest : public QObject
{
    Q_OBJECT

private slots:
    void bitmapsGiveTheImage_data()
    {
        QTest::addColumn<QByteArray>("stored");
        const QByteArray bitmap = encoded(sample(), "BMP");
        QTest::newRow("plain bitmap") << bitmap;
        QTest::newRow("behind the graphic header") << withHeader(bitmap);
    }
    void bitmapsGiveTheImage()
    {
        QFETCH(QByteArray, stored);
        const std::optional<QImage> logo = decodeCompanyLogo(stored);
        QVERIFY(logo);
        QCOMPARE(logo->convertToFormat(QImage::Format_RGB32), sample());
    }

    void anythingElseGivesNothing_data()
    {
        QTest::addColumn<QByteArray>("stored");
        const QByteArray bitmap = encoded(sample(), "BMP");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("garbage") << QByteArray("not an image at all, just some text");
        QTest::newRow("JPEG") << encoded(sample(), "JPG");
        QTest::newRow("PNG") << encoded(sample(), "PNG");
        QTest::newRow("JPEG behind the header") << withHeader(encoded(sample(), "JPG"));
        QTest::newRow("header alone") << withHeader(QByteArray());
        QTest::newRow("truncated bitmap") << bitmap.left(40);
        QTest::newRow("bitmap signature, garbage after")
            << QByteArray("BM garbage garbage garbage");
    }
    void anythingElseGivesNothing()
    {
        QFETCH(QByteArray, stored);
        QVERIFY(!decodeCompanyLogo(stored));
    }

    // A bitmap whose pixel data is shorter than its own header declares would leave rows of the
    // image unfilled: noise where the logo was cut off. It is no logo.
    void cutShortBitmapGivesNothing_data()
    {
        QTest::addColumn<QByteArray>("stored");
        const QByteArray logo = demoLogo();
        for (const int length : {100, 1000, 3000, 3509}) {
            QTest::addRow("first %d bytes", length) << logo.left(length);
            QTest::addRow("first %d bytes behind the graphic header", length)
                << withHeader(logo.left(length));
        }
        QTest::newRow("top-down rows, one byte short") << encodedTopDown(sample(48, 24)).chopped(1);
        QTest::newRow("8-bit palette, one row short")
            << encoded(sample(48, 24).convertToFormat(QImage::Format_Indexed8), "BMP").chopped(48);
    }
    void cutShortBitmapGivesNothing()
    {
        QFETCH(QByteArray, stored);
        QVERIFY(!decodeCompanyLogo(stored));
    }

    // The whole of that logo, behind the header or with bytes to spare after its pixels, and a
    // bitmap stored top row first still decode.
    void wholeDemoLogoDecodes()
    {
        const QByteArray logo = demoLogo();
        QCOMPARE(logo.size(), 3510);
        const QByteArray topDown = encodedTopDown(sample(48, 24));
        for (const QByteArray &stored :
             {logo, withHeader(logo), logo + QByteArray(16, '\0'), topDown}) {
            const std::optional<QImage> image = decodeCompanyLogo(stored);
            QVERIFY(image);
            QCOMPARE(image->size(), QSize(48, 24));
            if (stored == topDown) {
                QCOMPARE(image->convertToFormat(QImage::Format_RGB32), sample(48, 24));
                continue;
            }
            QCOMPARE(QColor(image->pixel(0, 0)), QColor(0x8b, 0x1a, 0x1a));
            QCOMPARE(QColor(image->pixel(3, 12)), QColor(Qt::white));
        }
    }

    // A header counts only when all three fields hold their values; otherwise the value is read
    // from its first byte, where the header's bytes are no bitmap.
    void headerNeedsAllThreeFields_data()
    {
        QTest::addColumn<QByteArray>("stored");
        const QByteArray bitmap = encoded(sample(), "BMP");
        QTest::newRow("count 2") << withHeader(bitmap, 2);
        QTest::newRow("type 0x0001") << withHeader(bitmap, 1, 0x0001);
        QTest::newRow("size one short") << withHeader(bitmap, 1, 0x0100, qint32(bitmap.size() - 1));
        QTest::newRow("size of the whole value")
            << withHeader(bitmap, 1, 0x0100, qint32(bitmap.size() + 8));
    }
    void headerNeedsAllThreeFields()
    {
        QFETCH(QByteArray, stored);
        QVERIFY(!decodeCompanyLogo(stored));
    }
};

QTEST_GUILESS_MAIN(LogoDecodingTest)
#include "LogoDecodingTest.moc"
