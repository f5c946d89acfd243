#pragma once

#include <QString>

namespace platform {

// The library's own short date format: two-digit day, two-digit month and four-digit year joined
// by the user's date separator ("dd/MM/yyyy" under Brazilian settings), whatever the host uses.
// Every date the library shows or reads in short form follows it.
QString shortDateFormat();

} // namespace platform
