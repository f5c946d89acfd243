#include "platform/ErrorHandler.h"

#include "platform/Errors.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>

namespace platform {

namespace {

// False, after writing the text where a program without a screen reports, when nobody could
// close a box.
bool boxCanBeShown(const QString &text)
{
    if (canShowModalBoxes())
        return true;
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
    return false;
}

void showMessageBox(const QString &text)
{
    if (boxCanBeShown(text))
        QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationDisplayName(),
                              text);
}

ErrorPresenter &presenter()
{
    static ErrorPresenter current;
    return current;
}

} // namespace

void showWarning(QWidget *parent, const QString &title, const QString &text)
{
    if (boxCanBeShown(text))
        QMessageBox::warning(parent, title, text, QMessageBox::Ok);
}

bool canShowModalBoxes()
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return false;
    const QString screen = QGuiApplication::platformName();
    return screen != QLatin1String("offscreen") && screen != QLatin1String("minimal");
}

QString errorText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const Error &e) {
        return e.text();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Erro desconhecido");
    }
}

bool isSilentAbort(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const SilentAbort &) {
        return true;
    } catch (...) {
        return false;
    }
}

void handleError(std::exception_ptr error)
{
    if (!error || isSilentAbort(error))
        return;
    const QString text = errorText(error);
    if (presenter())
        presenter()(text);
    else
        showMessageBox(text);
}

ErrorPresenter setErrorPresenter(ErrorPresenter replacement)
{
    ErrorPresenter previous = std::move(presenter());
    presenter() = std::move(replacement);
    return previous;
}

} // namespace platform
