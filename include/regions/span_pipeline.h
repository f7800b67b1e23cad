// The span-procedure path: the stage lists a span runs through, the blend and
// fog procedures the stages and stores call, and spanState, the per-triangle
// record of the span fills (edges, start values and their steps).
#pragma once
#include "context_types.h"
#include "regions/buffers.h"

// One edge of a span fill: x moves by `step` per row, or by `carryStep` when
// the 31-bit fraction sum sets bit 31 (which is then cleared).
struct EdgeWalker {
  int32_t step;
  int32_t carryStep;    // step + 1 for a slope >= 0, step - 1 for a negative one
  uint32_t fracStep;    // bit 31 set for a negative slope
  int32_t x;            // biased window column
  uint32_t frac;
};

constexpr int32_t kSpanStageLimit = 15;
constexpr int32_t kSpanLengthLimit = 2048;

// Colours are four floats in the colour buffer's units.
using BlendProc = void (*)(RenderingContext* ctx, const GLfloat source[4], const GLfloat dest[4], GLfloat out[4]);
using BlendCombineProc = void (*)(const GLfloat term[4], GLfloat out[4]);
using FogFragmentProc = void (*)(RenderingContext* ctx, Fragment* fragment, GLfloat eyeZ);
using FogColorProc = void (*)(RenderingContext* ctx, GLfloat out[4], const GLfloat color[4], GLfloat factor);
// Replaces the colour by the texture's sample at (s, t) with level of detail lod.
using TextureSampleProc = void (*)(RenderingContext* ctx, GLfloat color[4], GLfloat s, GLfloat t, GLfloat lod);
// The texture scale value of a vertex with the perspective values s, t, q,
// after the span fill stored the per-pixel and per-row texture slopes.
using TriangleLodProc = GLfloat (*)(RenderingContext* ctx, GLfloat s, GLfloat t, GLfloat q);
using TextureLodProc = TriangleLodProc;

// The walk of a software line along its major axis. One pixel: lineFrac +=
// lineFracStep; when bit 31 of the sum is set the minor coordinate carries
// (step by the carry steps, bit 31 cleared), else step by the plain steps.
struct LineState {
  uint8_t lineYMajor;
  int32_t linePixelCount;
  GLfloat lineFirstOffset;     // along the major axis from a to the first pixel's centre
  GLfloat lineMajorDelta;      // |major delta|
  int32_t lineStartX, lineStartY;
  int32_t lineStepX, lineCarryStepX;
  int32_t lineStepY, lineCarryStepY;
  uint32_t lineFrac;           // 31-bit fraction of the minor coordinate
  uint32_t lineFracStep;       // signed: negative when the minor coordinate falls
  int32_t linePassCount;       // side-by-side one-pixel passes
};

// What the coverage stage of an antialiased line measures a pixel against:
// the line's start and unit direction in window units, its length, half its
// width less one half, and the stipple's offset and scale.
struct LineCoverageState {
  double startX, startY;
  double dirX, dirY;
  double length;
  double halfWidth;
  double stippleOffset, stippleScale;
};

struct SpanPipelineRegion {
  // Stage lists: unmasked forms, and masked forms at the same positions.
  SpanProc spanProcs[kSpanStageLimit];
  SpanProc maskedSpanProcs[kSpanStageLimit];
  int32_t spanProcSplit;    // stages before the part run once per colour buffer
  int32_t spanProcCount;
  ContextProc renderSpan;
  uint8_t spanKilled;       // no pixel of the span is left

  // Blending (colour-index contexts keep whatever was there).
  BlendProc blendProc;
  BlendProc blendSourceFactor;
  BlendProc blendDestFactor;
  BlendCombineProc blendCombine;

  // Fog.
  FogFragmentProc fogFragmentProc;
  FogColorProc fogVertexColorProc;

  // Texturing of the span path; none until a texture is in effect.
  TextureSampleProc textureSampleProc;
  TriangleLodProc triangleTextureLodProc;
  TriangleLodProc lineTextureLodProc;

  // spanState.
  EdgeWalker spanLeftEdge, spanRightEdge;
  uint32_t spanStartZ;
  GLfloat spanStartColor[4];
  GLfloat spanStartTex[4];     // s, t, q, level of detail
  GLfloat spanStartFog;
  GLfloat colorRowSteps[2][4];   // without carry, with carry
  GLfloat colorSlopeX[4], colorSlopeY[4];
  int32_t zRowSteps[2];          // without carry, with carry
  int32_t zSlope;                // per pixel
  uint32_t zSlope32;             // 32 x zSlope, modulo 2^32
  GLfloat zSlopeY, zSlopeX;
  GLfloat texRowSteps[2][4];
  GLfloat texSlopeX[4], texSlopeY[4];
  GLfloat fogRowSteps[2];
  GLfloat fogSlopeY, fogSlopeX;
  uint8_t* spanDepthPtr;
  uint8_t* spanStencilPtr;
  // Row changes of the depth and stencil offsets, in bytes: without carry,
  // with carry. Rows are stepped as offsets, so that rows outside the
  // buffer never form a pointer.
  ptrdiff_t depthRowAdvance[2];
  ptrdiff_t stencilRowAdvance[2];
  ptrdiff_t spanDepthOffset, spanStencilOffset;
  GLfloat offsetZ;
  uint32_t zBoundAway, zBoundToward;
  GLfloat zRunLength, zRunFull;
  GLfloat zRunRowSteps[2];       // without carry, with carry

  // Lines: the walk, the stage lists (unmasked forms, and masked forms at
  // the same positions; 0 where a stage that can only be first has none),
  // the three counts and the runners.
  LineState lineState;
  LineCoverageState lineCoverage;
  SpanProc lineSpanProcs[kSpanStageLimit];
  SpanProc maskedLineSpanProcs[kSpanStageLimit];
  int32_t lineSpanWideSplit;   // stages run once before the part a wide line repeats
  int32_t lineSpanBothSplit;   // stages before the part run once per colour buffer
  int32_t lineSpanCount;
  ContextProc renderLineSpan;
  ContextProc lineSpanNext, maskedLineSpanNext;
  ContextProc lineSpanLast, maskedLineSpanLast;
  // The two end vertices of the line being rasterized, stored by the line
  // set-up; the line's level of detail reads them.
  const VertexRecord* lineEnds[2];
};
