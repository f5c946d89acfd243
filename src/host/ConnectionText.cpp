#include "host/ConnectionText.h"

#include <QHash>
#include <QRegularExpression>

namespace host {

database::ConnectionParameters parseConnectionText(const QString &text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    QHash<QString, QString> values; // upper-case name -> first value
    for (const QString &line : text.split(lineBreak)) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        const QString name = line.left(equals).toUpper();
        if (!values.contains(name))
            values.insert(name, line.mid(equals + 1));
    }
    database::ConnectionParameters parameters;
    parameters.database = values.value(QStringLiteral("SERVER NAME")).trimmed();
    parameters.userName = values.value(QStringLiteral("USER NAME")).trimmed();
    parameters.password = values.value(QStringLiteral("PASSWORD")).trimmed();
    parameters.defaultCompany = values.value(QStringLiteral("DEFAULT COMPANY"));
    return parameters;
}

} // namespace host
