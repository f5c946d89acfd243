/*
 * Checks how a database row becomes a JSON object under a mapping list, which ties each JSON key
 * to a column and a type. The helpers build rows in memory, so no database is involved. The tests
 * change or remove columns of a known row, pass it to jsonRecord and compare either the compact
 * text or single values. Rows whose values do not fit the type in the list must raise an error
 * instead of producing JSON.
 */
#include "mapping/JsonRecord.h"
#include "mapping/UMapeamentoDadosParaJSON.h"
#include "platform/Errors.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QSqlField>
#include <QSqlRecord>
#include <QTest>

namespace {

// A result row as the driver hands it over: named, typed columns with their values.
QSqlRecord row(const QList<std::pair<QString, QVariant>> &columns)
{
    // Each field takes its type from its value, so a typed null still gives a typed column, and
    // the fields keep the order of the list.
    QSqlRecord record;
    for (const auto &[name, value] : columns) {
        QSqlField field(name, value.metaType());
        field.setValue(value);
        record.append(field);
    }
    return record;
}

// QJsonObject keeps its keys sorted, so the expected texts list them alphabetically and not in the
// order of the mapping.
QString compact(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Builds a new record on each call, so a test can alter its own copy without affecting the others.
QSqlRecord weighing()
{
    return row({{"DATA_ABATE", QDateTime(QDate(2025, 11, 24), QTime(0, 0))},
                {"SEQUENCIA", 12.0}, // Oracle numbers arrive as doubles
                {"CARCACA", qulonglong(2)},
                {"PESO", 123.45},
                {"ID_LOTE_ECOTRACE", QStringLiteral("L-77")}});
}

} // namespace

class JsonRecordTest : public QObject
{
    Q_OBJECT

private slots:
    void weighingWithLot()
    {
        // The date loses its time, and the double 12.0 is written as 12 because the list declares
        // that key an integer.
        QCOMPARE(compact(mapping::jsonRecord(weighing(), *MapaPesagemCarcacaLote)),
                 QStringLiteral("{\"in_dt_abate\":\"2025-11-24\",\"in_nr_banda\":2,"
                                "\"in_nr_lote_abate\":\"L-77\",\"in_nr_sequencial\":12,"
                                "\"in_peso\":123.45}"));
    }

    // One column at a time through the weighing list, which holds a date, two whole numbers,
    // a number and a text.
    void valuesByType_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("expected");
        QTest::newRow("date") << "DATA_ABATE" << QVariant(QDate(2025, 1, 5)) << "in_dt_abate"
                              << QJsonValue("2025-01-05");
        QTest::newRow("date of a date-time")
            << "DATA_ABATE" << QVariant(QDateTime(QDate(2025, 1, 5), QTime(23, 59, 59)))
            << "in_dt_abate" << QJsonValue("2025-01-05");
        // A null here is a QVariant with a type but no value, as a driver reports an empty column;
        // it must become JSON null and not an empty text or a 0.
        QTest::newRow("null date") << "DATA_ABATE" << QVariant(QMetaType::fromType<QDateTime>())
                                   << "in_dt_abate" << QJsonValue(QJsonValue::Null);
        QTest::newRow("integer of a whole double")
            << "SEQUENCIA" << QVariant(40.0) << "in_nr_sequencial" << QJsonValue(40);
        QTest::newRow("integer of an int")
            << "CARCACA" << QVariant(1) << "in_nr_banda" << QJsonValue(1);
        // This is 2^53 - 1, the end of the range in which a double holds every integer exactly. It
        // must arrive without losing a digit.
        QTest::newRow("large integer")
            << "SEQUENCIA" << QVariant(qlonglong(9007199254740991)) << "in_nr_sequencial"
            << QJsonValue(qint64(9007199254740991));
        QTest::newRow("null integer") << "CARCACA" << QVariant(QMetaType::fromType<double>())
                                      << "in_nr_banda" << QJsonValue(QJsonValue::Null);
        QTest::newRow("numeric") << "PESO" << QVariant(0.5) << "in_peso" << QJsonValue(0.5);
        QTest::newRow("numeric of an int")
            << "PESO" << QVariant(300) << "in_peso" << QJsonValue(300);
        QTest::newRow("text") << "ID_LOTE_ECOTRACE" << QVariant(QStringLiteral("Lote ção"))
                              << "in_nr_lote_abate" << QJsonValue("Lote ção");
        // A whole double becomes the text 77, without a decimal part.
        QTest::newRow("text of a number")
            << "ID_LOTE_ECOTRACE" << QVariant(77.0) << "in_nr_lote_abate" << QJsonValue("77");
        // Built from an empty literal so that the string is empty but not null. The two must stay
        // apart: this one gives an empty text, the null text below gives JSON null.
        QTest::newRow("empty text stays text")
            << "ID_LOTE_ECOTRACE" << QVariant(QString(QLatin1String(""))) << "in_nr_lote_abate"
            << QJsonValue("");
        QTest::newRow("null text") << "ID_LOTE_ECOTRACE" << QVariant(QMetaType::fromType<QString>())
                                   << "in_nr_lote_abate" << QJsonValue(QJsonValue::Null);
    }
    void valuesByType()
    {
        QFETCH(QString, column);
        QFETCH(QVariant, value);
        QFETCH(QString, key);
        QFETCH(QJsonValue, expected);
        QSqlRecord record = weighing();
        // Replaces the value but not the type declared for the field, so the conversion has to
        // cope with a value of another type than its column.
        record.setValue(column, value);
        const QJsonObject json = mapping::jsonRecord(record, *MapaPesagemCarcacaLote);
        // The type is checked first: a key that is absent reads as Undefined, which differs from
        // the Null expected for null columns.
        QCOMPARE(json.value(key).type(), expected.type());
        QCOMPARE(json.value(key), expected);
    }

    // Keys that no column feeds travel as null; every key of the list is in the record.
    void blankColumnsGiveNull()
    {
        // The row is built from the mapping list itself, so it holds each column the list names,
        // with a value that suits its type.
        QSqlRecord record;
        for (qsizetype i = 0; i < MapaLoteAbate->Count(); ++i) {
            const TDeDadosParaJSON &entry = MapaLoteAbate->Objects(i);
            // A single space as column name marks a key without a column. It gets no field here,
            // and jsonRecord must still write the key.
            if (entry.NomeColunaDataSet() == QLatin1String(" "))
                continue;
            const QVariant value = entry.TipoDoCampoJSON() == TJSONTipoCampo::tpDate
                                       ? QVariant(QDate(2025, 11, 24))
                                   : entry.TipoDoCampoJSON() == TJSONTipoCampo::tpInteger
                                       ? QVariant(20)
                                       : QVariant(QStringLiteral("x"));
            QSqlField field(entry.NomeColunaDataSet(), value.metaType());
            field.setValue(value);
            record.append(field);
        }
        const QJsonObject json = mapping::jsonRecord(record, *MapaLoteAbate);
        // The count includes the keys skipped above, so leaving them out of the object would fail
        // here.
        QCOMPARE(json.size(), 36);
        // These keys have no column. An absent key is Undefined and not Null, so isNull also
        // proves that each one is present.
        for (const char *key :
             {"faz_num_lar_lau", "faz_num_licenca_ambiental", "faz_num_licenca_operacao",
              "faz_num_sisbov", "dt_alteracao_escala"})
            QVERIFY2(json.value(QLatin1String(key)).isNull(), key);
        QCOMPARE(json.value("dt_abate"), QJsonValue("2025-11-24"));
        QCOMPARE(json.value("qtde"), QJsonValue(20));
    }

    // Oracle hands column names over in upper case; the lists keep the case of their tables.
    void columnNamesMatchWhateverTheCase()
    {
        // The columns are given in upper case on purpose, so the lookup succeeds only when it
        // ignores case.
        const QSqlRecord record = row({{"DT_ABATE", QDate(2025, 11, 24)},
                                       {"NR_SEQUENCIAL", 7.0},
                                       {"NR_LOTE_ABATE", QStringLiteral("L-1")},
                                       {"NR_LADO", 2.0}});
        QCOMPARE(compact(mapping::jsonRecord(record, *MapaLadoCarcaca)),
                 QStringLiteral("{\"in_dt_abate\":\"2025-11-24\",\"in_nr_lado\":2,"
                                "\"in_nr_lote_abate\":\"L-1\",\"in_nr_sequencial\":7}"));
    }

    void badRowsAreRefused_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("value"); // an invalid QVariant: the row lacks the column
        QTest::newRow("missing column") << "PESO" << QVariant();
        // A fraction is refused and not rounded, since 12 or 13 would be a different sequence
        // number.
        QTest::newRow("integer with a fraction") << "SEQUENCIA" << QVariant(12.5);
        QTest::newRow("integer of text") << "CARCACA" << QVariant(QStringLiteral("dois"));
        QTest::newRow("numeric of text") << "PESO" << QVariant(QStringLiteral("pesado"));
        // JSON has no way to write infinity as a number, so the value has to be stopped before it
        // is written.
        QTest::newRow("numeric not finite") << "PESO" << QVariant(qInf());
        QTest::newRow("date of text") << "DATA_ABATE" << QVariant(QStringLiteral("ontem"));
    }
    void badRowsAreRefused()
    {
        QFETCH(QString, column);
        QFETCH(QVariant, value);
        QSqlRecord record = weighing();
        // The whole field is replaced, including its type, so the row looks as if the driver had
        // delivered the column that way. The name stays the same, which makes the value, and not a
        // missing column, the reason for the refusal.
        if (value.isValid())
            record.replace(record.indexOf(column), [&] {
                QSqlField field(column, value.metaType());
                field.setValue(value);
                return field;
            }());
        else
            record.remove(record.indexOf(column));
        QVERIFY_THROWS_EXCEPTION(platform::Error,
                                 mapping::jsonRecord(record, *MapaPesagemCarcacaLote));
    }
};

// The tests need neither an event loop nor widgets, so no application object is created.
QTEST_APPLESS_MAIN(JsonRecordTest)
#include "JsonRecordTest.moc"
