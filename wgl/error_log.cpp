/*
 * Turns driver messages into single lines and sends them to a log file or the debug output. The
 * setting read from the environment or the registry decides whether a file is used, so it has to
 * be read before the first message that should reach it. The file is opened lazily by the message
 * routines and shared through one global handle.
 */
#include "error_log.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "host/kernel.h"
#include "host/registry.h"

uint32_t errorLogEnabled;
HANDLE errorLogFile = INVALID_HANDLE_VALUE;

namespace {
// Formats one line into a fixed buffer; a line that does not fit keeps its
// line end.
template <size_t N>
size_t formatLine(char (&buffer)[N], const char* format, const char* text) {
  int n = std::snprintf(buffer, N, format, text);
  if (n < 0) return 0;
  // With N = 260 at most 259 characters fit: index 258 becomes the line end, 259 stays the
  // terminator, and 259 is returned.
  if (static_cast<size_t>(n) >= N) {
    buffer[N - 2] = '\n';
    return N - 1;
  }
  return static_cast<size_t>(n);
}

void appendToLog(const char* line, size_t bytes) {
  DWORD written = 0;
  HostWriteFile(errorLogFile, line, static_cast<DWORD>(bytes), &written);
}
}  // namespace

void __wglReportSystemError(const char* routine, uint32_t code) {
  char text[256];
  std::snprintf(text, sizeof text, "System Error: (%d):%s", static_cast<int>(code), routine);
  __wglLogMessage(text);
  // Set after logging, whose own system calls may change the last error. Code 6 becomes
  // 0xC0070006.
  HostSetLastError(code | 0xC0070000u);
}

void __wglOpenErrorLog() {
  // A failed open leaves the handle invalid, so the next message tries again.
  if (!errorLogEnabled || errorLogFile != INVALID_HANDLE_VALUE) return;
  HostSecurityAttributes security{sizeof(HostSecurityAttributes), nullptr, FALSE};
  errorLogFile = HostCreateFile("OGLError.txt", kGenericWrite, 0, &security, kCreateAlways,
                                kFileAttributeNormal, nullptr);
}

void __wglLogMessage(const char* text) {
  char line[260];
  size_t n = formatLine(line, "WGL Message:%s\n", text);
  __wglOpenErrorLog();
  if (errorLogFile != INVALID_HANDLE_VALUE) appendToLog(line, n);
  else HostOutputDebugString(line);
}

void __wglLogGlError(const char* text) {
  char line[260];
  size_t n = formatLine(line, "OGL ERR:%s\n", text);
  HostOutputDebugString(line);
  __wglOpenErrorLog();
  if (errorLogFile != INVALID_HANDLE_VALUE) appendToLog(line, n);
}

// A missing key or value reads as 0, the same as a stored 0.
DWORD __wglReadRegistryDword(const char* valueName) {
  HKEY key = nullptr;
  if (HostRegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Generic\\OpenGL", 0, kKeyRead, &key) !=
      kErrorSuccess)
    return 0;
  DWORD value = 0, bytes = sizeof(value), type = 0;
  if (HostRegQueryValueEx(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(&value),
                          &bytes) != kErrorSuccess)
    value = 0;
  HostRegCloseKey(key);
  return value;
}

void __wglReadErrorLogSetting() {
  // A variable that is set wins over the registry, even when it says 0.
  if (const char* env = HostGetEnvironmentVariable("__GL_ERROR_LOG")) {
    errorLogEnabled = static_cast<uint32_t>(std::atoi(env));
  } else {
    errorLogEnabled = __wglReadRegistryDword("ErrorLog");
  }
}

void __wglImportWarning(RenderingContext*, const char* text) { __wglLogGlError(text); }

void __wglImportFatal(RenderingContext*, const char* text) {
  __wglLogGlError(text);
  std::abort();
}

void __wglDDrawDiagnostic(const char*) {}
