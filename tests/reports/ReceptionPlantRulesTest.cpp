#include "ReceptionPlant.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <algorithm>

using namespace reception;

namespace {

enum Destination
{
    UE = 2
};
enum Species
{
    Boi = 1,
    Vaca = 2,
    Unknown = 99 // no row in navro_pec.especie_gado
};

// A plant with the shared registers and nothing else.
struct Plant
{
    PlantDatabase database;
    Builder build{database};
    Plant() { loadRegisters(database); }

    // Drops the table's constraints of one kind ('c' checks, 'f' foreign keys, 'p' primary and
    // 'u' unique keys), as a plant database without them would be.
    void dropConstraints(const QString &table, const QString &kinds)
    {
        database.exec(
            QStringLiteral("DO $$ DECLARE c record; BEGIN "
                           "FOR c IN SELECT conname FROM pg_constraint "
                           "WHERE conrelid = '%1'::regclass AND position(contype IN '%2') "
                           "> 0 LOOP EXECUTE format('ALTER TABLE %1 DROP CONSTRAINT "
                           "%I CASCADE', c.conname); END LOOP; END $$")
                .arg(table, kinds));
    }
};

QStringList rowTotals(const QList<QVariantMap> &rows)
{
    QStringList totals;
    for (const QVariantMap &row : rows)
        totals << QStringLiteral("%1 %2").arg(row[QStringLiteral("SIGLA")].toString(),
                                              row[QStringLiteral("QUANTIDADE_TOTAL")].toString());
    return totals;
}

QStringList legendText(const QList<QPair<QString, double>> &legend)
{
    QStringList text;
    for (const auto &[sigla, total] : legend)
        text << QStringLiteral("%1 %2").arg(sigla).arg(total);
    return text;
}

QString minute(const QVariant &value)
{
    return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

void sessionExec(Session &session, const QString &sql)
{
    QSqlQuery query(session.connection().database());
    if (!query.exec(sql))
        QFAIL(qPrintable(query.lastError().text()));
}

// Planner settings under which the server groups the rows by sorting them (ties then come
// sorted by the grouping keys) or by hashing them (ties come in the hash table's order).
const QStringList groupingPlans{QStringLiteral("SET enable_hashagg = off"),
                                QStringLiteral("SET enable_sort = off")};

} // namespace

// The report's statements on plant data that the stand-in's own keys and checks would refuse but
// that a plant database may hold: they follow the rules of the Oracle texts, not the stand-in's
// constraints.
class ReceptionPlantRulesTest : public QObject
{
    Q_OBJECT

private slots:
    // Reception items whose species has no row: only the count from the pens (permits without
    // animal records) reads the species; a permit with records is counted from its records.
    void unknownSpecies_data()
    {
        QTest::addColumn<bool>("withRecords");
        QTest::addColumn<QList<int>>("penSpecies"); // one pen of 3 head per item
        QTest::addColumn<QStringList>("expected");  // rows and legend, "SIGLA total"
        QTest::newRow("records, item of unknown species")
            << true << QList<int>{Unknown} << QStringList{"UE 5"};
        QTest::newRow("records, items of known and unknown species")
            << true << QList<int>{Boi, Unknown} << QStringList{"UE 5"};
        QTest::newRow("no records: the unknown item counts nowhere")
            << false << QList<int>{Vaca, Unknown} << QStringList{"UE 3"};
        QTest::newRow("no records, only unknown items")
            << false << QList<int>{Unknown} << QStringList{};
    }
    void unknownSpecies()
    {
        QFETCH(bool, withRecords);
        QFETCH(QList<int>, penSpecies);
        QFETCH(QStringList, expected);
        Plant plant;
        plant.dropConstraints(QStringLiteral("navro_pec.item_recebimento_gado"),
                              QStringLiteral("f"));
        Builder &b = plant.build;
        const int order = b.order(101);
        const int lot = b.lot(1, order, UE);
        const int truck = b.truck(order, 1001, QStringLiteral("2027-03-09 22:15:00"));
        for (int species : penSpecies)
            b.pen(lot, truck, species, 3);
        const int permit = b.permit(truck, lot, 5001, 3, 2);
        if (withRecords) {
            b.animals(permit, lot, QStringLiteral("M"), 3);
            b.animals(permit, lot, QStringLiteral("F"), 2);
        }
        Session session(plant.database);
        for (GtaMode mode : {GtaMode::PorFaixa, GtaMode::PorNumeroESerie}) {
            QCOMPARE(rowTotals(session.report(1, Builder::day(), mode)), expected);
            session.insertLegends(1, Builder::day(), mode);
            QCOMPARE(legendText(session.destinationLegend()), expected);
        }
    }

    // Two trucks of one plate in one lot, arriving at 00:30 and 01:30 of the day on which
    // America/Sao_Paulo skipped from 00:00 to 01:00. The server's session lives in that zone; the
    // arrivals are times without zone and stay what they are.
    void arrivalInADaylightSavingGap()
    {
        Plant plant;
        plant.database.exec(QStringLiteral("ALTER DATABASE %1 SET timezone TO 'America/Sao_Paulo'")
                                .arg(plant.database.name()));
        Builder &b = plant.build;
        const int order = b.order(101);
        const int lot = b.lot(1, order, UE);
        for (const QString &arrival :
             {QStringLiteral("2018-11-04 01:30:10"), QStringLiteral("2018-11-04 00:30:40")}) {
            const int truck = b.truck(order, 1001, arrival);
            b.pen(lot, truck, Boi, 2);
            b.permit(truck, lot, 5001 + truck, 2, 0);
        }
        Session session(plant.database);
        QSqlQuery zone(session.connection().database());
        QVERIFY(zone.exec(QStringLiteral("SELECT current_setting('TimeZone')")) && zone.next());
        QCOMPARE(zone.value(0).toString(), "America/Sao_Paulo");

        QStringList arrivals;
        for (const QVariantMap &row :
             session.report(1, Builder::day(), GtaMode::PorNumeroESerie, Ordering::PorDataChegada))
            arrivals << minute(row[QStringLiteral("DATA_CHEGADA")]);
        QCOMPARE(arrivals, (QStringList{"2018-11-04 00:30", "2018-11-04 01:30"}));
        // One permit text for the lot: the two arrivals keep the trucks apart.
        const QList<QVariantMap> byRange = session.report(1, Builder::day(), GtaMode::PorFaixa);
        QCOMPARE(rowTotals(byRange), (QStringList{"UE 2", "UE 2"}));
        QCOMPARE(minute(byRange[0][QStringLiteral("DATA_CHEGADA")]), "2018-11-04 00:30");
    }

    // One value made an empty text where the stand-in's checks refuse it; Oracle reads it as
    // NULL, and so must the PostgreSQL texts. The day: order of owner 107 and assessor 202, a lot
    // of owner 104 in UE, one truck of 2 males with permit 5001-A.
    void emptyText_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("update");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("expected"); // invalid: NULL
        QTest::addColumn<QStringList>("legend");
        const QStringList ue{"UE 2"};
        QTest::newRow("as made") << "navro_pec.recebimento_gado"
                                 << "UPDATE navro_pec.recebimento_gado SET uf_placa = 'GO'"
                                 << "PLACA_CAMINHAO" << QVariant("ABC1D23-GO") << ue;
        QTest::newRow("empty plate: the state alone")
            << "navro_pec.recebimento_gado"
            << "UPDATE navro_pec.recebimento_gado SET placa_caminhao = '', uf_placa = 'GO'"
            << "PLACA_CAMINHAO" << QVariant("GO") << ue;
        QTest::newRow("empty plate and state")
            << "navro_pec.recebimento_gado"
            << "UPDATE navro_pec.recebimento_gado SET placa_caminhao = '', uf_placa = ''"
            << "PLACA_CAMINHAO" << QVariant() << ue;
        QTest::newRow("empty place of the line: the city of the company")
            << "navro_pcp.linha_producao"
            << "UPDATE navro_pcp.linha_producao SET local_producao = '' WHERE id_linha_producao = 1"
            << "SIF" << QVariant("Serviço de Inspeção Federal - 4321 - Barra do Garças-MT") << ue;
        QTest::newRow("empty inspection number of the line: that of the company")
            << "navro_pcp.linha_producao"
            << "UPDATE navro_pcp.linha_producao SET sif = '' WHERE id_linha_producao = 1"
            << "SIF" << QVariant("Serviço de Inspeção Federal - 4321 - Unidade Barra do Garças")
            << ue;
        QTest::newRow("lot owner named empty: the order's owner")
            << "navro_ven.entidade"
            << "UPDATE navro_ven.entidade SET nome = '' WHERE id_entidade = 104"
            << "PECUARISTA" << QVariant("Luiz Fernando Arruda Campos") << ue;
        QTest::newRow("every owner named empty: no owner")
            << "navro_ven.entidade"
            << "UPDATE navro_ven.entidade SET nome = '' WHERE id_entidade IN (104, 107)"
            << "PECUARISTA" << QVariant() << ue;
        QTest::newRow("farm described empty")
            << "navro_pec.propriedade_rural"
            << "UPDATE navro_pec.propriedade_rural SET descricao = '' WHERE id_propriedade_rural "
               "= 1001"
            << "PROPRIEDADE" << QVariant() << ue;
        QTest::newRow("empty abbreviation: no legend row")
            << "navro_pec.destino_abate"
            << "UPDATE navro_pec.destino_abate SET sigla = '' WHERE id_destino_abate = 2"
            << "SIGLA" << QVariant() << QStringList{};
    }
    void emptyText()
    {
        QFETCH(QString, table);
        QFETCH(QString, update);
        QFETCH(QString, column);
        QFETCH(QVariant, expected);
        QFETCH(QStringList, legend);
        Plant plant;
        Builder &b = plant.build;
        const int order = b.order(107, 202);
        const int lot = b.lot(1, order, UE, 104);
        const int truck = b.truck(order, 1001, QStringLiteral("2027-03-09 22:15:00"));
        b.pen(lot, truck, Boi, 2);
        b.permit(truck, lot, 5001, 2, 0);
        plant.dropConstraints(table, QStringLiteral("cu"));
        plant.database.exec(update);
        Session session(plant.database);
        for (GtaMode mode : {GtaMode::PorFaixa, GtaMode::PorNumeroESerie}) {
            const QList<QVariantMap> rows = session.report(1, Builder::day(), mode);
            QCOMPARE(rows.size(), 1);
            const QVariant value = rows[0][column];
            QVERIFY2(value.isNull() == !expected.isValid(), qPrintable(value.toString()));
            QCOMPARE(value.toString(), expected.toString());
            session.insertLegends(1, Builder::day(), mode);
            QCOMPARE(legendText(session.destinationLegend()), legend);
        }
    }

    // An empty text where the stand-in's checks refuse one matches nothing, as NULL does on
    // Oracle: a destination classed with an empty text is out of traceability (no report row, no
    // legend total, no sanitary slaughter counted), and a farm with an empty postcode finds no
    // postcode row, not even one of an empty text.
    void emptyTextMatchesNothing_data()
    {
        QTest::addColumn<QString>("update");
        QTest::addColumn<QStringList>("totals"); // report rows and legend, "SIGLA total"
        QTest::addColumn<QStringList>("reasons");
        const QStringList sanitary{"2 Animal em decúbito 2"};
        QTest::newRow("as made") << "" << QStringList{"UE 2"} << sanitary;
        QTest::newRow("destination classed with an empty text")
            << "UPDATE navro_pec.destino_abate SET classificacao_rastreabilidade = '' "
               "WHERE id_destino_abate = 2"
            << QStringList{} << QStringList{};
        QTest::newRow("farm without a postcode")
            << "UPDATE navro_pec.propriedade_rural SET cep = NULL WHERE id_propriedade_rural = 1001"
            << QStringList{} << sanitary;
        QTest::newRow("farm and a postcode row of an empty text")
            << "INSERT INTO navro_fin.cep (cep, codigo_cidade) SELECT '', c.codigo_cidade "
               "FROM navro_fin.cep c JOIN navro_pec.propriedade_rural pr ON pr.cep = c.cep "
               "WHERE pr.id_propriedade_rural = 1001;"
               "UPDATE navro_pec.propriedade_rural SET cep = '' WHERE id_propriedade_rural = 1001"
            << QStringList{} << sanitary;
    }
    void emptyTextMatchesNothing()
    {
        QFETCH(QString, update);
        QFETCH(QStringList, totals);
        QFETCH(QStringList, reasons);
        Plant plant;
        Builder &b = plant.build;
        const int order = b.order(101);
        const int lot = b.lot(1, order, UE);
        const int truck = b.truck(order, 1001, QStringLiteral("2027-03-09 22:15:00"));
        b.pen(lot, truck, Boi, 2);
        b.permit(truck, lot, 5001, 2, 0);
        b.sanitarySlaughter(lot, 2);
        b.slaughterRecords(lot, 2);
        for (const char *table :
             {"navro_pec.destino_abate", "navro_fin.cep", "navro_pec.propriedade_rural"})
            plant.dropConstraints(QString::fromLatin1(table), QStringLiteral("c"));
        if (!update.isEmpty())
            plant.database.exec(update);
        Session session(plant.database);
        for (GtaMode mode : {GtaMode::PorFaixa, GtaMode::PorNumeroESerie}) {
            QCOMPARE(rowTotals(session.report(1, Builder::day(), mode)), totals);
            session.insertLegends(1, Builder::day(), mode);
            QCOMPARE(legendText(session.destinationLegend()), totals);
        }
        QCOMPARE(session.reasonLegend(1, Builder::day()), reasons);
    }

    // A line described with an empty text has no description: it comes after the described lines
    // of its group, as NULL does.
    void lineDescribedEmptyComesLast()
    {
        Plant plant;
        plant.dropConstraints(QStringLiteral("navro_pcp.linha_producao"), QStringLiteral("c"));
        plant.database.exec(QStringLiteral(
            "UPDATE navro_pcp.linha_producao SET descricao = '' WHERE id_linha_producao = 1"));
        Session session(plant.database);
        QCOMPARE(session.lines(), (QStringList{"2 1 1 Abate Bovinos - Linha 2 Novilho Precoce",
                                               "1 1 1 ", "5 2 2 Abate Bovinos Ponta Grossa"}));
    }

    // An animal disqualified under a reason whose abbreviation is an empty text: Oracle matches
    // nothing with it, so the reason is not counted.
    void reasonOfEmptyAbbreviationCountsNothing()
    {
        Plant plant;
        for (const char *table : {"navro_pec.motivo_desclassificacao", "navro_pec.dia",
                                  "navro_pec.historico_anomalia_dia"})
            plant.dropConstraints(QString::fromLatin1(table), QStringLiteral("c"));
        plant.database.exec(QStringLiteral(
            "INSERT INTO navro_pec.motivo_desclassificacao (codigo, sigla, descricao, "
            "visib_curral) VALUES (50, '', 'Sem sigla', 1)"));
        Builder &b = plant.build;
        const int order = b.order(101);
        const int lot = b.lot(1, order, UE);
        const int truck = b.truck(order, 1001, QStringLiteral("2027-03-09 22:15:00"));
        b.pen(lot, truck, Boi, 2);
        const QList<int> animals = b.animals(b.permit(truck, lot, 5001, 2, 0), lot, "M", 2);
        b.animalAnomaly(animals[0], QString());
        b.animalAnomaly(animals[1], QStringLiteral("LC"));
        Session session(plant.database);
        QCOMPARE(session.reasonLegend(1, Builder::day()),
                 QStringList{"2 Lesão ou contusão de carcaça 1"});
    }

    // Ties of the order keys come in one fixed order, whatever the plan: reasons of one code by
    // description, destinations of one priority by abbreviation. Written in an order that sorts
    // by neither.
    void reasonsOfOneCodeByDescription()
    {
        Plant plant;
        plant.dropConstraints(QStringLiteral("navro_pec.motivo_desclassificacao"),
                              QStringLiteral("p"));
        Builder &b = plant.build;
        const int order = b.order(101);
        const int lot = b.lot(1, order, UE);
        const int truck = b.truck(order, 1001, QStringLiteral("2027-03-09 22:15:00"));
        b.pen(lot, truck, Boi, 12);
        const QList<int> animals = b.animals(b.permit(truck, lot, 5001, 12, 0), lot, "M", 12);
        QStringList expected;
        for (int i = 0; i < animals.size(); ++i) {
            const int n = (i * 7) % 12; // 0, 7, 2, 9, 4, 11, ...
            const QString sigla = QStringLiteral("Z%1").arg(i, 2, 10, QLatin1Char('0'));
            const QString description = QStringLiteral("Motivo %1").arg(n, 2, 10, QLatin1Char('0'));
            plant.database.exec(
                QStringLiteral("INSERT INTO navro_pec.motivo_desclassificacao (codigo, "
                               "sigla, descricao, visib_curral) VALUES (40, '%1', '%2', 1)")
                    .arg(sigla, description));
            b.animalAnomaly(animals[i], sigla);
            expected << QStringLiteral("40 %1 1").arg(description);
        }
        std::sort(expected.begin(), expected.end());
        Session session(plant.database);
        for (const QString &plan : groupingPlans) {
            sessionExec(session, plan);
            QCOMPARE(session.reasonLegend(1, Builder::day()), expected);
            sessionExec(session, QStringLiteral("RESET enable_hashagg; RESET enable_sort"));
        }
    }
    void destinationsOfOnePriorityByAbbreviation()
    {
        Plant plant;
        QStringList expected;
        for (int i = 0; i < 12; ++i) {
            const QString sigla = QStringLiteral("T%1").arg((i * 7) % 12, 2, 10, QLatin1Char('0'));
            plant.database.exec(QStringLiteral("INSERT INTO navro_pec.destino_abate "
                                               "(id_destino_abate, sigla, descricao, prioridade, "
                                               "classificacao_rastreabilidade) VALUES (%1, '%2', "
                                               "'Destino %2', 4, 'LISTA GERAL')")
                                    .arg(60 + i)
                                    .arg(sigla));
            expected << sigla + QStringLiteral(" 200");
        }
        std::sort(expected.begin(), expected.end());
        Session session(plant.database);
        // Many scratch rows per abbreviation, so that the server may group them by hashing.
        sessionExec(session, QStringLiteral("INSERT INTO navro.clausula_in (chave, caracter, "
                                            "numero) SELECT 4, 'T' || lpad((i % 12)::text, 2, "
                                            "'0'), 1 FROM generate_series(2400, 1, -1) i"));
        for (const QString &plan : groupingPlans) {
            sessionExec(session, plan);
            QCOMPARE(legendText(session.destinationLegend()), expected);
            sessionExec(session, QStringLiteral("RESET enable_hashagg; RESET enable_sort"));
        }
    }
};

QTEST_GUILESS_MAIN(ReceptionPlantRulesTest)
#include "ReceptionPlantRulesTest.moc"
