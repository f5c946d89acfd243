#pragma once

#include "database/Connection.h"

#include <QString>

namespace host {

// Reads the host's connection text: lines separated by CR LF, LF or CR, each "name=value" split
// at its first "=". Names are matched without regard to case but with their blanks; the first
// line of a name counts. "SERVER NAME", "USER NAME" and "PASSWORD" lose the blanks around their
// values; "DEFAULT COMPANY" keeps them. A missing name or an empty value leaves it empty.
database::ConnectionParameters parseConnectionText(const QString &text);

} // namespace host
