// Span samplers specialised for the layout a texture's level 0 is stored
// in and its two wrap modes: the four texels of a bilinear sample read
// inline rather than through the level's fetch procedure.
#pragma once
#include "rendering_context.h"

// The sampler of a one-level filter (GL_NEAREST or GL_LINEAR on normalised
// coordinates) for the texture as it stands: a specialised member where one
// serves its layout, border and wrap modes, `general` otherwise.
TexelFilterProc __glPickSpanSampler(const TextureObject* texture, GLenum filter, TexelFilterProc general);
