#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>

namespace database {

// The notification log: daily plain-text files in Windows-1252 with CR LF line ends, kept in a
// folder of their own. Each call opens the day's file, appends to it and closes it again, so
// other programs may read, copy or move the file between calls. While a call has the file open no
// other writer gets it: a second writer at the same instant fails instead of mixing its line into
// the first one's.
class NotificationLog
{
public:
    // Where the log lives: the folder "LogPDV" beside the host program's executable.
    static QString defaultFolder();

    explicit NotificationLog(QString folder = defaultFolder());

    const QString &folder() const { return m_folder; }

    // "Nome" followed by the day as yymmdd and ".txt"; "Notificacoes_" when Nome is empty.
    static QString fileName(const QString &Nome, const QDate &day);
    // The day's file of Nome inside the folder. A Nome that could lead out of the folder (a path
    // separator, "..") raises platform::Error.
    QString filePath(const QString &Nome, const QDate &day) const;

    // Appends msg to the day's file of Nome. A message containing "INICIO" opens a block and is
    // written alone; one containing "FIM" closes it and is followed by an empty line; anything
    // else gets the local date and time in front. A folder that cannot be created loses the
    // notification silently; a file that cannot be opened or written (a full disk), or that
    // another writer holds at that moment, raises platform::InOutError, and a line that could
    // be written only in part is cut off again: the lines already in the file stay whole.
    // A Nome that could lead out of the folder or name another file (a path separator, ":", "..",
    // a control character) raises platform::Error.
    void save(const QString &msg, const QString &Nome) const;

    // The local clock the log reads, once for the file name and once for the time stamp. Tests
    // replace it to place calls on either side of midnight; an empty function restores it.
    using Clock = std::function<QDateTime()>;
    static void setClock(Clock clock);

    // Runs while a call holds the day's file, its lines written and the file not yet released.
    // Tests set it to try a second writer against a held file; an empty function removes it.
    using WhileHeld = std::function<void()>;
    static void setWhileHeld(WhileHeld hook);

private:
    QString m_folder;
};

} // namespace database
