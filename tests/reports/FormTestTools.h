#pragma once

// What the tests that drive the report's windows share: the error boxes they collect and the
// preview they act on once it is on screen.

#include "platform/ErrorHandler.h"
#include "preview/U_Preview7.h"
#include "reports/reception_monitoring/U_RMonitoramentoDiarioRastreabilidadeV8.h"

#include <QComboBox>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <functional>

// Collects the texts the library would show in error boxes, for as long as it lives.
struct Errors
{
    Errors()
    {
        previous = platform::setErrorPresenter([this](const QString &text) { texts << text; });
    }
    ~Errors() { platform::setErrorPresenter(previous); }
    Errors(const Errors &) = delete;
    Errors &operator=(const Errors &) = delete;
    QStringList texts;
    platform::ErrorPresenter previous;
};

// Calls the action once the preview window is on screen, on the preview's own modal loop.
inline void whenPreviewShows(std::function<void()> action)
{
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        if (CF_Preview7 && CF_Preview7->isVisible()) {
            timer->stop();
            timer->deleteLater();
            action();
        }
    });
    timer->start();
}

// Picks the production line with that id in the report form's list, as the user does.
inline void selectLine(TF_RMonitoramentoDiarioRastreabilidadeV8 &form, double id)
{
    const int index = form.DBLookupComboBoxLinha->findData(id);
    QVERIFY2(index >= 0, qPrintable(QString::number(id)));
    form.DBLookupComboBoxLinha->setCurrentIndex(index);
}
