// The pixel picker: the buffer the pixel path reads, the transfer flags, the
// colour a client format lacks, and the three pixel command procs.
#include "pixel_state.h"
#include "pixel_generic.h"
#include "color_transfer.h"
#include "frame_span_procs.h"

namespace {
// Turns the current pixel state into the choices the pixel path runs on: the colour buffer to
// read, four flags saying which transfers have work to do, a default colour, and the procs for
// fragments and commands. The flags come first, because the default colour depends on flag 0.
// Cached byte tables are marked stale here and are not rebuilt.
bool anyColorTransfer(const RenderingContext* ctx) {
  if (ctx->pixelMapColor) return true;
  for (int c = 0; c < 4; ++c)
    if (ctx->pixelColorBias[c] != 0.0f || ctx->pixelColorScale[c] != 1.0f) return true;
  return false;
}

void chooseDefaultColor(RenderingContext* ctx) {
  const ColorBuffer& front = ctx->frontBuffer;
  GLfloat* out = ctx->pixelDefaultColor;
  // With no colour transfer the missing components are black and full alpha in buffer units.
  // Otherwise 0 and 1 go through the channel transfers, so a red bias of 0.5 also shows in the
  // default red.
  if (!ctx->pixelPathFlags[0]) {
    out[0] = out[1] = out[2] = 0.0f;
    out[3] = front.alphaMax;
    return;
  }
  for (int c = 0; c < 4; ++c)
    out[c] = pixel_transfer::transferComponent(pixel_transfer::channelTransfer(ctx, c), c == 3 ? 1.0f : 0.0f);
}

bool drawsDirectly(const RenderingContext* ctx) {
  const uint32_t e = ctx->enables;
  const uint32_t off = EnableAlphaTest | EnableDepthTest | EnableStencilTest | EnableBlend | EnableFog;
  // Dithering must be on and every per-fragment test, blending, fog and texturing off, with a
  // single draw target.
  return (e & EnableDither) && !(e & off) && !ctx->textureActive[0] && ctx->drawBuffer != GL_NONE &&
         ctx->drawBuffer != GL_FRONT_AND_BACK;
}
}  // namespace

void __glChoosePixelProcs(RenderingContext* ctx) {
  // GL_BACK falls back to the front buffer when there is no back colour buffer.
  ctx->readColorBuffer = ctx->readBuffer == GL_BACK && ctx->backColorBuffer ? ctx->backColorBuffer
                                                                             : ctx->frontColorBuffer;
  uint8_t* flags = ctx->pixelPathFlags;
  const bool shiftOrOffset = ctx->pixelIndexShift != 0 || ctx->pixelIndexOffset != 0;
  flags[0] = anyColorTransfer(ctx);
  // An RGBA visual sets this flag even with no map, shift or offset.
  flags[1] = ctx->pixelMapColor || ctx->visualConfig.visualFlags.rgba || shiftOrOffset;
  flags[2] = ctx->pixelDepthScale != 1.0f || ctx->pixelDepthBias != 0.0f;
  flags[3] = ctx->pixelMapStencil || shiftOrOffset;
  if (flags[0]) ctx->ubyteRgbaTransferValid = 0;
  if (flags[1]) ctx->ubyteIndexTransferValid = ctx->ubyteIndexToRgbaValid = 0;
  chooseDefaultColor(ctx);
  ctx->pixelDirectDraw = drawsDirectly(ctx);
  // Without a fragment store (no colour buffer to write) the pixel fragment
  // proc stands in and writes nothing.
  const bool textureOrFog = ctx->textureActive[0] || (ctx->enables & EnableFog);
  ctx->pixelFragmentProc = textureOrFog || !ctx->storeFragment ? __glPixelFragmentProc : ctx->storeFragment;
  ctx->drawPixelsProc = __glDrawPixelsProc;
  ctx->readPixelsProc = __glReadPixelsGeneric;
  ctx->copyPixelsProc = __glCopyPixelsGeneric;
}
