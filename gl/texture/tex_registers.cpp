// The register words of a texture object that follow its parameters and its
// level 0: sizes, filters, border colour, clamping and the combine table.
#include <cmath>
#include "texel_formats.h"
#include "texture_objects.h"

namespace {
// Rows of eight combine words by level 0's base format.
constexpr uint32_t kAlphaEnv[8] = {0x00200000, 0x00200000, 0xc0200000, 0xc0200000, 0, 0, 0xc0200000, 0xc0200000};
constexpr uint32_t kLuminanceEnv[8] = {0x40000000, 0x40000000, 0x40600000, 0x40600000, 0, 0, 0x40600040, 0x40600040};
constexpr uint32_t kLuminanceAlphaEnv[8] = {0, 0, 0xc0600000, 0xc0600000, 0, 0, 0xc0600040, 0xc0600040};
constexpr uint32_t kIntensityEnv[8] = {0, 0, 0xc0600000, 0xc0600000, 0, 0, 0xc0600000, 0xc0600000};
constexpr uint32_t kRgbEnv[8] = {0x40000000, 0x40000000, 0x40600000, 0x40600000,
                                 0x40000000, 0x40000000, 0x40600000, 0x40600000};
constexpr uint32_t kRgbaEnv[8] = {0, 0, 0xc0600000, 0xc0600000, 0x40527208, 0x40527208, 0xc0600000, 0xc0600000};
// Used when a base format has no table, so envTable can be read without a null test after a
// rebuild.
constexpr uint32_t kNoEnv[8] = {};

bool clamps(GLenum wrap) { return wrap == GL_CLAMP || wrap == GL_CLAMP_TO_EDGE_EXT; }

// Packs log2 + 11 at bit 0, a fixed 0x40, 60 - log2 at bit 9 and size - 1 at bit 18. Size 256 with
// log2 8 gives 0x13 | 0x40 | 0x6800 | 0x3fc0000 = 0x3fc6853. The ten-bit size field can express at
// most 1024.
uint32_t sizeRegister(GLint size, GLint log2) {
  return uint32_t((log2 + 11) & 0x3f) | 0x40 | uint32_t((60 - log2) & 0x3f) << 9 | uint32_t((size - 1) & 0x3ff) << 18;
}

// Works in double so the product is exact; under the default rounding mode 0.5 gives 127.5 and
// then 128.
uint32_t roundTiesToEven(float c) { return uint32_t(std::nearbyint(double(c) * 255.0)); }
}  // namespace

uint32_t __glMinFilterCode(GLenum filter) {
  switch (filter) {
    case GL_LINEAR: return 0x2;
    case GL_NEAREST_MIPMAP_NEAREST: return 0x8;
    case GL_LINEAR_MIPMAP_NEAREST: return 0xa;
    case GL_NEAREST_MIPMAP_LINEAR: return 0x9;
    case GL_LINEAR_MIPMAP_LINEAR: return 0xc;
    default: return 0x0;
  }
}

// Alpha goes in the top byte, then red, green and blue. Components must lie in 0..1, as nothing
// here clamps and a larger value would spill into the next byte: (1, 0.5, 0, 1) packs to
// 0xffff8000.
uint32_t __glPackBorderColor(const GLfloat* c) {
  return roundTiesToEven(c[3]) << 24 | roundTiesToEven(c[0]) << 16 | roundTiesToEven(c[1]) << 8 | roundTiesToEven(c[2]);
}

// What every accepted parameter refreshes: the clamp bits and the min/mag switch.
void __glUpdateTexParamRegisters(TextureObject* texture) {
  BoardTextureRecord* b = texture->boardRecord;
  const TexObjectParams& p = texture->texParams;
  // Both bits are cleared first so that GL_REPEAT can undo an earlier clamp; the other control
  // bits survive.
  b->controlRegister = (b->controlRegister & ~0x18000000u) | (clamps(p.wrapS) ? 0x10000000u : 0u) |
                       (clamps(p.wrapT) ? 0x8000000u : 0u);
  const bool nearestMipmaps = p.minFilter == GL_NEAREST_MIPMAP_NEAREST || p.minFilter == GL_LINEAR_MIPMAP_NEAREST;
  texture->lodThreshold = p.magFilter == GL_LINEAR && nearestMipmaps ? 2.0f : 1.0f;
}

const uint32_t* __glBoardEnvTable(GLenum baseFormat) {
  switch (baseFormat) {
    case GL_ALPHA: return kAlphaEnv;
    case GL_LUMINANCE: return kLuminanceEnv;
    case GL_LUMINANCE_ALPHA: return kLuminanceAlphaEnv;
    case GL_INTENSITY: return kIntensityEnv;
    case GL_RGB: return kRgbEnv;
    case GL_RGBA: return kRgbaEnv;
    default: return nullptr;
  }
}

uint32_t __glTexEnvBoardCode(GLenum mode) { return mode == GL_MODULATE ? 1 : mode == GL_BLEND ? 3 : 0; }

void __glSetBoardTextureSlot(RenderingContext* ctx, GLuint unit, GLenum mode) {
  // The mode code sits above one bit for the unit's parity: GL_MODULATE on unit 1 gives 2 × 1 + 1
  // = 3, GL_BLEND on unit 0 gives 6. Modes other than these two share code 0.
  const uint32_t word = 2 * __glTexEnvBoardCode(mode) + (unit & 1);
  if (unit & 1) ctx->boardTextureSlots.unit1Word = word;
  else ctx->boardTextureSlots.unit0Word = word;
}

void __glRebuildLevelZeroRegisters(RenderingContext* ctx, TextureObject* texture) {
  BoardTextureRecord* b = texture->boardRecord;
  const TextureLevel* l = texture->levels[0];
  const TexObjectParams& p = texture->texParams;
  b->widthRegister = sizeRegister(l->innerWidth, l->log2Width);
  b->heightRegister = sizeRegister(l->innerHeight, l->log2Height);
  b->formatWord = ctx->boardTextureFormat;
  b->borderColorRegister = __glPackBorderColor(p.borderColor);
  b->mipmapped = p.minFilter != GL_NEAREST && p.minFilter != GL_LINEAR;
  b->filterRegister = 0x100000 | __glMinFilterCode(p.minFilter) | (p.magFilter == GL_LINEAR ? 0x20u : 0u);
  const int32_t texelClass = texture->texelFormat ? __glTexelTypeToBoardClass(texture->texelFormat->descStorageType) : -1;
  // Without a texel format the class is -1: the object is marked as not board capable and the
  // class field below becomes 0xf.
  b->boardCapable = texelClass >= 0;
  b->controlRegister = uint32_t(l->innerWidth & 0x7ff) << 9 | 0x2000100 | uint32_t(texelClass & 0xf);
  // Must come after the assignment above, which overwrites the whole control word and with it the
  // clamp bits.
  __glUpdateTexParamRegisters(texture);
  b->envTable = __glBoardEnvTable(l->levelBaseFormat);
  if (!b->envTable) {
    b->envTable = kNoEnv;
    ctx->boardUsable &= ~0x4u;
  }
  const TextureUnitState* unit = __glTextureUnit(ctx, ctx->activeTexture);
  // A unit without environments keeps its slot word.
  if (unit->env) __glSetBoardTextureSlot(ctx, ctx->activeTexture, unit->env[0].mode);
  b->levelCountRegister = uint32_t(texture->levelCount < 11 ? texture->levelCount : 11);
  b->hasImage = l->levelSize[0] != 0 && l->levelSize[1] != 0 && l->levelSize[2] != 0;
}
