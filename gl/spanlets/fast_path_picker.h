// The fast-path picker: at validation it builds the spanlet chain of the
// current state into the context's stage slots and chooses the triangle
// procedure and the triangle fill, or declines so that the span-procedure
// fill serves the triangles.
#pragma once
#include <cstdint>
#include "rendering_context.h"

// The rasterizer's environment switches, read once per process.
struct FastPathSwitches {
  uint8_t disableFastPath;      // __GL_DISABLE_FASTPATH: the picker declines
  uint8_t nullTriangleRender;   // __GL_NULL_TRIANGLE_RENDER: triangles dropped before set-up
  uint8_t nullTriangleFill;     // __GL_NULL_TRIANGLE_FILL: set up, never filled
  uint8_t nullSpanlets;         // __GL_NULL_SPANLETS: filled, no pixel touched
  uint8_t genericStore;         // __GL_GENERIC_STORE: always the format's generic store
  uint8_t genericSetup;         // __GL_GENERIC_SETUP: always the generic fill
};

// Reads the switches at the first call; later calls return at once.
void __glReadFastPathSwitches();
const FastPathSwitches& __glFastPathSwitches();

// True when the spanlet path is installed; false when the caller installs
// the span-procedure fill. Only for GL_RENDER.
bool __glChooseFastPath(RenderingContext* ctx);

// The texturing part of the choice (unit 0 serves the spanlet path).
struct FastPathTexture {
  uint32_t colorCode;     // the texture function code of the colour index
  bool genericFill;       // the state needs the generic fill
  bool texturingOff;      // texturing changes nothing for these triangles
  bool decline;           // no texture object, sampler or fetch for the state
};
FastPathTexture __glChooseFastPathTexture(RenderingContext* ctx, bool alphaNeeded);
