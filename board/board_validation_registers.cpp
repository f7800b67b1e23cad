// The register values validation derives from the GL state: the logic
// operation, raster mode and plane mask, fog, dithering, the alpha test,
// the texture units' combine words and blending.
#include <cmath>
#include "board/register_shadow.h"
#include "board_validation.h"
#include "gl/raster/span_procs.h"

namespace {
// Clears bits 0, 1, 26, 30 and 31, the ones the depth, fog and dither steps set again; without
// this, an old setting would survive the ORs.
constexpr uint32_t kRasterModeKept = 0x3BFFFFFCu;
constexpr uint32_t kRasterChipFog = 0x4000000u;
constexpr uint32_t kRasterDither15 = 0x80000000u;
constexpr uint32_t kRasterNoDither = 0x40000000u;
constexpr uint32_t kNoTexturing = 0x1000000u;
constexpr uint32_t kVertexFogDone = 0x40u;

// A channel in [0, 1] as a byte, rounded to nearest with ties to even.
uint32_t unitByte(double channel) { return uint32_t(std::nearbyint(channel * 255.0)) & 0xFF; }

// The subtraction is unsigned, so an operation below GL_CLEAR wraps to a large index and fails the
// range test. The fallback equals the code of GL_COPY: index 3 is 0011, reversed 1100, shifted to
// 0xC0000.
void writeLogicOp(RenderingContext* ctx) {
  const uint32_t index = ctx->logicOp - GL_CLEAR;
  ctx->logicOpBits = (ctx->rasterModeFlags & RasterLogicOp) && index < 16 ? LogicOpCodeTable[index] : 0xC0000u;
}

// Register 0x01's colour-depth bits and the plane mask of register 0x07.
uint32_t writeColorDepth(RenderingContext* ctx, uint32_t rasterMode) {
  const uint32_t mask = ctx->frontColorBuffer ? ctx->frontColorBuffer->pixelWriteMask : 0;
  uint32_t& planeMask = __glBoardRegister(ctx, 4, 0x07);
  switch (ctx->visualConfig.colorBits) {
    case 8: planeMask = (mask & 0xFF) * 0x01010101u; break;
    case 15:
    case 16:
      planeMask = mask | mask << 16;
      rasterMode |= 1;
      if (ctx->visualConfig.greenBits == 5) rasterMode |= 0x80000000u;
      break;
    case 24:
      planeMask = mask;
      rasterMode |= 3;
      break;
    case 32:
      planeMask = mask;
      rasterMode |= 2;
      break;
    default: break;
  }
  return rasterMode;
}

// Reads the triangle bit of boardUsable, so the primitive checks must have run. With fog enabled
// the triangle mode word gets its fog bit either way, but the chip's fog colour and the vertex fog
// procedure are set only when triangles are being validated and the chip can draw them.
uint32_t writeFog(RenderingContext* ctx, uint32_t rasterMode) {
  uint32_t* mode = ctx->boardModeBits;
  ctx->boardFogState = 0;
  if (!(ctx->enables & EnableFog)) {
    mode[0] &= ~kModeFog;
    mode[1] &= ~kModeFog;
    return rasterMode;
  }
  mode[0] |= kModeFog;
  mode[1] &= ~kModeFog;
  ctx->boardFogState = __glBoardValidatingTriangles(ctx) && (ctx->boardUsable & kBoardTriangles) ? 1 : 0;
  if (!ctx->boardFogState) return rasterMode;
  rasterMode |= kRasterChipFog;
  // fogColor holds red, green, blue; the register blue, green, red from bit 0.
  const uint32_t maxima[3] = {ConstRed, ConstGreen, ConstBlue};
  uint32_t colour = 0;
  for (int c = 0; c < 3; ++c) {
    const float max = ctx->colorMax[maxima[c]];
    // A channel maximum of zero gives 0 instead of a division by zero. Full red with no green or
    // blue ends up as 0xFF0000.
    const double unit = max != 0.0f ? double(ctx->fogColor[c]) / double(max) : 0.0;
    colour |= unitByte(unit) << (8 * (2 - c));
  }
  __glBoardRegister(ctx, 5, 0x3D) = colour;
  if (ctx->shadeModel != GL_SMOOTH) {
    mode[0] &= ~kModeSmooth;
    mode[1] &= ~kModeSmooth;
  }
  ctx->vertexNeeds[0] |= kVertexFogDone;
  ctx->fogVertexProc = ctx->fogMode == GL_LINEAR ? __glComputeVertexFogFactorLinear : __glComputeVertexFogFactor;
  return rasterMode;
}

// Dithering off sets bit 30. With dithering on, only 15-bit colour adds a bit here; other depths
// pass through unchanged.
uint32_t writeDither(const RenderingContext* ctx, uint32_t rasterMode) {
  if (!(ctx->rasterModeFlags & RasterDither)) return rasterMode | kRasterNoDither;
  return ctx->visualConfig.colorBits == 15 ? rasterMode | kRasterDither15 : rasterMode;
}

// Assigns register 0x9F whole, so it must come before the steps that add the no-texturing bit and
// the blend codes. GL_NEVER has no chip code, so it is passed on through boardPickKey. A reference
// of 0.5 rounds to 128 and adds 0x800000.
void writeAlphaTest(RenderingContext* ctx) {
  ctx->boardPickKey &= ~kPickAlphaNever;
  uint32_t value = 0x100;
  if (ctx->enables & EnableAlphaTest) {
    value |= __glBoardFunctionCode(ctx->alphaFunc) << 13 | unitByte(ctx->alphaRef) << 16;
    if (ctx->alphaFunc == GL_NEVER) ctx->boardPickKey |= kPickAlphaNever;
  }
  __glBoardRegister(ctx, 5, 0x9F) = value;
}

// Replaces only the low byte, keeping the alpha test above it. Source code 4 and destination code
// 5 give 0x54; with blending off the byte is 0x01.
void writeBlend(RenderingContext* ctx) {
  uint32_t codes = 0x01;
  if (ctx->enables & EnableBlend) {
    const bool alpha = ctx->visualConfig.alphaBits > 0;
    codes = __glBoardBlendSourceCode(ctx->blendSrc, alpha) | __glBoardBlendDestCode(ctx->blendDst, alpha) << 4;
  }
  uint32_t& reg = __glBoardRegister(ctx, 5, 0x9F);
  reg = (reg & ~0xFFu) | codes;
}

uint32_t combineWord(const TextureObject* texture, uint32_t index) {
  const BoardTextureRecord* record = texture->boardRecord;
  return record && record->envTable && index < 8 ? record->envTable[index] : 0;
}
}  // namespace

uint32_t& __glBoardRegister(RenderingContext* ctx, int packet, uint32_t reg) {
  return *__glShadowRegister(ctx->registerShadow.packets[packet], reg);
}

// With unit 0 alone, both registers end up with the same combine word. With both units, unit 1's
// word is ORed over 0x3000003. With neither bound, both are 0.
void __glBoardWriteTextureUnitRegisters(RenderingContext* ctx) {
  uint32_t& unit0 = __glBoardRegister(ctx, 13, 0xBE);
  uint32_t& unit1 = __glBoardRegister(ctx, 13, 0xBF);
  if (!(ctx->rasterModeFlags & RasterTexture)) {
    unit0 = unit1 = 0;
    __glBoardRegister(ctx, 5, 0x9F) |= kNoTexturing;
    return;
  }
  const TextureObject* first = ctx->currentTexture[0];
  const TextureObject* second = ctx->currentTexture[1];
  if (first) {
    unit0 = combineWord(first, ctx->boardTextureSlots.unit0Word);
    unit1 = 0x3000003;
  } else {
    unit0 = 0x200000;
  }
  if (second) {
    unit1 |= combineWord(second, ctx->boardTextureSlots.unit1Word);
    // Cleared so that the OR that ends __glBoardWriteRasterRegisters starts from an empty
    // register.
    __glBoardRegister(ctx, 17, 0x9F) = 0;
  } else {
    unit1 = first ? unit0 : 0;
    if (!first) unit0 = 0;
  }
}

void __glBoardWriteRasterRegisters(RenderingContext* ctx) {
  writeLogicOp(ctx);
  uint32_t& rasterMode = __glBoardRegister(ctx, 5, 0x01);
  uint32_t mode = writeColorDepth(ctx, rasterMode & kRasterModeKept);
  mode = writeFog(ctx, mode);
  rasterMode = writeDither(ctx, mode);
  writeAlphaTest(ctx);
  __glBoardWriteTextureUnitRegisters(ctx);
  writeBlend(ctx);
  // Gives the second pass the finished alpha test and blend codes, hence its place at the end. The
  // mask drops bits 24 and 25, and with them the no-texturing bit.
  __glBoardRegister(ctx, 17, 0x9F) |= __glBoardRegister(ctx, 5, 0x9F) & 0xFCFFFFFFu;
}
