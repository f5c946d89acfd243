#pragma once

#include <QString>
#include <QStringList>

class QCoreApplication;

namespace host {

// Qt's own texts in Brazilian Portuguese: the file and print dialogs, the standard buttons, the
// calendar's tool tips and the texts Qt puts in its errors, from Qt's catalogue
// qtbase_pt_BR.qm. Only for the application object the library created: a host's own
// application keeps the host's choice of language.

// Where the catalogue is looked for, in this order: the folder "translations" beside the library
// file (the Windows build ships it there, as a host ships Qt), then Qt's own translations folder
// (on Debian, the package qt6-translations-l10n).
QStringList qtTranslationFolders();

// Loads the catalogue from the first of the folders that has it into the application, as a
// child of it. Without the file Qt's texts stay in English and nothing else changes: returns
// false, no error.
bool installQtTranslation(QCoreApplication &application,
                          const QStringList &folders = qtTranslationFolders());

} // namespace host
