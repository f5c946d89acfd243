#pragma once

#include <QString>

namespace database {

class Connection;

// The set-up every new session gets right after its connect, in this fixed order: enable the
// application role, apply the language settings, set the current company (the one the host
// chose last for these log-on values, else "DEFAULT COMPANY"). A failing step stops the rest and
// reaches whoever opened the connection.
void setUpSession(Connection &connection);

// Makes the code the session's current company. A code that is not a finite number is refused
// (checkCompanyCode) before the connection is touched.
void setCurrentCompany(Connection &connection, double companyCode);

// Refuses NaN and the infinities: the server would store them as a company code (PostgreSQL's
// numeric takes 'NaN' and 'Infinity') or answer with a cast error far from the cause.
void checkCompanyCode(double companyCode);

// "DEFAULT COMPANY" as the set-up reads it: a number in the user's format, blanks around it
// allowed; empty, missing or not a number gives 0 ("nan", "inf" and a value beyond the range of
// a double count as not a number).
double defaultCompanyCode(const QString &value);

// Refuses a role name that is not a plain identifier and a role password holding a double quote
// or a control character: Oracle's role statement carries both as text, not as binds.
void checkOracleRoleValues(const QString &role, const QString &password);

} // namespace database
