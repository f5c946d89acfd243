#include "database/LibrarySettings.h"
#include "platform/Errors.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class SettingsTest : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    QString write(const QString &name, const QByteArray &content, QFile::Permissions permissions)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) < 0)
            qFatal("cannot write %s", qPrintable(path));
        file.close();
        file.setPermissions(permissions);
        return path;
    }

private slots:
    void privateFileGivesPassword()
    {
        const QString path =
            write("ok.ini", "[database]\ndriver=QPSQL\n[role]\nname=navro_user\npassword=Abc123\n",
                  QFile::ReadOwner | QFile::WriteOwner);
        const auto settings = database::LibrarySettings::loadFrom(path);
        QCOMPARE(settings.driver, QStringLiteral("QPSQL"));
        QCOMPARE(settings.roleName, QStringLiteral("navro_user"));
        QCOMPARE(settings.rolePassword.value_or(QString()), QStringLiteral("Abc123"));
    }

    void readableByOthersIsRefused_data()
    {
        QTest::addColumn<int>("permissions");
        QTest::newRow("group") << int(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
        QTest::newRow("other") << int(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    }
    void readableByOthersIsRefused()
    {
        QFETCH(int, permissions);
        const QString path =
            write("open.ini", "[role]\npassword=Secret99\n", QFile::Permissions(permissions));
        try {
            database::LibrarySettings::loadFrom(path);
            QFAIL("a password in a shared file was accepted");
        } catch (const platform::SettingsError &e) {
            QVERIFY(e.text().contains(path));
            QVERIFY(!e.text().contains(QStringLiteral("Secret99")));
        }
    }

    void passwordWithCommaMustBeQuoted()
    {
        const QString bare =
            write("comma.ini", "[role]\npassword=ab,cd\n", QFile::ReadOwner | QFile::WriteOwner);
        QVERIFY_THROWS_EXCEPTION(platform::SettingsError,
                                 database::LibrarySettings::loadFrom(bare));
        const QString quoted = write("quoted.ini", "[role]\npassword=\"ab,cd\"\n",
                                     QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(database::LibrarySettings::loadFrom(quoted).rolePassword.value_or(QString()),
                 QStringLiteral("ab,cd"));
    }

    void readableFileWithoutPasswordIsFine()
    {
        const QString path = write("nopw.ini", "[database]\ndriver=QPSQL\n",
                                   QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
        const auto settings = database::LibrarySettings::loadFrom(path);
        QVERIFY(!settings.rolePassword.has_value());
    }

    void missingFileGivesDefaults()
    {
        const auto settings = database::LibrarySettings::loadFrom(dir.filePath("absent.ini"));
        QCOMPARE(settings.driver, QStringLiteral("QOCI"));
        QCOMPARE(settings.roleName, QStringLiteral("NAVRO_USER"));
        QVERIFY(!settings.rolePassword.has_value());
    }

    void configVariableNamesTheFile()
    {
        qputenv("V95396_IR20391_CONFIG", "/some/where/lib.ini");
        QCOMPARE(database::LibrarySettings::defaultFilePath(),
                 QStringLiteral("/some/where/lib.ini"));
        qunsetenv("V95396_IR20391_CONFIG");
        QVERIFY(database::LibrarySettings::defaultFilePath().endsWith("/V95396_IR20391.ini"));
    }
};

QTEST_GUILESS_MAIN(SettingsTest)
#include "SettingsTest.moc"
