// The specialised colour-index triangle fills: one routine instantiated per
// colour-index TriangleFillKey (the RGBA key without its alpha bit), found
// through CiTriangleFillPicks. The member for key k is __glFillTriangleCi<k>.
#pragma once
#include <array>
#include "rgba_triangle_fill.h"

constexpr uint32_t kCiTriangleFillKeyCount = 64;

constexpr bool isCiTriangleFillKey(uint32_t key) { return key < kCiTriangleFillKeyCount && isTriangleFillKey(key); }

template <uint32_t Key>
void __glFillTriangleCi(RenderingContext* ctx, VertexRecord* a, VertexRecord* b, VertexRecord* c);

// Null where the key has no member (low digit 8 to B).
extern const std::array<TriangleFillProc, kCiTriangleFillKeyCount> CiTriangleFillPicks;

// The member the fast-path picker installs for `key`, or null when no
// specialised fill may serve the state (no member for the key; a draw buffer
// other than the 8-bit index buffer; both colour buffers drawn; no depth
// buffer of 16 or 32 bits, no one-byte stencil buffer, or no level 0 of a
// unit-0 texture where the key needs it). On null the generic fill serves.
TriangleFillProc __glPickCiTriangleFill(const RenderingContext* ctx, uint32_t key);
