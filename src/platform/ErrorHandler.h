#pragma once

#include <QString>
#include <exception>
#include <functional>
#include <utility>

class QWidget;

namespace platform {

// The text of a caught exception, for a message box, a return code or an exit code.
QString errorText(std::exception_ptr error);

bool isSilentAbort(std::exception_ptr error);

// False where nobody could ever close a modal box: without a widget application, or on Qt's
// platforms without a screen (offscreen, minimal), where tests and command-line tools run. A box
// there would wait for ever.
bool canShowModalBoxes();

// A warning box; where none can be shown (above), its text goes to standard error instead.
void showWarning(QWidget *parent, const QString &title, const QString &text);

// The one place where an error that reached the top of a user action is shown: a silent abort is
// swallowed, anything else appears in a message box (on standard error where no box can be
// shown). Tests replace the presenter.
void handleError(std::exception_ptr error);

// Runs a user action the way the application runs an event: whatever it raises goes to
// handleError and stops there, so a failed action never unwinds into Qt's event loop.
template <class Action> void runReportingErrors(Action &&action)
{
    try {
        std::forward<Action>(action)();
    } catch (...) {
        handleError(std::current_exception());
    }
}

using ErrorPresenter = std::function<void(const QString &text)>;
// Installs a presenter and returns the previous one; an empty presenter restores the message box.
ErrorPresenter setErrorPresenter(ErrorPresenter presenter);

} // namespace platform
