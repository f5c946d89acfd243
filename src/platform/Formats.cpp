#include "platform/Formats.h"

#include <QLocale>

namespace platform {

QString shortDateFormat()
{
    // The separator is the first character of the locale's short format that is no field letter.
    const QString localeFormat = QLocale().dateFormat(QLocale::ShortFormat);
    QChar separator = QLatin1Char('/');
    for (const QChar c : localeFormat) {
        if (!c.isLetter() && !c.isSpace()) {
            separator = c;
            break;
        }
    }
    return QStringLiteral("dd%1MM%1yyyy").arg(separator);
}

} // namespace platform
