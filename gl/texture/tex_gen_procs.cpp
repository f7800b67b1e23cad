// Generated texture coordinates and the texture matrix, per vertex.
#include "tex_gen_procs.h"
#include <cmath>
#include "texture_objects.h"

namespace {
// Fills in a vertex's texture coordinates: generated by mode or taken as given, multiplied by the
// texture matrix, then optionally scaled to texels and by 1/w. __glChooseTexGenProcs turns the
// enables, modes and raster flags into procedure pointers in the context; when scaling is wanted,
// a wrapper goes into texGenProc and the generator it calls into texGenInnerProc. Results
// overwrite v->texCoords, so a second run on the same vertex would apply the matrix and the scales
// again.
float plane(const float* p, const float* c) { return p[0] * c[0] + p[1] * c[1] + p[2] * c[2] + p[3] * c[3]; }

void applyTextureMatrix(RenderingContext* ctx, float* dst, const float* src) {
  // The callers pass a local copy as src, never dst itself, because each output component can
  // depend on all four inputs.
  const TransformMatrix* m = &ctx->textureMatrixTop->matrix;
  m->transformProcs[2](dst, src, m);
}

enum class Gen { EyeLinear, ObjectLinear, SphereMap };

// S and T of unit 0 by one mode; R and Q as the vertex has them.
template <Gen kGen>
void generateST(RenderingContext* ctx, VertexRecord* v) {
  const TexGenState* g = ctx->textureUnit0.texgen;
  // R and Q travel with the generated pair because the matrix may mix all four components.
  float c[4] = {0, 0, v->texCoords[0][2], v->texCoords[0][3]};
  if constexpr (kGen == Gen::EyeLinear) {
    c[0] = plane(g[0].eyePlane, v->eyeCoords);
    c[1] = plane(g[1].eyePlane, v->eyeCoords);
  } else if constexpr (kGen == Gen::ObjectLinear) {
    c[0] = plane(g[0].objectPlane, v->objCoords);
    c[1] = plane(g[1].objectPlane, v->objCoords);
  } else {
    __glComputeSphereMapCoords(ctx, v, c);
  }
  applyTextureMatrix(ctx, v->texCoords[0], c);
}

bool matrixIsIdentity(const RenderingContext* ctx) {
  return ctx->textureMatrixTop->matrix.matrixType == kMatrixIdentity;
}

// A bit set in the upper 16 flags makes wrapped leave out the multiplication by invW, Q included;
// scaling to texels still happens.
bool unclipped(const VertexRecord* v) { return (v->vertexFlags & 0xffff0000u) == 0; }

// Level 0's size without the border, as floats, of the active unit's texture.
void texelScale(const RenderingContext* ctx, float* wh) {
  const TextureObject* t = ctx->currentTexture[ctx->activeTexture & 1];
  if (!t) {
    // Without a texture there is no level 0 to read, and a scale of 1 leaves the coordinates as
    // they are.
    wh[0] = wh[1] = 1.0f;
    return;
  }
  const TextureLevel* l = t->levels[0];
  wh[0] = float(l->innerWidth);
  wh[1] = float(l->innerHeight);
}

template <bool kTexels, bool kInvW, bool kMatrixOnly>
void wrapped(RenderingContext* ctx, VertexRecord* v) {
  float wh[2] = {1.0f, 1.0f};
  if constexpr (kTexels) texelScale(ctx, wh);
  // With kMatrixOnly the inner procedure only applies the matrix, so an identity matrix saves the
  // indirect call. A generator has to run even then, since it produces the coordinates.
  if (!kMatrixOnly || !matrixIsIdentity(ctx)) ctx->texGenInnerProc(ctx, v);
  float* c = v->texCoords[ctx->activeTexture & 1];
  // For example s = 0.5 on a 64 texel wide level with invW = 0.25 becomes 0.5 * 64 * 0.25 = 8, and
  // q = 1 becomes 0.25. If unclipped fails, s becomes 32 and q stays 1.
  if (kInvW && unclipped(v)) {
    const float w = v->invW;
    c[0] = c[0] * wh[0] * w;
    c[1] = c[1] * wh[1] * w;
    c[3] *= w;
  } else if constexpr (kTexels) {
    c[0] *= wh[0];
    c[1] *= wh[1];
  }
}
}  // namespace

// Reflects the unit eye vector about the normal and maps the reflection to S and T. The normal is
// used as it is, so it must already have unit length.
void __glComputeSphereMapCoords(RenderingContext* ctx, const VertexRecord* v, float* st) {
  float e[3];
  ctx->normalizeVector(e, v->eyeCoords);
  const float* n = v->normal;
  const float d = __glDot3(n, e);
  const float r[3] = {e[0] - 2.0f * d * n[0], e[1] - 2.0f * d * n[1], e[2] - 2.0f * d * n[2]};
  const float m = 2.0f * std::sqrt(r[0] * r[0] + r[1] * r[1] + (r[2] + 1.0f) * (r[2] + 1.0f));
  // m is zero when the reflection is (0, 0, -1), for example e = (0, 0, -1) with n = (1, 0, 0).
  // The division would then have no usable result, so both coordinates take constHalf.
  if (m != 0.0f) {
    st[0] = r[0] / m + ctx->constHalf;
    st[1] = r[1] / m + ctx->constHalf;
  } else {
    st[0] = st[1] = ctx->constHalf;
  }
}

// The general case: each coordinate is generated or copied on its own, so it serves the enable and
// mode combinations that have no procedure of their own.
void __glTexGenMixed(RenderingContext* ctx, VertexRecord* v) {
  const GLuint u = ctx->activeTexture & 1;
  const uint32_t on = ctx->textureEnables[u];
  const TexGenState* g = __glTextureUnit(ctx, u)->texgen;
  // Ordered S, T, R, Q, so that i indexes the enable bit, the texgen state and the coordinate
  // alike.
  constexpr uint32_t kBits[4] = {EnableTexGenS, EnableTexGenT, EnableTexGenR, EnableTexGenQ};
  float c[4];
  float sphere[2];
  bool sphereDone = false;
  for (int i = 0; i < 4; ++i) {
    if (!(on & kBits[i])) {
      c[i] = v->texCoords[u][i];
      continue;
    }
    switch (g[i].mode) {
      case GL_EYE_LINEAR: c[i] = plane(g[i].eyePlane, v->eyeCoords); break;
      case GL_OBJECT_LINEAR: c[i] = plane(g[i].objectPlane, v->objCoords); break;
      default:   // GL_SPHERE_MAP, which only S and T take
        // S and T come from one reflection, so it is computed once and i & 1 picks the half.
        if (!sphereDone) __glComputeSphereMapCoords(ctx, v, sphere), sphereDone = true;
        c[i] = sphere[i & 1];
        break;
    }
  }
  applyTextureMatrix(ctx, v->texCoords[u], c);
}

void __glTexGenEyeLinearST(RenderingContext* ctx, VertexRecord* v) { generateST<Gen::EyeLinear>(ctx, v); }
void __glTexGenObjectLinearST(RenderingContext* ctx, VertexRecord* v) { generateST<Gen::ObjectLinear>(ctx, v); }
void __glTexGenSphereMapST(RenderingContext* ctx, VertexRecord* v) { generateST<Gen::SphereMap>(ctx, v); }

void __glTransformTexCoords(RenderingContext* ctx, VertexRecord* v) {
  if (matrixIsIdentity(ctx)) return;
  for (int u = 0; u < 2; ++u) {
    if (!ctx->currentTexture[u]) continue;
    float c[4] = {v->texCoords[u][0], v->texCoords[u][1], v->texCoords[u][2], v->texCoords[u][3]};
    applyTextureMatrix(ctx, v->texCoords[u], c);
  }
}

void __glTexCoordsTimesInvW(RenderingContext* ctx, VertexRecord* v) { wrapped<false, true, false>(ctx, v); }
void __glTexCoordsTimesInvWMatrix(RenderingContext* ctx, VertexRecord* v) { wrapped<false, true, true>(ctx, v); }
void __glTexCoordsToTexels(RenderingContext* ctx, VertexRecord* v) { wrapped<true, false, false>(ctx, v); }
void __glTexCoordsToTexelsMatrix(RenderingContext* ctx, VertexRecord* v) { wrapped<true, false, true>(ctx, v); }
void __glTexCoordsToTexelsTimesInvW(RenderingContext* ctx, VertexRecord* v) { wrapped<true, true, false>(ctx, v); }
void __glTexCoordsToTexelsTimesInvWMatrix(RenderingContext* ctx, VertexRecord* v) {
  wrapped<true, true, true>(ctx, v);
}

void __glChooseTexGenProcs(RenderingContext* ctx) {
  const uint32_t on = ctx->textureEnables[0] & (EnableTexGenS | EnableTexGenT | EnableTexGenR | EnableTexGenQ);
  const TexGenState* g = ctx->textureUnit0.texgen;
  VertexProc gen = __glTexGenMixed;
  // The short procedures need exactly S and T enabled with equal modes. S alone, or S and T with
  // different modes, stays with __glTexGenMixed.
  if (on == (EnableTexGenS | EnableTexGenT) && g[0].mode == g[1].mode) {
    gen = g[0].mode == GL_EYE_LINEAR      ? __glTexGenEyeLinearST
          : g[0].mode == GL_OBJECT_LINEAR ? __glTexGenObjectLinearST
                                          : __glTexGenSphereMapST;
  } else if (on == 0) {
    gen = __glTransformTexCoords;
  }
  ctx->texGenProc = ctx->texGenPlainProc = gen;
  const uint32_t flags = ctx->rasterModeFlags & (RasterTexCoordsDivided | RasterTexCoordsInTexels);
  if (flags == 0) return;
  const bool matrixOnly = gen == __glTransformTexCoords;
  // The wrappers call through this pointer, so it must be set whenever one of them is installed in
  // texGenProc.
  ctx->texGenInnerProc = gen;
  if (flags == (RasterTexCoordsDivided | RasterTexCoordsInTexels))
    ctx->texGenProc = matrixOnly ? __glTexCoordsToTexelsTimesInvWMatrix : __glTexCoordsToTexelsTimesInvW;
  else if (flags == RasterTexCoordsDivided)
    ctx->texGenProc = matrixOnly ? __glTexCoordsTimesInvWMatrix : __glTexCoordsTimesInvW;
  else
    ctx->texGenProc = matrixOnly ? __glTexCoordsToTexelsMatrix : __glTexCoordsToTexels;
}

// Sphere mapping reads the vertex normal, and normals are transformed by the inverse modelview
// matrix, so a stale inverse is brought up to date here. R and Q are not looked at because they
// cannot take GL_SPHERE_MAP.
void __glTexGenNeedsNormal(RenderingContext* ctx) {
  const GLuint u = ctx->activeTexture & 1;
  const uint32_t on = ctx->textureEnables[u];
  const TexGenState* g = __glTextureUnit(ctx, u)->texgen;
  const bool sphere = ((on & EnableTexGenS) && g[0].mode == GL_SPHERE_MAP) ||
                      ((on & EnableTexGenT) && g[1].mode == GL_SPHERE_MAP);
  MatrixStackEntry* mv = ctx->modelviewTop;
  if (sphere && mv && mv->inverseStale) ctx->updateInverseMatrix(ctx, mv);
}
