#pragma once

#include <QString>
#include <optional>

namespace database {

// The library's own settings, kept outside the host's connection text: an INI file named by the
// environment variable V95396_IR20391_CONFIG, or V95396_IR20391.ini beside the library file.
//
//   [database]
//   driver=QPSQL            ; QOCI for Oracle plants
//   [role]
//   name=NAVRO_USER
//   password=...            ; read only when the file is private to its owner
struct LibrarySettings
{
    QString filePath;
    QString driver = QStringLiteral("QOCI");
    QString roleName = QStringLiteral("NAVRO_USER");
    std::optional<QString> rolePassword;

    // Reads the file; a missing file gives the defaults and no role password. A password in a
    // file that others can read is refused with a SettingsError naming the file.
    static LibrarySettings load();
    static LibrarySettings loadFrom(const QString &path);
    static QString defaultFilePath();
};

} // namespace database
