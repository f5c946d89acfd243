#pragma once

#include <QJsonObject>

class QSqlRecord;
class TListaMapeamento;

namespace mapping {

// Builds one record of the traceability platform from a result row: for every entry of the list,
// in list order, the value of its column under its JSON key, typed by the entry:
//   tpString   the value as text              tpNumeric  a JSON number
//   tpInteger  a JSON whole number            tpBoolean  true or false
//   tpDate     "yyyy-MM-dd"                   tpDateTime "yyyy-MM-ddTHH:mm:ss"
//   tpMoney    a JSON number
// A blank column name or a null value gives JSON null. A column the row does not have, or a
// value that cannot take the entry's type, raises platform::Error naming the column.
QJsonObject jsonRecord(const QSqlRecord &row, const TListaMapeamento &list);

} // namespace mapping
