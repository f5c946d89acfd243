#pragma once

#include <QString>
#include <exception>

namespace platform {

// The library's few error types. Each carries a text that is safe to show: it is built from the
// operation and the server's or the file system's words, never from connection values.
class Error : public std::exception
{
public:
    explicit Error(QString text) : m_text(std::move(text)), m_utf8(m_text.toUtf8()) {}
    const QString &text() const noexcept { return m_text; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_text;
    QByteArray m_utf8;
};

// A failure reported by the database or its driver.
class DatabaseError : public Error
{
public:
    using Error::Error;
};

// A library setting that is missing, unreadable or not safe to use.
class SettingsError : public Error
{
public:
    using Error::Error;
};

// A file that cannot be created, opened, written or put in place: the input/output error of the
// library's file operations. The text names the file and the operating system's cause ("No space
// left on device"), so that the user knows which file and why.
class InOutError : public Error
{
public:
    using Error::Error;
};

// An action that the user interface stops on purpose: it ends without any message.
class SilentAbort : public Error
{
public:
    SilentAbort() : Error(QStringLiteral("Operação interrompida")) {}
};

} // namespace platform
