// Fog: the factor of an eye distance by the three GL formulas, the picker,
// per-vertex and single-fragment fog, and the span stages. RGBA colours move
// toward the fog colour (alpha untouched); colour indices add
// (1 - f) x fogIndex.
#include <cmath>
#include "span_procs.h"
#include "span_walk.h"

namespace {
constexpr double kE = 2.718281828459045;

GLfloat limitFactor(GLfloat f) {
  if (!(f > 0.0f)) return 0.0f;   // also not a number
  return f > 1.0f ? 1.0f : f;
}

GLfloat linearFactor(const RenderingContext* ctx, GLfloat distance) {
  return ctx->fogLinearScale * (ctx->fogEnd - distance);
}

bool rgba(const RenderingContext* ctx) { return ctx->visualConfig.visualFlags.rgba != 0; }

// Applies f to one colour in buffer units.
void applyScaled(const RenderingContext* ctx, GLfloat* c, GLfloat f) {
  const GLfloat rest = ctx->constOne - f;
  if (!rgba(ctx)) {
    c[0] += rest * ctx->fogIndex;
    return;
  }
  for (int i = 0; i < 3; ++i) c[i] = f * c[i] + rest * ctx->fogScaledColor[i];
}

// The span walk: v starts at spanStartFog and advances for every pixel;
// `factor` turns it into f.
template <bool Masked, class Factor>
int fogEach(RenderingContext* ctx, Factor&& factor) {
  GLfloat v = ctx->spanStartFog;
  for (int32_t i = 0; i < ctx->spanLength; ++i, v += ctx->fogSlopeX)
    if (!Masked || __glSpanPixelCovered(ctx, i)) applyScaled(ctx, ctx->spanColors[i], factor(v));
  return 0;
}

GLfloat interpolatedFactor(GLfloat v) { return limitFactor(v); }
}  // namespace

GLfloat __glFogFactor(const RenderingContext* ctx, GLfloat eyeZ) {
  const GLfloat z = std::fabs(eyeZ);
  GLfloat f;
  switch (ctx->fogMode) {
    case GL_EXP: f = GLfloat(std::pow(kE, double(-ctx->fogDensity * z))); break;
    case GL_EXP2: f = GLfloat(std::pow(kE, double(-z * (ctx->fogDensity * ctx->fogDensity * z)))); break;
    default: f = linearFactor(ctx, z); break;
  }
  return limitFactor(f);
}

GLfloat __glComputeVertexFogFactor(RenderingContext* ctx, VertexRecord* v) { return __glFogFactor(ctx, v->eyeCoords[2]); }

GLfloat __glComputeVertexFogFactorLinear(RenderingContext* ctx, VertexRecord* v) {
  return limitFactor(linearFactor(ctx, std::fabs(v->eyeCoords[2])));
}

void __glBlendFogColor(RenderingContext* ctx, GLfloat out[4], const GLfloat color[4], GLfloat f) {
  const GLfloat rest = ctx->constOne - f;
  if (!rgba(ctx)) {
    out[0] = color[0] + rest * ctx->fogIndex;
    return;
  }
  for (int i = 0; i < 3; ++i) out[i] = f * color[i] + rest * ctx->fogColor[i];
  out[3] = color[3];
}

void __glFogOneColor(RenderingContext* ctx, Fragment* fragment, GLfloat eyeZ) {
  applyScaled(ctx, fragment->color, __glFogFactor(ctx, eyeZ));
}

void __glChooseFogProcs(RenderingContext* ctx) {
  if (!(ctx->enables & EnableFog)) {
    ctx->fogVertexProc = nullptr;
    ctx->fogFragmentProc = nullptr;
    ctx->fogVertexColorProc = nullptr;
    return;
  }
  if (ctx->hints[HintFog] == GL_NICEST) ctx->fogVertexProc = nullptr;
  else ctx->fogVertexProc = ctx->fogMode == GL_LINEAR ? __glComputeVertexFogFactorLinear : __glComputeVertexFogFactor;
  ctx->fogFragmentProc = __glFogOneColor;
  ctx->fogVertexColorProc = __glBlendFogColor;
}

int __glFogSpan(RenderingContext* ctx) { return fogEach<false>(ctx, interpolatedFactor); }
int __glFogSpanMasked(RenderingContext* ctx) { return fogEach<true>(ctx, interpolatedFactor); }
int __glFogSpanNicest(RenderingContext* ctx) {
  return fogEach<false>(ctx, [ctx](GLfloat v) { return __glFogFactor(ctx, v); });
}
int __glFogSpanNicestMasked(RenderingContext* ctx) {
  return fogEach<true>(ctx, [ctx](GLfloat v) { return __glFogFactor(ctx, v); });
}
