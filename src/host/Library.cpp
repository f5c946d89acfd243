#include "host/Library.h"

#include "database/LibrarySettings.h"
#include "database/ServerUtilities.h"
#include "database/U_Global_Library.h"
#include "host/ConnectionText.h"
#include "host/QtTranslation.h"
#include "host/ReportEntry.h"
#include "lookup/C_PesquisaGlobal7.h"
#include "lookup/C_PesquisaGlobal7Report.h"
#include "mapping/UMapeamentoDadosParaJSON.h"
#include "platform/ErrorHandler.h"
#include "platform/Errors.h"
#include "platform/FloatingPoint.h"
#include "platform/Platform.h"
#include "reports/reception_monitoring/U_RMonitoramentoDiarioRastreabilidadeV8.h"

#include <QApplication>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

namespace host {

namespace {

int applicationArgc = 1;
char applicationName[] = "V95396_IR20391";
char *applicationArgv[] = {applicationName, nullptr};

// What the library leaves to the operating system at process exit (see abandonQtObjects), still
// referenced from here so that a leak checker tells it from memory lost by mistake. Plain
// pointers, so nothing takes them apart at exit.
QObject *leftToTheSystem[5] = {};

} // namespace

Library::Library() = default;
Library::~Library() = default;

Library &Library::instance()
{
    static Library library;
    return library;
}

void Library::ensureApplication()
{
    if (!QApplication::instance()) {
        m_ownApplication = std::make_unique<QApplication>(applicationArgc, applicationArgv);
        // The library's windows all belong to the hidden owner window, so Qt would take a box
        // without a parent (an error box while no window is active) for the last window: closing
        // it would end a host's main loop and with it the preview and the form running in it.
        // The library's windows end their loops themselves.
        QApplication::setQuitOnLastWindowClosed(false);
        // Every text of the library is Portuguese; Qt's own windows (the file and print dialogs)
        // follow. A host's own application is the host's to translate.
        installQtTranslation(*m_ownApplication);
    }
    if (!m_ownerWindow) {
        m_ownerWindow = std::make_unique<QWidget>();
        m_ownerWindow->setObjectName(QStringLiteral("V95396_IR20391_Owner"));
    }
}

void Library::ensureStarted()
{
    if (m_exited)
        throw platform::Error(QStringLiteral("A biblioteca já foi finalizada (LibExit)."));
    if (m_started)
        return;
    ensureApplication();
    // The field-mapping registry was built when the library file loaded. Now, in this order: the
    // data module (its connection closed), the single-choice lookup dialog, the multi-select
    // lookup dialog.
    m_dataModule = std::make_unique<TGlobal_Library>();
    Global_Library = m_dataModule.get();
    m_singleChoiceDialog = std::make_unique<TF_PesquisaGlobal7>(m_ownerWindow.get());
    F_PesquisaGlobal7 = m_singleChoiceDialog.get();
    m_multiSelectDialog = std::make_unique<TF_PesquisaGlobal7Report>(m_ownerWindow.get());
    F_PesquisaGlobal7Report = m_multiSelectDialog.get();
    m_started = true;
}

void Library::DBSyncXE(const QString &connectionText)
{
    ensureStarted();
    m_dataModule->DBXConnection->setParameters(parseConnectionText(connectionText));
    m_dataModule->DBXConnection->open();
}

void Library::SetEmpresa(double codigo_empresa)
{
    ensureStarted();
    m_dataModule->SetEmpresa(codigo_empresa);
}

void Library::ShowReport(bool modal)
{
    ensureStarted();
    // Owned by the invisible owner window, so that a non-modal form lives until unload; held here
    // until it is shown, so that a failed clock read frees it instead of leaving a hidden window
    // behind for every failed call.
    auto form = std::make_unique<TF_RMonitoramentoDiarioRastreabilidadeV8>(m_ownerWindow.get());
    m_reportForm = form.get();
    const QDateTime server = GetDataHoraServidor(*m_dataModule->DBXConnection);
    const QDateTime local = m_localClock ? m_localClock() : QDateTime::currentDateTime();
    if (!modal) {
        form->show();
        (void)form.release();
        return;
    }
    if (!clocksAgree(server, local)) {
        const QString text =
            QStringLiteral("Data/hora do servidor é muito diferente do computador local.");
        if (m_clockWarning)
            m_clockWarning(m_ownerWindow.get(), text);
        else
            platform::showWarning(m_ownerWindow.get(), QStringLiteral("Aviso"), text);
        return;
    }
    form->exec();
}

void Library::setLocalClock(Clock clock)
{
    m_localClock = std::move(clock);
}

void Library::setClockWarning(Warning warning)
{
    m_clockWarning = std::move(warning);
}

void Library::LibExit()
{
    if (m_exited)
        return;
    F_PesquisaGlobal7 = nullptr;
    m_singleChoiceDialog.reset();
    F_PesquisaGlobal7Report = nullptr;
    m_multiSelectDialog.reset();
    Global_Library = nullptr;
    m_dataModule.reset();
    m_exited = true;
}

void Library::unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    const platform::MaskedFloatingPoint hostFloatingPoint;
    if (!m_exited)
        std::fputs("Need call dxFinalize before free library!\n", stderr);
    if (m_started && (platform::processIsExiting() || !QCoreApplication::instance())) {
        abandonQtObjects();
        return;
    }
    LibExit();
    // The mapping lists, then what remains of the windows and the application object. Naming the
    // registry here also keeps its module, and so its building at load, in the library file.
    mapping::releaseRegistry();
    m_ownerWindow.reset();
    m_ownApplication.reset();
}

void Library::abandonQtObjects()
{
    // At process exit Qt's own globals (the SQL driver registry, the font database) may already
    // be destroyed, and a host that owns the application object may have destroyed it: taking the
    // windows, the connection or the application object apart now would use freed memory. The
    // process is ending, or Qt is gone, so they are left as they are.
    F_PesquisaGlobal7 = nullptr;
    leftToTheSystem[0] = m_singleChoiceDialog.release();
    F_PesquisaGlobal7Report = nullptr;
    leftToTheSystem[1] = m_multiSelectDialog.release();
    Global_Library = nullptr;
    leftToTheSystem[2] = m_dataModule.release();
    leftToTheSystem[3] = m_ownerWindow.release();
    leftToTheSystem[4] = m_ownApplication.release();
    m_exited = true;
}

int Library::runExport(const std::function<void()> &call) noexcept
{
    const platform::MaskedFloatingPoint hostFloatingPoint;
    try {
        call();
        m_lastError.clear();
        return 0;
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        try {
            m_lastError = platform::errorText(error).toUtf8();
        } catch (...) {
            m_lastError = "Erro desconhecido";
        }
        showUnlessHostReadsCodes(error);
        return 1;
    }
}

void Library::showUnlessHostReadsCodes(std::exception_ptr error) noexcept
{
    // A host written for exports that return nothing never looks at the code: the user would
    // click for the report and see nothing happen. A host that reads the codes says so in the
    // settings and shows the text itself.
    try {
        if (!database::LibrarySettings::hostReadsErrorCodes())
            platform::handleError(error);
    } catch (...) {
        // The code and the text still reach the host.
    }
}

} // namespace host
