#pragma once

#include "reports/reception_monitoring/U_RMonitoramentoDiarioRastreabilidadeV8.h"

#include <QByteArray>
#include <QDateTime>
#include <QPointer>
#include <QString>
#include <exception>
#include <functional>
#include <memory>

class QApplication;
class QWidget;
class TGlobal_Library;
class TF_PesquisaGlobal7;
class TF_PesquisaGlobal7Report;

namespace host {

// The library's life from the host's point of view: start-up on the first call (never inside the
// loader's lock), the connection, the company, the report, and the orderly shut-down.
class Library
{
public:
    static Library &instance();

    // Start-up: the application object when the process has none, the invisible window that
    // owns the library's windows, then the data module (connection closed), then the lookup
    // dialogs. Runs once; later calls find everything there.
    void ensureStarted();
    bool isStarted() const { return m_started; }
    QWidget *ownerWindow() const { return m_ownerWindow.get(); }

    void DBSyncXE(const QString &connectionText);
    void SetEmpresa(double codigo_empresa);
    // A new report form owned by the library's owner window. Modal: shown when the server's
    // clock agrees with the workstation's, else the clock warning; freed before returning either
    // way. Non-modal: shown at once and left open; it lives until unload. The server clock is
    // read in both modes, and a failed read fails the call and frees the new form.
    void ShowReport(bool modal);
    // The report form created last (null once freed); never used to free a form.
    TF_RMonitoramentoDiarioRastreabilidadeV8 *lastReportForm() const { return m_reportForm; }

    // The workstation's clock; tests replace it to set the clocks apart.
    using Clock = std::function<QDateTime()>;
    void setLocalClock(Clock clock);
    // The clock warning; tests replace the message box.
    using Warning = std::function<void(QWidget *parent, const QString &text)>;
    void setClockWarning(Warning warning);

    // Frees the lookup dialogs, then the data module, clearing each global reference first.
    void LibExit();
    bool hasExited() const { return m_exited; }

    // The library file is being unloaded: what LibExit did not free is freed now, then the
    // report windows and the application object the library created. When the process itself is
    // ending, nothing of Qt is touched any more.
    void unload();

    // Runs one export: never lets an exception escape, keeps the failure's text for the host and
    // shows it in the library's error box too, unless the settings say that the host reads the
    // codes ([host] errors=codes). A silent abort shows nothing either way.
    int runExport(const std::function<void()> &call) noexcept;
    const QByteArray &lastError() const { return m_lastError; }

private:
    Library();
    ~Library();
    void ensureApplication();
    void abandonQtObjects();
    static void showUnlessHostReadsCodes(std::exception_ptr error) noexcept;

    bool m_started = false;
    bool m_exited = false;
    bool m_unloaded = false;
    std::unique_ptr<QApplication> m_ownApplication;
    std::unique_ptr<QWidget> m_ownerWindow;
    std::unique_ptr<TGlobal_Library> m_dataModule;
    // The lookup dialogs: windows of the owner window, created after the data module and freed
    // before it (and before the owner window).
    std::unique_ptr<TF_PesquisaGlobal7> m_singleChoiceDialog;
    std::unique_ptr<TF_PesquisaGlobal7Report> m_multiSelectDialog;
    QByteArray m_lastError;
    QPointer<TF_RMonitoramentoDiarioRastreabilidadeV8> m_reportForm;
    Clock m_localClock;
    Warning m_clockWarning;
};

} // namespace host
