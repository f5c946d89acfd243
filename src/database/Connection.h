#pragma once

#include "database/Dialect.h"
#include "database/LibrarySettings.h"

#include <QObject>
#include <QSqlDatabase>
#include <functional>
#include <optional>

namespace database {

// The log-on values a host hands over; an empty value means the parameter is absent.
struct ConnectionParameters
{
    QString database;       // "SERVER NAME"
    QString userName;       // "USER NAME"
    QString password;       // "PASSWORD"
    QString defaultCompany; // "DEFAULT COMPANY", read by every session set-up

    bool operator==(const ConnectionParameters &) const = default;
};

// The library's one database connection. It opens on first use (a statement on a closed
// connection that holds log-on values connects first), runs the after-connect set-up inside the
// connect, and commits every statement by itself.
class Connection : public QObject
{
    Q_OBJECT

public:
    explicit Connection(QObject *parent = nullptr);
    ~Connection() override;

    // Sets the four parameters. Changing a parameter of an open connection closes it; so does
    // any "DEFAULT COMPANY" value, old or new, since the set-up must then run again. A closing
    // change also forgets the company chosen for the session (chooseCompany).
    void setParameters(const ConnectionParameters &parameters);
    const ConnectionParameters &parameters() const { return m_parameters; }

    // The company the host chose for the session after its set-up (SetEmpresa). A session lost
    // and connected again gets it back instead of "DEFAULT COMPANY"; new log-on values forget it.
    void chooseCompany(double code) { m_chosenCompany = code; }
    std::optional<double> chosenCompany() const { return m_chosenCompany; }

    void open();
    void close();
    bool isOpen() const;

    // Counts the connects: a statement whose rows depend on an earlier one of the same session
    // (the scratch rows) compares it to find out that the session was replaced in between.
    quint64 sessionNumber() const { return m_sessionNumber; }

    // Whether the server still answers the open connection (a one-row probe). The driver keeps
    // a connection "open" after the server has dropped it, so its own state cannot tell.
    bool answers();
    // Called after a statement failed: when the server no longer answers, closes the connection
    // so that the next use connects again with the full session set-up. The failed statement is
    // never run again. Returns whether the connection was lost.
    bool closeIfLost();
    // Before a unit of work that relies on nothing of the current session (a report run starts
    // by clearing its scratch rows): a connection the server has dropped is connected again,
    // with the full set-up; a closed one opens as on any first use.
    void reconnectIfLost();

    // The open database handle; opens the connection first when it is closed.
    QSqlDatabase &database();
    Dialect dialect() const;
    const LibrarySettings &settings() const { return m_settings; }

    // Runs after every successful connect, before open() returns; its error leaves the
    // connection open with a partly set-up session and reaches whoever opened it.
    std::function<void(Connection &)> afterConnect;

private:
    QSqlDatabase createHandle();

    QString m_name;
    ConnectionParameters m_parameters;
    std::optional<double> m_chosenCompany;
    LibrarySettings m_settings;
    QSqlDatabase m_database;
    quint64 m_sessionNumber = 0;
};

} // namespace database
