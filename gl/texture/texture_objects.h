// Texture objects, their names and the texture state of a context.
#pragma once
#include "rendering_context.h"

// The board's constructor of texture objects: reference count 1, the GL
// default parameters, zero-filled levels and register image.
TextureObject* __glCreateBoardTextureObject(RenderingContext* ctx, GLuint name, int32_t targetIndex);
// Whether the texture was resident in board memory; its board copy is dropped.
int __glEvictTexture(RenderingContext* ctx, TextureObject* texture);

// Drops one reference; the last destroys the object.
void __glReleaseTexObjectRef(RenderingContext* ctx, void* texture);

// Target index of GL_TEXTURE_1D, GL_TEXTURE_2D and the proxies; -1 for others.
int32_t __glTextureTargetIndex(GLenum target);
TextureParams* __glGetTexParamCopy(RenderingContext* ctx, GLenum target, GLuint unit);
TextureParams* __glGetActiveTexNamePriority(RenderingContext* ctx, GLenum target);
TextureObject* __glGetBoundTexture(RenderingContext* ctx, GLenum target, GLuint unit);
TextureUnitState* __glTextureUnit(RenderingContext* ctx, GLuint unit);

// Binds name on target index t of the active unit; false (nothing changed)
// after an error.
bool __glBindTextureCore(RenderingContext* ctx, int32_t t, GLuint name);

bool __glIsTextureComplete(RenderingContext* ctx, TextureObject* texture, GLuint unit);
bool __glCheckTexLevelsLoaded(RenderingContext* ctx, TextureObject* texture);

// Board register words that follow the parameters.
void __glUpdateTexParamRegisters(TextureObject* texture);
uint32_t __glPackBorderColor(const GLfloat* color);
uint32_t __glMinFilterCode(GLenum filter);

const uint32_t* __glBoardEnvTable(GLenum baseFormat);
uint32_t __glTexEnvBoardCode(GLenum mode);
void __glSetBoardTextureSlot(RenderingContext* ctx, GLuint unit, GLenum mode);
void __glRebuildLevelZeroRegisters(RenderingContext* ctx, TextureObject* texture);
