#include "database/LibrarySettings.h"

#include "platform/Errors.h"
#include "platform/Platform.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace database {

QString LibrarySettings::defaultFilePath()
{
    const QString configured = qEnvironmentVariable("V95396_IR20391_CONFIG");
    if (!configured.isEmpty())
        return configured;
    return QFileInfo(platform::libraryPath())
        .absoluteDir()
        .filePath(QStringLiteral("V95396_IR20391.ini"));
}

LibrarySettings LibrarySettings::load()
{
    return loadFrom(defaultFilePath());
}

LibrarySettings LibrarySettings::loadFrom(const QString &path)
{
    LibrarySettings settings;
    settings.filePath = path;
    if (!QFileInfo::exists(path))
        return settings;

    QSettings file(path, QSettings::IniFormat);
    if (file.status() != QSettings::NoError)
        throw platform::SettingsError(
            QStringLiteral("Arquivo de configuração ilegível: %1").arg(path));
    settings.driver = file.value(QStringLiteral("database/driver"), settings.driver).toString();
    settings.roleName = file.value(QStringLiteral("role/name"), settings.roleName).toString();
    if (file.contains(QStringLiteral("role/password"))) {
        // As with libpq's .pgpass: a password is taken only from a file nobody else can read.
        if (!platform::isPrivateFile(path))
            throw platform::SettingsError(
                QStringLiteral("O arquivo de configuração %1 guarda a senha do papel da aplicação "
                               "mas pode ser lido por outros usuários; restrinja o acesso "
                               "(por exemplo chmod 600).")
                    .arg(path));
        const QVariant password = file.value(QStringLiteral("role/password"));
        // The INI format reads an unquoted value with a comma as a list: the password would be
        // silently wrong.
        if (password.metaType().id() == QMetaType::QStringList)
            throw platform::SettingsError(
                QStringLiteral("A senha do papel da aplicação em %1 contém vírgula: escreva-a "
                               "entre aspas duplas.")
                    .arg(path));
        settings.rolePassword = password.toString();
    }
    return settings;
}

bool LibrarySettings::hostReadsErrorCodes()
{
    const QString path = defaultFilePath();
    if (!QFileInfo(path).isFile())
        return false;
    const QSettings file(path, QSettings::IniFormat);
    return file.value(QStringLiteral("host/errors"))
               .toString()
               .trimmed()
               .compare(QLatin1String("codes"), Qt::CaseInsensitive) == 0;
}

} // namespace database
