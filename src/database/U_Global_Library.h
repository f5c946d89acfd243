#pragma once

#include "database/Connection.h"

#include <QObject>

// The global data module: it holds the library's one connection, runs the session set-up on
// every connect and changes the session's current company.
class TGlobal_Library : public QObject
{
    Q_OBJECT

public:
    explicit TGlobal_Library(QObject *parent = nullptr);
    ~TGlobal_Library() override;

    // Makes the code the current company of the open session (opening it first when needed).
    // "DEFAULT COMPANY" keeps its value: new log-on values (DBSyncXE) set it again, while a
    // session that was lost and connects again gets this code back.
    void SetEmpresa(double codigo_empresa);

    // Appends a notification to the day's log file named after Nome (the default file when Nome
    // is empty), in the folder "LogPDV" beside the host program.
    void SaveLog(const QString &msg, const QString &Nome);

    // The main and only connection; every statement of the library runs on it.
    database::Connection *const DBXConnection;

private:
    void DBXConnectionAfterConnect(database::Connection &connection);
};

// The data module forms reach the connection through; set while the library is started.
extern TGlobal_Library *Global_Library;
