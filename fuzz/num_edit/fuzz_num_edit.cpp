// TNumEdit's text-to-value reading, driven through a box on Qt's offscreen platform.
//
// Input: one byte chooses the user's locale, one the number of decimals, the rest is the box's
// text in UTF-8. The value must be the number that the text's digits and first decimal separator
// spell (checked against the standard library's exact conversion), negative only with a leading
// "-". Writing it back with the decimals must round it by at most half a unit of the last decimal,
// give a plain fixed-point text that reads back unchanged (as a value, when a double holds its
// digits), and paint a text that reads back as the same value.

#include "FuzzSupport.h"

#include "controls/NumEdit.h"

#include <QApplication>
#include <QLocale>
#include <QRegularExpression>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

// Locales whose digits are ASCII, with "." or "," as the decimal separator and several kinds of
// thousands separator (".", ",", "'" and a narrow no-break space).
const std::array<QLocale, 4> locales = {
    QLocale(QLocale::Portuguese, QLocale::Brazil), QLocale(QLocale::English, QLocale::UnitedStates),
    QLocale(QLocale::German, QLocale::Switzerland), QLocale(QLocale::French, QLocale::France)};

// Made once and never destroyed: libFuzzer ends the process with exit(), when tearing a
// QApplication down would run after Qt's own globals are gone.
TNumEdit *box = nullptr;

// The number the text spells under the reading rule, converted by the standard library.
double expectedValue(const QString &text, QChar separator)
{
    std::string integer;
    std::string fraction;
    bool separatorSeen = false;
    for (const QChar c : text) {
        if (c.unicode() >= '0' && c.unicode() <= '9')
            (separatorSeen ? fraction : integer) += char(c.unicode());
        else if (c == separator)
            separatorSeen = true;
    }
    const std::string number = "0" + integer + "." + fraction + "0";
    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error == std::errc::result_out_of_range) {
        // Too large gives an infinity; too small is zero or lies below the normal range.
        const bool large = integer.find_first_not_of('0') != std::string::npos;
        value = large ? std::numeric_limits<double>::infinity() : 0.0;
    }
    const bool negative = text.startsWith(QLatin1Char('-'));
    return negative ? -value : value;
}

bool sameValue(double expected, double actual)
{
    if (expected == actual)
        return true;
    // Below the normal range the exact result is not pinned down: any tiny value will do.
    return std::abs(expected) == 0.0 && std::abs(actual) < std::numeric_limits<double>::min();
}

// The digits from the first to the last that is not zero.
qsizetype significantDigits(const QString &text)
{
    QString digits;
    for (const QChar c : text) {
        if (c.unicode() >= '0' && c.unicode() <= '9')
            digits += c;
    }
    const qsizetype first = digits.indexOf(QRegularExpression(QStringLiteral("[1-9]")));
    if (first < 0)
        return 0;
    return digits.lastIndexOf(QRegularExpression(QStringLiteral("[1-9]"))) - first + 1;
}

QString describe(const QString &text, double value)
{
    return QStringLiteral("text %1 value %2").arg(fuzz::shown(text)).arg(value, 0, 'g', 17);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication *const application = new QApplication(*argc, *argv);
    static TNumEdit *const edit = new TNumEdit;
    Q_UNUSED(application);
    box = edit;
    box->resize(200, 24);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const QLocale &locale = locales[data[0] % locales.size()];
    QLocale::setDefault(locale);
    const QChar separator = locale.decimalPoint().at(0);
    // Mostly the decimals a form uses; now and then up to the largest the box allows.
    const int decimals = data[1] < 240 ? data[1] % 8 : data[1];
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data + 2),
                                           static_cast<qsizetype>(size - 2));

    TNumEdit &edit = *box;
    edit.setObjectName(QString());
    edit.setText(text);
    const double value = edit.Value();
    FUZZ_CHECK(!std::isnan(value), describe(text, value));
    const double expected = expectedValue(text, separator);
    FUZZ_CHECK(sameValue(expected, value),
               describe(text, value) + QStringLiteral(" expected %1").arg(expected, 0, 'g', 17));
    FUZZ_CHECK(value >= 0 || text.startsWith(QLatin1Char('-')), describe(text, value));

    // The text that is the control's name reads as zero.
    edit.setObjectName(text);
    FUZZ_CHECK(edit.Value() == 0, QStringLiteral("as the name: ") + describe(text, edit.Value()));
    edit.setObjectName(QString());

    if (!std::isfinite(value))
        return 0;

    edit.setDecimals(decimals);
    const QString fixed = edit.text();
    const double rounded = edit.Value();
    const QString pattern = decimals == 0 ? QStringLiteral("-?[0-9]+")
                                          : QStringLiteral("-?[0-9]+") +
                                                QRegularExpression::escape(QString(separator)) +
                                                QStringLiteral("[0-9]{%1}").arg(decimals);
    FUZZ_CHECK(
        QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(fixed).hasMatch(),
        QStringLiteral("%1 decimals: ").arg(decimals) + describe(fixed, rounded));
    FUZZ_CHECK(!fixed.startsWith(QLatin1Char('-')) || rounded < 0,
               QStringLiteral("a signed zero: ") + describe(fixed, rounded));
    const double halfUnit = 0.5 * std::pow(10.0, -decimals);
    FUZZ_CHECK(std::abs(rounded - value) <=
                   halfUnit * (1 + 1e-9) +
                       std::abs(value) * 4 * std::numeric_limits<double>::epsilon(),
               QStringLiteral("%1 decimals moved ").arg(decimals) + describe(text, value) +
                   QStringLiteral(" to ") + describe(fixed, rounded));

    // Writing the value it reads leaves the text as it is, when a double holds all its digits
    // (the box rounds the text's own digits, which may be more than a double keeps).
    if (significantDigits(fixed) <= std::numeric_limits<double>::digits10) {
        edit.setValue(rounded);
        FUZZ_CHECK(edit.text() == fixed, describe(fixed, rounded) +
                                             QStringLiteral(" rewritten as ") +
                                             fuzz::shown(edit.text()));
    }

    // What the box paints without the focus shows the same number, separators or not.
    for (const bool showSeparator : {true, false}) {
        edit.setText(fixed);
        edit.setShowSeparator(showSeparator);
        const QString painted = edit.paintedText();
        FUZZ_CHECK(showSeparator || painted == fixed,
                   describe(fixed, rounded) + QStringLiteral(" painted ") + fuzz::shown(painted));
        edit.setText(painted);
        FUZZ_CHECK(edit.Value() == rounded, describe(fixed, rounded) + QStringLiteral(" painted ") +
                                                describe(painted, edit.Value()));
    }
    return 0;
}
