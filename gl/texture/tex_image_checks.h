// Argument checks of the texture image, sub-image and copy commands; each
// records its error and returns null or false.
#pragma once
#include "gl_error.h"
#include "rendering_context.h"

GLenum __glTexImageFormatTypeError(GLenum format, GLenum type);
TextureObject* __glCheckTexImageArgs(RenderingContext* ctx, GLenum target, GLint level, GLint internalFormat,
                                     GLint border, GLenum format, GLenum type, GLint dimension);
bool __glCheckTexSizePow2(RenderingContext* ctx, GLint size, GLint border);

TextureObject* __glCheckTexSubImageArgs(RenderingContext* ctx, GLenum target, GLint level, GLenum format,
                                        GLenum type, GLint dimension);
bool __glCheckTexSubRange(RenderingContext* ctx, const TextureLevel* level, GLint offset, GLsizei size,
                          GLint levelSize);
TextureObject* __glCheckTexSubImage1DArgs(RenderingContext* ctx, GLenum target, GLint level, GLint xoffset,
                                          GLsizei width, GLenum format, GLenum type);
TextureObject* __glCheckTexSubImage2DArgs(RenderingContext* ctx, GLenum target, GLint level, GLint xoffset,
                                          GLint yoffset, GLsizei width, GLsizei height, GLenum format, GLenum type);
TextureObject* __glCheckCopyTexImageArgs(RenderingContext* ctx, GLenum target, GLint level, GLenum internalFormat,
                                         GLsizei width, GLsizei height, GLint border, GLint dimension);
TextureObject* __glCheckCopyTexSubImageArgs(RenderingContext* ctx, GLenum target, GLint level, GLint xoffset,
                                            GLint yoffset, GLint zoffset, GLsizei width, GLsizei height,
                                            GLint dimension);

// After a level got a new description: level 0's registers (2D) or its
// image word (1D), and completeness to be checked again.
void __glTexLevelRespecified(RenderingContext* ctx, TextureObject* texture, GLint level, GLint dimension);

// The board upload of a changed rectangle of a 2D level: through the staging
// surface when the level is resident, else the board copy is dropped.
void __glStoreTexSubImage2D(RenderingContext* ctx, TextureObject* texture, GLint level, GLint xoffset,
                            GLint yoffset, GLsizei width, GLsizei height);

// The sides of a pixel operation on texture images. A client side takes the
// unpack (source) or pack (destination) state; plain: packed rows, as a
// display list holds them. A level side is the level's texels in the pixel
// path's format and type of its storage; a sub-level destination starts at
// column, row (border included).
void __glSetPixelOpClientSource(RenderingContext* ctx, PixelOpRecord* op, GLsizei width, GLsizei height,
                                GLsizei depth, GLenum format, GLenum type, const GLvoid* pixels, int plain);
void __glSetPixelOpClientDest(RenderingContext* ctx, PixelOpRecord* op, GLsizei width, GLsizei height, GLsizei depth,
                              GLenum format, GLenum type, GLvoid* pixels);
void __glSetPixelOpTexLevelDest(RenderingContext* ctx, PixelOpRecord* op, TextureObject* texture, GLint level);
void __glSetPixelOpTexLevelSource(RenderingContext* ctx, PixelOpRecord* op, TextureObject* texture, GLint level);
void __glSetPixelOpTexSubLevelDest(RenderingContext* ctx, PixelOpRecord* op, TextureObject* texture, GLint level,
                                   GLint column, GLint row);
// The object's store and copy procedures: the image into the level through
// the pixel path (with pixel transfer), then the board copy is dropped.
void __glStoreTexImageAndEvict(RenderingContext* ctx, PixelOpRecord* op, TextureObject* texture, GLint level);
void __glCopyTexImageAndEvict(RenderingContext* ctx, PixelOpRecord* op, TextureObject* texture, GLint level);

// The begin-state handling of the list bodies of the image commands; null
// after GL_INVALID_OPERATION inside glBegin/glEnd.
inline RenderingContext* __glValidatedListContext(RenderingContext* ctx) {
  if (ctx->beginState == 1) {
    __glSetError(GL_INVALID_OPERATION);
    return nullptr;
  }
  if (ctx->beginState == 2) ctx->validateProc(ctx), ctx->beginState = 0;
  return ctx;
}
