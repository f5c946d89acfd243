#ifndef V95396_IR20391_H
#define V95396_IR20391_H

/* The report library's exports. Each returns 0 when done and non-zero when it failed; the
 * failure's text is then kept for LastErrorMessage and shown in the library's error box. A host
 * that declares them as returning nothing is unaffected and its user still sees the failure; a
 * host that reads the codes and shows the text itself puts "errors=codes" in the section [host]
 * of the library's settings file, and no box is shown. Call them from the host's
 * user-interface thread only. */

#if defined(_WIN32)
#define V95396_CALL __stdcall
#if defined(V95396_IR20391_BUILDING)
/* The library's module-definition file exports the plain names; dllexport would add the
 * stdcall-decorated ones beside them. */
#define V95396_API
#else
#define V95396_API __declspec(dllimport)
#endif
#else
#define V95396_CALL
#define V95396_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Connects with the host's connection text (lines "SERVER NAME=", "USER NAME=", "PASSWORD=",
 * "DEFAULT COMPANY=", in the Windows-1252 code page). The first two arguments are not read; a
 * null text counts as empty. */
V95396_API int V95396_CALL DBSyncXE(void *ignored1, void *ignored2, const char *connectionText);

/* Makes the code the session's current company. */
V95396_API int V95396_CALL SetEmpresa(double codigoEmpresa);

/* Shows the report "R01 - Monitoramento de Recebimento de Animais - Etapa Curral"; modally when
 * the lowest byte of the flag is nonzero. The first argument is not read. */
V95396_API int V95396_CALL Ex_F_RMonitoramentoDiarioRastreabilidadeV8(void *ignored, int modal);

/* Frees the library's dialogs and its data module, closing the connection. No export may be
 * called after it. */
V95396_API int V95396_CALL LibExit(void);

/* The text of the last failed export (UTF-8), or "" after a call that succeeded. The pointer
 * stays valid until the next export call. */
V95396_API const char *V95396_CALL LastErrorMessage(void);

#ifdef __cplusplus
}
#endif

#endif
