// Every value of a clip-made vertex is B + t (A − B), A the far (outside)
// end and B the near one (__glClipMix).
#include "clip_interpolation.h"
#include <utility>
#include "clip_planes.h"

namespace {

inline float mix(float far, float near, float t) { return __glClipMix(far, near, t); }

inline void mixWords(float* made, const float* far, const float* near, float t, int count) {
  for (int i = 0; i < count; ++i) made[i] = mix(far[i], near[i], t);
}

// Divided coordinates are s/w, t/w, r and q/w for a projected end; an end
// with clip bits (outside a plane, or made by the clipper) holds them undivided.
struct EndState {
  uint32_t flags;
  float clipW;
};
inline void undividedCoords(const VertexRecord* v, uint32_t flags, float clipW, int unit, float out[4]) {
  const float* c = v->texCoords[unit];
  const float w = (flags & kVertexClipCodes) ? 1.0f : clipW;
  out[0] = c[0] * w;
  out[1] = c[1] * w;
  out[2] = c[2];
  out[3] = c[3] * w;
}

template <bool kDivided>
inline void mixUnit(VertexRecord* made, const VertexRecord* far, EndState farState, const VertexRecord* near,
                    EndState nearState, int unit, float t) {
  if constexpr (kDivided) {
    float a[4], b[4];
    undividedCoords(far, farState.flags, farState.clipW, unit, a);
    undividedCoords(near, nearState.flags, nearState.clipW, unit, b);
    mixWords(made->texCoords[unit], a, b, t, 4);
  } else {
    mixWords(made->texCoords[unit], far->texCoords[unit], near->texCoords[unit], t, 4);
  }
}

}  // namespace

// `made` may alias either end: every word is read before the same word is
// written, and the flags and w the later steps test are read first.
template <int Key>
void __glClipInterp(RenderingContext* ctx, VertexRecord* made, const VertexRecord* far, const VertexRecord* near,
                    float t) {
  constexpr int kColor = Key % 5;
  constexpr bool kFog = (Key / 5) % 2 == 1;
  constexpr int kTexture = Key / 10 * 10;
  const EndState farState{far->vertexFlags, far->clipCoords[3]};
  const EndState nearState{near->vertexFlags, near->clipCoords[3]};

  mixWords(made->clipCoords, far->clipCoords, near->clipCoords, t, 4);
  const float w = made->clipCoords[3];
  made->invW = w == 0.0f ? 0.0f : ctx->constOne / w;

  if constexpr (kColor == ClipColorIndex || kColor == ClipColorIndexTwoSided)
    made->frontColor[0] = mix(far->frontColor[0], near->frontColor[0], t);
  if constexpr (kColor == ClipColorIndexTwoSided) made->backColor[0] = mix(far->backColor[0], near->backColor[0], t);
  if constexpr (kColor == ClipColorRgba || kColor == ClipColorRgbaTwoSided)
    mixWords(made->frontColor, far->frontColor, near->frontColor, t, 4);
  if constexpr (kColor == ClipColorRgbaTwoSided) mixWords(made->backColor, far->backColor, near->backColor, t, 4);

  if constexpr (kFog) {
    if (farState.flags & kVertexFogDone)
      made->fogValue = mix(far->fogValue, near->fogValue, t);
    else
      made->eyeCoords[2] = mix(far->eyeCoords[2], near->eyeCoords[2], t);
  }

  constexpr bool kDivided = kTexture == ClipTextureOneDivided || kTexture == ClipTextureBothDivided;
  if constexpr (kTexture == ClipTextureOne || kTexture == ClipTextureOneDivided) {
    mixUnit<kDivided>(made, far, farState, near, nearState, ctx->singleTextureUnit & 1, t);
  } else if constexpr (kTexture == ClipTextureBoth || kTexture == ClipTextureBothDivided) {
    mixUnit<kDivided>(made, far, farState, near, nearState, 0, t);
    mixUnit<kDivided>(made, far, farState, near, nearState, 1, t);
  }

  // Every clip bit set, nothing computed, completion index 0: no lazy
  // completion runs on a clip-made vertex.
  made->vertexFlags = kVertexClipMade;
}

namespace {
template <int... Keys>
constexpr std::array<ClipInterpProc, kClipInterpKeyCount> makeTable(std::integer_sequence<int, Keys...>) {
  return {&__glClipInterp<Keys>...};
}
}  // namespace

constexpr std::array<ClipInterpProc, kClipInterpKeyCount> ClipInterpTable =
    makeTable(std::make_integer_sequence<int, kClipInterpKeyCount>{});

ClipInterpKeys __glClipInterpKeys(const RenderingContext* ctx) {
  ClipInterpKeys k{ClipColorNone, ClipColorNone};
  if (ctx->shadeModel != GL_FLAT) {
    const bool twoSided = (ctx->enables & EnableLighting) && ctx->lightModelTwoSide;
    // A clipped line carries only the front colour.
    if (ctx->visualConfig.visualFlags.rgba) {
      k.line = ClipColorRgba;
      k.polygon = twoSided ? ClipColorRgbaTwoSided : ClipColorRgba;
    } else {
      k.line = ClipColorIndex;
      k.polygon = twoSided ? ClipColorIndexTwoSided : ClipColorIndex;
    }
  }
  const uint32_t f = ctx->rasterModeFlags;
  int more = 0;
  if (f & (RasterFogPixel | RasterFogVertex)) more += ClipFog;
  const bool divided = f & RasterTexCoordsDivided;
  // Feedback reports texture coordinates whether or not a unit textures.
  if (ctx->bothTexturesActive || ctx->renderMode == GL_FEEDBACK)
    more += divided ? ClipTextureBothDivided : ClipTextureBoth;
  else if (ctx->anyTextureActive)
    more += divided ? ClipTextureOneDivided : ClipTextureOne;
  k.line += more;
  k.polygon += more;
  return k;
}

void __glChooseClipInterpTable(RenderingContext* ctx) {
  const ClipInterpKeys k = __glClipInterpKeys(ctx);
  ctx->lineClipInterpProc = ClipInterpTable[size_t(k.line)];
  ctx->clipInterpProc = ClipInterpTable[size_t(k.polygon)];
}
