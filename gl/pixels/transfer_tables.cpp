// The transfer of every unsigned byte, built when its valid byte is clear,
// for the unsigned-byte stores of glDrawPixels: colour components, indices
// staying indices, and indices becoming RGBA. A table that cannot be
// allocated leaves the valid byte clear, and the operation takes the float
// path.
#include <cmath>
#include "color_transfer.h"
#include "frame_span_procs.h"
#include "gl/state/float_conversion.h"

using namespace pixel_transfer;

namespace {
bool allocated(RenderingContext* ctx, GLfloat** tables, int count) {
  for (int k = 0; k < count; ++k) {
    if (!tables[k]) tables[k] = static_cast<GLfloat*>(ctx->imports.allocMemory(ctx, 256 * sizeof(GLfloat)));
    if (!tables[k]) return false;
  }
  return true;
}

// offset + b × 2^shift, the shift unlimited (ldexp keeps any shift defined).
double shiftedByte(const RenderingContext* ctx, int32_t b) {
  return double(ctx->pixelIndexOffset) + std::ldexp(double(b), ctx->pixelIndexShift);
}

const PixelMap* mapOf(const RenderingContext* ctx, GLenum name) { return &ctx->pixelMaps[name - GL_PIXEL_MAP_I_TO_I]; }
uint32_t mapIndex(const PixelMap* m, int32_t v) { return uint32_t(v) & uint32_t(__glPixelMapEntries(m) - 1); }
}  // namespace

void __glBuildUByteRgbaTransferTables(RenderingContext* ctx) {
  GLfloat** tables = ctx->ubyteRgbaTransferTables;
  if (!allocated(ctx, tables, 4)) return;
  const double step = 1.0 / 255.0;
  for (int k = 0; k < 4; ++k) {
    const ChannelTransfer t = channelTransfer(ctx, k);
    for (int32_t b = 0; b < 256; ++b) {
      const GLfloat c = GLfloat(double(b) * step);
      const GLfloat v = t.bias + t.scale * c;
      tables[k][b] = t.map ? colorMapEntry(t.map, double(v)) * t.maximum
                           : __glClampRange(v, 0.0f, ctx->constOne) * t.maximum;
    }
  }
  ctx->ubyteRgbaTransferValid = 1;
}

void __glBuildUByteIndexTransferTable(RenderingContext* ctx) {
  if (!allocated(ctx, &ctx->ubyteIndexTransferTable, 1)) return;
  const PixelMap* map = ctx->pixelMapColor ? mapOf(ctx, GL_PIXEL_MAP_I_TO_I) : nullptr;
  const uint32_t mask = ctx->frontBuffer.channelMaxInt[0];
  for (int32_t b = 0; b < 256; ++b) {
    const double v = shiftedByte(ctx, b);
    const int32_t index = map ? __glPixelMapInteger(map, int32_t(mapIndex(map, __glRoundToInt(v)))) : __glTruncateToInt(v);
    ctx->ubyteIndexTransferTable[b] = GLfloat(uint32_t(index) & mask);
  }
  ctx->ubyteIndexTransferValid = 1;
}

void __glBuildUByteIndexToRgbaTables(RenderingContext* ctx) {
  GLfloat** tables = ctx->ubyteIndexToRgbaTables;
  if (!allocated(ctx, tables, 4)) return;
  const ColorBuffer& front = ctx->frontBuffer;
  const GLfloat maxima[4] = {front.channelMax[0], front.channelMax[1], front.channelMax[2], front.alphaMax};
  for (int k = 0; k < 4; ++k) {
    const PixelMap* map = mapOf(ctx, GL_PIXEL_MAP_I_TO_R + GLenum(k));
    for (int32_t b = 0; b < 256; ++b) {
      const int32_t v = __glRoundToInt(shiftedByte(ctx, b));
      tables[k][b] = __glPixelMapFloat(map, int32_t(mapIndex(map, v))) * maxima[k];
    }
  }
  ctx->ubyteIndexToRgbaValid = 1;
}
