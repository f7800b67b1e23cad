// Colour tables of paletted textures: one per texture object.
#pragma once
#include "gl_error.h"
#include "gl/pixels/pixel_op.h"
#include "rendering_context.h"

// Fills the description from the internal format and width; false for an
// internal format colour tables do not take.
bool __glClassifyColorTableFormat(ColorTableState* table, GLenum* baseFormat, GLenum target, GLenum internalFormat,
                                  GLsizei width);
// 0 or the GL error of the arguments.
GLenum __glCheckColorTableArgs(GLenum target, GLenum internalFormat, GLsizei width, GLenum format, GLenum type);
GLenum __glCheckColorSubTableArgs(GLenum target, GLsizei start, GLsizei count, GLenum format, GLenum type);

void __glStoreColorTable(RenderingContext* ctx, GLenum target, GLenum internalFormat, GLsizei width, GLenum format,
                         GLenum type, const GLvoid* data, int packed);
void __glStoreColorSubTable(RenderingContext* ctx, GLenum target, GLsizei start, GLsizei count, GLenum format,
                            GLenum type, const GLvoid* data, int packed);

// Gives the object the new description, with storage for it: false (after
// GL_OUT_OF_MEMORY, table unchanged) when the storage cannot grow.
bool __glRespecifyColorTable(RenderingContext* ctx, TextureObject* texture, GLenum target, GLenum internalFormat,
                             GLsizei width);
// The table's entries from `first` on as one side of a pixel operation.
void __glSetPixelOpColorTableSide(ClientImageLayout* side, TextureObject* texture, GLint first);
// Entry i of the table as red, green, blue, alpha bytes and back.
void __glColorTableEntryToRgba(const TextureObject* texture, GLint i, uint8_t* rgba);
void __glColorTableEntryFromRgba(TextureObject* texture, GLint i, const uint8_t* rgba);
