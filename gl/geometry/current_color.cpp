// The scaled current colour and the colour-entry picker. With lighting and
// colour material off on an RGBA visual, six colour entries are replaced by
// variants that keep the scaled colour themselves.
#include "current_color.h"
#include <emmintrin.h>
#include "dispatch.h"
#include "empty_procs.h"
#include "lighting.h"
#include "wgl_process.h"

namespace {
// Red, green, blue and alpha clamped to [0, 1] by the bit pattern, then
// scaled: patterns with the sign set (negative zero and negative NaN too) to
// zero, then 1.0 and above, infinity and NaN included, to 1.0 (the minimum
// gives its second operand for a NaN), 1.0 giving the maximum itself.
__m128 scaleColor(const RenderingContext* ctx, __m128 c) {
  const __m128 maxRbga = _mm_loadu_ps(ctx->colorMax);
  const __m128 max = _mm_shuffle_ps(maxRbga, maxRbga, _MM_SHUFFLE(3, 1, 2, 0));
  const __m128i bits = _mm_castps_si128(c);
  const __m128 notNegative = _mm_castsi128_ps(_mm_andnot_si128(_mm_srai_epi32(bits, 31), bits));
  return _mm_mul_ps(_mm_min_ps(notNegative, _mm_load_ps(__glUnitFloats)), max);
}

// The current colour and its scaled form each go in one 16-byte store: a
// vertex copies the scaled colour with one load right after, and a load
// across several narrower stores still in the store buffer waits for them.
void storeColors(RenderingContext* ctx, __m128 color, __m128 scaled) {
  _mm_storeu_ps(ctx->currentColor, color);
  _mm_storeu_ps(ctx->currentScaledColor, scaled);
  ctx->colorChanged = 1;
}

void setBytesDirect(RenderingContext* ctx, const GLubyte* c, int count) {
  const GLubyte alpha = count == 4 ? c[3] : 255;
  const __m128 color = _mm_setr_ps(ctx->byteToFloat[c[0]], ctx->byteToFloat[c[1]], ctx->byteToFloat[c[2]],
                                   count == 4 ? ctx->byteToFloat[alpha] : 1.0f);
  storeColors(ctx, color,
              _mm_setr_ps(UbyteFloatTable[c[0]], UbyteFloatTable[c[1]], UbyteFloatTable[c[2]], UbyteFloatTable[alpha]));
}
}  // namespace

void __glApplyCurrentColor(RenderingContext* ctx) {
  _mm_storeu_ps(ctx->currentScaledColor, scaleColor(ctx, _mm_loadu_ps(ctx->currentColor)));
}

void __glColor3fDirect(GLfloat r, GLfloat g, GLfloat b) {
  RenderingContext* ctx = __glGetCurrentContext();
  const __m128 color = _mm_setr_ps(r, g, b, 1.0f);
  storeColors(ctx, color, scaleColor(ctx, color));   // alpha 1.0 scales to colorMax[3] itself
}

namespace {
// A new alpha (or one of no number, which equals none): the colour is stored
// and scaled whole.
[[gnu::noinline]] void storeScaled(RenderingContext* ctx, __m128 color) {
  storeColors(ctx, color, scaleColor(ctx, color));
}
}  // namespace

// An alpha equal to the current one stays as it is, with its scaled form
// (one set by bytes has its own) and its sign of zero: only red, green and
// blue are stored and scaled.
void __glColor4fDirect(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
  RenderingContext* ctx = __glGetCurrentContext();
  const float currentAlpha = ctx->currentColor[3];
  if (!(a == currentAlpha)) [[unlikely]]
    return storeScaled(ctx, _mm_setr_ps(r, g, b, a));
  const __m128 color = _mm_setr_ps(r, g, b, currentAlpha);
  const __m128 alpha = _mm_castsi128_ps(_mm_setr_epi32(0, 0, 0, -1));
  const __m128 rgb = _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0));
  const __m128 scaledAlpha = _mm_and_ps(_mm_loadu_ps(ctx->currentScaledColor), alpha);
  storeColors(ctx, color, _mm_or_ps(scaledAlpha, _mm_and_ps(scaleColor(ctx, color), rgb)));
}

void __glColor3ubDirect(GLubyte r, GLubyte g, GLubyte b) {
  const GLubyte c[3] = {r, g, b};
  setBytesDirect(__glGetCurrentContext(), c, 3);
}

void __glColor3ubvDirect(const GLubyte* v) { setBytesDirect(__glGetCurrentContext(), v, 3); }

void __glColor4ubDirect(GLubyte r, GLubyte g, GLubyte b, GLubyte a) {
  const GLubyte c[4] = {r, g, b, a};
  setBytesDirect(__glGetCurrentContext(), c, 4);
}

void __glColor4ubvDirect(const GLubyte* v) { setBytesDirect(__glGetCurrentContext(), v, 4); }

void __glChooseColorEntries(RenderingContext* ctx) {
  DispatchSlots& s = ctx->executeTable->slots;
  s.glColor3f = glColor3f;
  s.glColor3ub = glColor3ub;
  s.glColor3ubv = glColor3ubv;
  s.glColor4f = glColor4f;
  s.glColor4ub = glColor4ub;
  s.glColor4ubv = glColor4ubv;
  const bool lighting = ctx->enables & EnableLighting;
  if (!ctx->visualConfig.visualFlags.rgba) {
    ctx->colorApplyProc = __glEmptyProc;
  } else if (ctx->enables & EnableColorMaterial) {
    __glChooseColorMaterialProcs(ctx);
  } else if (lighting) {
    ctx->colorApplyProc = __glEmptyProc;
  } else {
    ctx->colorApplyProc = __glApplyCurrentColor;
    s.glColor3f = __glColor3fDirect;
    s.glColor3ub = __glColor3ubDirect;
    s.glColor3ubv = __glColor3ubvDirect;
    s.glColor4f = __glColor4fDirect;
    s.glColor4ub = __glColor4ubDirect;
    s.glColor4ubv = __glColor4ubvDirect;
  }
  __wglInstallDispatchTable(&ctx->dispatchTable, &ctx->dispatchTable);
}
