#pragma once

#include <QString>

namespace reporthost {

// Tells a person at a terminal how far a long command has got, on standard error. Says nothing
// when standard error is not a terminal: a script that runs the tool reads its results on
// standard output and its errors on standard error, and gets no progress mixed into them.
class Progress
{
public:
    // On when standard error is a terminal.
    Progress();
    ~Progress();
    Progress(const Progress &) = delete;
    Progress &operator=(const Progress &) = delete;

    // A stage that has ended, on a line of its own.
    void note(const QString &text);
    // A count that keeps growing: each call writes over the one before on the same line, and
    // the last one stays there.
    void counting(const QString &text);

private:
    void write(const QString &text);
    void endCountingLine();

    bool m_enabled;
    bool m_countingLineOpen = false;
};

} // namespace reporthost
