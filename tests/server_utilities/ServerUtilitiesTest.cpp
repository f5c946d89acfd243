#include "database/ServerUtilities.h"
#include "LogoImages.h"
#include "PlantDatabase.h"
#include "database/U_Global_Library.h"
#include "platform/ErrorHandler.h"
#include "platform/Errors.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using namespace logoimages;

namespace {

QString byteaLiteral(const QByteArray &bytes)
{
    return QStringLiteral("decode('%1', 'hex')").arg(QString::fromLatin1(bytes.toHex()));
}

void addCompany(PlantDatabase &plant, int code, const QString &logo)
{
    plant.exec(QStringLiteral("INSERT INTO navro_fis.empresa (codigo_empresa, razao_social, "
                              "logotipo) VALUES (%1, 'Empresa %1', %2)")
                   .arg(code)
                   .arg(logo));
}

// Runs a statement on the library's own session (its scratch rows and time zone are its own).
void execInSession(TGlobal_Library &module, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery query(module.DBXConnection->database());
    bool ok = true;
    if (values.isEmpty()) {
        ok = query.exec(sql); // a utility statement such as SET cannot be prepared
    } else {
        ok = query.prepare(sql);
        for (const QVariant &value : values)
            query.addBindValue(value);
        ok = ok && query.exec();
    }
    if (!ok)
        qFatal("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
}

QStringList clauseRowsInSession(TGlobal_Library &module)
{
    QSqlQuery query(module.DBXConnection->database());
    if (!query.exec(QStringLiteral(
            "SELECT chave, caracter FROM navro.clausula_in ORDER BY chave, caracter")))
        qFatal("%s", qPrintable(query.lastError().text()));
    QStringList rows;
    while (query.next())
        rows << query.value(0).toString() + QLatin1Char(':') + query.value(1).toString();
    return rows;
}

} // namespace

class ServerUtilitiesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_plant = std::make_unique<PlantDatabase>();
        const QByteArray bitmap = encoded(sample(), "BMP");
        addCompany(*m_plant, 1, byteaLiteral(bitmap));
        addCompany(*m_plant, 2, byteaLiteral(withHeader(bitmap)));
        addCompany(*m_plant, 3, byteaLiteral(encoded(sample(), "JPG")));
        addCompany(*m_plant, 4, byteaLiteral("not an image"));
        addCompany(*m_plant, 5, QStringLiteral("NULL"));
        addCompany(*m_plant, 6, byteaLiteral(demoLogo().left(1000)));
        addCompany(*m_plant, 7, byteaLiteral(encoded(sample(30, 8), "BMP")));
        // Any error box would be a message the logo operation must not give.
        m_previousPresenter = platform::setErrorPresenter(
            [](const QString &text) { QFAIL(qPrintable("unexpected message: " + text)); });
    }

    void cleanupTestCase()
    {
        platform::setErrorPresenter(m_previousPresenter);
        m_plant.reset();
    }

    // The server's own clock, not the client session's: the session here runs in a zone far
    // from the server's, and the value still matches the server's local time.
    void serverClockIsTheServersLocalTime()
    {
        TGlobal_Library module;
        module.DBXConnection->setParameters(m_plant->parameters("1"));
        execInSession(module, QStringLiteral("SET TIME ZONE 'Pacific/Kiritimati'"));

        // The superuser's session keeps the server's default zone, the one it was set up in.
        QCOMPARE(m_plant->scalar(QStringLiteral("SHOW TimeZone")).toString(),
                 m_plant->scalar(QStringLiteral("SHOW log_timezone")).toString());
        const QDateTime before =
            m_plant->scalar(QStringLiteral("SELECT date_trunc('second', localtimestamp)"))
                .toDateTime();
        const QDateTime server = GetDataHoraServidor(*module.DBXConnection);
        const QDateTime after =
            m_plant->scalar(QStringLiteral("SELECT localtimestamp")).toDateTime();

        QVERIFY2(before <= server && server <= after,
                 qPrintable(QStringLiteral("%1 not within %2 .. %3")
                                .arg(server.toString(Qt::ISODateWithMs),
                                     before.toString(Qt::ISODateWithMs),
                                     after.toString(Qt::ISODateWithMs))));
        QCOMPARE(server.time().msec(), 0);
    }

    void logoOfTheCurrentCompany_data()
    {
        QTest::addColumn<double>("company");
        QTest::addColumn<QSize>("size"); // an empty size: no logo
        QTest::newRow("plain bitmap") << 1.0 << sample().size();
        QTest::newRow("bitmap behind the graphic header") << 2.0 << sample().size();
        QTest::newRow("JPEG") << 3.0 << QSize();
        QTest::newRow("garbage") << 4.0 << QSize();
        QTest::newRow("null logo") << 5.0 << QSize();
        QTest::newRow("bitmap cut short") << 6.0 << QSize();
        QTest::newRow("company without a row") << 99.0 << QSize();
    }
    void logoOfTheCurrentCompany()
    {
        QFETCH(double, company);
        QFETCH(QSize, size);
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        TGlobal_Library module;
        module.DBXConnection->setParameters(m_plant->parameters("1"));
        module.SetEmpresa(company);

        const std::optional<QImage> logo = GetLogotipoEmpresa(*module.DBXConnection);

        if (size.isEmpty()) {
            QVERIFY(!logo);
        } else {
            QVERIFY(logo);
            QCOMPARE(logo->convertToFormat(QImage::Format_RGB32), sample());
        }
    }

    // The logo is that of the session's company: the one the host chose, also in a session
    // connected again; new log-on values set "DEFAULT COMPANY" again.
    void logoFollowsTheSessionsCompany()
    {
        TGlobal_Library module;
        module.DBXConnection->setParameters(m_plant->parameters("1"));
        module.SetEmpresa(7);
        std::optional<QImage> logo = GetLogotipoEmpresa(*module.DBXConnection);
        QVERIFY(logo);
        QCOMPARE(logo->size(), QSize(30, 8));

        module.DBXConnection->close();
        logo = GetLogotipoEmpresa(*module.DBXConnection);
        QVERIFY(logo);
        QCOMPARE(logo->size(), QSize(30, 8));

        module.DBXConnection->setParameters(m_plant->parameters("1"));
        logo = GetLogotipoEmpresa(*module.DBXConnection);
        QVERIFY(logo);
        QCOMPARE(logo->size(), sample().size());
    }

    void logoFailuresAnswerNothing()
    {
        TGlobal_Library module; // no log-on values: the connect fails inside the operation
        std::optional<QImage> logo;
        try {
            logo = GetLogotipoEmpresa(*module.DBXConnection);
        } catch (...) {
            QFAIL("the logo operation let an error out");
        }
        QVERIFY(!logo);
    }

    void excluiClausulaInDeletesOneKey()
    {
        PlantDatabase plant;
        // Another session's rows under the same key belong to that session alone.
        plant.exec(QStringLiteral("INSERT INTO navro.clausula_in_sessao (sessao, chave, caracter) "
                                  "VALUES ('other workstation', 4, 'x')"));
        TGlobal_Library module;
        module.DBXConnection->setParameters(plant.parameters("1"));
        const QString insert = QStringLiteral(
            "INSERT INTO navro.clausula_in (chave, caracter, numero) VALUES (?, ?, ?)");
        for (const auto &[key, text] : {std::pair{3, "c"}, {4, "a"}, {4, "b"}, {5, "d"}})
            execInSession(module, insert, {key, QString::fromLatin1(text), 1});

        ExcluiClausulaIn(*module.DBXConnection, 4);
        QCOMPARE(clauseRowsInSession(module), (QStringList{"3:c", "5:d"}));

        ExcluiClausulaIn(*module.DBXConnection, 8); // no rows under this key: nothing changes
        QCOMPARE(clauseRowsInSession(module), (QStringList{"3:c", "5:d"}));
        QCOMPARE(plant
                     .scalar(QStringLiteral("SELECT count(*) FROM navro.clausula_in_sessao "
                                            "WHERE sessao = 'other workstation'"))
                     .toInt(),
                 1);
    }

    void excluiClausulaInReportsDatabaseErrors()
    {
        PlantDatabase plant; // its own copy: the grant taken away here stays away
        plant.exec(QStringLiteral("REVOKE DELETE ON navro.clausula_in FROM navro_user"));
        TGlobal_Library module;
        module.DBXConnection->setParameters(plant.parameters("1"));
        QVERIFY_THROWS_EXCEPTION(platform::DatabaseError,
                                 ExcluiClausulaIn(*module.DBXConnection, 4));
    }

private:
    std::unique_ptr<PlantDatabase> m_plant;
    platform::ErrorPresenter m_previousPresenter;
};

QTEST_GUILESS_MAIN(ServerUtilitiesTest)
#include "ServerUtilitiesTest.moc"
