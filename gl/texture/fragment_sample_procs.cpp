// Sample procedures of the per-fragment path (magnification or
// minification by lambda, then the environment) and the level-of-detail
// procedures that give lambda at a point of a triangle or a line.
#include "fragment_sampling.h"
#include "gl/state/float_conversion.h"
#include "gl/state/neighbour_procs.h"
#include "vertex_record.h"

namespace {
// Turns a fragment's texture coordinates and lambda into a changed fragment colour, and computes
// that lambda for polygons and lines. Lambda is a squared scale factor, texels per pixel, so no
// square root is taken. A sample procedure compares it with the texture's lodThreshold to choose
// the filter, then hands the filtered texel to texEnvProc, which updates color in place. Only the
// mipmap procedure converts lambda to a level value. Coordinates may be normalised or already in
// texels, as a raster mode flag tells.
const TextureObject* unitZeroTexture(const RenderingContext* ctx) { return ctx->currentTexture[0]; }

void filterAndCombine(RenderingContext* ctx, const TextureObject* texture, TextureFilterProc filter, GLfloat* color,
                      GLfloat s, GLfloat t, GLfloat lambda) {
  // Zeroed because a filter may write only the bytes its base format forms.
  uint8_t texel[4] = {};
  filter(texture, texel, lambda, s, t);
  texture->texEnvProc(ctx, color, texel);
}

bool inTexelUnits(const RenderingContext* ctx) { return ctx->rasterModeFlags & RasterTexCoordsInTexels; }

// Zero stands in for an infinite quotient, so a q of 0 adds nothing to a difference.
GLfloat reciprocalOrZero(GLfloat v) { return v == 0.0f ? 0.0f : 1.0f / v; }
}  // namespace

void __glTexSampleSingleFilter(RenderingContext* ctx, GLfloat color[4], GLfloat s, GLfloat t, GLfloat) {
  const TextureObject* texture = unitZeroTexture(ctx);
  // The caller's lambda is ignored: magnification and minification share one filter here.
  filterAndCombine(ctx, texture, texture->texMagFilterProc, color, s, t, 0.0f);
}

void __glTexSampleMinMag(RenderingContext* ctx, GLfloat color[4], GLfloat s, GLfloat t, GLfloat lambda) {
  const TextureObject* texture = unitZeroTexture(ctx);
  // A NaN lambda fails this comparison and takes the minification filter.
  const bool magnify = lambda <= texture->lodThreshold;
  filterAndCombine(ctx, texture, magnify ? texture->texMagFilterProc : texture->texMinFilterProc, color, s, t, 0.0f);
}

// The exponent of the highest set bit plus a linear fraction up to the next power of two, halved
// because lambda is squared. For lambda 6, e = 2 and power = 4, giving 0.5 × (2 + 0.5) = 1.25.
GLfloat __glMipmapLambda(GLfloat lambda) {
  const int32_t n = __glTruncateToInt(lambda);
  const int32_t e = __glFindHighestBit(n > 0 ? uint32_t(n) : 0u);
  const double power = double(uint32_t(1) << e);
  return GLfloat(0.5 * (double(e) + (double(lambda) - power) / power));
}

void __glTexSampleMipmap(RenderingContext* ctx, GLfloat color[4], GLfloat s, GLfloat t, GLfloat lambda) {
  const TextureObject* texture = unitZeroTexture(ctx);
  // The threshold is compared with the squared lambda, before the conversion to a level value.
  if (lambda <= texture->lodThreshold)
    filterAndCombine(ctx, texture, texture->texMagFilterProc, color, s, t, lambda);
  else
    filterAndCombine(ctx, texture, texture->texMinFilterProc, color, s, t, __glMipmapLambda(lambda));
}

void __glTexSampleScaledCoords(RenderingContext* ctx, GLfloat color[4], GLfloat s, GLfloat t, GLfloat lambda) {
  const TextureLevel* level = unitZeroTexture(ctx)->levels[0];
  // Forwards to the context's textureSampleProc, so this procedure must not be installed there
  // itself, or it would call itself without end.
  ctx->textureSampleProc(ctx, color, s * level->innerWidthF, t * level->innerHeightF, lambda);
}

GLfloat __glTexLodZero(RenderingContext*, GLfloat, GLfloat, GLfloat) { return 0.0f; }

GLfloat __glTexLodPolygon(RenderingContext* ctx, GLfloat sq, GLfloat tq, GLfloat q) {
  const GLfloat* dx = ctx->texSlopeX;   // s × q, t × q, q per pixel along x
  const GLfloat* dy = ctx->texSlopeY;
  // The change of s and t over two pixels, one on each side of the point.
  auto across = [&](const GLfloat* d, GLfloat* ds, GLfloat* dt) {
    // The perspective division is made separately at each neighbour, since s and t do not change
    // linearly on the screen when q varies.
    const GLfloat before = reciprocalOrZero(q - d[2]), after = reciprocalOrZero(q + d[2]);
    *ds = (sq + d[0]) * after - (sq - d[0]) * before;
    *dt = (tq + d[1]) * after - (tq - d[1]) * before;
  };
  GLfloat sx, tx, sy, ty;
  across(dx, &sx, &tx);
  across(dy, &sy, &ty);
  // Coordinates already in texels must not be scaled again; normalised ones are measured in texels
  // of level 0.
  if (!inTexelUnits(ctx)) {
    const TextureLevel* level = unitZeroTexture(ctx)->levels[0];
    sx *= level->innerWidthF, sy *= level->innerWidthF;
    tx *= level->innerHeightF, ty *= level->innerHeightF;
  }
  const GLfloat x = sx * sx + tx * tx, y = sy * sy + ty * ty;
  // The differences span two pixels, so their squares are four times too large. A change of 4
  // texels gives 16 × 0.25 = 4, or 2 texels per pixel squared. The direction with the faster
  // change decides.
  return 0.25f * (x > y ? x : y);
}

// The affine form over the line's two ends, on coordinates divided by q;
// the same at both ends.
GLfloat __glTexLodLine(RenderingContext* ctx, GLfloat, GLfloat, GLfloat) {
  const VertexRecord* a = ctx->lineEnds[0];
  const VertexRecord* b = ctx->lineEnds[1];
  // Without both ends there is no slope to measure, and lambda is 0.
  if (!a || !b) return 0.0f;
  const GLfloat dx = b->winCoords[0] - a->winCoords[0], dy = b->winCoords[1] - a->winCoords[1];
  // q is element 3 of a vertex's coordinates, but element 2 of the slope arrays used for polygons.
  const GLfloat qa = reciprocalOrZero(a->texCoords[0][3]), qb = reciprocalOrZero(b->texCoords[0][3]);
  GLfloat ds = b->texCoords[0][0] * qb - a->texCoords[0][0] * qa;
  GLfloat dt = b->texCoords[0][1] * qb - a->texCoords[0][1] * qa;
  if (!inTexelUnits(ctx)) {
    const TextureLevel* level = unitZeroTexture(ctx)->levels[0];
    ds *= level->innerWidthF, dt *= level->innerHeightF;
  }
  // Squared texel length over squared pixel length: 20 texels over 10 pixels give 400 / 100 = 4. A
  // line of no length gives 0.
  return (ds * ds + dt * dt) * reciprocalOrZero(dx * dx + dy * dy);
}
