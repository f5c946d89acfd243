#pragma once

#include "database/Connection.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

// A private copy of the plant schema for one test, made from the throwaway server's
// "plant_template" database and dropped again when the object goes. The server is the one that
// scripts/run-tests (or scripts/plant-db start) runs; NAVRO_TEST_PLANT_DIR names its folder.
//
//     PlantDatabase plant;
//     plant.exec("INSERT INTO navro_fis.empresa ...");      // arranged as the superuser
//     TGlobal_Library module;
//     module.DBXConnection->setParameters(plant.parameters("12"));
class PlantDatabase
{
public:
    PlantDatabase();
    ~PlantDatabase();
    PlantDatabase(const PlantDatabase &) = delete;
    PlantDatabase &operator=(const PlantDatabase &) = delete;

    const QString &name() const { return m_name; }

    // The host's connection text for the library's login on this database.
    QString connectionText(const QString &defaultCompany = QStringLiteral("1")) const;

    // The log-on values of that text.
    database::ConnectionParameters
    parameters(const QString &defaultCompany = QStringLiteral("1")) const;
    QString serverName() const;
    QString userName() const;
    QString password() const;

    // The library settings file of the server (driver QPSQL, role and its password). The
    // constructor points V95396_IR20391_CONFIG at it.
    QString settingsPath() const;

    // Runs statements as the superuser on this database (to arrange or inspect rows).
    void exec(const QString &sql);
    QVariant scalar(const QString &sql);

    // The throwaway server's folder; fails the test when it is not running.
    static QString serverDirectory();

private:
    QSqlDatabase admin(const QString &database) const;

    QString m_name;
    QString m_adminConnection;
};
