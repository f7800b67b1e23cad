// The pixel state a context starts with, its byte conversion tables, and
// their release.
#include "pixel_state.h"
#include "gl_error.h"

// Gives a context its starting pixel state and owns the memory behind it: the pixel maps, the byte
// conversion tables and the scratch buffer. Setup ends by building the conversion tables from the
// front buffer's channel maxima, so those must be known beforehand. All memory goes through the
// context's imports, and release clears each pointer it frees, so setup can follow it.
void __glSetUpPixelState(RenderingContext* ctx) {
  for (GLfloat& s : ctx->pixelColorScale) s = ctx->constOne;
  ctx->pixelDepthScale = ctx->constOne;
  ctx->pixelZoomX = ctx->pixelZoomY = ctx->constOne;
  for (GLenum map = GL_PIXEL_MAP_I_TO_I; map <= GL_PIXEL_MAP_A_TO_A; ++map) {
    PixelMap& m = ctx->pixelMaps[map - GL_PIXEL_MAP_I_TO_I];
    // An existing table is freed and cleared first, so running setup again does not leak it.
    if (m.mapTable) ctx->imports.freeMemory(ctx, m.mapTable);
    m.mapTable = nullptr;
    __glAllocPixelMap(ctx, map);
  }
  ctx->packState.alignment = 4;
  ctx->unpackState.alignment = 4;
  ctx->readBuffer = ctx->visualConfig.visualFlags.doubleBuffer ? GL_BACK : GL_FRONT;
  ctx->readBufferRequested = ctx->readBuffer;
  __glBuildPixelConvTables(ctx);
}

// Without its five tables (they could not be allocated) a context draws
// unsigned-byte images through the float path; nothing is written to them.
void __glBuildPixelConvTables(RenderingContext* ctx) {
  for (GLfloat*& t : ctx->pixelMapTables) {
    // Tables that exist are kept and refilled, so this can be called again when the channel maxima
    // change.
    if (!t) t = static_cast<GLfloat*>(ctx->imports.allocMemory(ctx, 256 * sizeof(GLfloat)));
  }
  ctx->ubyteRgbaTransferValid = 0;
  const ColorBuffer& front = ctx->frontBuffer;
  const GLfloat c = 1.0f / 255.0f;
  const GLfloat maxima[4] = {front.channelMax[0], front.channelMax[1], front.channelMax[2], front.alphaMax};
  for (int k = 0; k < 4; ++k) {
    GLfloat* t = ctx->pixelMapTables[k];
    if (!t) continue;
    const GLfloat step = maxima[k] * c;
    // Maps a byte to the channel's range: with a maximum of 31, byte 255 gives 31 and byte 51
    // gives about 6.2.
    for (int i = 0; i < 256; ++i) t[i] = static_cast<GLfloat>(i) * step;
  }
  if (GLfloat* t = ctx->pixelMapTables[4]) {
    // The integer maximum serves as a bit mask: with 15, index 18 wraps to 2.
    for (uint32_t i = 0; i < 256; ++i) t[i] = static_cast<GLfloat>(i & front.channelMaxInt[0]);
  }
}

namespace {
template <class T>
void freeTable(RenderingContext* ctx, T*& table) {
  if (table) ctx->imports.freeMemory(ctx, table);
  table = nullptr;
}
}  // namespace

void __glReleasePixelState(RenderingContext* ctx) {
  for (PixelMap& m : ctx->pixelMaps) {
    freeTable(ctx, m.mapTable);
    m.mapSize = 0;
  }
  for (GLfloat*& t : ctx->pixelMapTables) freeTable(ctx, t);
  for (GLfloat*& t : ctx->ubyteRgbaTransferTables) freeTable(ctx, t);
  for (GLfloat*& t : ctx->ubyteIndexToRgbaTables) freeTable(ctx, t);
  freeTable(ctx, ctx->ubyteIndexTransferTable);
  freeTable(ctx, ctx->pixelScratch);
  // Must be cleared along with the pointer, or a later request would be answered with a null
  // scratch.
  ctx->pixelScratchBytes = 0;
  ctx->ubyteIndexTable = nullptr;
  for (GLfloat*& t : ctx->ubyteColorTables) t = nullptr;
}

void* __glPixelScratch(RenderingContext* ctx, size_t bytes) {
  if (bytes <= ctx->pixelScratchBytes) return ctx->pixelScratch;
  // The new block is obtained before the old one is freed, so a failure leaves the old scratch
  // usable. The contents are not carried over, and pointers from earlier calls become invalid once
  // it grows.
  void* grown = ctx->imports.allocMemory(ctx, bytes);
  if (!grown) {
    __glSetError(GL_OUT_OF_MEMORY);
    return nullptr;
  }
  if (ctx->pixelScratch) ctx->imports.freeMemory(ctx, ctx->pixelScratch);
  ctx->pixelScratch = grown;
  ctx->pixelScratchBytes = bytes;
  return grown;
}
