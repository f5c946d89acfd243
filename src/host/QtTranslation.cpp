#include "host/QtTranslation.h"

#include "platform/Platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

namespace host {

namespace {

const QString catalogue = QStringLiteral("qtbase_pt_BR");

} // namespace

QStringList qtTranslationFolders()
{
    return {
        QFileInfo(platform::libraryPath()).absoluteDir().filePath(QStringLiteral("translations")),
        QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
}

bool installQtTranslation(QCoreApplication &application, const QStringList &folders)
{
    for (const QString &folder : folders) {
        auto translator = std::make_unique<QTranslator>();
        if (translator->load(catalogue, folder)) {
            translator->setParent(&application);
            QCoreApplication::installTranslator(translator.release());
            return true;
        }
    }
    return false;
}

} // namespace host
