// The chip's vertex words and the procedures that write them: the triangle
// and line emitters with their pick tables, the depth offsets they add, the
// board point (drawn as triangles) and the board's per-vertex clip and
// project.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include "board/empty_procs.h"
#include "rendering_context.h"

// The three vertex forms the chip blocks read: 32-bit little-endian words,
// a triangle three of them back to back. Floats are window coordinates
// less the window bias; texture coordinates and rhw are bit copies.
struct ChipVertex4 {
  float x, y, z;
  uint32_t color;         // blue, green, red, alpha bytes
};
struct ChipVertex8 {
  float x, y, z;
  float rhw;              // invW, or invW × q of unit 0 when projective
  uint32_t color;
  uint32_t fog;           // fog byte in bits 24-31
  float s, t;             // unit 0
};
struct ChipVertex10 {
  ChipVertex8 first;
  float s1, t1;           // unit 1
};

constexpr uint32_t kChipVertex4Words = sizeof(ChipVertex4) / 4;
constexpr uint32_t kChipVertex8Words = sizeof(ChipVertex8) / 4;
constexpr uint32_t kChipVertex10Words = sizeof(ChipVertex10) / 4;
static_assert(kChipVertex4Words == 4 && kChipVertex8Words == 8 && kChipVertex10Words == 10);

// Word places within a vertex.
constexpr uint32_t kChipX = offsetof(ChipVertex8, x) / 4;
constexpr uint32_t kChipY = offsetof(ChipVertex8, y) / 4;
constexpr uint32_t kChipZ = offsetof(ChipVertex8, z) / 4;
constexpr uint32_t kChipColor4 = offsetof(ChipVertex4, color) / 4;
constexpr uint32_t kChipRhw = offsetof(ChipVertex8, rhw) / 4;
constexpr uint32_t kChipColor8 = offsetof(ChipVertex8, color) / 4;
constexpr uint32_t kChipFog = offsetof(ChipVertex8, fog) / 4;
constexpr uint32_t kChipS0 = offsetof(ChipVertex8, s) / 4;
constexpr uint32_t kChipT0 = offsetof(ChipVertex8, t) / 4;
constexpr uint32_t kChipS1 = offsetof(ChipVertex10, s1) / 4;
constexpr uint32_t kChipT1 = offsetof(ChipVertex10, t1) / 4;
static_assert(kChipColor4 == 3 && kChipColor8 == 4 && kChipFog == 5 && kChipS0 == 6 && kChipT1 == 9);

// Emitter variants: the bits a fixed emitter is specialised for. The low
// bits are those of the triangle and line mode words.
constexpr uint32_t kEmitTexture = 0x01;     // triangles: unit 0 texture words
constexpr uint32_t kEmitRun = 0x01;         // lines: the run form of block 5
constexpr uint32_t kEmitSmooth = 0x02;      // each vertex's colour
constexpr uint32_t kEmitOffset = 0x10;      // polygon offset added to z
constexpr uint32_t kEmitFog = 0x20;         // fog word
constexpr uint32_t kEmitTwoUnits = 0x100;   // ChipVertex10

// Fixed triangle emitters, one per variant.
template <uint32_t kVariant>
void __glEmitChipTriangle(RenderingContext* ctx, VertexRecord* a, VertexRecord* b, VertexRecord* c);

inline constexpr TriangleFillProc __glEmitTriangleFlat = &__glEmitChipTriangle<0>;
inline constexpr TriangleFillProc __glEmitTriangleSmooth = &__glEmitChipTriangle<kEmitSmooth>;
inline constexpr TriangleFillProc __glEmitTriangleFlatTex = &__glEmitChipTriangle<kEmitTexture>;
inline constexpr TriangleFillProc __glEmitTriangleSmoothTex = &__glEmitChipTriangle<kEmitTexture | kEmitSmooth>;
inline constexpr TriangleFillProc __glEmitTriangleFlatOffset = &__glEmitChipTriangle<kEmitOffset>;
inline constexpr TriangleFillProc __glEmitTriangleSmoothOffset = &__glEmitChipTriangle<kEmitOffset | kEmitSmooth>;
inline constexpr TriangleFillProc __glEmitTriangleFlatTexOffset = &__glEmitChipTriangle<kEmitOffset | kEmitTexture>;
inline constexpr TriangleFillProc __glEmitTriangleSmoothTexOffset =
    &__glEmitChipTriangle<kEmitOffset | kEmitTexture | kEmitSmooth>;
inline constexpr TriangleFillProc __glEmitTriangleFlatFog = &__glEmitChipTriangle<kEmitFog>;
inline constexpr TriangleFillProc __glEmitTriangleSmoothFog = &__glEmitChipTriangle<kEmitFog | kEmitSmooth>;
inline constexpr TriangleFillProc __glEmitTriangleFlatTexFog = &__glEmitChipTriangle<kEmitFog | kEmitTexture>;
inline constexpr TriangleFillProc __glEmitTriangleSmoothTexFog =
    &__glEmitChipTriangle<kEmitFog | kEmitTexture | kEmitSmooth>;
inline constexpr TriangleFillProc __glEmitTriangleFlatFogOffset = &__glEmitChipTriangle<kEmitFog | kEmitOffset>;
inline constexpr TriangleFillProc __glEmitTriangleSmoothFogOffset =
    &__glEmitChipTriangle<kEmitFog | kEmitOffset | kEmitSmooth>;
inline constexpr TriangleFillProc __glEmitTriangleFlatTexFogOffset =
    &__glEmitChipTriangle<kEmitFog | kEmitOffset | kEmitTexture>;
inline constexpr TriangleFillProc __glEmitTriangleSmoothTexFogOffset =
    &__glEmitChipTriangle<kEmitFog | kEmitOffset | kEmitTexture | kEmitSmooth>;

constexpr uint32_t kEmitTex2 = kEmitTwoUnits | kEmitTexture;
inline constexpr TriangleFillProc __glEmitTriangleFlatTex2 = &__glEmitChipTriangle<kEmitTex2>;
inline constexpr TriangleFillProc __glEmitTriangleSmoothTex2 = &__glEmitChipTriangle<kEmitTex2 | kEmitSmooth>;
inline constexpr TriangleFillProc __glEmitTriangleFlatTex2Offset = &__glEmitChipTriangle<kEmitTex2 | kEmitOffset>;
inline constexpr TriangleFillProc __glEmitTriangleSmoothTex2Offset =
    &__glEmitChipTriangle<kEmitTex2 | kEmitOffset | kEmitSmooth>;
inline constexpr TriangleFillProc __glEmitTriangleFlatTex2Fog = &__glEmitChipTriangle<kEmitTex2 | kEmitFog>;
inline constexpr TriangleFillProc __glEmitTriangleSmoothTex2Fog =
    &__glEmitChipTriangle<kEmitTex2 | kEmitFog | kEmitSmooth>;
inline constexpr TriangleFillProc __glEmitTriangleFlatTex2FogOffset =
    &__glEmitChipTriangle<kEmitTex2 | kEmitFog | kEmitOffset>;
inline constexpr TriangleFillProc __glEmitTriangleSmoothTex2FogOffset =
    &__glEmitChipTriangle<kEmitTex2 | kEmitFog | kEmitOffset | kEmitSmooth>;

// The general emitters read the triangle mode word on every call; only for
// the identity modelview, where texture coordinates are projective.
void __glEmitTriangleGeneral(RenderingContext* ctx, VertexRecord* a, VertexRecord* b, VertexRecord* c);
void __glEmitTriangleGeneralTex2(RenderingContext* ctx, VertexRecord* a, VertexRecord* b, VertexRecord* c);

// The empty emitters of the drop rows.
inline constexpr TriangleFillProc __glEmitTriangleNone = &__glNoOp2<VertexRecord*, VertexRecord*, VertexRecord*>;
inline constexpr LineProc __glEmitLineNone = &__glNoOp1<VertexRecord*, VertexRecord*>;

struct BoardEmitterRow {
  uint32_t blockIndex;        // the chip block that reads the emitter's vertex form
  TriangleFillProc emitter;
};
constexpr uint32_t kBoardEmitterRows = 138;
constexpr uint32_t kTwoUnitEmitterRow = 128;       // + 1 smooth, + 2 offset, + 4 fog
constexpr uint32_t kGeneralEmitterRow = 136;
constexpr uint32_t kGeneralTex2EmitterRow = 137;
// Rows 0-127 by the triangle mode word, then the two-unit and general rows.
extern const std::array<BoardEmitterRow, kBoardEmitterRows> BoardEmitterPicks;

// Fixed line emitters: run form (block 5) with kEmitRun, else pair form (block 6).
template <uint32_t kVariant>
void __glEmitChipLine(RenderingContext* ctx, VertexRecord* a, VertexRecord* b);

inline constexpr LineProc __glEmitLineFlatTex = &__glEmitChipLine<0>;
inline constexpr LineProc __glEmitLineSmoothTex = &__glEmitChipLine<kEmitSmooth>;
inline constexpr LineProc __glEmitLineFlat = &__glEmitChipLine<kEmitRun>;
inline constexpr LineProc __glEmitLineSmooth = &__glEmitChipLine<kEmitRun | kEmitSmooth>;
inline constexpr LineProc __glEmitLineFlatTexOffset = &__glEmitChipLine<kEmitOffset>;
inline constexpr LineProc __glEmitLineSmoothTexOffset = &__glEmitChipLine<kEmitOffset | kEmitSmooth>;
inline constexpr LineProc __glEmitLineFlatOffset = &__glEmitChipLine<kEmitOffset | kEmitRun>;
inline constexpr LineProc __glEmitLineSmoothOffset = &__glEmitChipLine<kEmitOffset | kEmitRun | kEmitSmooth>;

struct BoardLineEmitterRow {
  uint32_t blockIndex;
  LineProc emitter;
};
constexpr uint32_t kBoardLineEmitterRows = 128;
// Indexed by the line mode word.
extern const std::array<BoardLineEmitterRow, kBoardLineEmitterRows> BoardLineEmitterPicks;

// The offset added to each z of a triangle, and of a line.
float __glTriangleDepthOffset(RenderingContext* ctx, VertexRecord* a, VertexRecord* b, VertexRecord* c);
float __glLineDepthOffset(RenderingContext* ctx, VertexRecord* a, VertexRecord* b);

// A point as one or two triangles through `boardTriangleSetup`.
void __glBoardRenderPoint(RenderingContext* ctx, VertexRecord* v);

// Clip codes of a vertex whose clip coordinates are known; window
// coordinates when it has none. A clip-code procedure.
uint32_t __glBoardTransformVertex(RenderingContext* ctx, VertexRecord* v);

// The packed colour word (blue, green, red, alpha bytes) of four floats in
// units of 255, and the fog word of a fog value; neither clamps.
uint32_t __glPackChipColor(const float* rgba);
uint32_t __glPackChipFog(float fogValue);
