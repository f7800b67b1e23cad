// The clip interpolators: one routine instantiated for every combination of
// colour, fog and texture words a clipped vertex must carry, and the picker
// that installs the polygon and line members at validation.
#pragma once
#include <array>
#include "rendering_context.h"

// A member's key is the sum of one colour, one fog and one texture part.
enum ClipInterpKeyPart : int {
  ClipColorNone = 0,           // flat shading: the provoking vertex gives the colour
  ClipColorIndex = 1,
  ClipColorRgba = 2,
  ClipColorIndexTwoSided = 3,  // front and back index
  ClipColorRgbaTwoSided = 4,   // front and back colour
  ClipFog = 5,                 // fog value, or eye z when the far end has none
  ClipTextureOne = 10,         // unit singleTextureUnit
  ClipTextureOneDivided = 20,  // the same, coordinates of projected ends already divided by w
  ClipTextureBoth = 30,
  ClipTextureBothDivided = 40,
};

constexpr int kClipInterpKeyCount = 50;

// The member for key k is __glClipInterp<k>.
template <int Key>
void __glClipInterp(RenderingContext* ctx, VertexRecord* made, const VertexRecord* far, const VertexRecord* near,
                    float t);

extern const std::array<ClipInterpProc, kClipInterpKeyCount> ClipInterpTable;

// The keys of the state: `lineClipInterpProc` and `clipInterpProc` are the
// table's members for them.
struct ClipInterpKeys {
  int line;
  int polygon;
};
ClipInterpKeys __glClipInterpKeys(const RenderingContext* ctx);
void __glChooseClipInterpTable(RenderingContext* ctx);
