// The two sides of a pixel operation that moves an image into or out of a
// texture level, and the object's store and copy procedures that run it.
#include "tex_image_checks.h"
#include "texel_formats.h"
#include "texture_objects.h"

namespace {
// Describes the two ends of a pixel operation in one PixelOpRecord and runs it. An upload takes
// client memory as source and a level as destination, and a read back swaps the two; the client
// end brings the caller's pixel-store state, while the level end is filled from the level's own
// storage format. The level procedures index texture->levels without a range test, so the level
// must be validated first. After a store or copy the object's unload procedure runs.
void levelSide(ClientImageLayout* side, const TextureObject* texture, const TextureLevel* l) {
  side->data = l->texels;
  // Pixel-store settings apply to client memory only, so the level end gets fixed values.
  side->swapBytes = 0;
  side->lsbFirst = 1;
  side->skipPixels = 0;
  // The image of a bordered 1D level is the middle of its 1 + 2 × border rows.
  side->skipRows = texture->texDimension == 1 ? l->levelBorder : 0;
  side->rowLength = l->levelSize[0];
  side->format = l->levelFormat ? l->levelFormat->descPixelFormat : 0;
  side->type = l->levelFormat ? l->levelFormat->descPixelType : 0;
  side->alignment = l->levelFormat ? int32_t(l->levelFormat->descRowAlignment) : 1;
}

void clientImage(PixelOpRecord* op, ClientImageLayout* side, GLsizei width, GLsizei height, GLsizei depth,
                 GLenum format, GLenum type, const GLvoid* pixels) {
  // Fields not written here stay as the caller left them, which is why glGetTexImage and the
  // sub-image bodies start from PixelOpRecord op{}.
  op->rasterXY[0] = 0.0f;
  op->pixelZoom[0] = 1.0f;
  op->width = width;
  op->height = height;
  op->imageDepth = depth;
  side->format = format;
  side->type = type;
  side->data = const_cast<GLvoid*>(pixels);
}
}  // namespace

void __glSetPixelOpClientSource(RenderingContext* ctx, PixelOpRecord* op, GLsizei width, GLsizei height,
                                GLsizei depth, GLenum format, GLenum type, const GLvoid* pixels, int plain) {
  clientImage(op, &op->source, width, height, depth, format, type, pixels);
  __glLoadUnpackStore(ctx, op, plain);
}

void __glSetPixelOpClientDest(RenderingContext* ctx, PixelOpRecord* op, GLsizei width, GLsizei height, GLsizei depth,
                              GLenum format, GLenum type, GLvoid* pixels) {
  clientImage(op, &op->dest, width, height, depth, format, type, pixels);
  __glLoadPackStore(ctx, op);
}

void __glSetPixelOpTexLevelDest(RenderingContext*, PixelOpRecord* op, TextureObject* texture, GLint level) {
  levelSide(&op->dest, texture, texture->levels[level]);
  op->imageDimensions = texture->texDimension;
}

void __glSetPixelOpTexLevelSource(RenderingContext*, PixelOpRecord* op, TextureObject* texture, GLint level) {
  levelSide(&op->source, texture, texture->levels[level]);
  op->imageDimensions = texture->texDimension;
}

void __glSetPixelOpTexSubLevelDest(RenderingContext* ctx, PixelOpRecord* op, TextureObject* texture, GLint level,
                                   GLint column, GLint row) {
  __glSetPixelOpTexLevelDest(ctx, op, texture, level);
  // Comes after the level setup, which writes both skips itself; in the other order the
  // rectangle's position would be lost.
  op->dest.skipPixels = column;
  op->dest.skipRows = row;
}

void __glStoreTexImageAndEvict(RenderingContext* ctx, PixelOpRecord* op, TextureObject* texture, GLint) {
  ctx->imageStoreProc(ctx, op, 1);
  texture->texObjectProcs.unload(ctx, texture);
}

void __glCopyTexImageAndEvict(RenderingContext* ctx, PixelOpRecord* op, TextureObject* texture, GLint) {
  // Read once so that the begin and end calls get the same mask.
  const uint32_t mask = ctx->readBufferMask;
  // A false result skips the copy only; the end call and the unload still run.
  if (ctx->beginPixelAccess(ctx, mask)) ctx->imageCopyProc(ctx, texture, op);
  ctx->endPixelAccess(ctx, mask);
  texture->texObjectProcs.unload(ctx, texture);
}
