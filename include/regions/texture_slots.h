#pragma once
#include "context_types.h"

struct TextureObject;

// A texel sampler of the spanlet path: the texture, the level (0 for the
// one-level samplers, the 16.16 level of detail for the mipmap samplers),
// s and t in 16.16, and the four texel bytes it writes.
using TexelFilterProc = void (*)(const TextureObject* texture, int32_t level, int32_t s, int32_t t, uint8_t* texel);

// Stores a colour table or a part of it in the object bound to the target;
// packed: the data lies packed in a display list.
using SetColorTableProc = void (*)(RenderingContext* ctx, GLenum target, GLenum internalFormat, GLsizei width,
                                   GLenum format, GLenum type, const GLvoid* data, int packed);
using SetColorSubTableProc = void (*)(RenderingContext* ctx, GLenum target, GLsizei start, GLsizei count,
                                      GLenum format, GLenum type, const GLvoid* data, int packed);

// Texture procedures and values the fast-path picker chooses.
struct TextureSlotsRegion {
  TexelFilterProc minFilterProc;
  TexelFilterProc magFilterProc;
  // Unit 0's GL_BLEND environment colour as bytes: red at byte 0, green at
  // byte 2, blue at byte 4, alpha at byte 6.
  uint8_t texEnvColorBytes[8];
  SetColorTableProc setColorTable;
  SetColorSubTableProc setColorSubTable;
};
