// The pixel picker: the buffer the pixel path reads, the transfer flags, the
// colour a client format lacks, and the three pixel command procs.
#include "pixel_state.h"
#include "pixel_generic.h"
#include "pending_pixel_procs.h"

namespace {
bool anyColorTransfer(const RenderingContext* ctx) {
  if (ctx->pixelMapColor) return true;
  for (int c = 0; c < 4; ++c)
    if (ctx->pixelColorBias[c] != 0.0f || ctx->pixelColorScale[c] != 1.0f) return true;
  return false;
}

// The transfer of one component value through its colour map, or its clamp.
GLfloat mappedComponent(const RenderingContext* ctx, GLfloat value, int component) {
  if (!ctx->pixelMapColor) return value < 0.0f ? 0.0f : value > 1.0f ? 1.0f : value;
  const PixelMap* m = &ctx->pixelMaps[GL_PIXEL_MAP_R_TO_R - GL_PIXEL_MAP_I_TO_I + component];
  const int32_t last = __glPixelMapEntries(m) - 1;
  const double at = double(value) * double(last) + 0.5;
  int32_t k = !(at > 0.0) ? 0 : at >= double(last) ? last : int32_t(at);
  return __glPixelMapFloat(m, k);
}

void chooseDefaultColor(RenderingContext* ctx) {
  const ColorBuffer& front = ctx->frontBuffer;
  GLfloat* out = ctx->pixelDefaultColor;
  if (!ctx->pixelPathFlags[0]) {
    out[0] = out[1] = out[2] = 0.0f;
    out[3] = front.alphaMax;
    return;
  }
  const GLfloat transferred[4] = {ctx->pixelColorBias[0], ctx->pixelColorBias[1], ctx->pixelColorBias[2],
                                  ctx->pixelColorScale[3] + ctx->pixelColorBias[3]};
  const GLfloat maxima[4] = {front.channelMax[0], front.channelMax[1], front.channelMax[2], front.alphaMax};
  for (int c = 0; c < 4; ++c) out[c] = mappedComponent(ctx, transferred[c], c) * maxima[c];
}

bool drawsDirectly(const RenderingContext* ctx) {
  const uint32_t e = ctx->enables;
  const uint32_t off = EnableAlphaTest | EnableDepthTest | EnableStencilTest | EnableBlend | EnableFog;
  return (e & EnableDither) && !(e & off) && !ctx->textureActive[0] && ctx->drawBuffer != GL_NONE &&
         ctx->drawBuffer != GL_FRONT_AND_BACK;
}
}  // namespace

void __glChoosePixelProcs(RenderingContext* ctx) {
  ctx->readColorBuffer = ctx->readBuffer == GL_BACK && ctx->backColorBuffer ? ctx->backColorBuffer
                                                                             : ctx->frontColorBuffer;
  uint8_t* flags = ctx->pixelPathFlags;
  const bool shiftOrOffset = ctx->pixelIndexShift != 0 || ctx->pixelIndexOffset != 0;
  flags[0] = anyColorTransfer(ctx);
  flags[1] = ctx->pixelMapColor || ctx->visualConfig.visualFlags.rgba || shiftOrOffset;
  flags[2] = ctx->pixelDepthScale != 1.0f || ctx->pixelDepthBias != 0.0f;
  flags[3] = ctx->pixelMapStencil || shiftOrOffset;
  if (flags[0]) ctx->ubyteRgbaTransferValid = 0;
  if (flags[1]) ctx->ubyteIndexTransferValid = ctx->ubyteIndexToRgbaValid = 0;
  chooseDefaultColor(ctx);
  ctx->pixelDirectDraw = drawsDirectly(ctx);
  ctx->drawPixelsProc = __glDrawPixelsProc ? __glDrawPixelsProc : __glDrawPixelsGeneric;
  ctx->readPixelsProc = __glReadPixelsGeneric;
  ctx->copyPixelsProc = __glCopyPixelsGeneric;
}
