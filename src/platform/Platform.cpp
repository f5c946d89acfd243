#include "platform/Platform.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace platform {

QString executablePath()
{
#ifdef _WIN32
    wchar_t buffer[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameW(nullptr, buffer, DWORD(std::size(buffer)));
    return QString::fromWCharArray(buffer, int(length));
#else
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
#endif
}

QString libraryPath()
{
#ifdef _WIN32
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                           GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&libraryPath), &module);
    wchar_t buffer[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameW(module, buffer, DWORD(std::size(buffer)));
    return QString::fromWCharArray(buffer, int(length));
#else
    Dl_info info{};
    if (dladdr(reinterpret_cast<void *>(&libraryPath), &info) == 0 || !info.dli_fname)
        return executablePath();
    return QFileInfo(QFile::decodeName(info.dli_fname)).absoluteFilePath();
#endif
}

QString fromAnsi(const char *text)
{
    return text ? fromAnsi(QByteArray(text)) : QString();
}

QString fromAnsi(const QByteArray &bytes)
{
#ifdef _WIN32
    if (bytes.isEmpty())
        return QString();
    const int size = MultiByteToWideChar(1252, 0, bytes.constData(), int(bytes.size()), nullptr, 0);
    std::wstring wide(size_t(size), L'\0');
    MultiByteToWideChar(1252, 0, bytes.constData(), int(bytes.size()), wide.data(), size);
    return QString::fromStdWString(wide);
#else
    QStringDecoder decoder("windows-1252");
    return decoder.decode(bytes);
#endif
}

QByteArray toAnsi(const QString &text)
{
#ifdef _WIN32
    if (text.isEmpty())
        return QByteArray();
    const std::wstring wide = text.toStdWString();
    const int size =
        WideCharToMultiByte(1252, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr, nullptr);
    QByteArray bytes(size, '\0');
    WideCharToMultiByte(1252, 0, wide.data(), int(wide.size()), bytes.data(), size, nullptr,
                        nullptr);
    return bytes;
#else
    // The encoder turns what the code page cannot hold into "?", as Windows does.
    QStringEncoder encoder("windows-1252");
    return encoder.encode(text);
#endif
}

bool isPrivateFile(const QString &path)
{
#ifdef _WIN32
    Q_UNUSED(path);
    return true;
#else
    struct stat info
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    return (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
#endif
}

} // namespace platform
