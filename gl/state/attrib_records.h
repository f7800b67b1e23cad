// The records of the attribute stacks. An AttribRecord holds an image of the
// context's attribute block, so one restore serves the pop and the copy of
// one context's state into another. The block's array pointers (lights, each
// unit's env, clipPlanes) are not state: in a record they point at copies
// the push made.
#pragma once
#include "rendering_context.h"

struct AttribRecord {
  GLbitfield mask;
  AttribBlock block;   // only the mask's groups and the enable words are valid
};

struct ClientAttribRecord {
  GLbitfield mask;
  PixelStoreState packState;
  PixelStoreState unpackState;
  VertexArrayBlock arrays;
};

// Saves the mask's groups of the context into the record's block, whose
// array copies are already in place.
void __glSaveAttribGroups(RenderingContext* ctx, AttribBlock* block, GLbitfield mask);
// Restores the mask's groups from a record's block (the pop) or from another
// context (the copy), with the enable bits, marks and calls of each group.
void __glRestoreAttribGroups(RenderingContext* ctx, const AttribBlock& block, GLbitfield mask);
void __glCopyAttribGroups(RenderingContext* ctx, const RenderingContext& source, GLbitfield mask);

// Binds a texture name to a target index of the active unit, exchanging the
// unit's parameter copy with the objects; false when it refused.
bool __glBindTextureCore(RenderingContext* ctx, int32_t targetIndex, GLuint name) __attribute__((weak));
uint8_t __glCopyContextState(RenderingContext* dst, RenderingContext* src, GLbitfield mask);
