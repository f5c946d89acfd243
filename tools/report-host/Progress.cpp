#include "Progress.h"

#include <cstdio>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace reporthost {

namespace {

bool standardErrorIsATerminal()
{
#ifdef _WIN32
    return _isatty(_fileno(stderr)) != 0;
#else
    return isatty(fileno(stderr)) != 0;
#endif
}

} // namespace

Progress::Progress() : m_enabled(standardErrorIsATerminal()) {}

Progress::~Progress()
{
    // An error message that follows starts on a line of its own.
    endCountingLine();
}

void Progress::note(const QString &text)
{
    if (!m_enabled)
        return;
    // The last count stays on its line.
    endCountingLine();
    write(text + QLatin1Char('\n'));
}

void Progress::counting(const QString &text)
{
    if (!m_enabled)
        return;
    // Back to the start of the line: a count only grows, so each one covers the one before.
    write(QLatin1Char('\r') + text);
    m_countingLineOpen = true;
}

void Progress::write(const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

void Progress::endCountingLine()
{
    if (m_enabled && m_countingLineOpen)
        write(QStringLiteral("\n"));
    m_countingLineOpen = false;
}

} // namespace reporthost
