#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <optional>

namespace database {
class Connection;
}

// Small operations the report forms share, each on its own temporary statement on the library's
// connection. A closed connection that holds its log-on values is opened first.

// The database server's clock to the second, as its operating system keeps it (no time-zone
// conversion). Errors of the database or the connection reach the caller.
QDateTime GetDataHoraServidor(database::Connection &connection);

// The logo of the session's current company, owned by the caller; nothing when the company has
// no row or no logo, when the stored value is not a Windows bitmap, or on any failure at all:
// the report prints without a logo rather than not at all.
std::optional<QImage> GetLogotipoEmpresa(database::Connection &connection) noexcept;

// Deletes this session's scratch clause rows of one key; rows of other keys stay. Errors of the
// database or the connection reach the caller.
void ExcluiClausulaIn(database::Connection &connection, int chave);

// Reads a stored logo: a Windows bitmap file, possibly behind the 8-byte graphic header that
// some writers put in front of it. Anything else gives nothing.
std::optional<QImage> decodeCompanyLogo(const QByteArray &stored);
