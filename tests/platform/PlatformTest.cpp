#include "platform/Platform.h"
#include "platform/Formats.h"

#include <QLocale>
#include <QTest>

class PlatformTest : public QObject
{
    Q_OBJECT

private slots:
    void ansiRoundTripReplacesWhatItCannotHold()
    {
        QCOMPARE(platform::toAnsi(QStringLiteral("a\u00e7\u00e3o \u20ac")),
                 QByteArray("a\xe7\xe3o \x80"));
        QCOMPARE(platform::toAnsi(QStringLiteral("\u0416\u4e2d")), QByteArray("??"));
        QCOMPARE(platform::toAnsi(QString::fromUcs4(U"x\U0001F402y")), QByteArray("x?y"));
        // Every byte of the code page survives a round trip.
        QByteArray all;
        for (int b = 1; b < 256; ++b)
            all.append(char(b));
        QCOMPARE(platform::toAnsi(platform::fromAnsi(all)), all);
    }
    void shortDateFormatUsesFourDigitYears_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Brazil") << "pt_BR"
                                << "dd/MM/yyyy";
        QTest::newRow("Germany keeps its separator") << "de_DE"
                                                     << "dd.MM.yyyy";
    }
    void shortDateFormatUsesFourDigitYears()
    {
        QFETCH(QString, locale);
        QFETCH(QString, expected);
        const QLocale previous;
        QLocale::setDefault(QLocale(locale));
        const QString format = platform::shortDateFormat();
        QLocale::setDefault(previous);
        QCOMPARE(format, expected);
    }
};

QTEST_GUILESS_MAIN(PlatformTest)
#include "PlatformTest.moc"
