// glEnable, glDisable, glIsEnabled and the client-state commands.
#include "enables.h"
#include "redispatch.h"
#include "state_command.h"

namespace {
// Maps each capability enum to one bit in one of the context's enable words and sets, clears or
// reads that bit. Setting and querying share findCapability, which also supplies the dirty marks,
// so a capability added there works for both. Client arrays take another path: glEnable and
// glDisable hand them to the redispatch entries, and the client-state commands keep an enable word
// per array and unit beside a mask of the vertex fields supplied. Lighting, colour material and
// scissor changes also call context procedures at once, without waiting for validation.
constexpr int kLightCount = 8;      // GL_LIGHT0..7, whatever maxLights says
constexpr int kClipPlaneCount = 6;  // GL_CLIP_PLANE0..5

struct CapabilityBit {
  GLenum cap;
  uint32_t bit;
  uint32_t marks;
};

// Capabilities whose bit lives in ctx->enables. The marks differ per row because they tell
// validation what to redo: depth test adds DirtyDepth to the general mark, for example, while line
// stipple marks lines alone.
constexpr CapabilityBit EnableTable[] = {
    {GL_ALPHA_TEST, EnableAlphaTest, DirtyGeneral},
    {GL_BLEND, EnableBlend, DirtyGeneral},
    {GL_INDEX_LOGIC_OP, EnableIndexLogicOp, DirtyGeneral},
    {GL_DITHER, EnableDither, DirtyGeneral},
    {GL_DEPTH_TEST, EnableDepthTest, DirtyGeneral | DirtyDepth},
    {GL_FOG, EnableFog, DirtyGeneral},
    {GL_LIGHTING, EnableLighting, DirtyLighting},
    {GL_COLOR_MATERIAL, EnableColorMaterial, DirtyLighting},
    {GL_LINE_STIPPLE, EnableLineStipple, DirtyLines},
    {GL_LINE_SMOOTH, EnableLineSmooth, DirtyGeneral},
    {GL_POINT_SMOOTH, EnablePointSmooth, DirtyGeneral},
    {GL_POLYGON_SMOOTH, EnablePolygonSmooth, DirtyGeneral},
    {GL_CULL_FACE, EnableCullFace, DirtyPolygons},
    {GL_POLYGON_STIPPLE, EnablePolygonStipple, DirtyPolygons},
    {GL_SCISSOR_TEST, EnableScissorTest, DirtyGeneral | DirtyScissor},
    {GL_STENCIL_TEST, EnableStencilTest, DirtyGeneral},
    {GL_NORMALIZE, EnableNormalize, DirtyGeneral},
    {GL_AUTO_NORMAL, EnableAutoNormal, DirtyGeneral},
    {GL_POLYGON_OFFSET_POINT, EnablePolygonOffsetPoint, DirtyGeneral | DirtyPoints},
    {GL_POLYGON_OFFSET_LINE, EnablePolygonOffsetLine, DirtyGeneral | DirtyLines},
    {GL_POLYGON_OFFSET_FILL, EnablePolygonOffsetFill, DirtyGeneral | DirtyPolygons},
    {GL_COLOR_LOGIC_OP, EnableColorLogicOp, DirtyGeneral},
    {GL_CULL_VERTEX_EXT, EnableCullVertex, DirtyGeneral},
};

// Runs parallel to kTextureBits: entry i here owns bit i there, so both must change together,
// along with the loop bound of 6 in findCapability.
constexpr GLenum kTextureCaps[] = {GL_TEXTURE_1D,    GL_TEXTURE_2D,    GL_TEXTURE_GEN_S,
                                   GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q};
constexpr uint32_t kTextureBits[] = {EnableTexture1D, EnableTexture2D, EnableTexGenS,
                                     EnableTexGenT,   EnableTexGenR,   EnableTexGenQ};

// Where a capability's bit lives, and what changing it marks.
struct CapabilitySlot {
  uint32_t* word;
  uint32_t bit;
  uint32_t marks;
};

// Tries the table, then the texture capabilities, then the contiguous enum ranges. On false the
// slot is left unwritten, so callers must test the result before using it.
bool findCapability(RenderingContext* ctx, GLenum cap, CapabilitySlot* slot) {
  for (const CapabilityBit& c : EnableTable)
    if (c.cap == cap) {
      *slot = {&ctx->enables, c.bit, c.marks};
      return true;
    }
  for (int i = 0; i < 6; ++i)
    if (kTextureCaps[i] == cap) {
      *slot = {&ctx->textureEnables[ctx->activeTexture & 1], kTextureBits[i], DirtyGeneral};
      return true;
    }
  // In these ranges the bit number is the distance from the first enum: GL_CLIP_PLANE2 gives 1u <<
  // 2, or 4, in clipPlaneEnables, and GL_MAP1_VERTEX_4, eight above GL_MAP1_COLOR_4, gives 0x100
  // in map1Enables.
  if (cap >= GL_MAP1_COLOR_4 && cap <= GL_MAP1_VERTEX_4)
    *slot = {&ctx->map1Enables, 1u << (cap - GL_MAP1_COLOR_4), DirtyGeneral};
  else if (cap >= GL_MAP2_COLOR_4 && cap <= GL_MAP2_VERTEX_4)
    *slot = {&ctx->map2Enables, 1u << (cap - GL_MAP2_COLOR_4), DirtyGeneral};
  else if (cap >= GL_CLIP_PLANE0 && cap < GL_CLIP_PLANE0 + kClipPlaneCount)
    *slot = {&ctx->clipPlaneEnables, 1u << (cap - GL_CLIP_PLANE0), DirtyGeneral};
  else if (cap >= GL_LIGHT0 && cap < GL_LIGHT0 + kLightCount)
    *slot = {&ctx->lightEnables, 1u << (cap - GL_LIGHT0), DirtyLighting};
  else
    return false;
  return true;
}

bool isClientArray(GLenum array) { return array >= GL_VERTEX_ARRAY && array <= GL_EDGE_FLAG_ARRAY; }

// arrayEnables and arrayFieldMask bits of each client array, in enum order.
struct ClientArrayBits {
  uint32_t enableBit;
  uint32_t fields;
};
// Indexed by array - GL_VERTEX_ARRAY, so the row order is binding: GL_COLOR_ARRAY is 2 above the
// base and finds the ArrayColor row. The texture coordinate row holds unit 0's enable bit.
constexpr ClientArrayBits kClientArrays[] = {
    {ArrayVertex, FieldVertex},     {ArrayNormal, FieldNormal},     {ArrayColor, FieldColor},
    {ArrayIndex, FieldIndex},       {ArrayTexCoord0, FieldTexCoord}, {ArrayEdgeFlag, FieldEdgeFlag},
};

// The client-active unit shifts the texture coordinate bit: unit 0 keeps ArrayTexCoord0 and unit 1
// gets the next higher bit. The array must already have passed isClientArray, as it indexes the
// table.
uint32_t clientArrayEnableBit(const RenderingContext* ctx, GLenum array) {
  if (array == GL_TEXTURE_COORD_ARRAY) return ArrayTexCoord0 << (ctx->clientActiveTexture & 1);
  return kClientArrays[array - GL_VERTEX_ARRAY].enableBit;
}

void setCapability(GLenum cap, bool on) {
  RenderingContext* ctx = __glGetCurrentContext();
  if (__glInsideBegin(ctx)) return;
  if (isClientArray(cap)) {
    if (on) return __glRedispatchEnableClientState(cap);
    return __glRedispatchDisableClientState(cap);
  }
  CapabilitySlot slot;
  if (!findCapability(ctx, cap, &slot)) return __glSetError(GL_INVALID_ENUM);
  bool wasOn = (*slot.word & slot.bit) != 0;
  // Repeating the current cull setting returns before anything is marked, which spares a needless
  // validation.
  if (cap == GL_CULL_FACE && wasOn == on) return;
  if (cap == GL_SCISSOR_TEST && on && wasOn) return;
  *slot.word = on ? (*slot.word | slot.bit) : (*slot.word & ~slot.bit);
  __glMarkDirty(ctx, slot.marks);
  switch (cap) {
    case GL_LIGHTING:
      // These calls come after the enable word is written, so the procedures find the new lighting
      // bit.
      if (ctx->chooseColorProcs) ctx->chooseColorProcs(ctx);
      if (ctx->colorApplyProc) ctx->colorApplyProc(ctx);
      break;
    case GL_COLOR_MATERIAL:
      if (ctx->chooseColorProcs) ctx->chooseColorProcs(ctx);
      // The colour procedures are picked again either way, but the apply procedure runs only when
      // colour material is switched on.
      if (on && ctx->colorApplyProc) ctx->colorApplyProc(ctx);
      break;
    case GL_SCISSOR_TEST:
      // The clip box is updated before scissorChanged runs, the same order a pop of the scissor
      // group uses.
      if (ctx->updateClipBox) ctx->updateClipBox(ctx);
      if (ctx->scissorChanged) ctx->scissorChanged(ctx);
      break;
    default:
      break;
  }
}

// Keeps two words in step: arrayEnables has one bit per array and per texture unit, while
// arrayFieldMask has one texture coordinate field for both units. With both units on, disabling
// unit 1 clears its enable bit but keeps the field; disabling unit 0 as well then clears it.
void setClientState(GLenum array, bool on) {
  RenderingContext* ctx = __glGetCurrentContext();
  if (__glInsideBegin(ctx)) return;
  if (!isClientArray(array)) return __glSetError(GL_INVALID_ENUM);
  uint32_t enableBit = clientArrayEnableBit(ctx, array);
  uint32_t fields = kClientArrays[array - GL_VERTEX_ARRAY].fields;
  if (on) {
    ctx->arrayEnables |= enableBit;
    ctx->arrayFieldMask |= fields;
  } else {
    ctx->arrayEnables &= ~enableBit;
    // Texture coordinates stay supplied while the other unit's array is on.
    if (array != GL_TEXTURE_COORD_ARRAY || !(ctx->arrayEnables & (ArrayTexCoord0 | ArrayTexCoord1)))
      ctx->arrayFieldMask &= ~fields;
  }
  __glMarkDirty(ctx, DirtyArrays);
}
}  // namespace

extern "C" void glEnable(GLenum cap) { setCapability(cap, true); }
extern "C" void glDisable(GLenum cap) { setCapability(cap, false); }

// Raises no error itself: false means the enum is unknown and *enabled was not written, leaving
// the caller to report it.
bool __glLookupEnable(RenderingContext* ctx, GLenum cap, GLboolean* enabled) {
  if (isClientArray(cap)) {
    *enabled = (ctx->arrayFieldMask & kClientArrays[cap - GL_VERTEX_ARRAY].fields) ? GL_TRUE : GL_FALSE;
    return true;
  }
  CapabilitySlot slot;
  if (!findCapability(ctx, cap, &slot)) return false;
  *enabled = (*slot.word & slot.bit) ? GL_TRUE : GL_FALSE;
  return true;
}

extern "C" GLboolean glIsEnabled(GLenum cap) {
  RenderingContext* ctx = __glGetCurrentContext();
  if (__glInsideBegin(ctx)) return GL_FALSE;
  GLboolean enabled;
  if (!__glLookupEnable(ctx, cap, &enabled)) {
    __glSetError(GL_INVALID_ENUM);
    return GL_FALSE;
  }
  return enabled;
}

extern "C" void glEnableClientState(GLenum array) { setClientState(array, true); }
extern "C" void glDisableClientState(GLenum array) { setClientState(array, false); }

// Executed at once while a list is compiled; never recorded.
extern "C" GLboolean __glCompileIsEnabled(GLenum cap) __attribute__((alias("glIsEnabled")));
extern "C" void __glCompileEnableClientState(GLenum array) __attribute__((alias("glEnableClientState")));
extern "C" void __glCompileDisableClientState(GLenum array) __attribute__((alias("glDisableClientState")));
