// A stand-in context for the state tests: the GL initial values on a chosen
// visual, the core validation installed, and a recorder of validation steps.
#pragma once
#include <cstring>
#include <string>
#include <vector>
#include "context_stand_in.h"
#include "dispatch.h"
#include "gl/geometry/matrix.h"
#include "gl/geometry/specular_tables.h"
#include "gl/state/validation.h"

// Builds a rendering context by hand, holding GL's initial state for a chosen visual, so that
// tests can change state and watch validation react. The StateContext constructor sets the visual
// and constants, attaches the storage, then writes the defaults, in that order because later steps
// read or write through what earlier ones set up. It leaves everything marked dirty, so the first
// validate has the whole state to work through. After startTrace the names of the validation steps
// gather in trace, by way of one global hook and one static pointer, so a single StateContext
// records at a time.
struct VisualOptions {
  bool rgba = true;
  bool doubleBuffer = true;
  int colorBits = 16;
  int redBits = 5, greenBits = 6, blueBits = 5, alphaBits = 0;
  int indexBits = 0;
  int depthBits = 16;
  int stencilBits = 8;
  int accumBits = 0;   // per channel
};

namespace state_context_detail {
// The records a context points at that its creation would allocate.
struct ContextStorage {
  LightState lights[8]{};
  LightDerivedState lightDerived[8]{};
  // The array lengths here equal the stack limits that setConstants reports: 32, 2 and 10
  // matrices, 16 attribute records of either kind and 128 names. Raising a limit without its array
  // would let a push run past the end.
  MatrixStackEntry modelview[32]{}, projection[2]{}, texture[10]{};
  AttribRecord* attribStack[16]{};
  ClientAttribRecord* clientAttribStack[16]{};
  GLuint nameStack[128]{};
  TextureEnvState env[2]{};
  GLfloat clipPlanes[6][4]{};

  void attachTo(RenderingContext* c) {
    c->lights = lights;
    // Top equal to base means that nothing has been pushed; setModuleDefaults later writes the
    // identity through these top pointers.
    c->modelviewStack = c->modelviewTop = modelview;
    c->projectionStack = c->projectionTop = projection;
    c->textureMatrixStack = c->textureMatrixTop = texture;
    c->attribStack = c->attribStackPointer = attribStack;
    c->clientAttribStack = c->clientAttribStackPointer = clientAttribStack;
    c->nameStack = nameStack;
    c->textureUnit0.env = &env[0];
    c->textureUnit1.env = &env[1];
    c->clipPlanes = clipPlanes;
    for (int i = 0; i < 8; ++i) lightDerived[i].light = &lights[i];
    c->lightDerived = lightDerived;
    // GL accepts no negative shininess, so this cached value cannot equal one that a test sets.
    for (MaterialDerivedState* d : {&c->frontMaterialDerived, &c->backMaterialDerived}) d->shininessCached = -1.0f;
    c->normalizeVector = __glNormalizeVector;
  }
  // The specular tables lighting validation builds, made with the context's
  // memory procedures and given back with detach.
  void startLighting(RenderingContext* c) { __glInitSpecularCache(c); }
  // The references held by the spot and material records are given up before the cache itself
  // goes. The context and its memory procedures must still be in place.
  void detach(RenderingContext* c) {
    for (LightDerivedState& d : lightDerived) __glReleaseSpecularTable(c, d.spotTable);
    __glReleaseSpecularTable(c, c->frontMaterialDerived.specularTableRef);
    __glReleaseSpecularTable(c, c->backMaterialDerived.specularTableRef);
    __glFreeSpecularCache(c);
  }
};
}  // namespace state_context_detail

class StateContext {
 public:
  explicit StateContext(const VisualOptions& options = {});
  ~StateContext();
  StateContext(const StateContext&) = delete;
  StateContext& operator=(const StateContext&) = delete;

  RenderingContext* operator->() { return ctx_; }
  RenderingContext* get() { return ctx_; }

  // Runs pending validation as a drawing command would.
  void validate();
  // Records the validation steps until the next call.
  void startTrace();
  // This is a reference to the live list: later steps are appended to it and startTrace empties
  // it, so copy it to compare two runs.
  const std::vector<std::string>& trace() const { return steps_; }
  bool traced(const std::string& step) const;

 private:
  // Declared before ctx_, which is initialised from it, and before storage_, so that it is
  // destroyed after both.
  ContextStandIn standIn_;
  RenderingContext* ctx_;
  state_context_detail::ContextStorage storage_;
  uint8_t alphaTestTable_[256]{};
  std::vector<std::string> steps_;
  static void record(RenderingContext* ctx, const char* step);
  // The hook receives no user pointer, so record finds the listening object here.
  static inline StateContext* tracing_ = nullptr;
};


namespace state_context_detail {
inline void identity(TransformMatrix* m) {
  std::memset(m->m, 0, sizeof m->m);
  m->m[0] = m->m[5] = m->m[10] = m->m[15] = 1.0f;
  m->matrixType = 4;
}

inline void setVisual(VisualConfig* v, const VisualOptions& o) {
  v->visualFlags.rgba = o.rgba;
  v->visualFlags.colorIndex = !o.rgba;
  v->visualFlags.doubleBuffer = o.doubleBuffer;
  v->visualFlags.hasAccum = o.accumBits > 0;
  v->visualFlags.hasDepth = o.depthBits > 0;
  v->visualFlags.hasStencil = o.stencilBits > 0;
  v->colorBits = o.colorBits;
  // The visual's kind overrides the options: a colour-index visual reports 0 channel bits even
  // though the options default to 5:6:5, and an RGBA one reports 0 index bits.
  v->redBits = o.rgba ? o.redBits : 0;
  v->greenBits = o.rgba ? o.greenBits : 0;
  v->blueBits = o.rgba ? o.blueBits : 0;
  v->alphaBits = o.rgba ? o.alphaBits : 0;
  v->indexBits = o.rgba ? 0 : o.indexBits;
  v->accumRedBits = v->accumGreenBits = v->accumBlueBits = v->accumAlphaBits = o.accumBits;
  v->depthBits = o.depthBits;
  v->stencilBits = o.stencilBits;
}

inline void setConstants(RenderingContext* c, const VisualOptions& o) {
  c->constHalf = 0.5f;
  c->constOne = 1.0f;
  c->ubyteMax = 255.0f;
  c->ubyteMaxInverse = 1.0f / 255.0f;
  c->ushortMax = 65535.0f;
  c->ushortMaxInverse = 1.0f / 65535.0f;
  // Copied as a bit pattern to get exactly this float, slightly below 2^32; the literal
  // 4294967295.0f would round up to 2^32 itself.
  uint32_t bits = 0x4F7FFFF7;
  std::memcpy(&c->uintMax, &bits, sizeof bits);
  c->uintMaxInverse = 1.0f / c->uintMax;
  c->vendorString = "Generic";
  c->rendererString = "Generic";
  c->versionString = "1.1.3 Generic";
  c->extensionsString = "GL_ARB_multitexture GL_EXT_abgr";
  c->maxLights = 8;
  c->maxClipPlanes = 6;
  c->textureTargetCount = 4;
  c->textureEnvCount = 1;
  c->maxViewportWidth = c->maxViewportHeight = 2048;
  c->windowBiasX = c->windowBiasY = c->windowOffsetX = c->windowOffsetY = 6144;
  c->windowBiasXf = c->windowBiasYf = c->windowOffsetXf = c->windowOffsetYf = 6144.0f;
  // Floats between 4096 and 8192 lie 1/2048 apart, so this is the smallest step at the bias of
  // 6144. The next field is one such step less than a half.
  c->windowBiasUlp = 1.0f / 2048.0f;
  c->halfMinusUlp = 0.5f - c->windowBiasUlp;
  // Channel maxima of the buffer, stored red, blue, green, alpha.
  const float channel[4] = {float((1 << o.redBits) - 1), float((1 << o.blueBits) - 1), float((1 << o.greenBits) - 1),
                            o.alphaBits ? float((1 << o.alphaBits) - 1) : 255.0f};
  for (int i = 0; i < 4; ++i) {
    c->colorMax[i] = 255.0f;
    c->colorMaxInverse[i] = 1.0f / 255.0f;
    // Takes a colour in 0 to 255 to buffer units: 5 bits give 31 / 255, so 255 becomes 31. Alpha
    // without bits keeps a scale of 1, as do the channels of a colour-index visual.
    c->colorScale[i] = o.rgba ? channel[i] / 255.0f : 1.0f;
  }
  c->depthMax = c->depthMaxInverse = 1.0f;
  c->drawableWidth = 640;
  c->drawableHeight = 480;
  c->alphaTableSize = 256;
  c->maxTextureSize = 2048;
  c->maxTextureLevels = 12;
  c->subpixelBits = 3;
  c->pointSizeLimits = {0.5f, 10.0f, 0.125f};
  c->lineWidthLimits = {0.5f, 10.0f, 0.125f};
  c->maxEvalOrder = 30;
  c->maxPixelMapTable = 65536;
  c->maxAttribStackDepth = c->maxClientAttribStackDepth = 16;
  c->maxNameStackDepth = 128;
  c->maxModelviewStackDepth = 32;
  c->maxProjectionStackDepth = 2;
  c->maxTextureStackDepth = 10;
}

// Needs the visual set and the storage attached: it reads visualConfig and writes through the
// lights and nameStack pointers.
inline void setGlDefaults(RenderingContext* c) {
  const bool rgba = c->visualConfig.visualFlags.rgba;
  const bool doubleBuffered = c->visualConfig.visualFlags.doubleBuffer;
  // Light colours are held multiplied by 255, so GL's ambient default of 0.2 is stored as 51 and
  // its alpha of 1 as 255.
  for (int i = 0; i < 4; ++i) c->lightModelAmbient[i] = (i < 3 ? 0.2f : 1.0f) * 255.0f;
  for (MaterialState* m : {&c->frontMaterial, &c->backMaterial}) {
    const float ambient[4] = {0.2f, 0.2f, 0.2f, 1.0f}, diffuse[4] = {0.8f, 0.8f, 0.8f, 1.0f};
    for (int i = 0; i < 4; ++i) {
      m->ambient[i] = ambient[i];
      m->diffuse[i] = diffuse[i];
      m->specular[i] = i == 3 ? 1.0f : 0.0f;
      // Emission is held in the 0 to 255 scale like the light colours, while ambient, diffuse and
      // specular of a material stay in 0 to 1.
      m->emission[i] = i == 3 ? 255.0f : 0.0f;
    }
    m->colorIndexes[0] = 0.0f;
    m->colorIndexes[1] = m->colorIndexes[2] = 1.0f;
  }
  for (int l = 0; l < 8; ++l) {
    LightState& light = c->lights[l];
    for (int i = 0; i < 4; ++i) {
      // Light 0 starts with white diffuse and specular; lights 1 to 7 get 0, 0, 0, 255, which is
      // black with full alpha.
      float on = (l == 0 || i == 3) ? 255.0f : 0.0f;
      light.ambient[i] = i == 3 ? 255.0f : 0.0f;
      light.diffuse[i] = light.specular[i] = on;
    }
    const float position[4] = {0, 0, 1, 0}, direction[4] = {0, 0, -1, 1};
    std::memcpy(light.position, position, sizeof position);
    // The eye position can be a plain copy because the modelview matrix starts as the identity.
    // Its w of 0 makes the light directional.
    std::memcpy(light.eyePosition, position, sizeof position);
    std::memcpy(light.spotDirection, direction, sizeof direction);
    light.spotCutoff = 180.0f;
    light.constantAttenuation = 1.0f;
  }
  for (GLenum& h : c->hints) h = GL_DONT_CARE;
  c->colorMaterialFace = GL_FRONT_AND_BACK;
  c->colorMaterialMode = GL_AMBIENT_AND_DIFFUSE;
  c->shadeModel = GL_SMOOTH;
  c->rasterPos.winCoords[0] = c->windowOffsetXf;
  c->rasterPos.winCoords[1] = c->windowOffsetYf;
  c->rasterPos.clipCoords[3] = 1.0f;
  c->rasterPos.texCoords[0][3] = c->rasterPos.texCoords[1][3] = 1.0f;
  for (int i = 0; i < 4; ++i) c->rasterPos.frontColor[i] = rgba ? 255.0f : (i == 0 ? 1.0f : 0.0f);
  c->rasterPosValid = 1;
  c->currentEdgeFlag = VertexEdgeFlag;
  c->fogMode = GL_EXP;
  c->fogDensity = 1.0f;
  c->fogEnd = 1.0f;
  c->pointSize = c->pointSizeQuantized = c->lineWidth = c->lineWidthQuantized = 1.0f;
  c->pointSizeInt = c->lineWidthInt = 1;
  c->lineStipplePattern = 0xFFFF;
  c->lineStippleRepeat = 1;
  c->polygonModeFront = c->polygonModeBack = GL_FILL;
  c->cullFaceMode = GL_BACK;
  c->frontFace = GL_CCW;
  std::memset(c->polygonStipple, 0xFF, sizeof c->polygonStipple);
  for (uint32_t& row : c->polygonStippleRows) row = 0xFFFFFFFF;
  c->stencilFunc = GL_ALWAYS;
  // 8 stencil bits give 0xFF, and a visual without stencil gets 0.
  c->stencilValueMask = c->stencilWriteMask = uint16_t((1u << c->visualConfig.stencilBits) - 1);
  c->stencilOpFail = c->stencilOpDepthFail = c->stencilOpDepthPass = GL_KEEP;
  c->depthWriteMask = 1;
  c->depthFunc = GL_LESS;
  c->renderMode = GL_RENDER;
  c->alphaFunc = GL_ALWAYS;
  c->blendSrc = GL_ONE;
  c->blendDst = GL_ZERO;
  c->logicOp = GL_COPY;
  std::memset(c->colorWriteMask, 1, sizeof c->colorWriteMask);
  c->drawBuffer = c->drawBufferRequested = doubleBuffered ? GL_BACK : GL_FRONT;
  for (int i = 0; i < 4; ++i) c->currentColor[i] = c->currentScaledColor[i] = rgba ? 1.0f : 0.0f;
  c->currentIndex = 1.0f;
  // For RGBA the current colour stays at 1 and its scaled copy becomes 255. On an index visual
  // component 0 of the scaled copy carries the current index, 1, and the others stay 0.
  if (rgba) {
    for (float& s : c->currentScaledColor) s = 255.0f;
  } else {
    const int bits = c->visualConfig.indexBits;
    // A shift by 32 would be undefined, so full width is handled apart; 8 index bits give 0xFF.
    c->indexWriteMask = bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
    c->currentScaledColor[0] = 1.0f;
  }
  c->currentNormal[2] = 1.0f;
  c->currentTexCoord[0][3] = c->currentTexCoord[1][3] = 1.0f;
  c->enables = EnableDither;
  c->feedbackType = GL_2D;
  c->nameStackPointer = c->nameStack;
}

// Writes through the env and matrix stack pointers, so attachTo must have run.
inline void setModuleDefaults(RenderingContext* c) {
  c->mapGrid1 = {0.0f, 1.0f, 0, 1};
  c->mapGrid2 = {0.0f, 1.0f, 0, 1, 0.0f, 1.0f, 0, 1};
  for (TextureUnitState* unit : {&c->textureUnit0, &c->textureUnit1}) {
    unit->env->mode = GL_MODULATE;
    for (TextureParams& p : unit->params) {
      p.wrapS = p.wrapT = GL_REPEAT;
      p.minFilter = GL_NEAREST_MIPMAP_LINEAR;
      p.magFilter = GL_LINEAR;
      p.priority = 1.0f;
    }
    for (TexGenState& g : unit->texgen) g.mode = GL_EYE_LINEAR;
  }
  // Just the bottom entry of each stack is set. With both factors the identity, the composite is
  // the identity too.
  for (MatrixStackEntry* top : {c->modelviewTop, c->projectionTop, c->textureMatrixTop}) {
    identity(&top->matrix);
    identity(&top->inverse);
    identity(&top->composite);
  }
  c->matrixMode = GL_MODELVIEW;
  for (int i = 0; i < 4; ++i) c->pixelColorScale[i] = 1.0f;
  c->pixelDepthScale = c->pixelZoomX = c->pixelZoomY = 1.0f;
  for (PixelMap& m : c->pixelMaps) m.mapSize = 1;
  c->packState.alignment = c->unpackState.alignment = 4;
  c->readBuffer = c->readBufferRequested = c->visualConfig.visualFlags.doubleBuffer ? GL_BACK : GL_FRONT;
  for (ArrayDescriptor* a : {&c->vertexArray, &c->colorArray}) a->size = 4;
  c->texCoordArrays.size[0] = c->texCoordArrays.size[1] = 4;
  for (ArrayDescriptor* a : {&c->vertexArray, &c->normalArray, &c->colorArray, &c->indexArray}) a->type = GL_FLOAT;
  c->texCoordArrays.type[0] = c->texCoordArrays.type[1] = GL_FLOAT;
  c->vertexCacheEnabled = 1;
}
}  // namespace state_context_detail

inline StateContext::StateContext(const VisualOptions& options) : ctx_(standIn_.ctx) {
  using namespace state_context_detail;
  setVisual(&ctx_->visualConfig, options);
  setConstants(ctx_, options);
  storage_.attachTo(ctx_);
  // The three procedures must stay one family: both allocators use calloc, so that std::free can
  // release what either returned. Memory from allocMemory is therefore zeroed as well.
  ctx_->imports.allocMemory = [](RenderingContext*, size_t n) { return std::calloc(1, n); };
  ctx_->imports.allocZeroed = [](RenderingContext*, size_t n, size_t s) { return std::calloc(n, s); };
  ctx_->imports.freeMemory = [](RenderingContext*, void* p) { std::free(p); };
  // Has to follow the imports above, since the specular cache is allocated through them.
  storage_.startLighting(ctx_);
  ctx_->frontBuffer.alphaTestTable = alphaTestTable_;
  setGlDefaults(ctx_);
  setModuleDefaults(ctx_);
  ctx_->dispatchTable = ImmediatePrototypeTable;
  // Points at the context's own copy of the prototype table, so an entry changed in dispatchTable
  // is seen through executeTable too.
  ctx_->executeTable = &ctx_->dispatchTable;
  __glInstallCoreValidation(ctx_);
  ctx_->finishProc = __glEmptyProc;
  // 2 is the state in which validate does its work; any other value makes it return at once.
  ctx_->beginState = 2;
  ctx_->dirtyBits = DirtyAll;
  ctx_->dirtyBits2 = 0xFFFFFFFF;
}

inline StateContext::~StateContext() {
  storage_.detach(ctx_);
  // Destroying a StateContext that is not the one recording leaves the other's trace running.
  if (tracing_ == this) {
    __glValidationTraceHook = nullptr;
    tracing_ = nullptr;
  }
}

inline void StateContext::validate() {
  if (ctx_->beginState != 2) return;
  ctx_->validateProc(ctx_);
  // Back to 0, so that a second validate with no state change in between does nothing.
  ctx_->beginState = 0;
}

inline void StateContext::startTrace() {
  steps_.clear();
  // Takes the trace over from any other StateContext, which keeps the steps it has but receives no
  // more.
  tracing_ = this;
  __glValidationTraceHook = record;
}

// The context argument is ignored: steps from whichever context is validating go to the recording
// object. Each name is copied into a string, so it need not outlive the call.
inline void StateContext::record(RenderingContext*, const char* step) {
  if (tracing_) tracing_->steps_.push_back(step);
}

// Looks for the whole name, not a part of it, and does not tell how often or in which order the
// step ran.
inline bool StateContext::traced(const std::string& step) const {
  for (const std::string& s : steps_)
    if (s == step) return true;
  return false;
}
