// Blending in floats, in the colour buffer's units: the picker, the factor
// procedures, the combined forms and the fragment procedures the stores call.
// Factors use the front buffer's reciprocals, which equal the back buffer's.
#include "span_procs.h"
#include "span_walk.h"

namespace {
// Multiplying by these turns a component in buffer units into a fraction of its maximum: with a
// maximum of 255, 51 becomes 0.2.
const GLfloat* reciprocal(const RenderingContext* ctx) { return ctx->frontColorBuffer->channelReciprocal; }

// Caps the top of the range only. Alpha is held to alphaMax, which the buffer keeps apart from the
// three colour maxima.
void limitToMaximum(const RenderingContext* ctx, GLfloat c[4]) {
  const ColorBuffer* b = ctx->frontColorBuffer;
  for (int i = 0; i < 3; ++i)
    if (c[i] > b->channelMax[i]) c[i] = b->channelMax[i];
  if (c[3] > b->alphaMax) c[3] = b->alphaMax;
}

GLfloat sourceAlpha(const RenderingContext* ctx, const GLfloat s[4]) { return s[3] * reciprocal(ctx)[3]; }
GLfloat destAlpha(const RenderingContext* ctx, const GLfloat d[4]) { return d[3] * reciprocal(ctx)[3]; }

// Factor procedures. A source factor writes out = source x factor; a
// destination factor forms destination x factor and hands it to blendCombine.
enum class Factor { Zero, One, SrcColor, OneMinusSrcColor, DstColor, OneMinusDstColor, SrcAlpha,
                    OneMinusSrcAlpha, DstAlpha, OneMinusDstAlpha, SrcAlphaSaturate };

// Computes the four multipliers for one factor, as fractions rather than buffer units. Only the
// Dst factors and SrcAlphaSaturate read d, so d may be null for the others; __glBlendFragmentNoDst
// depends on this.
template <Factor F>
void factorOf(const RenderingContext* ctx, const GLfloat s[4], const GLfloat d[4], GLfloat f[4]) {
  const GLfloat* r = reciprocal(ctx);
  const GLfloat one = ctx->constOne;
  auto all = [f](GLfloat v) { f[0] = f[1] = f[2] = f[3] = v; };
  if constexpr (F == Factor::Zero) all(0.0f);
  else if constexpr (F == Factor::One) all(one);
  else if constexpr (F == Factor::SrcColor) for (int i = 0; i < 4; ++i) f[i] = s[i] * r[i];
  else if constexpr (F == Factor::OneMinusSrcColor) for (int i = 0; i < 4; ++i) f[i] = one - s[i] * r[i];
  else if constexpr (F == Factor::DstColor) for (int i = 0; i < 4; ++i) f[i] = d[i] * r[i];
  else if constexpr (F == Factor::OneMinusDstColor) for (int i = 0; i < 4; ++i) f[i] = one - d[i] * r[i];
  else if constexpr (F == Factor::SrcAlpha) all(sourceAlpha(ctx, s));
  else if constexpr (F == Factor::OneMinusSrcAlpha) all(one - sourceAlpha(ctx, s));
  else if constexpr (F == Factor::DstAlpha) all(destAlpha(ctx, d));
  else if constexpr (F == Factor::OneMinusDstAlpha) all(one - destAlpha(ctx, d));
  else {
    // The colour factor is the smaller of source alpha and the room left in destination alpha:
    // alphas of 0.75 and 0.5 give 0.5. Alpha itself keeps a factor of one.
    const GLfloat as = sourceAlpha(ctx, s), room = one - destAlpha(ctx, d);
    const GLfloat k = as < room ? as : room;
    f[0] = f[1] = f[2] = k;
    f[3] = one;
  }
}

// Overwrites out, so it has to run before the destination factor, which adds to what is already
// there.
template <Factor F>
void sourceFactor(RenderingContext* ctx, const GLfloat s[4], const GLfloat d[4], GLfloat out[4]) {
  GLfloat f[4];
  factorOf<F>(ctx, s, d, f);
  for (int i = 0; i < 4; ++i) out[i] = s[i] * f[i];
}

// Leaves the joining of the two terms to ctx->blendCombine, which must be set before this runs;
// with __glBlendAddColor there, out becomes the sum.
template <Factor F>
void destFactor(RenderingContext* ctx, const GLfloat s[4], const GLfloat d[4], GLfloat out[4]) {
  GLfloat f[4], term[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  factorOf<F>(ctx, s, d, f);
  // GL_ZERO is chosen with no destination at hand: its term is 0.
  if constexpr (F != Factor::Zero)
    for (int i = 0; i < 4; ++i) term[i] = d[i] * f[i];
  ctx->blendCombine(term, out);
}

// A null procedure marks a side on which the factor is not offered, such as GL_SRC_COLOR as a
// source.
struct FactorProcs {
  GLenum factor;
  BlendProc source, dest;
};
constexpr FactorProcs kFactorProcs[] = {
    {GL_ZERO, sourceFactor<Factor::Zero>, destFactor<Factor::Zero>},
    {GL_ONE, sourceFactor<Factor::One>, destFactor<Factor::One>},
    {GL_SRC_COLOR, nullptr, destFactor<Factor::SrcColor>},
    {GL_ONE_MINUS_SRC_COLOR, nullptr, destFactor<Factor::OneMinusSrcColor>},
    {GL_DST_COLOR, sourceFactor<Factor::DstColor>, nullptr},
    {GL_ONE_MINUS_DST_COLOR, sourceFactor<Factor::OneMinusDstColor>, nullptr},
    {GL_SRC_ALPHA, sourceFactor<Factor::SrcAlpha>, destFactor<Factor::SrcAlpha>},
    {GL_ONE_MINUS_SRC_ALPHA, sourceFactor<Factor::OneMinusSrcAlpha>, destFactor<Factor::OneMinusSrcAlpha>},
    {GL_DST_ALPHA, sourceFactor<Factor::DstAlpha>, destFactor<Factor::DstAlpha>},
    {GL_ONE_MINUS_DST_ALPHA, sourceFactor<Factor::OneMinusDstAlpha>, destFactor<Factor::OneMinusDstAlpha>},
    {GL_SRC_ALPHA_SATURATE, sourceFactor<Factor::SrcAlphaSaturate>, nullptr},
};

const FactorProcs* factorProcsOf(GLenum factor) {
  for (const FactorProcs& p : kFactorProcs)
    if (p.factor == factor) return &p;
  return nullptr;
}

// Names the source factors for which factorOf reads d; a factor added there that reads d belongs
// here too, or it could be called with a null destination.
bool sourceReadsDest(GLenum src) {
  return src == GL_DST_COLOR || src == GL_ONE_MINUS_DST_COLOR || src == GL_DST_ALPHA ||
         src == GL_ONE_MINUS_DST_ALPHA || src == GL_SRC_ALPHA_SATURATE;
}

// A factor pair with its own one-step procedure, for a single colour and for a whole span. Both
// forms must give the same result, since the span form runs the same arithmetic without consulting
// ctx->blendProc.
struct FastPair {
  GLenum src, dst;
  BlendProc blend;
  SpanProc span;
};
constexpr FastPair kFastPairs[] = {
    {GL_SRC_ALPHA, GL_ZERO, __glBlendSrcAlphaZero, __glBlendSpanSrcAlphaZero},
    {GL_SRC_ALPHA, GL_ONE, __glBlendSrcAlphaOne, __glBlendSpanSrcAlphaOne},
    {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, __glBlendSrcAlphaOneMinusSrcAlpha, __glBlendSpanSrcAlphaOneMinusSrcAlpha},
    {GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA, __glBlendOneMinusSrcAlphaSrcAlpha, __glBlendSpanOneMinusSrcAlphaSrcAlpha},
};

// The pair must match on both sides; null sends the caller to the general two-factor route.
const FastPair* fastPairOf(GLenum src, GLenum dst) {
  for (const FastPair& p : kFastPairs)
    if (p.src == src && p.dst == dst) return &p;
  return nullptr;
}

// The sums that can only stay within the buffer's range need no limit.
bool unclamped(GLenum src, GLenum dst) {
  // The two weights add up to one, so the result is a mean of source and destination and cannot
  // pass the larger of them.
  if ((src == GL_DST_ALPHA && dst == GL_ONE_MINUS_DST_ALPHA) || (src == GL_ONE_MINUS_DST_ALPHA && dst == GL_DST_ALPHA))
    return true;
  // For inputs within range, a one-minus-colour factor bounds the sum: fractions 0.6 and 0.5 give
  // at most 0.6 + 0.5 x 0.4 = 0.8. With GL_ZERO on one side a single product remains, and its
  // factor is at most one.
  return dst == GL_ONE_MINUS_SRC_COLOR || src == GL_ONE_MINUS_DST_COLOR || dst == GL_ZERO || src == GL_ZERO;
}

// Each pixel of spanColors (covered pixels only when Masked) through `blend`
// with its destination colour.
template <bool Masked, class Blend>
int blendEach(RenderingContext* ctx, Blend&& blend) {
  __glForEachSpanPixel<Masked>(ctx, [&](int32_t i) {
    // The result needs its own array: __glBlendTerms reads the source again for the destination
    // factor after out has been written, so blending in place would feed it an already changed
    // source.
    GLfloat out[4];
    blend(ctx, ctx->spanColors[i], ctx->spanDestColors[i], out);
    for (int c = 0; c < 4; ++c) ctx->spanColors[i][c] = out[c];
  });
  return 0;
}
}  // namespace

void __glBlendNone(RenderingContext*, const GLfloat s[4], const GLfloat*, GLfloat out[4]) {
  for (int i = 0; i < 4; ++i) out[i] = s[i];
}

void __glBlendAddColor(const GLfloat term[4], GLfloat out[4]) {
  for (int i = 0; i < 4; ++i) out[i] += term[i];
}

// The order is fixed: the source procedure sets out and the destination procedure then adds to it.
// Both slots come from __glChooseBlendProcs.
void __glBlendTerms(RenderingContext* ctx, const GLfloat s[4], const GLfloat d[4], GLfloat out[4]) {
  ctx->blendSourceFactor(ctx, s, d, out);
  ctx->blendDestFactor(ctx, s, d, out);
}

// The limit applies to the finished sum, not to each term.
void __glBlendTermsClamped(RenderingContext* ctx, const GLfloat s[4], const GLfloat d[4], GLfloat out[4]) {
  __glBlendTerms(ctx, s, d, out);
  limitToMaximum(ctx, out);
}

// Never touches the destination, so it also works when __glBlendFragmentNoDst passes null.
void __glBlendSrcAlphaZero(RenderingContext* ctx, const GLfloat s[4], const GLfloat*, GLfloat out[4]) {
  const GLfloat a = sourceAlpha(ctx, s);
  for (int i = 0; i < 4; ++i) out[i] = s[i] * a;
}

// The destination is added at full weight, so the sum can overshoot: with a maximum of 255 and
// full source alpha, 200 + 100 is cut to 255.
void __glBlendSrcAlphaOne(RenderingContext* ctx, const GLfloat s[4], const GLfloat d[4], GLfloat out[4]) {
  const GLfloat a = sourceAlpha(ctx, s);
  for (int i = 0; i < 4; ++i) out[i] = s[i] * a + d[i];
  limitToMaximum(ctx, out);
}

// Needs no limit while alpha is within range, because the weights add up to constOne. At a quarter
// alpha, source 200 and destination 100 give 50 + 75 = 125.
void __glBlendSrcAlphaOneMinusSrcAlpha(RenderingContext* ctx, const GLfloat s[4], const GLfloat d[4],
                                       GLfloat out[4]) {
  const GLfloat a = sourceAlpha(ctx, s), rest = ctx->constOne - a;
  for (int i = 0; i < 4; ++i) out[i] = s[i] * a + d[i] * rest;
}

void __glBlendOneMinusSrcAlphaSrcAlpha(RenderingContext* ctx, const GLfloat s[4], const GLfloat d[4],
                                       GLfloat out[4]) {
  const GLfloat a = sourceAlpha(ctx, s), rest = ctx->constOne - a;
  for (int i = 0; i < 4; ++i) out[i] = s[i] * rest + d[i] * a;
}

// Null means either an unlisted factor or one not offered as a source.
BlendProc __glBlendSourceFactorOf(GLenum factor) {
  const FactorProcs* p = factorProcsOf(factor);
  return p ? p->source : nullptr;
}
BlendProc __glBlendDestFactorOf(GLenum factor) {
  const FactorProcs* p = factorProcsOf(factor);
  return p ? p->dest : nullptr;
}

void __glBlendFragment(RenderingContext* ctx, ColorBuffer* b, const Fragment* f, GLfloat out[4]) {
  GLfloat dest[4];
  b->fetchPixel(b, f->x, f->y, dest);
  ctx->blendProc(ctx, f->color, dest, out);
}

// The null destination is valid only with the factors for which __glChooseBlendProcs selects this
// procedure.
void __glBlendFragmentNoDst(RenderingContext* ctx, ColorBuffer*, const Fragment* f, GLfloat out[4]) {
  ctx->blendProc(ctx, f->color, nullptr, out);
}

// Must run again after a change to the blend factors or the blend enable, since the fragment and
// span procedures use the slots it fills. A colour-index visual leaves them all untouched.
void __glChooseBlendProcs(RenderingContext* ctx) {
  if (!ctx->visualConfig.visualFlags.rgba) return;
  const GLenum src = ctx->blendSrc, dst = ctx->blendDst;
  // The destination fetch is skipped only if neither factor needs it: GL_SRC_ALPHA with GL_ZERO
  // skips it, GL_DST_ALPHA with GL_ZERO does not.
  ctx->blendSpanProc = dst == GL_ZERO && !sourceReadsDest(src) ? __glBlendFragmentNoDst : __glBlendFragment;
  if (!(ctx->enables & EnableBlend)) {
    ctx->blendProc = __glBlendNone;
    ctx->blendCombine = __glBlendAddColor;
    return;
  }
  // The combined procedures use neither the factor slots nor blendCombine, so those keep their
  // earlier values here.
  if (const FastPair* pair = fastPairOf(src, dst)) {
    ctx->blendProc = pair->blend;
    return;
  }
  ctx->blendProc = unclamped(src, dst) ? __glBlendTerms : __glBlendTermsClamped;
  // A null lookup keeps the procedure already in the slot rather than storing a null one.
  if (BlendProc p = __glBlendSourceFactorOf(src)) ctx->blendSourceFactor = p;
  if (BlendProc p = __glBlendDestFactorOf(dst)) ctx->blendDestFactor = p;
  ctx->blendCombine = __glBlendAddColor;
}

// Goes by the factors alone and does not look at EnableBlend. For a pair without a combined form,
// __glBlendSpan goes through ctx->blendProc, so the picker must have run first.
SpanProc __glBlendSpanProcOf(const RenderingContext* ctx) {
  const FastPair* pair = fastPairOf(ctx->blendSrc, ctx->blendDst);
  return pair ? pair->span : __glBlendSpan;
}

int __glBlendSpan(RenderingContext* ctx) { return blendEach<false>(ctx, ctx->blendProc); }
// Pixels that are not covered keep their span colour unchanged.
int __glBlendSpanMasked(RenderingContext* ctx) { return blendEach<true>(ctx, ctx->blendProc); }
int __glBlendSpanSrcAlphaOneMinusSrcAlpha(RenderingContext* ctx) {
  return blendEach<false>(ctx, __glBlendSrcAlphaOneMinusSrcAlpha);
}
int __glBlendSpanOneMinusSrcAlphaSrcAlpha(RenderingContext* ctx) {
  return blendEach<false>(ctx, __glBlendOneMinusSrcAlphaSrcAlpha);
}
int __glBlendSpanSrcAlphaZero(RenderingContext* ctx) { return blendEach<false>(ctx, __glBlendSrcAlphaZero); }
int __glBlendSpanSrcAlphaOne(RenderingContext* ctx) { return blendEach<false>(ctx, __glBlendSrcAlphaOne); }
