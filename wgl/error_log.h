// Window-system error reports and the driver's message log.
#pragma once
#include <cstdint>
#include "host/win_types.h"

struct RenderingContext;

extern uint32_t errorLogEnabled;
extern HANDLE errorLogFile;

void __wglReportSystemError(const char* routine, uint32_t code);
void __wglLogMessage(const char* text);
void __wglLogGlError(const char* text);
void __wglOpenErrorLog();
void __wglReadErrorLogSetting();
DWORD __wglReadRegistryDword(const char* valueName);
void __wglImportWarning(RenderingContext* ctx, const char* text);
void __wglImportFatal(RenderingContext* ctx, const char* text);
// DirectDraw diagnostics are formatted and go nowhere.
void __wglDDrawDiagnostic(const char* text);
