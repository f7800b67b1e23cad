// The general glDrawPixels, glReadPixels and glCopyPixels, and the image
// transfer procs of textures, colour tables and the stipple.
#pragma once
#include "pixel_op.h"

// The access mask of a draw or copy: the drawing mask, the depth buffer
// added for depth images, the stencil buffer alone for stencil images.
inline uint32_t __glPixelAccessMask(uint32_t drawing, GLenum format) {
  if (format == GL_DEPTH_COMPONENT) return drawing | BufferDepth;
  if (format == GL_STENCIL_INDEX) return BufferStencil;
  return drawing;
}

void __glDrawPixelsGeneric(RenderingContext* ctx, GLsizei width, GLsizei height, GLenum format, GLenum type,
                           const GLvoid* pixels, int plainImage);
void __glReadPixelsGeneric(RenderingContext* ctx, GLint x, GLint y, GLsizei width, GLsizei height, GLenum format,
                           GLenum type, GLvoid* pixels);
void __glCopyPixelsGeneric(RenderingContext* ctx, GLint x, GLint y, GLsizei width, GLsizei height, GLenum format);

void __glTransferImage(RenderingContext* ctx, PixelOpRecord* op, int transfer);
void __glTransferSubImage(RenderingContext* ctx, TextureObject* texture, PixelOpRecord* op, int transfer);
void __glReadImage(RenderingContext* ctx, TextureObject* texture, PixelOpRecord* op, int transfer);
void __glCopyImage(RenderingContext* ctx, TextureObject* texture, PixelOpRecord* op);
