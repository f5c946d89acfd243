#include "LogoImages.h"
#include "database/ServerUtilities.h"

#include <QTest>

using namespace logoimages;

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
