// What the chip can draw under the current state: the refusals that keep
// every primitive in software, the texture units' registers, and one check
// per primitive kind.
#include <cmath>
#include "board/hardware_access.h"
#include "board_glue.h"
#include "board_validation.h"
#include "gl/geometry/array_path.h"
#include "gl/geometry/pickers.h"
#include "gl/state/neighbour_procs.h"
#include "gl/state/validation.h"

namespace {
constexpr uint32_t kLineRefusals = RasterTexture | RasterStencil | RasterFogPixel | RasterLineStipple;
constexpr uint32_t kReloadTextureRegisters = 0x4u;
constexpr uint32_t kSecondUnitWords = 20;

// The reach test compares whole masks: needs of 0x3 with only 0x1 reachable leaves 0x1, which
// differs from the needs, so one unreachable buffer is enough to refuse. A need for the front
// buffer is also refused while forcePrimaryPitch is zero.
bool refusedEverything(const RenderingContext* ctx) {
  const uint32_t needs = ctx->bufferAccessNeeds;
  return ((needs & BufferFront) && !forcePrimaryPitch) || (needs & ctx->boardReachableBuffers) != needs ||
         ctx->renderMode != GL_RENDER || ctx->drawToBoth || !ctx->visualConfig.visualFlags.rgba;
}

// The live strip entry and its first saved copy get the same restoring form, the second saved copy
// the plain one. Saved entries 0 and 1 belong to line strips, 2 and 3 to triangle strips, so
// refusing one kind leaves the other's entries alone.
void coreLineStrips(RenderingContext* ctx) {
  ctx->savedArrayDrawProcs[0] = ctx->arrayDrawProcs[kLineStripEntry] = __glRestoreProcsThenArrayLineStrip;
  ctx->savedArrayDrawProcs[1] = __glArrayLineStrip;
}

void coreTriangleStrips(RenderingContext* ctx) {
  ctx->savedArrayDrawProcs[2] = ctx->arrayDrawProcs[kTriangleStripEntry] = __glRestoreProcsThenArrayTriangleStrip;
  ctx->savedArrayDrawProcs[3] = __glArrayTriangleStrip;
}

// The chip samples two-dimensional textures without a border.
bool chipSamples(const TextureObject* texture) {
  return texture && texture->boardRecord && texture->texDimension == 2 && texture->levels && texture->levels[0] &&
         texture->levels[0]->levelBorder == 0;
}

// The level count less one is split: its low three bits go to bits 29-31 and its fourth to bit 18.
// The threshold, in sixteenths, fills bits 21-28. A count of 11 with a threshold of 0.5 gives 10
// and 8, which add 0x40000000, 0x40000 and 0x1000000 to the filter register.
uint32_t filterWord(const TextureObject* texture) {
  const BoardTextureRecord* r = texture->boardRecord;
  const uint32_t levels = r->levelCountRegister - 1;
  const uint32_t threshold = uint32_t(std::lrint(texture->lodThreshold * 16.0f)) & 0xFF;
  return r->filterRegister | (levels & 7) << 29 | (levels & 8) << 15 | threshold << 21;
}

// Registers of one unit: filter, control and border colour, sizes, format.
struct UnitRegisterPlaces {
  int filterPacket, borderPacket, sizePacket;
};

// Takes only a texture that chipSamples has accepted, because boardRecord is read without a test.
// Each register is assigned whole, so extra bits have to be added after this call.
void loadUnit(RenderingContext* ctx, const TextureObject* texture, const UnitRegisterPlaces& at) {
  const BoardTextureRecord* r = texture->boardRecord;
  __glBoardRegister(ctx, at.filterPacket, 0x96) = filterWord(texture);
  __glBoardRegister(ctx, at.filterPacket, 0x8C) = r->controlRegister;
  __glBoardRegister(ctx, at.borderPacket, 0x97) = r->borderColorRegister;
  __glBoardRegister(ctx, at.sizePacket, 0x8A) = r->widthRegister;
  __glBoardRegister(ctx, at.sizePacket, 0x8B) = r->heightRegister;
}

// Leaves bit 0x4 of boardUsable clear when the chip cannot texture.
void setupUnits(RenderingContext* ctx) {
  const TextureObject* first = ctx->currentTexture[0];
  const TextureObject* second = ctx->currentTexture[1];
  // The emitters send unit 0's coordinates first: a texture on unit 1 alone
  // stays in software.
  if (!chipSamples(first)) return void(ctx->boardUsable &= ~kBoardTexturing);
  ctx->boardFlags |= kReloadTextureRegisters;
  loadUnit(ctx, first, {12, 13, 14});
  __glBoardRegister(ctx, 9, 0xF6) = first->boardRecord->formatWord;
  __glBoardRegister(ctx, 10, 0xFE) = first->boardRecord->formatWord;
  __glBoardRegister(ctx, 13, 0xBE) = __glBoardRegister(ctx, 13, 0xBF) = 0;
  if (second) {
    // Unit 0's registers are already loaded here; clearing the texturing bit is what makes the
    // triangle and point checks refuse the pair.
    if (!chipSamples(second)) return void(ctx->boardUsable &= ~kBoardTexturing);
    __glBoardRegister(ctx, 13, 0xBF) = 0x200000B;
    // Set after unit 0 was loaded, because loadUnit replaces this register with the texture's own
    // height word.
    __glBoardRegister(ctx, 14, 0x8B) |= 0x80000000u;
    __glBoardRegister(ctx, 5, 0x8F) |= 0x80;
    __glBoardRegister(ctx, 16, 0x8F) |= 0x80;
    loadUnit(ctx, second, {15, 16, 17});
    __glBoardRegister(ctx, 18, 0xF4) = second->boardRecord->formatWord;
    __glBoardRegister(ctx, 18, 0xFC) = second->boardRecord->formatWord;
    ctx->boardTextureSlots.secondUnitWordCount = kSecondUnitWords;
  }
  // Without the textures in board memory the chip would sample stale
  // addresses.
  if (!__wglLoadTextureRegisters(ctx)) ctx->boardUsable &= ~kBoardTexturing;
}
}  // namespace

// When the core validation fails, this returns 0 before it recomputes the board bits or touches
// the strip entries.
uint8_t __glBoardValidateState(RenderingContext* ctx) {
  if (!__glValidateState(ctx)) return 0;
  // Only the primitive bits are compared at the end, so a change of the texturing bit alone does
  // not mark the state dirty.
  const uint32_t before = ctx->boardUsable & kBoardPrimitives;
  if (refusedEverything(ctx)) {
    ctx->boardUsable &= ~kBoardPrimitives;
    coreLineStrips(ctx);
    coreTriangleStrips(ctx);
  } else {
    // The order counts: the triangle check reads the texturing bit decided here, and the point
    // check reads the triangle bit.
    __glBoardSetupTextureUnits(ctx);
    __glBoardCheckLines(ctx);
    __glBoardCheckTriangles(ctx);
    __glBoardCheckPoints(ctx);
    if (!(ctx->boardUsable & kBoardLines)) coreLineStrips(ctx);
    if (!(ctx->boardUsable & kBoardTriangles)) coreTriangleStrips(ctx);
  }
  // A kind that moves between the chip and software needs its procedures
  // chosen again, whichever state changed.
  if ((ctx->boardUsable & kBoardPrimitives) != before) ctx->dirtyBits |= DirtyGeneral;
  return 1;
}

// The texturing bit starts set and is cleared by whichever step refuses. The core texture
// procedures are chosen at most once per call: before the unit setup when software may draw as
// well, otherwise afterwards if texturing is off or the chip was refused.
void __glBoardSetupTextureUnits(RenderingContext* ctx) {
  ctx->boardUsable |= kBoardTexturing;
  const bool texturing = (ctx->rasterModeFlags & RasterTexture) != 0;
  // Within __glBoardValidateState the triangle bit read here still comes from the previous
  // validation, since the triangle check runs later.
  const bool coreToo = !__glBoardValidatingTriangles(ctx) || !(ctx->boardUsable & kBoardTriangles) ||
                       ctx->polygonModeFront != GL_FILL;
  if (texturing && coreToo) __glChooseTextureProcs(ctx);
  if (!texturing) {
    ctx->boardUsable &= ~kBoardTexturing;
  } else {
    // Undoes the marks of a second texture, so that going from two textures to one does not keep
    // unit 1's bit and its 20 extra words.
    __glBoardRegister(ctx, 5, 0x8F) &= ~0x80u;
    ctx->boardTextureSlots.secondUnitWordCount = 0;
    setupUnits(ctx);
  }
  // Software draws whatever the chip cannot texture.
  if (!(ctx->boardUsable & kBoardTexturing) && !(texturing && coreToo)) __glChooseTextureProcs(ctx);
}

// A textured line is refused even when the chip can texture, so this check does not depend on the
// unit setup.
void __glBoardCheckLines(RenderingContext* ctx) {
  ctx->boardModeBits[1] &= ~kModeDrawNothing;
  ctx->boardUsable &= ~kBoardLines;
  if (!(ctx->rasterModeFlags & kLineRefusals) && ctx->lineWidthInt <= 1) ctx->boardUsable |= kBoardLines;
}

// The usable bit is cleared first, so each early return leaves triangles in software.
void __glBoardCheckTriangles(RenderingContext* ctx) {
  ctx->boardUsable &= ~kBoardTriangles;
  uint32_t& mode = ctx->boardModeBits[0];
  mode &= ~kModeDrawNothing;
  const uint32_t flags = ctx->rasterModeFlags;
  if ((flags & RasterStencil) || (ctx->enables & EnablePolygonSmooth)) return;
  if (!(flags & RasterPolygonStipple)) {
    ctx->stippleBits = 0x800;
  } else {
    uint32_t code = 0;
    if (!__glBoardPackPattern(ctx->polygonStipple, &code)) return;
    // A pattern that cannot be packed returns before this assignment. A code of 5 becomes
    // 0x500000.
    ctx->stippleBits = code << 20;
  }
  const bool chipTextures = (flags & RasterTexture) && (ctx->boardUsable & kBoardTexturing);
  // Updated before the refusal below, so a refused texture does not leave the texture bit of an
  // earlier state in the mode word.
  mode = chipTextures ? mode | kModeTexture : mode & ~kModeTexture;
  if ((flags & RasterTexture) && !chipTextures) return;
  ctx->boardUsable |= kBoardTriangles;
}

// Points inherit the refusals of triangles through the triangle bit, so this has to run after that
// check. Polygon stipple rules points out even when its pattern is one that triangles can use.
void __glBoardCheckPoints(RenderingContext* ctx) {
  ctx->boardUsable &= ~kBoardPoints;
  const uint32_t flags = ctx->rasterModeFlags;
  const bool texturesFit = !(flags & RasterTexture) || (ctx->boardUsable & kBoardTexturing);
  if ((ctx->boardUsable & kBoardTriangles) && !(flags & (RasterPolygonStipple | RasterStencil)) &&
      !(ctx->enables & EnablePointSmooth) && texturesFit)
    ctx->boardUsable |= kBoardPoints;
}
