#include "database/NotificationLog.h"

#include "platform/Errors.h"
#include "platform/Formats.h"
#include "platform/Platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <sys/file.h>
#endif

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

NotificationLog::WhileHeld &whileHeld()
{
    static NotificationLog::WhileHeld current;
    return current;
}

// The name only prefixes a file of the log folder; it must not reach any other folder. On Windows
// a colon makes "C:x" a path on drive C: or, inside the folder, a hidden stream of file "C"; a
// control character (NUL above all, which ends the name for the operating system) makes the file
// another one than the name says.
bool leavesTheFolder(const QString &Nome)
{
    if (Nome.contains(QLatin1Char('/')) || Nome.contains(QLatin1Char('\\')) ||
        Nome.contains(QLatin1Char(':')) || Nome.contains(QLatin1String("..")))
        return true;
    return std::any_of(Nome.cbegin(), Nome.cend(),
                       [](QChar c) { return c.category() == QChar::Other_Control; });
}

void checkName(const QString &Nome)
{
    if (leavesTheFolder(Nome))
        throw platform::Error(
            QStringLiteral("Nome de arquivo de log inválido: \"%1\". O nome não pode conter "
                           "separadores de pasta, \":\", \"..\" nem caracteres de controle.")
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

[[noreturn]] void failWriting(const QFile &file, const QString &reason)
{
    throw platform::InOutError(QStringLiteral("Não foi possível gravar o log %1: %2")
                                   .arg(QDir::toNativeSeparators(file.fileName()), reason));
}

[[noreturn]] void failWriting(const QFile &file)
{
    failWriting(file, file.errorString());
}

[[noreturn]] void failInUse(const QFile &file)
{
    failWriting(file, QStringLiteral("o arquivo está em uso por outro programa (erro de "
                                     "entrada/saída)"));
}

// Appends text whole or not at all: a write that stops short (the disk filled up in the middle
// of the line) is tried again for the rest, which then fails with the operating system's cause;
// the part of the line already written is then cut off again, so that the file ends with a whole
// line as before. The file is unbuffered, so nothing is left over to be written when it closes.
void appendWhole(QFile &file, const QByteArray &text)
{
    const qint64 before = file.size();
    for (qint64 done = 0; done < text.size();) {
        const qint64 written = file.write(text.constData() + done, text.size() - done);
        if (written <= 0) {
            const QString reason = file.errorString();
            file.resize(before);
            failWriting(file, reason);
        }
        done += written;
    }
}

// Opens the file for appending, creating it when missing, and keeps every other writer out of it
// until it is closed; readers stay welcome. A writer that comes second fails at once rather than
// wait: the first one's line is never cut by the second one's.
void openHeldForAppend(QFile &file)
{
#ifdef _WIN32
    const std::wstring path = QDir::toNativeSeparators(file.fileName()).toStdWString();
    // Write access beside append, so that a partly written line can be cut back; the C runtime's
    // append mode still puts every write at the end, and no other writer shares the file.
    const HANDLE handle =
        CreateFileW(path.c_str(), FILE_APPEND_DATA | FILE_WRITE_DATA, FILE_SHARE_READ, nullptr,
                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION)
            failInUse(file);
        failWriting(file, qt_error_string(static_cast<int>(error)));
    }
    const int descriptor =
        _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_APPEND | _O_BINARY);
    if (descriptor == -1) {
        const QString reason = qt_error_string(errno);
        CloseHandle(handle);
        failWriting(file, reason);
    }
    if (!file.open(descriptor, QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered,
                   QFileDevice::AutoCloseHandle)) {
        _close(descriptor);
        failWriting(file);
    }
#else
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        failWriting(file);
    // A lock of the open file itself, not of the process: it also keeps out a second writer of
    // this program, and closing some other descriptor of the file does not drop it.
    if (flock(file.handle(), LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        file.close();
        if (error == EWOULDBLOCK)
            failInUse(file);
        failWriting(file, qt_error_string(error));
    }
#endif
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

QString NotificationLog::filePath(const QString &Nome, const QDate &day) const
{
    checkName(Nome);
    return m_folder + QLatin1Char('/') + fileName(Nome, day);
}

void NotificationLog::save(const QString &msg, const QString &Nome) const
{
    const QString path = filePath(Nome, now().date());
    if (!QDir().mkpath(m_folder))
        return;

    // Append only: an existing log is never emptied, and the file is open for this call alone.
    QFile file(path);
    openHeldForAppend(file);
    appendWhole(file, platform::toAnsi(lines(msg)));
    if (const WhileHeld &hook = whileHeld())
        hook();
}

void NotificationLog::setClock(Clock replacement)
{
    clock() = std::move(replacement);
}

void NotificationLog::setWhileHeld(WhileHeld hook)
{
    whileHeld() = std::move(hook);
}

} // namespace database
