// Writing a fan of textured triangles (centre, previous, v) into the
// command buffer: each vertex converted once into its chip image, culled
// triangles skipped before anything is written and their room given back.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstring>
#include "board/batch_walk.h"
#include "board/chip_vertex.h"
#include "board/command_buffer.h"

// The face of the fan triangle (a, b, c), a the centre: the negated cross
// product (b - a) x (c - a), whose sign bit picks faceMap entry 1, so that a
// zero value reads entry 0.
inline bool __glFanTriangleCulled(const RenderingContext* ctx, const VertexRecord* a, const VertexRecord* b,
                                  const VertexRecord* c) {
  const float* pa = a->winCoords;
  const float* pb = b->winCoords;
  const float* pc = c->winCoords;
  const float s = (pa[1] - pb[1]) * (pa[0] - pc[0]) - (pa[0] - pb[0]) * (pa[1] - pc[1]);
  return ctx->faceMap[std::signbit(s) ? 1 : 0] == ctx->culledFace;
}

// The images leave the fog word out: it keeps what the buffer held.
template <bool kTwoUnits>
struct FanVertexImage {
  static constexpr uint32_t kForm = kFormTexture | (kTwoUnits ? kFormUnit1 : 0);
  static constexpr uint32_t kWords = chipVertexWords(kForm);
  uint32_t words[kWords];

  void convert(const RenderingContext* ctx, const VertexRecord* v, uint32_t color) {
    writeChipVertex<kForm>(ctx, words, v, color, 0.0f);
  }
  void copyTo(uint32_t* out) const {
    std::memcpy(out, words, kChipFog * 4);
    std::memcpy(out + kChipFog + 1, words + kChipFog + 1, (kWords - kChipFog - 1) * 4);
  }
};

// At most this many triangles go into one reservation: a fetched batch's
// triangles always fit, longer fans (arrays in place, clipped runs) take
// several reservations, none larger than a command buffer holds.
constexpr int32_t kFanTrianglesPerReservation = 36;

// Triangles (centre, vertex(i - 1), vertex(i)) for i = 2 .. count - 1; flat
// fans give every vertex `flatColor`.
template <bool kSmooth, bool kTwoUnits, class Vertex>
void __glWriteFanTriangles(RenderingContext* ctx, VertexRecord* centre, Vertex vertex, int32_t count,
                           uint32_t flatColor) {
  using Image = FanVertexImage<kTwoUnits>;
  constexpr uint32_t kTriangleWords = 3 * Image::kWords;
  auto colorOf = [flatColor](const VertexRecord* v) { return kSmooth ? __glPackChipColor(v->colorPtr) : flatColor; };
  Image centreImage, ring[2];
  centreImage.convert(ctx, centre, colorOf(centre));
  VertexRecord* prev = vertex(1);
  ring[1].convert(ctx, prev, colorOf(prev));
  for (int32_t i = 2; i < count;) {
    const int32_t triangles = std::min(kFanTrianglesPerReservation, count - i);
    const uint32_t words = uint32_t(triangles) * kTriangleWords;
    uint32_t* out = kTwoUnits ? __glReserveCommandSpaceB(ctx, words) : __glReserveCommandSpace(ctx, words);
    ChipCursor cursor(ctx, out, words);
    for (const int32_t end = i + triangles; i < end; ++i) {
      VertexRecord* v = vertex(i);
      Image& current = ring[i & 1];
      current.convert(ctx, v, colorOf(v));
      if (!__glFanTriangleCulled(ctx, centre, prev, v)) {
        centreImage.copyTo(cursor.at);
        ring[(i - 1) & 1].copyTo(cursor.at + Image::kWords);
        current.copyTo(cursor.at + 2 * Image::kWords);
        cursor.at += kTriangleWords;
      }
      prev = v;
    }
    cursor.giveBackRest(ctx);
  }
}

// A batch of the fan or polygon slot known to be inside the volume: the
// centre (re-aimed at its front colour) and, when lighting or more is still
// to do, every vertex completed; flat batches take the centre's colour.
template <bool kSmooth, bool kTwoUnits, class Vertex>
void __glWriteUnclippedFanBatch(RenderingContext* ctx, VertexRecord* centre, Vertex vertex, int32_t count) {
  const uint32_t needs = uint32_t(ctx->boardTransformKey) & (ctx->vertexNeeds[0] | ctx->vertexNeeds[1]);
  centre->colorPtr = centre->frontColor;
  __glCompleteVertex(ctx, centre, needs);
  if (needs > 1)
    for (int32_t i = 1; i < count; ++i) __glCompleteVertex(ctx, vertex(i), needs);
  const uint32_t flat = kSmooth ? 0 : __glPackChipColor(centre->colorPtr);
  __glWriteFanTriangles<kSmooth, kTwoUnits>(ctx, centre, vertex, count, flat);
}

// Vertex i of a batch handed to the fan and polygon slots.
struct BatchVertex {
  RenderingContext* ctx;
  int32_t firstSlot;
  const uint32_t* indices;
  VertexRecord* operator()(int32_t i) const {
    const int32_t slot = firstSlot + i;
    return __glArrayRecord(ctx, indices ? int32_t(indices[slot]) : slot);
  }
};
