#include "V95396_IR20391.h"

#include "host/Library.h"
#include "platform/Platform.h"

namespace {

// Runs when the library file is unloaded (or the process ends): the counterpart of the
// start-up, freeing what LibExit left.
// Taking the instance in the constructor makes it outlive the guard.
struct UnloadGuard
{
    UnloadGuard() { host::Library::instance(); }
    ~UnloadGuard() { host::Library::instance().unload(); }
} unloadGuard;

} // namespace

extern "C" {

V95396_API int V95396_CALL DBSyncXE(void *, void *, const char *connectionText)
{
    return host::Library::instance().runExport([connectionText] {
        host::Library::instance().DBSyncXE(platform::fromAnsi(connectionText));
    });
}

V95396_API int V95396_CALL SetEmpresa(double codigoEmpresa)
{
    return host::Library::instance().runExport(
        [codigoEmpresa] { host::Library::instance().SetEmpresa(codigoEmpresa); });
}

V95396_API int V95396_CALL Ex_F_RMonitoramentoDiarioRastreabilidadeV8(void *, int modal)
{
    const bool showModal = (modal & 0xFF) != 0;
    return host::Library::instance().runExport(
        [showModal] { host::Library::instance().ShowReport(showModal); });
}

V95396_API int V95396_CALL LibExit(void)
{
    return host::Library::instance().runExport([] { host::Library::instance().LibExit(); });
}

V95396_API const char *V95396_CALL LastErrorMessage(void)
{
    return host::Library::instance().lastError().constData();
}

} // extern "C"
