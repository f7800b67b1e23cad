// The vertex of the geometry pipeline and the procedure forms that pass
// vertices around. Only the order and contiguity of the fields matter.
#pragma once
#include <cstddef>
#include <cstdint>
#include "context_types.h"

struct VertexRecord {
  float objCoords[4];      // x, y, z, w as given (z = 0, w = 1 when not given)
  uint32_t vertexFlags;    // done bits, edge flag, coordinate count, clip codes
  float winCoords[3];      // biased window x, y and z; valid when the clip code is 0
  float invW;              // 1 / clip w
  float clipCoords[4];
  float texCoords[2][4];   // s, t, r, q of unit 0, then unit 1
  float frontColor[4];     // colour-buffer units; the index in the first float
  float backColor[4];
  float eyeCoords[4];
  float normal[3];         // current normal, replaced by the eye normal on demand
  float normalDot;         // plane constant that travels with the normal
  float fogValue;
  float* colorPtr;         // frontColor or backColor of this record while at rest
};
// The normal is transformed as a plane: the transform writes four floats.
static_assert(offsetof(VertexRecord, normalDot) == offsetof(VertexRecord, normal) + 3 * sizeof(float));

// vertexFlags bits.
enum : uint32_t {
  kVertexFrontLit = 0x01,
  kVertexBackLit = 0x02,
  kVertexTexGenDone = 0x04,
  kVertexEyeNormal = 0x08,
  kVertexEyeCoords = 0x10,
  kVertexWindowDone = 0x20,
  kVertexFogDone = 0x40,
  kVertexEdgeFlag = 0x1000,
  kVertexCulled = 0x2000,
  kVertexCoords2 = 0x4000,
  kVertexCoords3 = 0x8000,
  kVertexCoords4 = 0xC000,
  kVertexCoordsShift = 14,
  kVertexClipLeft = 0x10000,
  kVertexClipRight = 0x20000,
  kVertexClipBottom = 0x40000,
  kVertexClipTop = 0x80000,
  kVertexClipNear = 0x100000,
  kVertexClipFar = 0x200000,
  kVertexUserClip0 = 0x400000,
  kVertexClipCodes = 0xFFFF0000,
  // A primitive is rejected when the AND of its flag words has a bit here and
  // goes to the clipper when the OR has one.
  kVertexOutsideMask = 0xFFFF2000,
  // Flag words of vertices made by clipping: every clip bit set, no coordinate count.
  kVertexClipMade = 0xFFFF0000,
};

inline uint32_t vertexCompletionLevel(const VertexRecord* v) { return (v->vertexFlags >> kVertexCoordsShift) & 3; }

// Procedure forms of the slots that carry vertices.
using VertexProc = void (*)(RenderingContext* ctx, VertexRecord* v);
using ClipCodeProc = uint32_t (*)(RenderingContext* ctx, VertexRecord* v);
using VertexCompletionProc = void (*)(RenderingContext* ctx, VertexRecord* v, uint32_t need);
using LineProc = void (*)(RenderingContext* ctx, VertexRecord* a, VertexRecord* b);
using TriangleProc = void (*)(RenderingContext* ctx, VertexRecord* a, VertexRecord* b, VertexRecord* c);
using TriangleFillProc = TriangleProc;
using ClipTriangleProc = void (*)(RenderingContext* ctx, VertexRecord* a, VertexRecord* b, VertexRecord* c,
                                  uint32_t codes);
using ClipPolygonProc = void (*)(RenderingContext* ctx, VertexRecord* first, int32_t count);
using ClippedPolygonProc = int32_t (*)(RenderingContext* ctx, VertexRecord** vertices, int32_t count);
using LightVertexProc = void (*)(RenderingContext* ctx, int32_t face, VertexRecord* v);
using FogVertexProc = float (*)(RenderingContext* ctx, VertexRecord* v);
// Fogs `color` by the factor `fog` into `out` (four words, or the index first).
using FogColorProc = void (*)(RenderingContext* ctx, float* out, const float* color, float fog);
// Sets `made` to near + t × (far − near) in the clip coordinates and the
// attributes the state reads; `made` may be `far` or `near` itself.
using ClipInterpProc = void (*)(RenderingContext* ctx, VertexRecord* made, const VertexRecord* far,
                                const VertexRecord* near, float t);
// Array draw procedures: (first element, count, index list or none).
using ArrayDrawProc = void (*)(RenderingContext* ctx, int32_t first, int32_t count, const uint32_t* indices);
// Batch renderers: (first slot, centre vertex, vertex count, index list, range first, range end).
using BatchRenderProc = void (*)(RenderingContext* ctx, int32_t firstSlot, int32_t centre, int32_t count,
                                 const uint32_t* indices, int32_t rangeFirst, int32_t rangeEnd);
using BitmapSpanProc = void (*)(RenderingContext* ctx, const void* bitmap);
enum VertexDoneBits : uint32_t {
  VertexFrontLit = 0x01,
  VertexBackLit = 0x02,
  VertexTexCoordsDone = 0x04,
  VertexEyeNormal = 0x08,
  VertexEyeCoords = 0x10,
  VertexWindowCoords = 0x20,
  VertexFogValue = 0x40,
  VertexEdgeFlag = 0x1000,
};
