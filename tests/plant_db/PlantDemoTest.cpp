#include "PlantDatabase.h"
#include "PlantTools.h"

#include <QTest>

using namespace plant_tools;

namespace {

const QStringList plantTables{"navro_fis.empresa",
                              "navro.usuario_empresa",
                              "navro_pec.parametros",
                              "navro_pcp.linha_producao",
                              "navro_ven.entidade",
                              "navro_fin.cidade",
                              "navro_fin.cep",
                              "navro_pec.propriedade_rural",
                              "navro_pec.especie_gado",
                              "navro_pec.destino_abate",
                              "navro_pec.motivo_desclassificacao",
                              "navro_pec.motivo_abate_sanitario",
                              "navro_pec.ordem_compra_gado",
                              "navro_pec.lote_abate",
                              "navro_pec.recebimento_gado",
                              "navro_pec.item_recebimento_gado",
                              "navro_pec.lote_abate_curral",
                              "navro_pec.gta",
                              "navro_pec.dia",
                              "navro_pec.historico_anomalia_dia",
                              "navro_pec.historico_anomalia_gta",
                              "navro_pec.abate_sanitario",
                              "navro_pec.registro_abate"};

// Row count and a checksum of every row of every plant table.
QString fingerprint(PlantDatabase &plant)
{
    QStringList parts;
    for (const QString &table : plantTables)
        parts << table + QLatin1Char(' ') +
                     plant
                         .scalar(QStringLiteral("SELECT count(*) || ' ' || coalesce(md5("
                                                "string_agg(t::text, '|' ORDER BY t::text)), "
                                                "'') FROM %1 t")
                                     .arg(table))
                         .toString();
    return parts.join(QLatin1Char('\n'));
}

void loadDemo(PlantDatabase &plant)
{
    const ScriptResult loaded =
        plantDb({QStringLiteral("load-demo"), QStringLiteral("--database"), plant.name()});
    if (loaded.exitCode != 0)
        throw std::runtime_error(("load-demo failed: " + loaded.err).toStdString());
}

ScriptResult generate(PlantDatabase &plant, const QString &seed, int animals)
{
    return plantDb({QStringLiteral("generate"), QStringLiteral("--database"), plant.name(),
                    QStringLiteral("--seed"), seed, QStringLiteral("--date"),
                    QStringLiteral("2026-12-10"), QStringLiteral("--animals"),
                    QString::number(animals)});
}

} // namespace

// The demo plant and the plant-day generator of scripts/plant-db.
class PlantDemoTest : public QObject
{
    Q_OBJECT

private slots:
    void demoLoadIsDeterministic()
    {
        PlantDatabase first;
        loadDemo(first);
        const QString loaded = fingerprint(first);
        QVERIFY(loaded.contains(QStringLiteral("navro_pec.dia ")));
        loadDemo(first);
        QCOMPARE(fingerprint(first), loaded);
        PlantDatabase second;
        loadDemo(second);
        QCOMPARE(fingerprint(second), loaded);
    }

    // What README.md tells about the demo plant, seen through the library's login.
    void demoShowsWhatTheReadmeDescribes_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("expected");
        QTest::newRow("lines of the line list")
            << "SELECT string_agg(l.id_linha_producao::text, ',' ORDER BY l.id_linha_producao) "
               "FROM navro_pcp.linha_producao l JOIN navro_fis.empresa e USING (codigo_empresa) "
               "WHERE l.ativa = 1 AND l.tipo_processo = 'M' "
               "AND navro.permissao_empresa(e.codigo_empresa) = 1"
            << "1,2,5";
        QTest::newRow("lots per line and date")
            << "SELECT string_agg(x, ' ' ORDER BY x) FROM (SELECT o.id_linha_producao || '@' "
               "|| to_char(l.data, 'DD/MM') || '=' || count(*) AS x FROM navro_pec.lote_abate l "
               "JOIN navro_pec.ordem_compra_gado o USING (id_ordem_compra_gado) "
               "GROUP BY o.id_linha_producao, l.data) t"
            << "1@07/12=15 1@08/12=7 2@08/12=2 5@08/12=3 6@08/12=1";
        QTest::newRow("emission date switch")
            << "SELECT string_agg(e.codigo_empresa || '=' || coalesce(p.data_emissao_relatorio::"
               "text, '-'), ' ' ORDER BY e.codigo_empresa) FROM navro_fis.empresa e "
               "LEFT JOIN navro_pec.parametros p USING (codigo_empresa)"
            << "1=1 2=0 3=-";
        QTest::newRow("logo of company 1 is a plain bitmap")
            << "SELECT encode(substr(logotipo, 1, 2), 'escape') FROM navro_fis.empresa "
               "WHERE codigo_empresa = 1"
            << "BM";
        QTest::newRow("logo of company 2 behind the 8-byte header")
            << "SELECT encode(substr(logotipo, 1, 4), 'hex') || ' ' || (get_byte(logotipo, 4) "
               "+ 256 * get_byte(logotipo, 5) = length(logotipo) - 8) || ' ' || "
               "encode(substr(logotipo, 9, 2), 'escape') FROM navro_fis.empresa "
               "WHERE codigo_empresa = 2"
            << "01000001 true BM";
        QTest::newRow("destinations without priority or classification")
            << "SELECT string_agg(sigla, ',' ORDER BY sigla) FROM navro_pec.destino_abate "
               "WHERE prioridade IS NULL OR classificacao_rastreabilidade IS NULL"
            << "GRX,OM";
        QTest::newRow("special day: owners of sequences 1, 2, 3, 5")
            << "SELECT concat_ws('|', pkg_lote_abate.nome_pecuarista_lote(1), "
               "coalesce(pkg_lote_abate.nome_pecuarista_lote(2), '-'), "
               "pkg_lote_abate.nome_pecuarista(3), "
               "coalesce(pkg_lote_abate.nome_pecuarista(4), '-'))"
            << "Agropecuária Três Irmãos Ltda.|-|Luiz Fernando Arruda Campos|-";
        QTest::newRow("special day: permits of sequence 5")
            << "SELECT pkg_registro_abate.gta_lote_abate(4, 5, 0)"
            << "601010-A a 601011-A, 601015-A";
    }
    void demoShowsWhatTheReadmeDescribes()
    {
        QFETCH(QString, query);
        QFETCH(QString, expected);
        PlantDatabase plant;
        loadDemo(plant);
        const ConnectionGuard guard(QStringLiteral("app"));
        QSqlDatabase app = openAsApplication(plant, QStringLiteral("app"));
        QCOMPARE(value(app, query).toString(), expected);
    }

    // The animals the README gives for each demo day, counted by the report's rules.
    void demoDaysCountWhatTheReadmeSays_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<qlonglong>("animals");
        QTest::newRow("busy day") << 1 << QDate(2026, 12, 7) << 594LL;
        QTest::newRow("special cases") << 1 << QDate(2026, 12, 8) << 151LL;
        QTest::newRow("line 2") << 2 << QDate(2026, 12, 8) << 89LL;
        QTest::newRow("company 2") << 5 << QDate(2026, 12, 8) << 146LL;
        QTest::newRow("empty day") << 1 << QDate(2026, 12, 9) << 0LL;
    }
    void demoDaysCountWhatTheReadmeSays()
    {
        QFETCH(int, line);
        QFETCH(QDate, date);
        QFETCH(qlonglong, animals);
        PlantDatabase plant;
        loadDemo(plant);
        QCOMPARE(reportedAnimals(plant, line, date), animals);
    }

    void generatorWritesTheDayAndTellsWhatTheReportCounts()
    {
        PlantDatabase plant;
        const ScriptResult generated = generate(plant, QStringLiteral("7"), 1500);
        QVERIFY2(generated.exitCode == 0, qPrintable(generated.err));
        bool ok = false;
        const qlonglong counted = generated.out.trimmed().toLongLong(&ok);
        QVERIFY2(ok, qPrintable(generated.out));

        // Every animal is in a pen record, whatever its situation or state.
        QCOMPARE(plant
                     .scalar("SELECT sum(coalesce(quantidade, 0) + coalesce(quantidade_rejeitado, "
                             "0) + coalesce(quantidade_emergencia, 0) + coalesce(quantidade_morto, "
                             "0)) FROM navro_pec.lote_abate_curral")
                     .toLongLong(),
                 1500LL);
        QCOMPARE(reportedAnimals(plant, 1, QDate(2026, 12, 10)), counted);
        QVERIFY2(counted < 1500 && counted > 1300, qPrintable(QString::number(counted)));

        // Lots of 10 to 60 head; several permits on trucks whose animals carry records, a
        // single one on trucks whose animals have none (the report counts those from the pens).
        QCOMPARE(plant
                     .scalar("SELECT min(n) >= 10 AND max(n) <= 60 FROM (SELECT sum(coalesce("
                             "quantidade, 0) + coalesce(quantidade_rejeitado, 0) + coalesce("
                             "quantidade_emergencia, 0) + coalesce(quantidade_morto, 0)) n "
                             "FROM navro_pec.lote_abate_curral GROUP BY id_lote_abate) t")
                     .toBool(),
                 true);
        QCOMPARE(plant
                     .scalar("SELECT count(*) FROM navro_pec.recebimento_gado r WHERE "
                             "(SELECT count(*) FROM navro_pec.gta g WHERE g.id_recebimento_gado "
                             "= r.id_recebimento_gado) > 1 AND EXISTS (SELECT 1 FROM "
                             "navro_pec.gta g WHERE g.id_recebimento_gado = r.id_recebimento_gado "
                             "AND NOT EXISTS (SELECT 1 FROM navro_pec.dia d WHERE d.id_gta = "
                             "g.id_gta))")
                     .toInt(),
                 0);
        QVERIFY(plant
                    .scalar("SELECT count(*) FROM (SELECT id_recebimento_gado FROM "
                            "navro_pec.gta GROUP BY 1 HAVING count(*) > 1) t")
                    .toInt() > 0);
        QVERIFY(plant
                    .scalar("SELECT count(*) FROM navro_pec.gta g WHERE NOT EXISTS (SELECT 1 FROM "
                            "navro_pec.dia d WHERE d.id_gta = g.id_gta)")
                    .toInt() > 0);
    }

    void generatorIsDeterministicForASeed()
    {
        PlantDatabase first;
        PlantDatabase second;
        PlantDatabase other;
        const ScriptResult a = generate(first, QStringLiteral("11"), 400);
        const ScriptResult b = generate(second, QStringLiteral("11"), 400);
        const ScriptResult c = generate(other, QStringLiteral("12"), 400);
        QVERIFY2(a.exitCode == 0 && b.exitCode == 0 && c.exitCode == 0, qPrintable(a.err));
        QCOMPARE(b.out, a.out);
        QCOMPARE(fingerprint(second), fingerprint(first));
        QVERIFY(fingerprint(other) != fingerprint(first));
    }

    void generatorRefusesBadInput_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("no seed") << QStringList{"--date", "2026-12-10", "--animals", "50"}
                                 << "--seed";
        QTest::newRow("no animals")
            << QStringList{"--seed", "1", "--date", "2026-12-10", "--animals", "0"} << "--animals";
        QTest::newRow("date that does not exist")
            << QStringList{"--seed", "1", "--date", "2026-02-30", "--animals", "50"}
            << "out of range";
        QTest::newRow("unknown line")
            << QStringList{"--seed", "1", "--date", "2026-12-10", "--animals", "50", "--line", "99"}
            << "linha de produção 99 não existe";
        QTest::newRow("line that is not a number")
            << QStringList{"--seed",    "1",  "--date", "2026-12-10",
                           "--animals", "50", "--line", "1 OR 1=1"}
            << "invalid --line";
    }
    void generatorRefusesBadInput()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        PlantDatabase plant;
        const ScriptResult result =
            plantDb(QStringList{"generate", "--database", plant.name()} + arguments);
        QVERIFY(result.exitCode != 0);
        QVERIFY2(result.err.contains(message), qPrintable(result.err));
        QCOMPARE(plant.scalar("SELECT count(*) FROM navro_pec.lote_abate").toInt(), 0);
    }
};

QTEST_GUILESS_MAIN(PlantDemoTest)
#include "PlantDemoTest.moc"
