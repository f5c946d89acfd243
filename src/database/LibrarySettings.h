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
//   [host]
//   errors=codes            ; the host reads the exports' codes itself: no error box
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

    // True when the settings file says that the host reads the exports' return codes and
    // LastErrorMessage itself ([host] errors=codes), so that a failed export shows no error box.
    // Read on its own, never failing: a file that the connect would refuse still tells how the
    // host wants to hear of that refusal.
    static bool hostReadsErrorCodes();
};

} // namespace database
