#include "forms/MemoryDataSet.h"
#include "forms/C_Global_Form7.h"
#include "forms/MemoryDataSetColumn.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

using forms::pfHidden;
using forms::pfInKey;
using forms::pfInUpdate;
using forms::pfInWhere;
using forms::ProviderFlags;

Q_DECLARE_METATYPE(forms::ProviderFlags)

namespace {

const QStringList FieldNames{QStringLiteral("CODIGO"), QStringLiteral("NOME"),
                             QStringLiteral("CIDADE"), QStringLiteral("UF")};

// Four fields, each with flags of its own and required, so that every change shows.
std::unique_ptr<forms::MemoryDataSet> markedDataSet()
{
    auto dataSet = std::make_unique<forms::MemoryDataSet>();
    const QList<ProviderFlags> initial{pfInUpdate | pfInWhere, pfInUpdate | pfInWhere | pfHidden,
                                       ProviderFlags(pfInWhere), pfInUpdate | pfInWhere | pfInKey};
    for (qsizetype i = 0; i < FieldNames.size(); ++i) {
        dataSet->addField(FieldNames.at(i));
        dataSet->field(static_cast<int>(i)).providerFlags = initial.at(i);
        dataSet->field(static_cast<int>(i)).required = true;
    }
    return dataSet;
}

QList<ProviderFlags> flagsOf(const forms::MemoryDataSet &dataSet)
{
    QList<ProviderFlags> flags;
    for (int i = 0; i < dataSet.fieldCount(); ++i)
        flags.append(dataSet.field(i).providerFlags);
    return flags;
}

QList<bool> requiredOf(const forms::MemoryDataSet &dataSet)
{
    QList<bool> required;
    for (int i = 0; i < dataSet.fieldCount(); ++i)
        required.append(dataSet.field(i).required);
    return required;
}

} // namespace

class MemoryDataSetTest : public QObject
{
    Q_OBJECT

private slots:
    void fillCopiesEveryRow();
    void fieldLookUp_data();
    void fieldLookUp();
    void unknownFieldIsAnError();
    void setFlagField_data();
    void setFlagField();
    void setFlagKey_data();
    void setFlagKey();
    void shownText_data();
    void shownText();
    void shownValue_data();
    void shownValue();
    void valueThatDoesNotFitIsKept_data();
    void valueThatDoesNotFitIsKept();
    void largeColumnKeepsItsValues_data();
    void largeColumnKeepsItsValues();
};

void MemoryDataSetTest::fillCopiesEveryRow()
{
    QList<QVariantList> rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("m"));
        db.setDatabaseName(QStringLiteral(":memory:"));
        QVERIFY(db.open());
        QSqlQuery setUp(db);
        QVERIFY(setUp.exec(QStringLiteral("create table t (codigo integer, nome text)")));
        QVERIFY(
            setUp.exec(QStringLiteral("insert into t values (1, 'Ana'), (2, 'Bia'), (3, null)")));

        forms::MemoryDataSet dataSet;
        {
            QSqlQuery query(db);
            QVERIFY(query.exec(QStringLiteral("select codigo, nome from t order by codigo")));
            dataSet.fill(query);
        }
        QCOMPARE(dataSet.fieldCount(), 2);
        QCOMPARE(dataSet.field(0).name, QStringLiteral("codigo"));
        QCOMPARE(dataSet.field(1).providerFlags, pfInUpdate | pfInWhere);
        QCOMPARE(dataSet.recordCount(), 3);
        QCOMPARE(dataSet.value(1, QStringLiteral("nome")).toString(), QStringLiteral("Bia"));
        QVERIFY(dataSet.value(2, QStringLiteral("nome")).isNull());
        QCOMPARE(dataSet.data(dataSet.index(2, 0)).toInt(), 3);
        QCOMPARE(dataSet.headerData(1, Qt::Horizontal).toString(), QStringLiteral("nome"));
        // Not editable unless the field says so.
        QVERIFY(!dataSet.setData(dataSet.index(0, 1), QStringLiteral("Eva")));
        dataSet.field(1).editable = true;
        QVERIFY(dataSet.setData(dataSet.index(0, 1), QStringLiteral("Eva")));
        QCOMPARE(dataSet.value(0, QStringLiteral("nome")).toString(), QStringLiteral("Eva"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("m"));
}

void MemoryDataSetTest::fieldLookUp_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");

    QTest::newRow("exact name") << "CIDADE" << 2;
    QTest::newRow("lower case") << "codigo" << 0;
    QTest::newRow("mixed case") << "Nome" << 1;
    QTest::newRow("no such field") << "ID" << -1;
    QTest::newRow("prefix of a field") << "CID" << -1;
}

void MemoryDataSetTest::fieldLookUp()
{
    QFETCH(QString, name);
    QFETCH(int, index);

    const auto dataSet = markedDataSet();
    QCOMPARE(dataSet->fieldIndex(name), index);
    if (index >= 0) {
        QCOMPARE(&dataSet->fieldByName(name), &dataSet->field(index));
        dataSet->appendRow(
            {1, QStringLiteral("Ana"), QStringLiteral("Lins"), QStringLiteral("SP")});
        dataSet->setValue(0, name, QStringLiteral("novo"));
        QCOMPARE(dataSet->value(0, FieldNames.at(index)).toString(), QStringLiteral("novo"));
    }
}

void MemoryDataSetTest::unknownFieldIsAnError()
{
    const auto dataSet = markedDataSet();
    try {
        dataSet->fieldByName(QStringLiteral("codigo_lote"));
        QFAIL("no error for a field the data set does not have");
    } catch (const forms::FieldNotFoundError &error) {
        QCOMPARE(error.text(), QStringLiteral("Campo 'codigo_lote' não encontrado"));
    }
}

void MemoryDataSetTest::setFlagField_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<ProviderFlags>("flags");
    QTest::addColumn<QList<ProviderFlags>>("expectedFlags");
    QTest::addColumn<QList<bool>>("expectedRequired");
    QTest::addColumn<bool>("fails");

    const QList<ProviderFlags> initial = flagsOf(*markedDataSet());
    QTest::newRow("empty list") << QStringList() << ProviderFlags(pfHidden) << initial
                                << QList<bool>{true, true, true, true} << false;
    QTest::newRow("same flags for every named field")
        << QStringList{"NOME", "UF"} << ProviderFlags(pfInUpdate)
        << QList<ProviderFlags>{initial[0], pfInUpdate, initial[2], pfInUpdate}
        << QList<bool>{true, false, true, false} << false;
    QTest::newRow("no flags at all")
        << QStringList{"CODIGO"} << ProviderFlags()
        << QList<ProviderFlags>{ProviderFlags(), initial[1], initial[2], initial[3]}
        << QList<bool>{false, true, true, true} << false;
    QTest::newRow("names in any letter case")
        << QStringList{"codigo", "Cidade"} << ProviderFlags(pfInKey)
        << QList<ProviderFlags>{ProviderFlags(pfInKey), initial[1], ProviderFlags(pfInKey),
                                initial[3]}
        << QList<bool>{false, true, false, true} << false;
    QTest::newRow("missing name stops after the earlier ones")
        << QStringList{"nome", "ID", "UF"} << ProviderFlags(pfHidden)
        << QList<ProviderFlags>{initial[0], pfHidden, initial[2], initial[3]}
        << QList<bool>{true, false, true, true} << true;
}

void MemoryDataSetTest::setFlagField()
{
    QFETCH(QStringList, names);
    QFETCH(ProviderFlags, flags);
    QFETCH(QList<ProviderFlags>, expectedFlags);
    QFETCH(QList<bool>, expectedRequired);
    QFETCH(bool, fails);

    const auto dataSet = markedDataSet();
    bool failed = false;
    try {
        TCF_Global_Form7::SetFlagField(*dataSet, names, flags);
    } catch (const forms::FieldNotFoundError &) {
        failed = true;
    }
    QCOMPARE(failed, fails);
    QCOMPARE(flagsOf(*dataSet), expectedFlags);
    QCOMPARE(requiredOf(*dataSet), expectedRequired);
}

void MemoryDataSetTest::setFlagKey_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QList<ProviderFlags>>("expectedFlags");

    const ProviderFlags key = pfInUpdate | pfInWhere | pfInKey;
    const QList<ProviderFlags> initial = flagsOf(*markedDataSet());
    const QList<ProviderFlags> noneInWhere{ProviderFlags(pfInUpdate), pfInUpdate | pfHidden,
                                           ProviderFlags(), pfInUpdate | pfInKey};

    QTest::newRow("empty list") << QStringList() << initial;
    QTest::newRow("one key") << QStringList{"CODIGO"}
                             << QList<ProviderFlags>{key, noneInWhere[1], noneInWhere[2],
                                                     noneInWhere[3]};
    QTest::newRow("every key field keeps its place in the where clause")
        << QStringList{"CODIGO", "CIDADE"}
        << QList<ProviderFlags>{key, noneInWhere[1], key, noneInWhere[3]};
    QTest::newRow("no field matches") << QStringList{"ID"} << noneInWhere;
    // Unlike the field look-up, the key names are compared as written.
    QTest::newRow("names are case-sensitive") << QStringList{"codigo"} << noneInWhere;
    QTest::newRow("only the key written exactly")
        << QStringList{"Codigo", "UF"}
        << QList<ProviderFlags>{noneInWhere[0], noneInWhere[1], noneInWhere[2], key};
}

void MemoryDataSetTest::setFlagKey()
{
    QFETCH(QStringList, keys);
    QFETCH(QList<ProviderFlags>, expectedFlags);

    const auto dataSet = markedDataSet();
    TCF_Global_Form7::SetFlagKey(*dataSet, keys);
    QCOMPARE(flagsOf(*dataSet), expectedFlags);
    QCOMPARE(requiredOf(*dataSet), (QList<bool>{true, true, true, true}));
}

void MemoryDataSetTest::shownText_data()
{
    QTest::addColumn<QVariant>("held");
    QTest::addColumn<QString>("shown");
    QTest::newRow("six-digit code") << QVariant(100000.0) << "100000";
    QTest::newRow("seven-digit code") << QVariant(2000000.0) << "2000000";
    QTest::newRow("decimal") << QVariant(1234567.8) << "1234567.8";
    QTest::newRow("decimal below one") << QVariant(0.2) << "0.2";
    QTest::newRow("small decimal, no exponent") << QVariant(0.00001) << "0.00001";
    QTest::newRow("large whole number, no exponent") << QVariant(1e20) << "100000000000000000000";
    QTest::newRow("negative whole number") << QVariant(-3.0) << "-3";
    QTest::newRow("negative zero") << QVariant(-0.0) << "0";
    QTest::newRow("null") << QVariant(QMetaType::fromType<double>()) << "";
}

// Numbers as the grid shows them and the lookup dialogs give them back: plain digits.
void MemoryDataSetTest::shownText()
{
    QFETCH(QVariant, held);
    QFETCH(QString, shown);
    forms::MemoryDataSet dataSet;
    dataSet.addField(QStringLiteral("VALOR"), QMetaType::fromType<double>());
    dataSet.appendRow({held});
    QCOMPARE(dataSet.shownText(0, 0), shown);
    QCOMPARE(dataSet.data(dataSet.index(0, 0)).toString(), shown);
    QCOMPARE(dataSet.data(dataSet.index(0, 0), Qt::EditRole), held);
}

void MemoryDataSetTest::shownValue_data()
{
    QTest::addColumn<QVariant>("held");
    QTest::addColumn<int>("scale");
    QTest::addColumn<QVariant>("given");
    const QVariant huge(12345678901234567890.0);
    QTest::newRow("whole decimal") << QVariant(2000000.0) << 0 << QVariant(qlonglong(2000000));
    QTest::newRow("negative whole decimal") << QVariant(-7.0) << 0 << QVariant(qlonglong(-7));
    QTest::newRow("whole decimal of 20 digits, as shown")
        << huge << 0 << QVariant(forms::numberText(huge.toDouble()));
    QTest::newRow("negative whole decimal beyond 64 bits, as shown")
        << QVariant(-1e19) << 0 << QVariant(QStringLiteral("-10000000000000000000"));
    QTest::newRow("decimal with a scale, as shown")
        << QVariant(1234567.8) << 2 << QVariant(QStringLiteral("1234567.8"));
}

// What a lookup dialog gives its caller for a number column.
void MemoryDataSetTest::shownValue()
{
    QFETCH(QVariant, held);
    QFETCH(int, scale);
    QFETCH(QVariant, given);
    forms::MemoryDataSet dataSet;
    dataSet.addField(QStringLiteral("VALOR"), QMetaType::fromType<double>());
    dataSet.field(0).scale = scale;
    dataSet.appendRow({held});
    const QVariant value = dataSet.shownValue(0, 0);
    QCOMPARE(value.metaType(), given.metaType());
    QCOMPARE(value, given);
    QCOMPARE(value.toString(), dataSet.shownText(0, 0));
}

void MemoryDataSetTest::valueThatDoesNotFitIsKept_data()
{
    QTest::addColumn<QMetaType>("columnType");
    QTest::addColumn<QVariant>("given");
    QTest::addColumn<QVariant>("readBack");
    const auto int32 = QMetaType::fromType<int>();
    const auto int8 = QMetaType::fromType<signed char>();
    const auto int64 = QMetaType::fromType<qlonglong>();
    const auto real = QMetaType::fromType<double>();
    const QVariant big = QVariant(qlonglong(5000000000));
    const qlonglong exactLimit = qlonglong(1) << 53;
    QTest::newRow("int column, value within") << int32 << QVariant(qlonglong(7)) << QVariant(7);
    QTest::newRow("int column, value beyond") << int32 << big << big;
    QTest::newRow("8-bit column, value within")
        << int8 << QVariant(-5) << QVariant::fromValue<signed char>(-5);
    QTest::newRow("8-bit column, value beyond") << int8 << QVariant(300) << QVariant(300);
    QTest::newRow("64-bit column, unsigned value beyond")
        << int64 << QVariant(qulonglong(1) << 63) << QVariant(qulonglong(1) << 63);
    QTest::newRow("double column, whole number within")
        << real << QVariant(exactLimit) << QVariant(double(exactLimit));
    QTest::newRow("double column, whole number beyond")
        << real << QVariant(exactLimit + 1) << QVariant(exactLimit + 1);
}

// A column keeps a value its own type would narrow as it was given, whether the value comes with
// a new row or replaces one.
void MemoryDataSetTest::valueThatDoesNotFitIsKept()
{
    QFETCH(QMetaType, columnType);
    QFETCH(QVariant, given);
    QFETCH(QVariant, readBack);
    forms::MemoryDataSet dataSet;
    dataSet.addField(QStringLiteral("VALOR"), columnType);
    dataSet.appendRow({given});
    dataSet.appendRow({QVariant(columnType)});
    dataSet.setValue(1, QStringLiteral("VALOR"), given);
    for (int row = 0; row < 2; ++row) {
        const QVariant value = dataSet.value(row, QStringLiteral("VALOR"));
        QCOMPARE(value.metaType(), readBack.metaType());
        QCOMPARE(value, readBack);
    }
}

void MemoryDataSetTest::largeColumnKeepsItsValues_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("reserved");
    // Small blocks stay malloc's; from 256 KiB a block is pages of its own, which grow, shrink
    // and go back to a small block without the values moving.
    QTest::newRow("small") << 100 << 0;
    QTest::newRow("growing past the large block size") << 70000 << 0;
    QTest::newRow("reserved large, trimmed small") << 1000 << 200000;
    QTest::newRow("reserved large, trimmed large") << 60000 << 200000;
}

// Every value of a column read back after it has grown, been trimmed, copied and moved, and after
// the column has turned into one of QVariants.
void MemoryDataSetTest::largeColumnKeepsItsValues()
{
    QFETCH(int, rows);
    QFETCH(int, reserved);
    forms::DataColumn numbers(QMetaType::fromType<qlonglong>());
    forms::DataColumn texts(QMetaType::fromType<QString>());
    numbers.reserve(reserved);
    texts.reserve(reserved, qsizetype(reserved) * 6);
    for (int row = 0; row < rows; ++row) {
        numbers.appendInteger(qint64(row) * 3);
        const QByteArray text = QByteArray::number(row);
        if (row % 7 == 0)
            texts.appendNull();
        else
            texts.appendUtf8(text.constData(), text.size());
    }
    numbers.squeeze();
    texts.squeeze();
    // The numbers and a null bit each, at most a page and a word beyond.
    const qsizetype needed = qsizetype(rows) * 8 + rows / 8;
    QVERIFY(numbers.heldBytes() >= needed);
    QVERIFY(numbers.heldBytes() <= needed + 4096 + 8);
    const forms::DataColumn copied = texts;
    forms::DataColumn moved = std::move(texts);
    moved.setValue(1, QVariant(QStringLiteral("outro")));
    for (int row = 0; row < rows; ++row) {
        QCOMPARE(numbers.value(row), QVariant(qlonglong(row) * 3));
        const QVariant expected = row % 7 == 0 ? QVariant(QMetaType::fromType<QString>())
                                               : QVariant(QString::number(row));
        QCOMPARE(copied.value(row), expected);
        if (row != 1)
            QCOMPARE(moved.value(row), expected);
    }
    QCOMPARE(moved.value(1), QVariant(QStringLiteral("outro")));
}

QTEST_MAIN(MemoryDataSetTest)
#include "MemoryDataSetTest.moc"
