// The RenderingContext life cycle: creation by the board procedures, early
// initialisation, make-current and lose-current, the reset to the GL
// initial state, the colour rescale and destruction.
#pragma once
#include "wgl_process.h"

RenderingContext* __wglBoardCreateContext(const ContextImports* imports, const VisualConfig* visual);
BOOL __wglPrepareContext(RenderingContext* ctx);
int __wglBoardMakeCurrent(RenderingContext* ctx);
int __wglBoardLoseCurrent(RenderingContext* ctx);
int __wglBoardDestroyContext(RenderingContext* ctx);
int __wglBoardShareContext(RenderingContext* taker, RenderingContext* giver);
void __wglResetContextDefaults(RenderingContext* ctx);
void __wglRescaleContextColors(RenderingContext* ctx);
void __wglDestroyContextRecord(RenderingContext* ctx);
void __wglProbeCpuFeatures(RenderingContext* ctx);
void __wglSetCoreStrings(RenderingContext* ctx);
void __wglSetBoardStrings(RenderingContext* ctx);

extern const char* const kGlExtensionsString;
