#include "database/NotificationLog.h"

#include "platform/Errors.h"
#include "platform/Formats.h"
#include "platform/Platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace database {

namespace {

NotificationLog::Clock &clock()
{
    static NotificationLog::Clock current;
    return current;
}

QDateTime now()
{
    const NotificationLog::Clock &replaced = clock();
    return replaced ? replaced() : QDateTime::currentDateTime();
}

// The name only prefixes a file of the log folder; it must not reach any other folder.
void checkName(const QString &Nome)
{
    if (Nome.contains(QLatin1Char('/')) || Nome.contains(QLatin1Char('\\')) ||
        Nome.contains(QLatin1String("..")))
        throw platform::Error(
            QStringLiteral("Nome de arquivo de log inválido: \"%1\". O nome não pode conter "
                           "separadores de pasta nem \"..\".")
                .arg(Nome));
}

QString lines(const QString &msg)
{
    static const QString lineEnd = QStringLiteral("\r\n");
    if (msg.contains(QLatin1String("INICIO")))
        return msg + lineEnd;
    if (msg.contains(QLatin1String("FIM")))
        return msg + lineEnd + lineEnd;
    // The library's short date format carries the user's date separator.
    return now().toString(platform::shortDateFormat() + QStringLiteral(" HH:mm:ss")) +
           QStringLiteral(" - ") + msg + lineEnd;
}

[[noreturn]] void failWriting(const QFile &file)
{
    throw platform::Error(QStringLiteral("Não foi possível gravar o log %1: %2")
                              .arg(QDir::toNativeSeparators(file.fileName()), file.errorString()));
}

} // namespace

QString NotificationLog::defaultFolder()
{
    return QFileInfo(platform::executablePath()).absolutePath() + QStringLiteral("/LogPDV");
}

NotificationLog::NotificationLog(QString folder) : m_folder(std::move(folder)) {}

QString NotificationLog::fileName(const QString &Nome, const QDate &day)
{
    const QString prefix = Nome.isEmpty() ? QStringLiteral("Notificacoes_") : Nome;
    return prefix + day.toString(QStringLiteral("yyMMdd")) + QStringLiteral(".txt");
}

void NotificationLog::save(const QString &msg, const QString &Nome) const
{
    checkName(Nome);
    const QString path = m_folder + QLatin1Char('/') + fileName(Nome, now().date());
    if (!QDir().mkpath(m_folder))
        return;

    // Append only: an existing log is never emptied, and the file is open for this call alone.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        failWriting(file);
    const QByteArray text = platform::toAnsi(lines(msg));
    if (file.write(text) != text.size() || !file.flush())
        failWriting(file);
}

void NotificationLog::setClock(Clock replacement)
{
    clock() = std::move(replacement);
}

} // namespace database
