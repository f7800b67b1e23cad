/*
 * Translates a pixel format descriptor into the VisualConfig that buffer set-up works from. The
 * config is cleared first, then its flags, channel sizes, masks and ancillary buffer sizes are
 * derived from the descriptor alone. The depth size is the exception, as an environment variable
 * may override it.
 */
#include <cstdlib>
#include "host/kernel.h"
#include "pixel_formats.h"

namespace {
// For 5 bits at shift 11 this gives 0x1F << 11 = 0xF800. A channel without bits has mask 0
// whatever its shift; bits must stay below 32 for the shift to be defined.
uint32_t channelMask(BYTE bits, BYTE shift) { return bits ? ((1u << bits) - 1) << shift : 0; }

// GLFORCEZBITS replaces the depth bits only with a size the depth buffers
// know; anything else (0 included) is ignored.
int32_t forcedDepthBits(int32_t formatBits) {
  const char* env = HostGetEnvironmentVariable("GLFORCEZBITS");
  if (!env) return formatBits;
  int forced = std::atoi(env);
  return forced == 16 || forced == 24 || forced == 32 ? forced : formatBits;
}
}  // namespace

void __wglVisualFromPixelFormat(VisualConfig* v, const PixelFormatDescriptor* p) {
  *v = VisualConfig{};
  v->visualFlags.rgba = p->pixelType == kPfdTypeRgba;
  v->visualFlags.colorIndex = p->pixelType == kPfdTypeColorIndex;
  v->visualFlags.doubleBuffer = (p->flags & kPfdDoubleBuffer) != 0;
  v->visualFlags.stereo = (p->flags & kPfdStereo) != 0;
  v->visualFlags.hasAccum = p->accumBits != 0;
  v->visualFlags.hasDepth = p->depthBits != 0;
  v->visualFlags.hasStencil = p->stencilBits != 0;
  v->redBits = p->redBits;
  v->greenBits = p->greenBits;
  v->blueBits = p->blueBits;
  v->alphaBits = p->alphaBits;
  v->channelMasks[0] = channelMask(p->redBits, p->redShift);
  v->channelMasks[1] = channelMask(p->greenBits, p->greenShift);
  v->channelMasks[2] = channelMask(p->blueBits, p->blueShift);
  v->channelMasks[3] = channelMask(p->alphaBits, p->alphaShift);
  v->colorBits = p->colorBits;
  // Filled for RGBA formats too; the colorIndex flag tells __wglInitWindowBuffers which of the two
  // sizes to use.
  v->indexBits = p->colorBits;
  v->accumRedBits = p->accumRedBits;
  v->accumGreenBits = p->accumGreenBits;
  v->accumBlueBits = p->accumBlueBits;
  v->accumAlphaBits = p->accumAlphaBits;
  // A format without depth stays at 0, so the override cannot contradict hasDepth.
  v->depthBits = p->depthBits ? forcedDepthBits(p->depthBits) : 0;
  v->stencilBits = p->stencilBits;
}
