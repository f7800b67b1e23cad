// Extension entry points by name.
#include <cstring>
#include "driver_export.h"
#include "error_log.h"
#include "extension_procs.h"
#include "redispatch.h"
#include "swap_interval.h"

// The table's string and its entry come from one spelling, so they cannot drift apart.
#define EXT(name) {#name, reinterpret_cast<PROC>(GL_REDISPATCH(name))}
// The alias supplies only the string; glSelectTextureSGIS, for one, yields the very pointer listed
// for glActiveTextureARB.
#define ALIAS(alias, name) {#alias, reinterpret_cast<PROC>(GL_REDISPATCH(name))}

// Searched in order. The multitexture names reach their slots (358 and on);
// the SGIS names are aliases of the ARB commands with the same shape.
const ExtensionProc ExtensionProcTable[kExtensionProcCount] = {
    EXT(glArrayElementEXT),
    EXT(glDrawArraysEXT),
    EXT(glVertexPointerEXT),
    EXT(glNormalPointerEXT),
    EXT(glColorPointerEXT),
    EXT(glIndexPointerEXT),
    EXT(glTexCoordPointerEXT),
    EXT(glEdgeFlagPointerEXT),
    EXT(glGetPointervEXT),
    EXT(glColorSubTableEXT),
    EXT(glColorTableEXT),
    EXT(glCopyColorTableEXT),
    EXT(glGetColorTableEXT),
    EXT(glGetColorTableParameterfvEXT),
    EXT(glGetColorTableParameterivEXT),
    EXT(glLockArraysEXT),
    EXT(glUnlockArraysEXT),
    EXT(glAddSwapHintRectWIN),
    {"wglSwapIntervalEXT", reinterpret_cast<PROC>(&wglSwapIntervalEXT)},
    {"wglGetSwapIntervalEXT", reinterpret_cast<PROC>(&wglGetSwapIntervalEXT)},
    EXT(glClientActiveTextureARB),
    EXT(glActiveTextureARB),
    EXT(glMultiTexCoord1sARB),
    EXT(glMultiTexCoord1iARB),
    EXT(glMultiTexCoord1fARB),
    EXT(glMultiTexCoord1dARB),
    EXT(glMultiTexCoord2sARB),
    EXT(glMultiTexCoord2iARB),
    EXT(glMultiTexCoord2fARB),
    EXT(glMultiTexCoord2dARB),
    EXT(glMultiTexCoord3sARB),
    EXT(glMultiTexCoord3iARB),
    EXT(glMultiTexCoord3fARB),
    EXT(glMultiTexCoord3dARB),
    EXT(glMultiTexCoord4sARB),
    EXT(glMultiTexCoord4iARB),
    EXT(glMultiTexCoord4fARB),
    EXT(glMultiTexCoord4dARB),
    EXT(glMultiTexCoord1svARB),
    EXT(glMultiTexCoord1ivARB),
    EXT(glMultiTexCoord1fvARB),
    EXT(glMultiTexCoord1dvARB),
    EXT(glMultiTexCoord2svARB),
    EXT(glMultiTexCoord2ivARB),
    EXT(glMultiTexCoord2fvARB),
    EXT(glMultiTexCoord2dvARB),
    EXT(glMultiTexCoord3svARB),
    EXT(glMultiTexCoord3ivARB),
    EXT(glMultiTexCoord3fvARB),
    EXT(glMultiTexCoord3dvARB),
    EXT(glMultiTexCoord4svARB),
    EXT(glMultiTexCoord4ivARB),
    EXT(glMultiTexCoord4fvARB),
    EXT(glMultiTexCoord4dvARB),
    ALIAS(glSelectTextureSGIS, glActiveTextureARB),
    ALIAS(glMTexCoord2fSGIS, glMultiTexCoord2fARB),
    ALIAS(glMTexCoord3fSGIS, glMultiTexCoord3fARB),
    ALIAS(glMTexCoord4fSGIS, glMultiTexCoord4fARB),
    ALIAS(glMTexCoord2fvSGIS, glMultiTexCoord2fvARB),
    ALIAS(glMTexCoord3fvSGIS, glMultiTexCoord3fvARB),
    ALIAS(glMTexCoord4fvSGIS, glMultiTexCoord4fvARB),
};

// Compares whole names with case, one after the other, and the first match wins. The name must not
// be null; __wglLookupExtensionProc checks that before calling.
PROC __wglSearchExtensionProcs(const char* name) {
  // The loop covers kExtensionProcCount entries, so that constant must be changed together with
  // the table. Too small a count does not compile, but too large a one leaves entries with null
  // names at the end, which strcmp would then read.
  for (const ExtensionProc& e : ExtensionProcTable) {
    if (std::strcmp(e.name, name) == 0) return e.entry;
  }
  return nullptr;
}

PROC __wglLookupExtensionProc(const char* name) {
  // A thread without a context of its own has the shared null context, not a null pointer, hence
  // this comparison. Such a call fails for every name, listed or not, and leaves 0xC0070006 as the
  // last error.
  if (__wglGetCurrentContext() == NullContext) {
    __wglReportSystemError("wglGetProcAddress", 6);
    return nullptr;
  }
  // With a context, a null or unknown name gives a null pointer and no error is reported here.
  return name ? __wglSearchExtensionProcs(name) : nullptr;
}

// Exported with C linkage because the loader finds it by name; the context check and the search
// are left to __wglLookupExtensionProc.
DRIVER_EXPORT PROC DrvGetProcAddress(const char* name) { return __wglLookupExtensionProc(name); }
