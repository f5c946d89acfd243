#include "platform/Platform.h"
#include "platform/FloatingPoint.h"
#include "platform/Formats.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <cfenv>
#include <cmath>
#include <utility>
#ifdef _WIN32
#include <float.h>
#endif

namespace {

// The floating-point exceptions a Delphi host unmasks: invalid operation, division by zero and
// overflow; and whether invalid operation traps now.
void unmaskAsADelphiHost()
{
#ifdef _WIN32
    _controlfp(_EM_DENORMAL | _EM_UNDERFLOW | _EM_INEXACT, _MCW_EM);
#else
    feenableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
#endif
}

void maskAll()
{
#ifdef _WIN32
    _controlfp(_MCW_EM, _MCW_EM);
#else
    fedisableexcept(FE_ALL_EXCEPT);
#endif
}

bool invalidOperationTraps()
{
#ifdef _WIN32
    return (_controlfp(0, 0) & _EM_INVALID) == 0;
#else
    return (fegetexcept() & FE_INVALID) != 0;
#endif
}

} // namespace

class PlatformTest : public QObject
{
    Q_OBJECT

private slots:
    // Inside, 0/0 gives NaN instead of trapping; afterwards the host's traps are back and
    // nothing the library raised is left pending for the host's next instruction.
    void floatingPointIsMaskedForTheLibraryAndGivenBack()
    {
        std::feclearexcept(FE_ALL_EXCEPT);
        unmaskAsADelphiHost();
        bool trappedInside = true;
        double quotient = 0;
        {
            const platform::MaskedFloatingPoint masked;
            trappedInside = invalidOperationTraps();
            volatile double zero = 0;
            quotient = zero / zero;
        }
        const bool trapsAfterwards = invalidOperationTraps();
        const bool pending = std::fetestexcept(FE_INVALID) != 0;
        maskAll();
        QVERIFY(!trappedInside);
        QVERIFY(std::isnan(quotient));
        QVERIFY(trapsAfterwards);
        QVERIFY(!pending);
    }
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

    // Whether two names are one file as the system finds it, in a folder with a file "A.txt", a
    // sub-folder and, on POSIX, links of each kind.
    void resolvedFilePathsTellOneFile_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("oneFile");
#ifdef _WIN32
        const bool caseIgnored = true;
#else
        const bool caseIgnored = false;
#endif
        QTest::newRow("same name") << "A.txt"
                                   << "A.txt" << true;
        QTest::newRow("through a folder and back") << "A.txt"
                                                   << "sub/../A.txt" << true;
        QTest::newRow("not written yet, through ./") << "new.pdf"
                                                     << "./new.pdf" << true;
        QTest::newRow("other name") << "A.txt"
                                    << "B.txt" << false;
        QTest::newRow("letter case of a file there") << "A.txt"
                                                     << "a.txt" << caseIgnored;
        QTest::newRow("letter case of a file not written yet") << "Novo.pdf"
                                                               << "novo.pdf" << caseIgnored;
        QTest::newRow("letter case of the folder") << "sub/x.pdf"
                                                   << "SUB/x.pdf" << caseIgnored;
#ifndef _WIN32
        QTest::newRow("link to the file") << "A.txt"
                                          << "link-to-A" << true;
        QTest::newRow("link to a file not written yet") << "new.pdf"
                                                        << "link-to-new" << true;
        QTest::newRow("link to a link") << "new.pdf"
                                        << "link-to-link" << true;
        QTest::newRow("through a linked folder") << "sub/x.pdf"
                                                 << "linked-sub/x.pdf" << true;
        QTest::newRow("a loop of links ends") << "loop-1"
                                              << "loop-1" << true;
#endif
    }
    void resolvedFilePathsTellOneFile()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, oneFile);
        QTemporaryDir dir;
        QFile a(dir.filePath(QStringLiteral("A.txt")));
        QVERIFY(a.open(QIODevice::WriteOnly));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
#ifndef _WIN32
        for (const auto &[link, target] :
             {std::pair{"link-to-A", "A.txt"}, std::pair{"link-to-new", "new.pdf"},
              std::pair{"link-to-link", "link-to-new"}, std::pair{"linked-sub", "sub"},
              std::pair{"loop-1", "loop-2"}, std::pair {
                  "loop-2",
                  "loop-1"
              }})
            QVERIFY(
                QFile::link(QString::fromLatin1(target), dir.filePath(QString::fromLatin1(link))));
#endif
        const QString resolvedFirst = platform::resolvedFilePath(dir.filePath(first));
        const QString resolvedSecond = platform::resolvedFilePath(dir.filePath(second));
        QVERIFY2((resolvedFirst == resolvedSecond) == oneFile,
                 qPrintable(resolvedFirst + QStringLiteral(" | ") + resolvedSecond));
    }
};

QTEST_GUILESS_MAIN(PlatformTest)
#include "PlatformTest.moc"
