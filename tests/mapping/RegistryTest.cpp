#include "mapping/UMapeamentoDadosParaJSON.h"

#include <QSet>
#include <QTest>

namespace {

struct NamedList
{
    const char *name;
    const std::unique_ptr<TListaMapeamento> &list;
};

// In the order the registry fills them.
const NamedList allLists[] = {
    {"MapaLoteAbate", MapaLoteAbate},
    {"MapaNotaFiscalProdutor", MapaNotaFiscalProdutor},
    {"MapaClassificacaoCarcaca", MapaClassificacaoCarcaca},
    {"MapaPesagemCarcacaLote", MapaPesagemCarcacaLote},
    {"MapaPesagemCarcaca", MapaPesagemCarcaca},
    {"MapaCarcacaLote", MapaCarcacaLote},
    {"MapaVinculoFornecedor", MapaVinculoFornecedor},
    {"MapaLadoCarcaca", MapaLadoCarcaca},
};

const TListaMapeamento &listNamed(const QString &name)
{
    for (const NamedList &named : allLists)
        if (name == QLatin1String(named.name))
            return *named.list;
    qFatal("no list %s", qPrintable(name));
}

QString keyOf(const TListaMapeamento &list, const QString &column)
{
    for (qsizetype i = 0; i < list.Count(); ++i)
        if (list.Strings(i) == column)
            return list.Objects(i).NomeColunaAPI();
    return QString();
}

} // namespace

Q_DECLARE_METATYPE(TJSONTipoCampo)

// The eight tables exist as soon as the library is loaded: nothing here fills them.
class RegistryTest : public QObject
{
    Q_OBJECT

private slots:
    void lists_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("firstKey");
        QTest::addColumn<QString>("lastKey");
        QTest::newRow("lot") << "MapaLoteAbate" << 36 << "nr_op"
                             << "id_monitoramento";
        QTest::newRow("invoice") << "MapaNotaFiscalProdutor" << 3 << "chave"
                                 << "serie";
        QTest::newRow("classification") << "MapaClassificacaoCarcaca" << 23 << "in_id_acabamento"
                                        << "in_cod_barra_ind";
        QTest::newRow("weighing with lot") << "MapaPesagemCarcacaLote" << 5 << "in_dt_abate"
                                           << "in_nr_lote_abate";
        QTest::newRow("weighing") << "MapaPesagemCarcaca" << 4 << "in_dt_abate"
                                  << "in_peso";
        QTest::newRow("carcass with lot") << "MapaCarcacaLote" << 4 << "in_dt_abate"
                                          << "in_nr_lote_abate";
        QTest::newRow("supplier link") << "MapaVinculoFornecedor" << 8 << "v_dt_abate"
                                       << "v_nr_escala_abate";
        QTest::newRow("carcass side") << "MapaLadoCarcaca" << 4 << "in_dt_abate"
                                      << "in_nr_lado";
    }
    void lists()
    {
        QFETCH(QString, list);
        QFETCH(int, count);
        QFETCH(QString, firstKey);
        QFETCH(QString, lastKey);
        const TListaMapeamento &mapa = listNamed(list);
        QCOMPARE(mapa.Count(), count);
        QCOMPARE(mapa.Objects(0).NomeColunaAPI(), firstKey);
        QCOMPARE(mapa.Objects(count - 1).NomeColunaAPI(), lastKey);

        // Each item sits under its entry's column name, and a record holds each key once.
        QSet<QString> keys;
        for (qsizetype i = 0; i < mapa.Count(); ++i) {
            QCOMPARE(mapa.Strings(i), mapa.Objects(i).NomeColunaDataSet());
            QVERIFY2(!keys.contains(mapa.Objects(i).NomeColunaAPI()),
                     qPrintable(mapa.Objects(i).NomeColunaAPI()));
            keys.insert(mapa.Objects(i).NomeColunaAPI());
        }
    }

    void blankColumnsOfTheLot()
    {
        const QList<std::pair<int, QString>> blanks = {{6, "faz_num_lar_lau"},
                                                       {7, "faz_num_licenca_ambiental"},
                                                       {8, "faz_num_licenca_operacao"},
                                                       {10, "faz_num_sisbov"},
                                                       {34, "dt_alteracao_escala"}};
        int blankItems = 0;
        for (qsizetype i = 0; i < MapaLoteAbate->Count(); ++i)
            blankItems += MapaLoteAbate->Strings(i) == QLatin1String(" ");
        QCOMPARE(blankItems, 5);
        for (const auto &[position, key] : blanks) {
            QCOMPARE(MapaLoteAbate->Strings(position), QStringLiteral(" "));
            QCOMPARE(MapaLoteAbate->Objects(position).NomeColunaAPI(), key);
        }
        QCOMPARE(MapaLoteAbate->Objects(34).TipoDoCampoJSON(), TJSONTipoCampo::tpDate);
    }

    void sameColumnDifferentKeys_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("key");
        QTest::addColumn<TJSONTipoCampo>("type");
        QTest::newRow("lot") << "MapaLoteAbate"
                             << "DATA_ABATE"
                             << "dt_abate" << TJSONTipoCampo::tpDate;
        QTest::newRow("weighing with lot") << "MapaPesagemCarcacaLote"
                                           << "DATA_ABATE"
                                           << "in_dt_abate" << TJSONTipoCampo::tpDate;
        QTest::newRow("weighing") << "MapaPesagemCarcaca"
                                  << "DATA_ABATE"
                                  << "in_dt_abate" << TJSONTipoCampo::tpDate;
        QTest::newRow("carcass with lot") << "MapaCarcacaLote"
                                          << "DATA_ABATE"
                                          << "in_dt_abate" << TJSONTipoCampo::tpDate;
        // The same column is text in the lot and a whole number in the weighings.
        QTest::newRow("sequence in the lot") << "MapaLoteAbate"
                                             << "SEQUENCIA"
                                             << "nr_escala_abate" << TJSONTipoCampo::tpString;
        QTest::newRow("sequence in a weighing") << "MapaPesagemCarcaca"
                                                << "SEQUENCIA"
                                                << "in_nr_sequencial" << TJSONTipoCampo::tpInteger;
        QTest::newRow("column named like its key") << "MapaClassificacaoCarcaca"
                                                   << "in_dif"
                                                   << "in_dif" << TJSONTipoCampo::tpString;
        QTest::newRow("numeric") << "MapaClassificacaoCarcaca"
                                 << "peso"
                                 << "in_peso" << TJSONTipoCampo::tpNumeric;
    }
    void sameColumnDifferentKeys()
    {
        QFETCH(QString, list);
        QFETCH(QString, column);
        QFETCH(QString, key);
        QFETCH(TJSONTipoCampo, type);
        const TListaMapeamento &mapa = listNamed(list);
        QCOMPARE(keyOf(mapa, column), key);
        for (qsizetype i = 0; i < mapa.Count(); ++i)
            if (mapa.Strings(i) == column)
                QCOMPARE(mapa.Objects(i).TipoDoCampoJSON(), type);
    }

    // Unloading frees every list and clears its reference; a later load builds them again, once.
    void releaseAndLoadAgain()
    {
        mapping::releaseRegistry();
        for (const NamedList &named : allLists)
            QVERIFY2(!named.list, named.name);

        mapping::loadRegistry();
        mapping::loadRegistry();
        qsizetype entries = 0;
        for (const NamedList &named : allLists) {
            QVERIFY2(named.list, named.name);
            entries += named.list->Count();
        }
        QCOMPARE(entries, qsizetype(87));
    }
};

QTEST_APPLESS_MAIN(RegistryTest)
#include "RegistryTest.moc"
