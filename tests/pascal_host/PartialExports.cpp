// A library file that carries only the first three exports, for the import unit's dynamic
// binding to name the first one it lacks ("LibExit").
#include "V95396_IR20391.h"

extern "C" {

V95396_API int V95396_CALL DBSyncXE(void *, void *, const char *)
{
    return 0;
}

V95396_API int V95396_CALL SetEmpresa(double)
{
    return 0;
}

V95396_API int V95396_CALL Ex_F_RMonitoramentoDiarioRastreabilidadeV8(void *, int)
{
    return 0;
}

} // extern "C"
