#pragma once

#include "database/Dialect.h"
#include "database/LibrarySettings.h"

#include <QObject>
#include <QSqlDatabase>
#include <functional>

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
    // any "DEFAULT COMPANY" value, old or new, since the set-up must then run again.
    void setParameters(const ConnectionParameters &parameters);
    const ConnectionParameters &parameters() const { return m_parameters; }

    void open();
    void close();
    bool isOpen() const;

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
    LibrarySettings m_settings;
    QSqlDatabase m_database;
};

} // namespace database
