// The specialised RGBA triangle fills: one routine instantiated per
// TriangleFillKey, found through RgbaTriangleFillPicks. The member for key k
// is __glFillTriangleRgba<k>.
#pragma once
#include <array>
#include "rendering_context.h"

enum TriangleFillKeyBits : uint32_t {
  FillKeyDither = 0x01,        // 1/32 colour bias and the dither pointer
  FillKeySmooth = 0x02,        // red, green, blue interpolated
  FillKeyTexture = 0x04,       // texture coordinates: affine, or with 0x08 perspective
  FillKeyPerspective = 0x08,   // only together with 0x04
  FillKeyDepth = 0x10,         // depth plane and depth addresses
  FillKeyStencil = 0x20,       // stencil addresses
  FillKeyAlpha = 0x40,         // alpha plane, for blending or the alpha test
};

constexpr uint32_t kTriangleFillKeyCount = 128;

// Keys whose texture field (bits 0x0c) is 0x08 have no member.
constexpr bool isTriangleFillKey(uint32_t key) {
  return key < kTriangleFillKeyCount && (key & (FillKeyTexture | FillKeyPerspective)) != FillKeyPerspective;
}

template <uint32_t Key>
void __glFillTriangleRgba(RenderingContext* ctx, VertexRecord* a, VertexRecord* b, VertexRecord* c);

// Null where the key has no member.
extern const std::array<TriangleFillProc, kTriangleFillKeyCount> RgbaTriangleFillPicks;

// The member the fast-path picker installs for `key`, or null when no
// specialised fill may serve the state (no member for the key; a draw buffer
// of a format other than 2, 4, 5 and 10; both colour buffers drawn; no depth
// buffer of 16 or 32 bits, no one-byte stencil buffer, or no level 0 of a
// unit-0 texture where the key needs it). On null the generic fill serves.
TriangleFillProc __glPickRgbaTriangleFill(const RenderingContext* ctx, uint32_t key);

// The buffers and texture a specialised fill of `key` addresses are there to
// address, and one colour buffer is drawn.
bool __glSpecialisedFillServes(const RenderingContext* ctx, uint32_t key);
