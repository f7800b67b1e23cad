// The texture image commands as a display list replays them: the same checks
// and stores as the immediate commands, the image read tightly packed.
#pragma once
#include "rendering_context.h"

void __glTexImage1DFromList(RenderingContext* ctx, GLenum target, GLint level, GLint internalFormat, GLsizei width,
                            GLint border, GLenum format, GLenum type, const GLvoid* pixels);
void __glTexImage2DFromList(RenderingContext* ctx, GLenum target, GLint level, GLint internalFormat, GLsizei width,
                            GLsizei height, GLint border, GLenum format, GLenum type, const GLvoid* pixels);
void __glTexSubImage1DFromList(RenderingContext* ctx, GLenum target, GLint level, GLint xoffset, GLsizei width,
                               GLenum format, GLenum type, const GLvoid* pixels);
void __glTexSubImage2DFromList(RenderingContext* ctx, GLenum target, GLint level, GLint xoffset, GLint yoffset,
                               GLsizei width, GLsizei height, GLenum format, GLenum type, const GLvoid* pixels);
