#include "PlantDatabase.h"

#include "database/Session.h"
#include "database/Statement.h"
#include "database/TypeMapping.h"
#include "database/U_Global_Library.h"
#include "platform/Errors.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

namespace {

QVariant sessionValue(database::Connection &connection, const QString &sql)
{
    QSqlQuery query(connection.database());
    if (!query.exec(sql) || !query.next())
        throw platform::DatabaseError(query.lastError().text());
    return query.value(0);
}

QVariant currentCompany(database::Connection &connection)
{
    database::Statement q(connection, QStringLiteral("current_company"));
    q.open();
    return q.value(QStringLiteral("Empresa"));
}

qint64 backendPid(database::Connection &connection)
{
    return sessionValue(connection, QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
}

} // namespace

// The session set-up on a real server: role, language settings and company, in that order, at
// every connect.
class SessionTest : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    QString settingsFile(const QByteArray &content)
    {
        const QString path = dir.filePath(QStringLiteral("settings-%1.ini").arg(qHash(content)));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("cannot write settings");
        file.write(content);
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }

private slots:
    void defaultCompany_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<double>("expected");
        QTest::newRow("12") << "12" << 12.0;
        QTest::newRow("blanks around") << " 12 " << 12.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("letters") << "doze" << 0.0;
        QTest::newRow("digits then letters") << "12a" << 0.0;
    }
    void defaultCompany()
    {
        QFETCH(QString, value);
        QFETCH(double, expected);
        PlantDatabase plant;
        TGlobal_Library module;
        module.DBXConnection->setParameters(plant.parameters(value));
        module.DBXConnection->open();
        QCOMPARE(currentCompany(*module.DBXConnection).toDouble(), expected);
    }

    void roleIsEnabledBySetUp()
    {
        PlantDatabase plant;
        // The login alone cannot read the plant.
        {
            QSqlDatabase raw =
                QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("raw"));
            const auto p = plant.parameters();
            raw.setHostName(QStringLiteral("127.0.0.1"));
            raw.setPort(p.database.section(':', 1).section('/', 0, 0).toInt());
            raw.setDatabaseName(plant.name());
            raw.setUserName(p.userName);
            raw.setPassword(p.password);
            QVERIFY2(raw.open(), qPrintable(raw.lastError().text()));
            QSqlQuery query(raw);
            QVERIFY(!query.exec(QStringLiteral("SELECT count(*) FROM navro_fis.empresa")));
            QVERIFY(query.lastError().text().contains(QStringLiteral("permission denied")));
            raw.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("raw"));

        TGlobal_Library module;
        module.DBXConnection->setParameters(plant.parameters());
        QCOMPARE(sessionValue(*module.DBXConnection,
                              QStringLiteral("SELECT count(*) FROM navro_fis.empresa"))
                     .toInt(),
                 0);
        QCOMPARE(
            sessionValue(*module.DBXConnection, QStringLiteral("SELECT current_user")).toString(),
            QStringLiteral("navro_user"));
        QCOMPARE(sessionValue(*module.DBXConnection, QStringLiteral("SHOW datestyle")).toString(),
                 QStringLiteral("ISO, DMY"));
    }

    void refusedRolePasswordStopsAfterTheRoleStep()
    {
        PlantDatabase plant;
        qputenv(
            "V95396_IR20391_CONFIG",
            settingsFile("[database]\ndriver=QPSQL\n[role]\nname=navro_user\npassword=Nope123\n")
                .toLocal8Bit());
        TGlobal_Library module;
        module.DBXConnection->setParameters(plant.parameters("12"));
        try {
            module.DBXConnection->open();
            QFAIL("a wrong role password was accepted");
        } catch (const platform::DatabaseError &e) {
            QVERIFY2(e.text().contains(QStringLiteral("senha ausente ou inválida")),
                     qPrintable(e.text()));
            QVERIFY(!e.text().contains(QStringLiteral("Nope123")));
        }
        // The connection stays open with a session that has neither language settings nor company.
        QVERIFY(module.DBXConnection->isOpen());
        QCOMPARE(sessionValue(*module.DBXConnection, QStringLiteral("SHOW datestyle")).toString(),
                 QStringLiteral("ISO, MDY"));
        QCOMPARE(sessionValue(
                     *module.DBXConnection,
                     QStringLiteral("SELECT coalesce(current_setting('navro.empresa', true), '')"))
                     .toString(),
                 QString());
        qputenv("V95396_IR20391_CONFIG", plant.settingsPath().toLocal8Bit());
    }

    void missingRolePasswordFailsAtTheRoleStep()
    {
        PlantDatabase plant;
        const QString path = settingsFile("[database]\ndriver=QPSQL\n[role]\nname=navro_user\n");
        qputenv("V95396_IR20391_CONFIG", path.toLocal8Bit());
        TGlobal_Library module;
        module.DBXConnection->setParameters(plant.parameters());
        try {
            module.DBXConnection->open();
            QFAIL("connected without a role password");
        } catch (const platform::SettingsError &e) {
            QVERIFY(e.text().contains(path));
        }
        qputenv("V95396_IR20391_CONFIG", plant.settingsPath().toLocal8Bit());
    }

    void reconnectAppliesDefaultCompanyAgain()
    {
        PlantDatabase plant;
        TGlobal_Library module;
        module.DBXConnection->setParameters(plant.parameters("12"));
        module.DBXConnection->open();
        const qint64 firstSession = backendPid(*module.DBXConnection);
        module.SetEmpresa(7);
        QCOMPARE(currentCompany(*module.DBXConnection).toDouble(), 7.0);

        // The same values, "DEFAULT COMPANY" included: close, reconnect, set up again.
        module.DBXConnection->setParameters(plant.parameters("12"));
        QVERIFY(!module.DBXConnection->isOpen());
        module.DBXConnection->open();
        QVERIFY(backendPid(*module.DBXConnection) != firstSession);
        QCOMPARE(currentCompany(*module.DBXConnection).toDouble(), 12.0);
    }

    // A session the server ended is connected again as the host left it: the company chosen
    // last, not "DEFAULT COMPANY"; new log-on values then bring "DEFAULT COMPANY" back.
    void lostSessionKeepsTheChosenCompany()
    {
        PlantDatabase plant;
        TGlobal_Library module;
        database::Connection &connection = *module.DBXConnection;
        connection.setParameters(plant.parameters("12"));
        connection.open();
        module.SetEmpresa(7);
        const qint64 firstSession = backendPid(connection);
        plant.exec(QStringLiteral("SELECT pg_terminate_backend(%1, 10000)").arg(firstSession));

        connection.reconnectIfLost();
        QVERIFY(backendPid(connection) != firstSession);
        QCOMPARE(currentCompany(connection).toDouble(), 7.0);
        QCOMPARE(sessionValue(connection, QStringLiteral("SELECT current_user")).toString(),
                 "navro_user");
        QCOMPARE(sessionValue(connection, QStringLiteral("SHOW datestyle")).toString(), "ISO, DMY");

        connection.setParameters(plant.parameters("12"));
        QCOMPARE(currentCompany(connection).toDouble(), 12.0);
    }

    void sameValuesWithoutCompanyKeepTheSession()
    {
        PlantDatabase plant;
        TGlobal_Library module;
        module.DBXConnection->setParameters(plant.parameters(QString()));
        module.DBXConnection->open();
        const qint64 session = backendPid(*module.DBXConnection);
        module.SetEmpresa(5);
        module.DBXConnection->setParameters(plant.parameters(QString()));
        module.DBXConnection->open();
        QCOMPARE(backendPid(*module.DBXConnection), session);
        QCOMPARE(currentCompany(*module.DBXConnection).toDouble(), 5.0);
    }

    // A statement on a closed connection that holds log-on values connects and sets up first.
    void statementOpensAClosedConnection()
    {
        PlantDatabase plant;
        TGlobal_Library module;
        module.DBXConnection->setParameters(plant.parameters("3"));
        QVERIFY(!module.DBXConnection->isOpen());
        QCOMPARE(currentCompany(*module.DBXConnection).toDouble(), 3.0);
        QVERIFY(module.DBXConnection->isOpen());

        module.DBXConnection->close();
        module.SetEmpresa(9); // reconnects (company 3), then 9 replaces it
        QCOMPARE(currentCompany(*module.DBXConnection).toDouble(), 9.0);
    }

    void setEmpresaWithoutLogOnValuesFails()
    {
        TGlobal_Library module;
        QVERIFY_THROWS_EXCEPTION(platform::DatabaseError, module.SetEmpresa(1));
    }

    // The driver's own report of real columns, through the connection's mapping rules.
    void typeMappingOnRealColumns()
    {
        PlantDatabase plant;
        TGlobal_Library module;
        module.DBXConnection->setParameters(plant.parameters());
        QSqlQuery query(module.DBXConnection->database());
        QVERIFY(query.exec(QStringLiteral(
            "SELECT 12::numeric(2), 1234::numeric(4), 12345678::numeric(8), 123456789::numeric(9), "
            "1.5::numeric(10,2), current_date, sum(1::numeric)")));
        QVERIFY(query.next());
        const QSqlRecord record = query.record();
        const auto mapped = [&](int i) {
            return database::mapValue(record.field(i), query.value(i));
        };
        QCOMPARE(mapped(0).metaType(), QMetaType::fromType<qint8>());
        QCOMPARE(mapped(1).metaType(), QMetaType::fromType<qint16>());
        QCOMPARE(mapped(2).metaType(), QMetaType::fromType<qint32>());
        QCOMPARE(mapped(2).toInt(), 12345678);
        QCOMPARE(mapped(3).metaType(), QMetaType::fromType<double>());
        QCOMPARE(mapped(4).toDouble(), 1.5);
        QCOMPARE(mapped(5).metaType(), QMetaType::fromType<QDateTime>());
        QCOMPARE(mapped(6).metaType(), QMetaType::fromType<double>());
    }

    void oracleRoleValues_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("plain") << "NAVRO_USER"
                               << "ABC123XYZ" << true;
        QTest::newRow("password with blank and quote char") << "NAVRO_USER"
                                                            << "a b'c" << true;
        QTest::newRow("double quote in password") << "NAVRO_USER"
                                                  << "ab\"; DROP" << false;
        QTest::newRow("control char in password") << "NAVRO_USER"
                                                  << "ab\ncd" << false;
        QTest::newRow("role with statement") << "NAVRO_USER; GRANT"
                                             << "x" << false;
        QTest::newRow("role starting with digit") << "1ROLE"
                                                  << "x" << false;
    }
    void oracleRoleValues()
    {
        QFETCH(QString, role);
        QFETCH(QString, password);
        QFETCH(bool, accepted);
        bool threw = false;
        try {
            database::checkOracleRoleValues(role, password);
        } catch (const platform::SettingsError &e) {
            threw = true;
            QVERIFY(!e.text().contains(password));
        }
        QCOMPARE(!threw, accepted);
    }
};

QTEST_GUILESS_MAIN(SessionTest)
#include "SessionTest.moc"
