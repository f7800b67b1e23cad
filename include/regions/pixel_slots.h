#pragma once
#include "context_types.h"

struct PixelOpRecord;
struct TextureObject;
struct ColorBuffer;
struct Fragment;

// One row of the pixel pipeline: a span proc converts its input span into
// its output span; a frame-buffer proc fetches or stores one span.
using PixelSpanProc = void (*)(RenderingContext* ctx, PixelOpRecord* op, const void* in, void* out);
using FrameBufferSpanProc = void (*)(RenderingContext* ctx, PixelOpRecord* op, void* span);

using DrawPixelsProc = void (*)(RenderingContext* ctx, GLsizei width, GLsizei height, GLenum format, GLenum type,
                                const GLvoid* pixels, int plainImage);
using ReadPixelsProc = void (*)(RenderingContext* ctx, GLint x, GLint y, GLsizei width, GLsizei height,
                                GLenum format, GLenum type, GLvoid* pixels);
using CopyPixelsProc = void (*)(RenderingContext* ctx, GLint x, GLint y, GLsizei width, GLsizei height,
                                GLenum format);
using PixelFragmentProc = void (*)(ColorBuffer* buffer, const Fragment* fragment);

using ImageStoreProc = void (*)(RenderingContext* ctx, PixelOpRecord* op, int transfer);
using ImageObjectProc = void (*)(RenderingContext* ctx, TextureObject* texture, PixelOpRecord* op, int transfer);
using ImageCopyProc = void (*)(RenderingContext* ctx, TextureObject* texture, PixelOpRecord* op);

// Slots 0-7 fetch (index, RGBA, depth, stencil; zoomed form first), 8-15
// store (index, RGBA, depth, stencil; zoomed form first).
enum PixelSpanSlot : uint32_t {
  PixelFetchIndexZoomedSlot = 0,
  PixelFetchIndexSlot,
  PixelFetchRgbaZoomedSlot,
  PixelFetchRgbaSlot,
  PixelFetchDepthZoomedSlot,
  PixelFetchDepthSlot,
  PixelFetchStencilZoomedSlot,
  PixelFetchStencilSlot,
  PixelRenderIndexZoomedSlot,
  PixelRenderIndexSlot,
  PixelRenderRgbaZoomedSlot,
  PixelRenderRgbaSlot,
  PixelRenderDepthZoomedSlot,
  PixelRenderDepthSlot,
  PixelStoreStencilZoomedSlot,
  PixelStoreStencilSlot,
  PixelSpanSlotCount
};

struct PixelSlotsRegion {
  DrawPixelsProc drawPixelsProc;
  ReadPixelsProc readPixelsProc;
  CopyPixelsProc copyPixelsProc;
  PixelFragmentProc pixelFragmentProc;
  FrameBufferSpanProc pixelSpanProcs[PixelSpanSlotCount];
  ImageStoreProc imageStoreProc;
  ImageObjectProc imageSubStoreProc;
  ImageObjectProc imageReadProc;
  ImageCopyProc imageCopyProc;
};
