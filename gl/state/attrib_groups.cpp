// The attribute groups: which fields and enable bits each holds, and what
// restoring it marks or calls. Saving, popping and copying a context share
// the field copies; the source is a record's block or another context's.
#include <cstring>
#include "attrib_records.h"
#include "draw_buffer.h"
#include "neighbour_procs.h"
#include "state_command.h"

namespace {
enum class RestoreKind { Pop, Copy };

template <class T>
void take(T& destination, const T& source) {
  std::memcpy(&destination, &source, sizeof(T));
}
#define TAKE(field) take(d.field, s.field)

constexpr uint32_t kPointEnables = EnablePointSmooth;
constexpr uint32_t kLineEnables = EnableLineSmooth | EnableLineStipple;
constexpr uint32_t kPolygonEnables = EnablePolygonSmooth | EnableCullFace | EnablePolygonStipple |
                                     EnablePolygonOffsetPoint | EnablePolygonOffsetLine | EnablePolygonOffsetFill;
constexpr uint32_t kLightingEnables = EnableLighting | EnableColorMaterial;
constexpr uint32_t kColorBufferEnables =
    EnableAlphaTest | EnableBlend | EnableIndexLogicOp | EnableDither | EnableColorLogicOp;
constexpr uint32_t kTextureUnitEnables = 0x3F;

TextureUnitState& unitOf(TextureUnitStateRegion& r, int u) { return u ? r.textureUnit1 : r.textureUnit0; }
const TextureUnitState& unitOf(const TextureUnitStateRegion& r, int u) { return u ? r.textureUnit1 : r.textureUnit0; }

// The plain fields of every group of the mask but the texture group's
// parameter copies and environments; the enable words are left alone.
void copyGroupFields(AttribBlock& d, const AttribBlock& s, GLbitfield mask, const RenderingContext* limits) {
  if (mask & GL_ACCUM_BUFFER_BIT) TAKE(accumClearColor);
  if (mask & GL_COLOR_BUFFER_BIT) {
    TAKE(alphaFunc), TAKE(alphaRef), TAKE(blendSrc), TAKE(blendDst), TAKE(logicOp), TAKE(clearColor);
    TAKE(clearIndex), TAKE(indexWriteMask), TAKE(colorWriteMask), TAKE(drawBuffer), TAKE(drawBufferRequested);
  }
  if (mask & GL_CURRENT_BIT) {
    TAKE(rasterPos), TAKE(rasterPosValid), TAKE(currentEdgeFlag), TAKE(currentColor), TAKE(currentIndex);
    TAKE(currentScaledColor), TAKE(currentNormal), TAKE(currentTexCoord);
    // The raster colour pointer must point into the copy's own record.
    d.rasterPos.colorPtr =
        s.rasterPos.colorPtr == s.rasterPos.backColor ? d.rasterPos.backColor : d.rasterPos.frontColor;
  }
  if (mask & GL_DEPTH_BUFFER_BIT) TAKE(depthFunc), TAKE(depthWriteMask), TAKE(depthClearValue);
  if (mask & GL_EVAL_BIT) TAKE(mapGrid1), TAKE(mapGrid2);
  if (mask & GL_FOG_BIT) {
    TAKE(fogMode), TAKE(fogColor), TAKE(fogDensity), TAKE(fogStart), TAKE(fogEnd), TAKE(fogLinearScale);
    TAKE(fogIndex), TAKE(fogScaledColor), TAKE(fogColorBytes), TAKE(fogIndexByte);
  }
  if (mask & GL_HINT_BIT) TAKE(hints);
  if (mask & GL_LIGHTING_BIT) {
    TAKE(colorMaterialFace), TAKE(colorMaterialMode), TAKE(shadeModel), TAKE(lightModelAmbient);
    TAKE(lightModelLocalViewer), TAKE(lightModelTwoSide), TAKE(frontMaterial), TAKE(backMaterial);
    std::memcpy(d.lights, s.lights, sizeof(LightState) * size_t(limits->maxLights));
  }
  if (mask & GL_LINE_BIT) {
    TAKE(lineWidth), TAKE(lineWidthQuantized), TAKE(lineWidthInt), TAKE(lineStipplePattern);
    TAKE(lineStippleRepeat);
  }
  if (mask & GL_LIST_BIT) TAKE(listBase);
  if (mask & GL_PIXEL_MODE_BIT) {
    TAKE(pixelColorScale), TAKE(pixelDepthScale), TAKE(pixelColorBias), TAKE(pixelDepthBias), TAKE(pixelZoomX);
    TAKE(pixelZoomY), TAKE(pixelIndexShift), TAKE(pixelIndexOffset), TAKE(pixelMapColor), TAKE(pixelMapStencil);
    TAKE(readBuffer), TAKE(readBufferRequested);
  }
  if (mask & GL_POINT_BIT) TAKE(pointSize), TAKE(pointSizeQuantized), TAKE(pointSizeInt);
  if (mask & GL_POLYGON_BIT) {
    TAKE(polygonModeFront), TAKE(polygonModeBack), TAKE(cullFaceMode), TAKE(frontFace);
    TAKE(polygonOffsetFactor), TAKE(polygonOffsetUnits);
  }
  if (mask & GL_POLYGON_STIPPLE_BIT) TAKE(polygonStipple);
  if (mask & GL_SCISSOR_BIT) TAKE(scissorBox);
  if (mask & GL_STENCIL_BUFFER_BIT) {
    TAKE(stencilFunc), TAKE(stencilClearValue), TAKE(stencilRef), TAKE(stencilValueMask);
    TAKE(stencilWriteMask), TAKE(stencilOpFail), TAKE(stencilOpDepthFail), TAKE(stencilOpDepthPass);
  }
  if (mask & GL_TEXTURE_BIT) TAKE(textureUnit0.texgen), TAKE(textureUnit1.texgen);
  if (mask & GL_TRANSFORM_BIT) {
    TAKE(matrixMode);
    std::memcpy(d.clipPlanes, s.clipPlanes, sizeof(float[4]) * size_t(limits->maxClipPlanes));
  }
  if (mask & GL_VIEWPORT_BIT) TAKE(viewport), TAKE(depthRangeNear), TAKE(depthRangeFar), TAKE(viewportTransform);
}
#undef TAKE

// A unit's parameter copies and environments (a context has environments
// once texturing has set them up).
void copyUnitCopies(TextureUnitState& d, const TextureUnitState& s, const RenderingContext* limits) {
  std::memcpy(d.params, s.params, sizeof(TextureParams) * size_t(limits->textureTargetCount));
  if (d.env && s.env) std::memcpy(d.env, s.env, sizeof(TextureEnvState) * size_t(limits->textureEnvCount));
}

// Binding a saved name exchanges the unit's parameter copy with the objects,
// so the saved copies are written after it. The bind works on the active
// unit, which is put back afterwards.
void restoreTextureUnits(RenderingContext* ctx, const AttribBlock& s) {
  const GLuint active = ctx->activeTexture;
  for (int u = 0; u < 2; ++u) {
    TextureUnitState& unit = unitOf(*ctx, u);
    const TextureUnitState& saved = unitOf(s, u);
    for (int32_t t = 0; t < ctx->textureTargetCount; ++t) {
      if (saved.params[t].name == unit.params[t].name || !__glBindTextureCore) continue;
      ctx->activeTexture = GLuint(u);
      __glBindTextureCore(ctx, t, saved.params[t].name);
    }
    ctx->activeTexture = active;
    copyUnitCopies(unit, saved, ctx);
    ctx->textureEnables[u] = (ctx->textureEnables[u] & ~kTextureUnitEnables) |
                             (s.textureEnables[u] & kTextureUnitEnables);
  }
}

void takeBits(uint32_t& word, uint32_t saved, uint32_t bits) { word = (word & ~bits) | (saved & bits); }

// The enable bits that come back with each group of the mask.
void restoreEnableBits(RenderingContext* ctx, const EnablesRegion& s, GLbitfield mask) {
  if (mask & GL_ENABLE_BIT) {
    take(static_cast<EnablesRegion&>(*ctx), s);
    return;
  }
  uint32_t bits = 0;
  if (mask & GL_POINT_BIT) bits |= kPointEnables;
  if (mask & GL_LINE_BIT) bits |= kLineEnables;
  if (mask & GL_POLYGON_BIT) bits |= kPolygonEnables;
  if (mask & GL_POLYGON_STIPPLE_BIT) bits |= EnablePolygonStipple;
  if (mask & GL_LIGHTING_BIT) bits |= kLightingEnables, ctx->lightEnables = s.lightEnables;
  if (mask & GL_FOG_BIT) bits |= EnableFog;
  if (mask & GL_DEPTH_BUFFER_BIT) bits |= EnableDepthTest;
  if (mask & GL_STENCIL_BUFFER_BIT) bits |= EnableStencilTest;
  if (mask & GL_TRANSFORM_BIT) bits |= EnableNormalize, ctx->clipPlaneEnables = s.clipPlaneEnables;
  if (mask & GL_COLOR_BUFFER_BIT) bits |= kColorBufferEnables;
  if (mask & GL_EVAL_BIT) bits |= EnableAutoNormal, ctx->map1Enables = s.map1Enables, ctx->map2Enables = s.map2Enables;
  if (mask & GL_SCISSOR_BIT) bits |= EnableScissorTest;
  takeBits(ctx->enables, s.enables, bits);
}

void call(RenderingContext* ctx, ContextProc proc) {
  if (proc) proc(ctx);
}
void call(RenderingContext* ctx, ContextBoolProc proc) {
  if (proc) proc(ctx);
}

// What restoring each group marks, and the procedures it calls.
void markRestoredGroups(RenderingContext* ctx, GLbitfield mask, RestoreKind kind) {
  const bool pop = kind == RestoreKind::Pop;
  uint32_t bits = DirtyGeneral, bits2 = 0;
  if (mask & GL_POINT_BIT) bits |= DirtyPoints;
  if (mask & GL_LINE_BIT) bits |= DirtyLines;
  if (mask & GL_POLYGON_BIT) bits |= DirtyPolygons;
  if (mask & GL_POLYGON_STIPPLE_BIT) {
    bits |= DirtyPolygons;
    if (pop) call(ctx, ctx->convertStipple);
    else bits |= DirtyStippleConversion;
  }
  if (mask & GL_PIXEL_MODE_BIT) bits |= DirtyPixels;
  if (mask & GL_LIGHTING_BIT) bits |= DirtyLighting;
  if (mask & GL_DEPTH_BUFFER_BIT) bits |= DirtyDepth;
  if (mask & GL_STENCIL_BUFFER_BIT) bits2 |= DirtyStencilFunc | DirtyStencilOp;
  if (mask & GL_COLOR_BUFFER_BIT) {
    bits2 |= DirtyAlphaTable;
    // As glDrawBuffer does: drawing goes to the surface that plays the buffer now.
    if (pop && flipChainActive) __glAlignFlipState(ctx, ctx->drawBuffer);
  }
  if (mask & GL_SCISSOR_BIT) bits |= DirtyScissor;
  // The matrix commands run without validation: they must find the
  // procedures of the restored matrix mode at once.
  if (mask & GL_TRANSFORM_BIT) call(ctx, ctx->chooseMatrixProcs);
  if (mask & GL_VIEWPORT_BIT) call(ctx, ctx->viewportChanged);
  if (mask & GL_ENABLE_BIT) {
    bits |= pop ? 0x1BE : 0x1AE;
    call(ctx, ctx->chooseColorProcs);
    call(ctx, ctx->colorApplyProc);
  }
  if (pop && (mask & (GL_ENABLE_BIT | GL_SCISSOR_BIT))) {
    call(ctx, ctx->updateClipBox);
    call(ctx, ctx->scissorChanged);
  }
  __glMarkDirty(ctx, bits, bits2);
}

// A visual without a back buffer keeps its own draw and read buffers when
// the copied ones would name the back buffer.
bool namesBackBuffer(GLenum effective) { return effective == GL_BACK || effective == GL_FRONT_AND_BACK; }

GLbitfield keepOwnBuffers(const RenderingContext* ctx, const AttribBlock& source, GLbitfield mask) {
  if (ctx->visualConfig.visualFlags.doubleBuffer) return 0;
  GLbitfield keep = 0;
  if ((mask & GL_COLOR_BUFFER_BIT) && namesBackBuffer(source.drawBuffer)) keep |= GL_COLOR_BUFFER_BIT;
  if ((mask & GL_PIXEL_MODE_BIT) && namesBackBuffer(source.readBuffer)) keep |= GL_PIXEL_MODE_BIT;
  return keep;
}

// The restore with the source's block in place of a record; a copy keeps
// the destination's draw and read buffers its visual lacks.
void restore(RenderingContext* ctx, const AttribBlock& s, GLbitfield mask, RestoreKind kind) {
  const GLbitfield keep = kind == RestoreKind::Copy ? keepOwnBuffers(ctx, s, mask) : 0;
  const GLenum draw = ctx->drawBuffer, drawRequested = ctx->drawBufferRequested;
  const GLenum read = ctx->readBuffer, readRequested = ctx->readBufferRequested;
  copyGroupFields(*ctx, s, mask, ctx);
  if (keep & GL_COLOR_BUFFER_BIT) ctx->drawBuffer = draw, ctx->drawBufferRequested = drawRequested;
  if (keep & GL_PIXEL_MODE_BIT) ctx->readBuffer = read, ctx->readBufferRequested = readRequested;
  restoreEnableBits(ctx, s, mask);
  if (mask & GL_TEXTURE_BIT) restoreTextureUnits(ctx, s);
  markRestoredGroups(ctx, mask, kind);
}
}  // namespace

void __glSaveAttribGroups(RenderingContext* ctx, AttribBlock* block, GLbitfield mask) {
  take(static_cast<EnablesRegion&>(*block), static_cast<const EnablesRegion&>(*ctx));
  copyGroupFields(*block, *ctx, mask, ctx);
  if (mask & GL_TEXTURE_BIT)
    for (int u = 0; u < 2; ++u) copyUnitCopies(unitOf(*block, u), unitOf(*ctx, u), ctx);
}

void __glRestoreAttribGroups(RenderingContext* ctx, const AttribBlock& block, GLbitfield mask) {
  restore(ctx, block, mask, RestoreKind::Pop);
}

void __glCopyAttribGroups(RenderingContext* ctx, const RenderingContext& source, GLbitfield mask) {
  restore(ctx, source, mask, RestoreKind::Copy);
}
