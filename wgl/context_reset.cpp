// The GL initial state, set once at a context's first make-current, and the
// rescale of its stored colours to the colour maxima.
#include <bit>
#include <initializer_list>
#include "context_hooks.h"
#include "context_lifecycle.h"
#include "host/kernel.h"

namespace {
// Puts a context into the GL's starting state and later scales its stored colours to the colour
// buffer's range. __wglResetContextDefaults sets the numeric limits and reciprocals first, then
// the stack and vertex pointers, then the GL state through resetGlState, and last calls the
// initialisers of the other state groups. __wglRescaleContextColors multiplies colours in place
// that the reset left between 0 and 1, so it must follow a reset, and a second run would scale
// them twice. The CPU probe result is shared by the process's contexts until
// __wglResetCpuFeatureProbe clears it.
uint32_t processCpuFeatures;
bool cpuProbed;

void set4(float* d, float a, float b, float c, float e) { d[0] = a, d[1] = b, d[2] = c, d[3] = e; }

// Colours are (r, g, b, a); the maxima are kept red, blue, green, alpha.
void scaleColor(const RenderingContext* ctx, float* c) {
  c[0] *= ctx->colorMax[0];
  // The middle two indexes cross: with maxima 31, 31, 63, 255 a green of 0.5 becomes 31.5, where
  // colorMax[1] would give 15.5.
  c[1] *= ctx->colorMax[2];
  c[2] *= ctx->colorMax[1];
  c[3] *= ctx->colorMax[3];
}

// The single-precision step of the window bias.
float biasUlp(float bias) {
  // Halves the step until adding it no longer changes the bias, and returns the last step that
  // did. For a bias of 1.0 the sum still moves at 2^-23 but rounds back to 1.0 at 2^-24, so the
  // result is 2^-23.
  float step = 1.0f, last = 1.0f;
  for (;;) {
    // volatile forces the sum to be stored as a float; kept in a wider register it would go on
    // changing for steps that single precision cannot hold.
    volatile float sum = bias + step;
    if (sum == bias) break;
    last = step;
    step *= 0.5f;
  }
  return last;
}

void resetMaterial(MaterialState* m) {
  set4(m->ambient, 0.2f, 0.2f, 0.2f, 1.0f);
  set4(m->diffuse, 0.8f, 0.8f, 0.8f, 1.0f);
  set4(m->specular, 0.0f, 0.0f, 0.0f, 1.0f);
  set4(m->emission, 0.0f, 0.0f, 0.0f, 1.0f);
  m->shininess = 0.0f;
  m->colorIndexes[0] = 0.0f;   // ambient
  m->colorIndexes[1] = 1.0f;   // specular
  m->colorIndexes[2] = 1.0f;   // diffuse
}

void resetLights(RenderingContext* ctx) {
  for (int i = 0; i < ctx->maxLights; ++i) {
    LightState& l = ctx->lights[i];
    // The GL starts light 0 with white diffuse and specular colours and the other lights with
    // black ones.
    const float on = i == 0 ? 1.0f : 0.0f;
    set4(l.ambient, 0.0f, 0.0f, 0.0f, 1.0f);
    set4(l.diffuse, on, on, on, 1.0f);
    set4(l.specular, on, on, on, 1.0f);
    // A w of 0 makes the light directional, shining from +z.
    set4(l.position, 0.0f, 0.0f, 1.0f, 0.0f);
    set4(l.eyePosition, 0.0f, 0.0f, 1.0f, 0.0f);
    set4(l.spotDirection, 0.0f, 0.0f, -1.0f, 0.0f);
    l.spotExponent = 0.0f;
    l.spotCutoff = 180.0f;
    l.constantAttenuation = 1.0f;
    l.linearAttenuation = l.quadraticAttenuation = 0.0f;
    LightDerivedState& d = ctx->lightDerived[i];
    // The derived record points into ctx->lights, so that array must stay in place while the
    // pointer is used.
    d.light = &l;
    // Legal exponents run from 0 to 128, so -1 matches none that a program can set.
    d.spotExponentCached = -1.0f;
    d.spotDirectionEye[0] = d.spotDirectionEye[1] = 0.0f;
    d.spotDirectionEye[2] = -1.0f;
  }
}

void resetRasterPosition(RenderingContext* ctx) {
  VertexRecord& r = ctx->rasterPos;
  r.winCoords[0] = ctx->windowOffsetXf;
  // With y inverted the GL's bottom row lies at the far end of the drawable: for a height of 480
  // and no offset, y is 480 less one bias step. windowBiasUlp must already be computed.
  r.winCoords[1] = ctx->yInverted
                       ? static_cast<float>(ctx->drawableHeight) - ctx->windowBiasUlp + ctx->windowOffsetYf
                       : ctx->windowOffsetYf;
  r.clipCoords[3] = 1.0f;
  ctx->rasterPosValid = 1;
  // These stay unscaled here; __wglRescaleContextColors brings the RGBA colour to the buffer's
  // range and leaves a colour index alone.
  if (ctx->visualConfig.visualFlags.rgba) set4(r.frontColor, 1.0f, 1.0f, 1.0f, 1.0f);
  else r.frontColor[0] = 1.0f;
  for (auto& unit : r.texCoords) set4(unit, 0.0f, 0.0f, 0.0f, 1.0f);
  r.colorPtr = r.frontColor;
}

void resetGlState(RenderingContext* ctx, const BufferMaxima& maxima) {
  set4(ctx->lightModelAmbient, 0.2f, 0.2f, 0.2f, 1.0f);
  resetMaterial(&ctx->frontMaterial);
  // The copy needs the front material complete, so it follows resetMaterial.
  ctx->backMaterial = ctx->frontMaterial;
  for (MaterialDerivedState* d : {&ctx->frontMaterialDerived, &ctx->backMaterialDerived}) {
    d->shininessCached = -1.0f;
    d->specularTableRef = nullptr;
    d->specularValues = nullptr;
  }
  resetLights(ctx);
  for (GLenum& h : ctx->hints) h = GL_DONT_CARE;
  ctx->colorMaterialFace = GL_FRONT_AND_BACK;
  ctx->colorMaterialMode = GL_AMBIENT_AND_DIFFUSE;
  ctx->shadeModel = GL_SMOOTH;
  resetRasterPosition(ctx);
  ctx->currentEdgeFlag = 0x1000;
  ctx->fogMode = GL_EXP;
  ctx->fogDensity = 1.0f;
  ctx->fogStart = 0.0f;
  ctx->fogEnd = 1.0f;
  ctx->pointSize = ctx->pointSizeQuantized = 1.0f;
  ctx->pointSizeInt = 1;
  ctx->lineWidth = ctx->lineWidthQuantized = 1.0f;
  ctx->lineWidthInt = 1;
  ctx->lineStipplePattern = 0xFFFF;
  ctx->lineStippleRepeat = 1;
  ctx->polygonModeFront = ctx->polygonModeBack = GL_FILL;
  ctx->cullFaceMode = GL_BACK;
  ctx->frontFace = GL_CCW;
  for (uint8_t& b : ctx->polygonStipple) b = 0xFF;
  for (uint32_t& row : ctx->polygonStippleRows) row = 0xFFFFFFFFu;
  // 8 stencil bits give (1 << 8) - 1 = 255; a visual without stencil gives 0, a mask that lets no
  // bit through.
  const uint32_t stencilMask = (1u << ctx->visualConfig.stencilBits) - 1;
  ctx->stencilFunc = GL_ALWAYS;
  ctx->stencilValueMask = static_cast<uint16_t>(stencilMask);
  ctx->stencilWriteMask = static_cast<uint16_t>(stencilMask);
  ctx->stencilOpFail = ctx->stencilOpDepthFail = ctx->stencilOpDepthPass = GL_KEEP;
  ctx->depthWriteMask = 1;
  ctx->depthFunc = GL_LESS;
  ctx->depthClearValue = 1.0;
  ctx->renderMode = GL_RENDER;
  ctx->alphaFunc = GL_ALWAYS;
  ctx->blendSrc = GL_ONE;
  ctx->blendDst = GL_ZERO;
  ctx->logicOp = GL_COPY;
  for (uint8_t& m : ctx->colorWriteMask) m = 1;
  ctx->drawBuffer = ctx->drawBufferRequested = ctx->visualConfig.visualFlags.doubleBuffer ? GL_BACK : GL_FRONT;
  set4(ctx->currentColor, 1.0f, 1.0f, 1.0f, 1.0f);
  ctx->currentIndex = 1.0f;
  // Index mode uses only the first component, and its write mask is limited to the index bits that
  // the buffer maxima report.
  if (ctx->visualConfig.visualFlags.colorIndex) {
    ctx->indexWriteMask = maxima.indexMask;
    ctx->currentScaledColor[0] = ctx->currentIndex;
  } else {
    for (int i = 0; i < 4; ++i) ctx->currentScaledColor[i] = ctx->currentColor[i];
  }
  // Dithering is a capability the GL starts enabled; the OR keeps bits that are already set.
  ctx->enables |= EnableDither;
  ctx->feedbackType = GL_2D;
  ctx->selectHitPending = 0;
  ctx->nameStackPointer = ctx->nameStack;
}
}  // namespace

void __wglResetCpuFeatureProbe() {
  cpuProbed = false;
  processCpuFeatures = 0;
}

void __wglProbeCpuFeatures(RenderingContext* ctx) {
  if (!cpuProbed) {
    // Set before the test, so a processor without CPUID is not asked again for each context.
    cpuProbed = true;
    if (HostCpuHasIdentification()) {
      DWORD regs[4];
      HostCpuId(1, regs);
      // CPUID leaf 1 reports MMX in bit 23 of EDX, read here as the fourth register.
      if (regs[3] & (1u << 23)) processCpuFeatures |= 0x1;
    }
  }
  ctx->cpuFeatures |= processCpuFeatures;
}

void __wglResetContextDefaults(RenderingContext* ctx) {
  __wglProbeCpuFeatures(ctx);
  __wglSetCoreStrings(ctx);
  ctx->ubyteMax = 255.0f;
  ctx->ubyteMaxInverse = 1.0f / 255.0f;
  ctx->ushortMax = 65535.0f;
  ctx->ushortMaxInverse = 1.0f / 65535.0f;
  // As a float these bits are 16777207 * 256 = 4294964992. The true maximum, 4294967295, would
  // round up to 2^32, one past the unsigned range.
  ctx->uintMax = std::bit_cast<float>(0x4F7FFFF7u);
  ctx->uintMaxInverse = 1.0f / ctx->uintMax;

  BufferMaxima maxima{};
  __glGetBufferMaxima(ctx, &maxima);
  // A size of 0 would make the scale below negative. With 256 entries and an alpha maximum of 255
  // the scale is 255 / 255 = 1.
  if (ctx->alphaTableSize == 0) ctx->alphaTableSize = 256;
  ctx->alphaToTableScale = static_cast<float>(ctx->alphaTableSize - 1) / maxima.alpha;
  __glSetFrontBufferReciprocals(ctx);
  for (int i = 0; i < 4; ++i) ctx->colorMaxInverse[i] = 1.0f / ctx->colorMax[i];
  ctx->depthMaxInverse = 1.0f / ctx->depthMax;
  // Ratio of the buffer's maximum to the context's, in the order red, blue, green, alpha; equal
  // maxima give about 1.
  ctx->colorScale[0] = maxima.red * ctx->colorMaxInverse[0];
  ctx->colorScale[1] = maxima.blue * ctx->colorMaxInverse[1];
  ctx->colorScale[2] = maxima.green * ctx->colorMaxInverse[2];
  ctx->colorScale[3] = maxima.alpha * ctx->colorMaxInverse[3];
  ctx->depthScale = static_cast<float>(maxima.depthMaxValue) * ctx->depthMaxInverse;

  for (int i = 0; i < 256; ++i) ctx->byteToFloat[i] = static_cast<float>(i) * ctx->ubyteMaxInverse;
  // Must come before resetGlState, whose raster position subtracts this step when y is inverted.
  ctx->windowBiasUlp = biasUlp(ctx->windowBiasXf);
  ctx->halfMinusUlp = 0.5f - ctx->windowBiasUlp;

  __glGetCurrentContext()->beginState = 2;
  ctx->dirtyBits = 0x7FF;
  ctx->dirtyBits2 = 0xFFFFFFFFu;

  ctx->attribStackPointer = ctx->attribStack;
  ctx->clientAttribStackPointer = ctx->clientAttribStack;
  ctx->vertexWritePointer = &ctx->vertexBuffer[0];
  // Each vertex points at its own front colour, so copying a whole record also copies a pointer to
  // the source's colour.
  for (VertexRecord& v : ctx->vertexBuffer) v.colorPtr = v.frontColor;

  resetGlState(ctx, maxima);

  __glInitEvaluators(ctx);
  __glResetTextureState(ctx);
  __glInitMatrixStacks(ctx);
  __glSetUpPixelState(ctx);
  __glInitSpecularCache(ctx);
  __glSetUpVertexArrayState(ctx);
  __glInitVertexCache(ctx);
}

void __wglRescaleContextColors(RenderingContext* ctx) {
  if (ctx->visualConfig.visualFlags.rgba) {
    scaleColor(ctx, ctx->rasterPos.frontColor);
    scaleColor(ctx, ctx->currentScaledColor);
  }
  // Lighting multiplies a material colour by a light colour, so only the light side carries the
  // scale: a material ambient of 0.2 under a light of 1.0 * 255 gives 51. Scaling the material as
  // well would apply the maximum twice.
  scaleColor(ctx, ctx->lightModelAmbient);
  for (int i = 0; i < ctx->maxLights; ++i) {
    scaleColor(ctx, ctx->lights[i].ambient);
    scaleColor(ctx, ctx->lights[i].diffuse);
    scaleColor(ctx, ctx->lights[i].specular);
  }
  // Emission is added without a light factor, so it has to carry the scale itself.
  scaleColor(ctx, ctx->frontMaterial.emission);
  scaleColor(ctx, ctx->backMaterial.emission);
}
