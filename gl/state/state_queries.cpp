// glGetBooleanv, glGetIntegerv, glGetFloatv and glGetDoublev: the values of a
// state name gathered with their source type, then converted.
#include <initializer_list>
#include "enables.h"
#include "neighbour_procs.h"
#include "query_conversion.h"
#include "state_command.h"

namespace {
constexpr GLint kMaxListNesting = 64;  // the playback nesting limit
// Matches the & 1 masks on the active unit below, which can select only unit 0 or 1.
constexpr GLint kTextureUnits = 2;

// Carries the values of one state name from a gather function to the converter. The source tag
// tells which union member was filled and count how many elements are valid. The room is 16, one
// matrix, and the fill methods do not check it.
struct Gathered {
  QuerySource source = SourceFloat;
  int count = 0;
  // All members start at the same address, so the converter can be given f as an untyped pointer
  // whichever member is in use.
  union {
    GLfloat f[16];
    GLint i[16];
    GLboolean b[16];
  };

  // Copies the values, so a caller may pass a local array that ends with its block, as the ambient
  // colour case does.
  void floats(QuerySource kind, const GLfloat* v, int n) {
    source = kind;
    count = n;
    for (int k = 0; k < n; ++k) f[k] = v[k];
  }
  // For values that are not adjacent in the context. Note that the kind comes last here but first
  // in the pointer form.
  void floats(std::initializer_list<GLfloat> v, QuerySource kind = SourceFloat) { floats(kind, v.begin(), int(v.size())); }
  // Braces refuse narrowing conversions, so unsigned fields need an explicit cast or enumValue,
  // while 16-bit unsigned fields widen without one.
  void ints(std::initializer_list<GLint> v) {
    source = SourceInteger;
    count = 0;
    for (GLint x : v) i[count++] = x;
  }
  // Reads n adjacent integers from v. Callers pass the address of a box's first field, so this
  // relies on x, y and the two sizes lying together in that order.
  void ints(const GLint* v, int n) {
    source = SourceInteger;
    count = n;
    for (int k = 0; k < n; ++k) i[k] = v[k];
  }
  void flags(std::initializer_list<GLboolean> v) {
    source = SourceBoolean;
    count = 0;
    for (GLboolean x : v) b[count++] = x;
  }
};

// GLenum is unsigned and would not compile inside the braces of ints without this cast.
GLint enumValue(GLenum e) { return static_cast<GLint>(e); }
// Reduces a masked bit or bit-field to exactly GL_TRUE or GL_FALSE; storing a high bit straight
// into a GLboolean could cut it off to 0.
GLboolean flag(bool v) { return v ? GL_TRUE : GL_FALSE; }

// For stacks whose pointer names the next free slot: the byte distance over the element size.
// Three 8-byte entries give 24 / 8 = 3, and an empty stack gives 0.
GLint entriesUsed(const void* base, const void* next, size_t elementBytes) {
  return static_cast<GLint>((static_cast<const char*>(next) - static_cast<const char*>(base)) / GLint(elementBytes));
}

// Here top points at the entry in use rather than behind it, so a stack holding only its base
// entry has depth 1. Two null pointers also give 1.
GLint stackDepth(const MatrixStackEntry* base, const MatrixStackEntry* top) { return GLint(top - base) + 1; }

// A stack without a top entry reads as the identity matrix, so the caller still gets 16 values.
void matrixOf(const MatrixStackEntry* top, Gathered* g) {
  static constexpr GLfloat kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  g->floats(SourceFloat, top ? top->matrix.m : kIdentity, 16);
}

// Like the other gather functions, returns false for a name it does not know and leaves g
// untouched, so that the next group can be tried.
bool gatherCurrent(RenderingContext* ctx, GLenum pname, Gathered* g) {
  const VertexRecord& raster = ctx->rasterPos;
  const bool rgba = ctx->visualConfig.visualFlags.rgba;
  const GLuint unit = ctx->activeTexture & 1;
  switch (pname) {
    // Tagged as normalised, so an integer query spreads the colour over the integer range instead
    // of rounding it to 0 or 1.
    case GL_CURRENT_COLOR: g->floats(SourceNormalized, ctx->currentColor, 4); return true;
    case GL_CURRENT_INDEX: g->floats({ctx->currentIndex}); return true;
    case GL_CURRENT_NORMAL: g->floats(SourceNormalized, ctx->currentNormal, 3); return true;
    case GL_CURRENT_TEXTURE_COORDS: g->floats(SourceFloat, ctx->currentTexCoord[unit], 4); return true;
    case GL_CURRENT_RASTER_COLOR:
      // The raster colour is held in buffer units, and the SourceColor tag makes the converter
      // scale it back. A colour-index visual has no such colour and reports ones as plain floats,
      // which an integer query returns as 1.
      if (rgba) g->floats(SourceColor, raster.frontColor, 4);
      else g->floats({1.0f, 1.0f, 1.0f, 1.0f});
      return true;
    // On a colour-index visual the first component of frontColor holds the index; an RGBA visual
    // reports 1.
    case GL_CURRENT_RASTER_INDEX: g->floats({rgba ? 1.0f : raster.frontColor[0]}); return true;
    case GL_CURRENT_RASTER_TEXTURE_COORDS: g->floats(SourceFloat, raster.texCoords[unit], 4); return true;
    // The stored position is in window units. X and y go back to viewport coordinates, z is scaled
    // by the inverse of the depth maximum, and the fourth value is the clip-space w.
    case GL_CURRENT_RASTER_POSITION:
      g->floats({__glWindowXToViewport(ctx, raster.winCoords[0]), __glWindowYToViewport(ctx, raster.winCoords[1]),
                 raster.winCoords[2] * ctx->depthMaxInverse, raster.clipCoords[3]});
      return true;
    case GL_CURRENT_RASTER_POSITION_VALID: g->flags({ctx->rasterPosValid}); return true;
    case GL_CURRENT_RASTER_DISTANCE: g->floats({raster.eyeCoords[2]}); return true;
    // The edge flag is one bit of the field, so it is masked out before it becomes a boolean.
    case GL_EDGE_FLAG: g->flags({flag(ctx->currentEdgeFlag & VertexEdgeFlag)}); return true;
    default: return false;
  }
}

bool gatherRasterization(RenderingContext* ctx, GLenum pname, Gathered* g) {
  switch (pname) {
    // Returns the size as the application set it, not the rounded or quantised one: after
    // glPointSize(1.3) the float query gives 1.3 and the integer query 1.
    case GL_POINT_SIZE: g->floats({ctx->pointSize}); return true;
    case GL_POINT_SIZE_RANGE: g->floats({ctx->pointSizeLimits.minimum, ctx->pointSizeLimits.maximum}); return true;
    case GL_POINT_SIZE_GRANULARITY: g->floats({ctx->pointSizeLimits.granularity}); return true;
    case GL_LINE_WIDTH: g->floats({ctx->lineWidth}); return true;
    case GL_LINE_WIDTH_RANGE: g->floats({ctx->lineWidthLimits.minimum, ctx->lineWidthLimits.maximum}); return true;
    case GL_LINE_WIDTH_GRANULARITY: g->floats({ctx->lineWidthLimits.granularity}); return true;
    case GL_LINE_STIPPLE_PATTERN: g->ints({ctx->lineStipplePattern}); return true;
    // Shows the clamped factor: after glLineStipple with factor 0 this reads 1.
    case GL_LINE_STIPPLE_REPEAT: g->ints({ctx->lineStippleRepeat}); return true;
    // Two values, front before back, so the caller's array needs room for both.
    case GL_POLYGON_MODE: g->ints({enumValue(ctx->polygonModeFront), enumValue(ctx->polygonModeBack)}); return true;
    case GL_CULL_FACE_MODE: g->ints({enumValue(ctx->cullFaceMode)}); return true;
    case GL_FRONT_FACE: g->ints({enumValue(ctx->frontFace)}); return true;
    case GL_POLYGON_OFFSET_FACTOR: g->floats({ctx->polygonOffsetFactor}); return true;
    case GL_POLYGON_OFFSET_UNITS: g->floats({ctx->polygonOffsetUnits}); return true;
    case GL_CULL_VERTEX_EYE_POSITION_EXT: g->floats(SourceFloat, ctx->cullVertexEyePosition, 4); return true;
    case GL_CULL_VERTEX_OBJECT_POSITION_EXT: g->floats(SourceFloat, ctx->cullVertexObjectPosition, 4); return true;
    case GL_SHADE_MODEL: g->ints({enumValue(ctx->shadeModel)}); return true;
    default: return false;
  }
}

bool gatherLighting(RenderingContext* ctx, GLenum pname, Gathered* g) {
  switch (pname) {
    case GL_LIGHT_MODEL_LOCAL_VIEWER: g->flags({ctx->lightModelLocalViewer}); return true;
    case GL_LIGHT_MODEL_TWO_SIDE: g->flags({ctx->lightModelTwoSide}); return true;
    // The ambient colour is stored scaled, so it is unscaled into a local copy first and then
    // tagged as normalised. Tagging that copy SourceColor would divide by the colour maximum
    // twice.
    case GL_LIGHT_MODEL_AMBIENT: {
      GLfloat unscaled[4];
      __glUnscaleColor(ctx, unscaled, ctx->lightModelAmbient);
      g->floats(SourceNormalized, unscaled, 4);
      return true;
    }
    case GL_COLOR_MATERIAL_FACE: g->ints({enumValue(ctx->colorMaterialFace)}); return true;
    case GL_COLOR_MATERIAL_PARAMETER: g->ints({enumValue(ctx->colorMaterialMode)}); return true;
    case GL_FOG_INDEX: g->floats({ctx->fogIndex}); return true;
    case GL_FOG_DENSITY: g->floats({ctx->fogDensity}); return true;
    case GL_FOG_START: g->floats({ctx->fogStart}); return true;
    case GL_FOG_END: g->floats({ctx->fogEnd}); return true;
    case GL_FOG_MODE: g->ints({enumValue(ctx->fogMode)}); return true;
    // This colour goes out still in buffer units; the converter does the scaling that the ambient
    // case above does itself.
    case GL_FOG_COLOR: g->floats(SourceColor, ctx->fogColor, 4); return true;
    default: return false;
  }
}

bool gatherFragment(RenderingContext* ctx, GLenum pname, Gathered* g) {
  switch (pname) {
    case GL_DEPTH_RANGE:
      // The values pass through GLfloat, so even glGetDoublev receives them at float precision.
      // The normalised tag makes an integer query use the integer range.
      g->floats({GLfloat(ctx->depthRangeNear), GLfloat(ctx->depthRangeFar)}, SourceNormalized);
      return true;
    case GL_DEPTH_WRITEMASK: g->flags({ctx->depthWriteMask}); return true;
    // Narrowed to float and tagged as normalised in the same way as the depth range.
    case GL_DEPTH_CLEAR_VALUE: g->floats({GLfloat(ctx->depthClearValue)}, SourceNormalized); return true;
    case GL_DEPTH_FUNC: g->ints({enumValue(ctx->depthFunc)}); return true;
    case GL_ACCUM_CLEAR_VALUE: g->floats(SourceNormalized, ctx->accumClearColor, 4); return true;
    case GL_STENCIL_CLEAR_VALUE: g->ints({ctx->stencilClearValue}); return true;
    case GL_STENCIL_FUNC: g->ints({enumValue(ctx->stencilFunc)}); return true;
    case GL_STENCIL_VALUE_MASK: g->ints({ctx->stencilValueMask}); return true;
    case GL_STENCIL_FAIL: g->ints({enumValue(ctx->stencilOpFail)}); return true;
    case GL_STENCIL_PASS_DEPTH_FAIL: g->ints({enumValue(ctx->stencilOpDepthFail)}); return true;
    case GL_STENCIL_PASS_DEPTH_PASS: g->ints({enumValue(ctx->stencilOpDepthPass)}); return true;
    case GL_STENCIL_REF: g->ints({ctx->stencilRef}); return true;
    case GL_STENCIL_WRITEMASK: g->ints({ctx->stencilWriteMask}); return true;
    case GL_ALPHA_TEST_FUNC: g->ints({enumValue(ctx->alphaFunc)}); return true;
    case GL_ALPHA_TEST_REF: g->floats({ctx->alphaRef}); return true;
    case GL_BLEND_DST: g->ints({enumValue(ctx->blendDst)}); return true;
    case GL_BLEND_SRC: g->ints({enumValue(ctx->blendSrc)}); return true;
    case GL_LOGIC_OP_MODE: g->ints({enumValue(ctx->logicOp)}); return true;
    // Reports the requested buffer, a separate field from the drawBuffer that the raster-mode word
    // tests. The read buffer below is likewise the requested one.
    case GL_DRAW_BUFFER: g->ints({enumValue(ctx->drawBufferRequested)}); return true;
    case GL_READ_BUFFER: g->ints({enumValue(ctx->readBufferRequested)}); return true;
    // Passes the address of x and takes four integers from there, so the box must keep its four
    // fields adjacent.
    case GL_SCISSOR_BOX: g->ints(&ctx->scissorBox.x, 4); return true;
    case GL_INDEX_CLEAR_VALUE: g->floats({ctx->clearIndex}); return true;
    // With all 32 mask bits set, the cast gives -1, and the float and double queries return -1
    // too, because they convert from this integer.
    case GL_INDEX_WRITEMASK: g->ints({GLint(ctx->indexWriteMask)}); return true;
    case GL_COLOR_CLEAR_VALUE: g->floats(SourceNormalized, ctx->clearColor, 4); return true;
    case GL_COLOR_WRITEMASK: {
      const uint8_t* m = ctx->colorWriteMask;
      // The mask bytes are taken as they are; a boolean query turns each non-zero byte into
      // GL_TRUE.
      g->flags({m[0], m[1], m[2], m[3]});
      return true;
    }
    case GL_RENDER_MODE: g->ints({enumValue(ctx->renderMode)}); return true;
    default:
      // The five hint names are consecutive, and the offset from the first is the same index
      // glHint stores under. The two must stay in step.
      if (pname >= GL_PERSPECTIVE_CORRECTION_HINT && pname <= GL_FOG_HINT) {
        g->ints({enumValue(ctx->hints[pname - GL_PERSPECTIVE_CORRECTION_HINT])});
        return true;
      }
      return false;
  }
}

bool gatherTransform(RenderingContext* ctx, GLenum pname, Gathered* g) {
  switch (pname) {
    case GL_MATRIX_MODE: g->ints({enumValue(ctx->matrixMode)}); return true;
    // Read like the scissor box: four adjacent integers beginning at x.
    case GL_VIEWPORT: g->ints(&ctx->viewport.x, 4); return true;
    // The matrix stacks count their current entry, so these depths start at 1, while the attribute
    // and name stacks below start at 0.
    case GL_MODELVIEW_STACK_DEPTH: g->ints({stackDepth(ctx->modelviewStack, ctx->modelviewTop)}); return true;
    case GL_PROJECTION_STACK_DEPTH: g->ints({stackDepth(ctx->projectionStack, ctx->projectionTop)}); return true;
    case GL_TEXTURE_STACK_DEPTH: g->ints({stackDepth(ctx->textureMatrixStack, ctx->textureMatrixTop)}); return true;
    case GL_MODELVIEW_MATRIX: matrixOf(ctx->modelviewTop, g); return true;
    case GL_PROJECTION_MATRIX: matrixOf(ctx->projectionTop, g); return true;
    case GL_TEXTURE_MATRIX: matrixOf(ctx->textureMatrixTop, g); return true;
    case GL_ATTRIB_STACK_DEPTH:
      // The stack holds pointers to records, so the element size is that of a pointer; using the
      // record's size would give too small a depth.
      g->ints({entriesUsed(ctx->attribStack, ctx->attribStackPointer, sizeof(AttribRecord*))});
      return true;
    case GL_CLIENT_ATTRIB_STACK_DEPTH:
      g->ints({entriesUsed(ctx->clientAttribStack, ctx->clientAttribStackPointer, sizeof(ClientAttribRecord*))});
      return true;
    // The name stack holds the names themselves, hence the size of a GLuint.
    case GL_NAME_STACK_DEPTH: g->ints({entriesUsed(ctx->nameStack, ctx->nameStackPointer, sizeof(GLuint))}); return true;
    default: return false;
  }
}

bool gatherVisualAndLimits(RenderingContext* ctx, GLenum pname, Gathered* g) {
  const VisualConfig& v = ctx->visualConfig;
  switch (pname) {
    // Auxiliary buffers, and stereo below, are answered with constants, whatever the visual says.
    case GL_AUX_BUFFERS: g->ints({0}); return true;
    // The visual's flags go through flag, so the result is GL_TRUE or GL_FALSE however the field
    // is stored.
    case GL_INDEX_MODE: g->flags({flag(v.visualFlags.colorIndex)}); return true;
    case GL_RGBA_MODE: g->flags({flag(v.visualFlags.rgba)}); return true;
    case GL_DOUBLEBUFFER: g->flags({flag(v.visualFlags.doubleBuffer)}); return true;
    case GL_STEREO: g->flags({GL_FALSE}); return true;
    case GL_INDEX_BITS: g->ints({v.indexBits}); return true;
    case GL_RED_BITS: g->ints({v.redBits}); return true;
    case GL_GREEN_BITS: g->ints({v.greenBits}); return true;
    case GL_BLUE_BITS: g->ints({v.blueBits}); return true;
    case GL_ALPHA_BITS: g->ints({v.alphaBits}); return true;
    case GL_DEPTH_BITS: g->ints({v.depthBits}); return true;
    case GL_STENCIL_BITS: g->ints({v.stencilBits}); return true;
    case GL_ACCUM_RED_BITS: g->ints({v.accumRedBits}); return true;
    case GL_ACCUM_GREEN_BITS: g->ints({v.accumGreenBits}); return true;
    case GL_ACCUM_BLUE_BITS: g->ints({v.accumBlueBits}); return true;
    case GL_ACCUM_ALPHA_BITS: g->ints({v.accumAlphaBits}); return true;
    case GL_SUBPIXEL_BITS: g->ints({ctx->subpixelBits}); return true;
    // This and the number of texture units come from constants in this file, while the other
    // limits here are read from the context. A change to either constant does not alter the code
    // that enforces the limit.
    case GL_MAX_LIST_NESTING: g->ints({kMaxListNesting}); return true;
    case GL_MAX_EVAL_ORDER: g->ints({ctx->maxEvalOrder}); return true;
    case GL_MAX_LIGHTS: g->ints({ctx->maxLights}); return true;
    case GL_MAX_CLIP_PLANES: g->ints({ctx->maxClipPlanes}); return true;
    case GL_MAX_TEXTURE_SIZE: g->ints({ctx->maxTextureSize}); return true;
    case GL_MAX_PIXEL_MAP_TABLE: g->ints({ctx->maxPixelMapTable}); return true;
    case GL_MAX_ATTRIB_STACK_DEPTH: g->ints({ctx->maxAttribStackDepth}); return true;
    case GL_MAX_CLIENT_ATTRIB_STACK_DEPTH: g->ints({ctx->maxClientAttribStackDepth}); return true;
    case GL_MAX_MODELVIEW_STACK_DEPTH: g->ints({ctx->maxModelviewStackDepth}); return true;
    case GL_MAX_NAME_STACK_DEPTH: g->ints({ctx->maxNameStackDepth}); return true;
    case GL_MAX_PROJECTION_STACK_DEPTH: g->ints({ctx->maxProjectionStackDepth}); return true;
    case GL_MAX_TEXTURE_STACK_DEPTH: g->ints({ctx->maxTextureStackDepth}); return true;
    // Writes two values, width before height.
    case GL_MAX_VIEWPORT_DIMS: g->ints({ctx->maxViewportWidth, ctx->maxViewportHeight}); return true;
    case GL_MAX_TEXTURE_UNITS_ARB: g->ints({kTextureUnits}); return true;
    default: return false;
  }
}

bool gatherPixels(RenderingContext* ctx, GLenum pname, Gathered* g) {
  const PixelStoreState& pack = ctx->packState;
  const PixelStoreState& unpack = ctx->unpackState;
  switch (pname) {
    // The store modes are kept separately for unpacking and packing, so each name must read from
    // the matching reference.
    case GL_UNPACK_SWAP_BYTES: g->flags({unpack.swapBytes}); return true;
    case GL_UNPACK_LSB_FIRST: g->flags({unpack.lsbFirst}); return true;
    case GL_UNPACK_ROW_LENGTH: g->ints({unpack.rowLength}); return true;
    case GL_UNPACK_SKIP_ROWS: g->ints({unpack.skipRows}); return true;
    case GL_UNPACK_SKIP_PIXELS: g->ints({unpack.skipPixels}); return true;
    case GL_UNPACK_ALIGNMENT: g->ints({unpack.alignment}); return true;
    case GL_PACK_SWAP_BYTES: g->flags({pack.swapBytes}); return true;
    case GL_PACK_LSB_FIRST: g->flags({pack.lsbFirst}); return true;
    case GL_PACK_ROW_LENGTH: g->ints({pack.rowLength}); return true;
    case GL_PACK_SKIP_ROWS: g->ints({pack.skipRows}); return true;
    case GL_PACK_SKIP_PIXELS: g->ints({pack.skipPixels}); return true;
    case GL_PACK_ALIGNMENT: g->ints({pack.alignment}); return true;
    case GL_MAP_COLOR: g->flags({ctx->pixelMapColor}); return true;
    case GL_MAP_STENCIL: g->flags({ctx->pixelMapStencil}); return true;
    case GL_INDEX_SHIFT: g->ints({ctx->pixelIndexShift}); return true;
    case GL_INDEX_OFFSET: g->ints({ctx->pixelIndexOffset}); return true;
    // Scale and bias are arrays in the order red, green, blue, alpha, so the index must follow the
    // name.
    case GL_RED_SCALE: g->floats({ctx->pixelColorScale[0]}); return true;
    case GL_GREEN_SCALE: g->floats({ctx->pixelColorScale[1]}); return true;
    case GL_BLUE_SCALE: g->floats({ctx->pixelColorScale[2]}); return true;
    case GL_ALPHA_SCALE: g->floats({ctx->pixelColorScale[3]}); return true;
    case GL_RED_BIAS: g->floats({ctx->pixelColorBias[0]}); return true;
    case GL_GREEN_BIAS: g->floats({ctx->pixelColorBias[1]}); return true;
    case GL_BLUE_BIAS: g->floats({ctx->pixelColorBias[2]}); return true;
    case GL_ALPHA_BIAS: g->floats({ctx->pixelColorBias[3]}); return true;
    case GL_DEPTH_SCALE: g->floats({ctx->pixelDepthScale}); return true;
    case GL_DEPTH_BIAS: g->floats({ctx->pixelDepthBias}); return true;
    case GL_ZOOM_X: g->floats({ctx->pixelZoomX}); return true;
    case GL_ZOOM_Y: g->floats({ctx->pixelZoomY}); return true;
    default:
      // The map size names are consecutive, so the offset from the first one picks the map. This
      // depends on pixelMaps being laid out in the order of the names.
      if (pname >= GL_PIXEL_MAP_I_TO_I_SIZE && pname <= GL_PIXEL_MAP_A_TO_A_SIZE) {
        // A map without its table reads as one entry of 0.
        const PixelMap& m = ctx->pixelMaps[pname - GL_PIXEL_MAP_I_TO_I_SIZE];
        g->ints({m.mapSize > 0 && m.mapTable ? m.mapSize : 1});
        return true;
      }
      return false;
  }
}

bool gatherListsAndEvaluators(RenderingContext* ctx, GLenum pname, Gathered* g) {
  const MapGrid1& grid1 = ctx->mapGrid1;
  const MapGrid2& grid2 = ctx->mapGrid2;
  switch (pname) {
    case GL_LIST_MODE: g->ints({enumValue(ctx->listMode)}); return true;
    // A list base above 2147483647 comes out negative, in float and double queries as well, since
    // they convert from the signed integer.
    case GL_LIST_BASE: g->ints({GLint(ctx->listBase)}); return true;
    case GL_LIST_INDEX: g->ints({GLint(ctx->listIndex)}); return true;
    case GL_MAP1_GRID_DOMAIN: g->floats({grid1.u1, grid1.u2}); return true;
    case GL_MAP1_GRID_SEGMENTS: g->ints({grid1.n}); return true;
    // The order is both u limits, then both v limits; four values are written.
    case GL_MAP2_GRID_DOMAIN: g->floats({grid2.u1, grid2.u2, grid2.v1, grid2.v2}); return true;
    // The segment counts follow the same order, u before v.
    case GL_MAP2_GRID_SEGMENTS: g->ints({grid2.un, grid2.vn}); return true;
    case GL_FEEDBACK_BUFFER_SIZE: g->ints({ctx->feedbackSize}); return true;
    case GL_FEEDBACK_BUFFER_TYPE: g->ints({enumValue(ctx->feedbackType)}); return true;
    case GL_SELECTION_BUFFER_SIZE: g->ints({ctx->selectSize}); return true;
    default: return false;
  }
}

bool gatherTexturesAndArrays(RenderingContext* ctx, GLenum pname, Gathered* g) {
  const GLuint unit = ctx->activeTexture & 1;
  // The texture bindings below belong to the active unit, so the answer changes with the active
  // texture.
  const TextureUnitState& active = unit ? ctx->textureUnit1 : ctx->textureUnit0;
  const TexCoordArrayPair& t = ctx->texCoordArrays;
  switch (pname) {
    // Entry 0 of params is the 1D texture and entry 1 the 2D texture.
    case GL_TEXTURE_BINDING_1D: g->ints({GLint(active.params[0].name)}); return true;
    case GL_TEXTURE_BINDING_2D: g->ints({GLint(active.params[1].name)}); return true;
    // The context keeps the unit as an index, and adding the first unit's name restores the enum:
    // index 1 reads as GL_TEXTURE1_ARB.
    case GL_ACTIVE_TEXTURE_ARB: g->ints({enumValue(GL_TEXTURE0_ARB + ctx->activeTexture)}); return true;
    case GL_CLIENT_ACTIVE_TEXTURE_ARB: g->ints({enumValue(GL_TEXTURE0_ARB + ctx->clientActiveTexture)}); return true;
    case GL_VERTEX_ARRAY_SIZE: g->ints({ctx->vertexArray.size}); return true;
    case GL_VERTEX_ARRAY_TYPE: g->ints({enumValue(ctx->vertexArray.type)}); return true;
    case GL_VERTEX_ARRAY_STRIDE: g->ints({ctx->vertexArray.stride}); return true;
    case GL_VERTEX_ARRAY_COUNT_EXT: g->ints({ctx->vertexArray.count}); return true;
    case GL_NORMAL_ARRAY_TYPE: g->ints({enumValue(ctx->normalArray.type)}); return true;
    case GL_NORMAL_ARRAY_STRIDE: g->ints({ctx->normalArray.stride}); return true;
    case GL_NORMAL_ARRAY_COUNT_EXT: g->ints({ctx->normalArray.count}); return true;
    case GL_COLOR_ARRAY_SIZE: g->ints({ctx->colorArray.size}); return true;
    case GL_COLOR_ARRAY_TYPE: g->ints({enumValue(ctx->colorArray.type)}); return true;
    case GL_COLOR_ARRAY_STRIDE: g->ints({ctx->colorArray.stride}); return true;
    case GL_COLOR_ARRAY_COUNT_EXT: g->ints({ctx->colorArray.count}); return true;
    case GL_INDEX_ARRAY_TYPE: g->ints({enumValue(ctx->indexArray.type)}); return true;
    case GL_INDEX_ARRAY_STRIDE: g->ints({ctx->indexArray.stride}); return true;
    case GL_INDEX_ARRAY_COUNT_EXT: g->ints({ctx->indexArray.count}); return true;
    case GL_TEXTURE_COORD_ARRAY_SIZE: g->ints({t.size[unit]}); return true;
    case GL_TEXTURE_COORD_ARRAY_TYPE: g->ints({enumValue(t.type[unit])}); return true;
    case GL_TEXTURE_COORD_ARRAY_STRIDE: g->ints({t.stride[unit]}); return true;
    case GL_TEXTURE_COORD_ARRAY_COUNT_EXT: g->ints({t.count[unit]}); return true;
    case GL_EDGE_FLAG_ARRAY_STRIDE: g->ints({ctx->edgeFlagArray.stride}); return true;
    case GL_EDGE_FLAG_ARRAY_COUNT_EXT: g->ints({ctx->edgeFlagArray.count}); return true;
    case GL_ARRAY_ELEMENT_LOCK_FIRST_EXT: g->ints({ctx->lockFirst}); return true;
    case GL_ARRAY_ELEMENT_LOCK_COUNT_EXT: g->ints({ctx->lockCount}); return true;
    default: return false;
  }
}

// Finds the one group that knows the name. The chain stops at the first group returning true, so g
// holds only that group's values; if all return false, g has no values and the name is unknown.
bool gatherState(RenderingContext* ctx, GLenum pname, Gathered* g) {
  GLboolean enabled;
  // Names that can be enabled are tried first, and enabled is read only after the lookup has
  // succeeded, because it starts out uninitialised.
  if (__glLookupEnable(ctx, pname, &enabled)) {
    g->flags({enabled});
    return true;
  }
  return gatherCurrent(ctx, pname, g) || gatherRasterization(ctx, pname, g) || gatherLighting(ctx, pname, g) ||
         gatherFragment(ctx, pname, g) || gatherTransform(ctx, pname, g) || gatherVisualAndLimits(ctx, pname, g) ||
         gatherPixels(ctx, pname, g) || gatherListsAndEvaluators(ctx, pname, g) ||
         gatherTexturesAndArrays(ctx, pname, g);
}
}  // namespace

// Shared body of the four glGet entries. Gathering into a local record first means that params is
// written only after the name has been recognised; on an error the caller's memory stays as it
// was.
void __glGetStateValues(GLenum pname, void* params, QueryKind kind) {
  RenderingContext* ctx = __glGetCurrentContext();
  // Refuses only between glBegin and glEnd. State that still waits for validation does not stop a
  // query, which then reads the fields as the commands stored them.
  if (__glInsideBegin(ctx)) return;
  Gathered g;
  if (!gatherState(ctx, pname, &g)) return __glSetError(GL_INVALID_ENUM);
  // The address of f stands for the whole union, and the source tag tells the converter which type
  // to read there.
  __glConvertQueryValues(ctx, g.source, g.f, kind, params, g.count);
}

// The kind must agree with the pointer type of the entry, since params passes on as an untyped
// pointer. KindDouble with a GLfloat array would write past its end.
extern "C" void glGetBooleanv(GLenum pname, GLboolean* params) { __glGetStateValues(pname, params, KindBoolean); }
extern "C" void glGetIntegerv(GLenum pname, GLint* params) { __glGetStateValues(pname, params, KindInteger); }
extern "C" void glGetFloatv(GLenum pname, GLfloat* params) { __glGetStateValues(pname, params, KindFloat); }
extern "C" void glGetDoublev(GLenum pname, GLdouble* params) { __glGetStateValues(pname, params, KindDouble); }

// Queries execute at once while a list is compiled.
extern "C" void __glCompileGetBooleanv(GLenum pname, GLboolean* params) __attribute__((alias("glGetBooleanv")));
// An alias is a second name for the same function, so compiling and direct execution run identical
// code. The target must be defined in this source file under its unmangled C name.
extern "C" void __glCompileGetIntegerv(GLenum pname, GLint* params) __attribute__((alias("glGetIntegerv")));
extern "C" void __glCompileGetFloatv(GLenum pname, GLfloat* params) __attribute__((alias("glGetFloatv")));
extern "C" void __glCompileGetDoublev(GLenum pname, GLdouble* params) __attribute__((alias("glGetDoublev")));
