#include "mapping/JsonRecord.h"

#include "mapping/UMapeamentoDadosParaJSON.h"
#include "platform/Errors.h"

#include <QDateTime>
#include <QSqlRecord>
#include <cmath>

namespace mapping {

namespace {

QString typeName(TJSONTipoCampo type)
{
    switch (type) {
    case TJSONTipoCampo::tpString:
        return QStringLiteral("texto");
    case TJSONTipoCampo::tpNumeric:
        return QStringLiteral("número");
    case TJSONTipoCampo::tpInteger:
        return QStringLiteral("número inteiro");
    case TJSONTipoCampo::tpBoolean:
        return QStringLiteral("lógico");
    case TJSONTipoCampo::tpDate:
        return QStringLiteral("data");
    case TJSONTipoCampo::tpDateTime:
        return QStringLiteral("data e hora");
    case TJSONTipoCampo::tpMoney:
        return QStringLiteral("valor monetário");
    }
    return QString::number(int(type));
}

[[noreturn]] void refuse(const TDeDadosParaJSON &entry, const QVariant &value)
{
    throw platform::Error(
        QStringLiteral("Valor \"%1\" da coluna %2 não pode ser enviado como %3 na chave %4.")
            .arg(value.toString(), entry.NomeColunaDataSet(), typeName(entry.TipoDoCampoJSON()),
                 entry.NomeColunaAPI()));
}

double number(const TDeDadosParaJSON &entry, const QVariant &value)
{
    bool ok = false;
    const double result = value.toDouble(&ok);
    if (!ok || !std::isfinite(result))
        refuse(entry, value);
    return result;
}

qint64 wholeNumber(const TDeDadosParaJSON &entry, const QVariant &value)
{
    // Numbers often arrive as doubles; they are whole numbers only when nothing is cut off.
    const double result = number(entry, value);
    constexpr double limit = 9007199254740992.0; // 2^53: every whole double up to here is exact
    if (result != std::trunc(result) || std::fabs(result) > limit)
        refuse(entry, value);
    return qint64(result);
}

QDateTime dateTime(const TDeDadosParaJSON &entry, const QVariant &value)
{
    QDateTime result = value.toDateTime();
    if (!result.isValid() && value.canConvert<QDate>() && value.toDate().isValid())
        result = value.toDate().startOfDay();
    if (!result.isValid())
        refuse(entry, value);
    return result;
}

QJsonValue typed(const TDeDadosParaJSON &entry, const QVariant &value)
{
    switch (entry.TipoDoCampoJSON()) {
    case TJSONTipoCampo::tpString:
        return value.toString();
    case TJSONTipoCampo::tpNumeric:
    case TJSONTipoCampo::tpMoney:
        return number(entry, value);
    case TJSONTipoCampo::tpInteger:
        return wholeNumber(entry, value);
    case TJSONTipoCampo::tpBoolean:
        return value.toBool();
    case TJSONTipoCampo::tpDate:
        return dateTime(entry, value).date().toString(QStringLiteral("yyyy-MM-dd"));
    case TJSONTipoCampo::tpDateTime:
        return dateTime(entry, value).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    }
    refuse(entry, value);
}

} // namespace

QJsonObject jsonRecord(const QSqlRecord &row, const TListaMapeamento &list)
{
    QJsonObject record;
    for (qsizetype i = 0; i < list.Count(); ++i) {
        const TDeDadosParaJSON &entry = list.Objects(i);
        // A blank column name: the platform expects the key, but nothing here feeds it.
        if (entry.NomeColunaDataSet().trimmed().isEmpty()) {
            record.insert(entry.NomeColunaAPI(), QJsonValue::Null);
            continue;
        }
        const int column = row.indexOf(entry.NomeColunaDataSet());
        if (column < 0)
            throw platform::Error(QStringLiteral("Coluna %1 não encontrada na linha (chave %2).")
                                      .arg(entry.NomeColunaDataSet(), entry.NomeColunaAPI()));
        const QVariant value = row.value(column);
        record.insert(entry.NomeColunaAPI(),
                      value.isNull() ? QJsonValue(QJsonValue::Null) : typed(entry, value));
    }
    return record;
}

} // namespace mapping
