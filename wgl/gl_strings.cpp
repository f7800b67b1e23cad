// The GL strings: the core's, replaced by the board's at the first
// make-current.
#include "context_lifecycle.h"

// The two literals are joined into one string; the space at the end of the first keeps its last
// name apart from the next.
const char* const kGlExtensionsString =
    "GL_ARB_multitexture GL_EXT_abgr GL_EXT_bgra GL_EXT_compiled_vertex_array GL_EXT_packed_pixels "
    "GL_EXT_texture_edge_clamp GL_EXT_vertex_array GL_SGIS_multitexture GL_WIN_swap_hint WGL_EXT_swap_control ";

namespace {
bool hasMmx(const RenderingContext* ctx) { return ctx->cpuFeatures & 0x1; }
}  // namespace

void __wglSetCoreStrings(RenderingContext* ctx) {
  ctx->vendorString = "Generic";
  ctx->rendererString = hasMmx(ctx) ? "Generic/MMX" : "Generic";
  ctx->versionString = "1.1.3 Generic";
  ctx->extensionsString = kGlExtensionsString;
}

// Leaves extensionsString alone, so the list from __wglSetCoreStrings stays in force. The context
// points at literals here and must not free them.
void __wglSetBoardStrings(RenderingContext* ctx) {
  ctx->vendorString = "Korvel Graphics Inc.";
  ctx->rendererString = hasMmx(ctx) ? "Korvel V480 MMX" : "Korvel V480";
  ctx->versionString = "1.1.3 5.20.007";
}
