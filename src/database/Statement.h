#pragma once

#include "database/Connection.h"
#include "database/TypeMapping.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>
#include <vector>

class QSqlError;

namespace database {

// What the server said of a failed statement, as the user reads it in an error box: without the
// driver's empty code and libpq's indentation; the driver's own text when the server said nothing.
QString serverReason(const QSqlError &error);

// A temporary statement on the library's connection. It lives on the stack, so it is freed on
// every path, also when it throws. Creating one on a closed connection opens it first.
//
//     Statement q(connection, "server_clock");   // the catalogue's text for the dialect
//     q.open();
//     return q.value("Data").toDateTime();
class Statement
{
public:
    // Runs the named statement of the catalogue, in the connection's dialect.
    Statement(Connection &connection, const QString &name);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    // The same statement object with another catalogue statement (parameters are cleared).
    void reset(const QString &name);

    const QString &text() const { return m_text; }
    // Replaces a "${name}" marker of the text with a value the caller has already validated.
    void substitute(const QString &marker, const QString &value);
    // Binds a ":name" parameter of the text; the name is matched without regard to letter case
    // and one binding serves every occurrence of it.
    void bind(const QString &parameter, const QVariant &value);

    void execute(); // runs a statement that returns no rows
    void open();    // runs a query and places it on its first row, if any
    bool isEmpty() const { return !m_onRow; }
    bool next();                                 // moves to the next row; false after the last
    QVariant value(const QString &column) const; // with the connection's type mapping
    QVariant value(int column) const;
    // The result's columns as the driver declares them, before the connection's type mapping.
    const QSqlRecord &record() const { return m_record; }
    int columnCount() const { return m_record.count(); }
    void close();

private:
    void prepare();
    QVariant boundValue(const QString &parameter) const;
    [[noreturn]] void fail(const QString &operation) const;

    Connection &m_connection;
    QString m_name;
    QString m_text;
    QSqlQuery m_query;
    QVariantMap m_bindings;
    QSqlRecord m_record;
    std::vector<ColumnMapping> m_mappings; // one per result column
    bool m_prepared = false;
    bool m_onRow = false;
};

} // namespace database
