// Bernstein bases and the evaluation of one map at a parameter.
#include "evaluators.h"

void __glBernsteinBasis(GLint n, GLfloat t, GLfloat* b) {
  b[0] = 1.0f;
  if (n == 1) return;
  const GLfloat s = 1.0f - t;
  b[0] = s;
  b[1] = t;
  // Raise the degree one step at a time, from the top down so each old value
  // is read before it is replaced.
  for (GLint degree = 2; degree < n; ++degree) {
    b[degree] = t * b[degree - 1];
    for (GLint j = degree - 1; j > 0; --j) b[j] = s * b[j] + t * b[j - 1];
    b[0] = s * b[0];
  }
}

void __glBernsteinBasisDerivs(GLint n, GLfloat t, GLfloat* b, GLfloat* d) {
  if (n == 1) {
    b[0] = 1.0f;
    d[0] = 0.0f;
    return;
  }
  // The derivatives come from the basis one degree lower (without the factor
  // n - 1: derivatives in the normalised parameter up to a constant).
  __glBernsteinBasis(n - 1, t, b);
  d[0] = -b[0];
  for (GLint j = 1; j < n - 1; ++j) d[j] = b[j - 1] - b[j];
  d[n - 1] = b[n - 2];
  const GLfloat s = 1.0f - t;
  b[n - 1] = t * b[n - 2];
  for (GLint j = n - 2; j > 0; --j) b[j] = s * b[j] + t * b[j - 1];
  b[0] = s * b[0];
}

namespace {
void prepare(EvalBasis* basis, GLint order, GLfloat t, bool derivs) {
  const int kind = derivs ? 1 : 2;
  if (order < 1) return;   // a map that lost its points: nothing to weigh
  if (basis->kind != 0 && basis->t == t && basis->order == order && (basis->kind == 1 || kind == 2)) return;
  if (derivs) __glBernsteinBasisDerivs(order, t, basis->values, basis->derivs);
  else __glBernsteinBasis(order, t, basis->values);
  basis->t = t;
  basis->order = order;
  basis->kind = kind;
}

// sum over j of weights[j] × point (i, j) component c, for every c.
void weightRow(const GLfloat* row, GLint k, GLint count, const GLfloat* weights, GLfloat* out) {
  for (GLint c = 0; c < k; ++c) out[c] = 0.0f;
  for (GLint j = 0; j < count; ++j)
    for (GLint c = 0; c < k; ++c) out[c] += weights[j] * row[j * k + c];
}
}  // namespace

void __glEvalMap1(EvalBasisCache* cache, const Map1Descriptor* map, GLfloat u, GLfloat* out, const GLfloat* points) {
  if (map->u2 == map->u1) return;
  const GLfloat t = (u - map->u1) / (map->u2 - map->u1);
  prepare(&cache->u, map->order, t, false);
  weightRow(points, map->k, map->order, cache->u.values, out);
}

namespace {
// out = sum over i of wu[i] × (sum over j of wv[j] × P[i][j]).
void weightGrid(const Map2Descriptor* map, const GLfloat* points, const GLfloat* wu, const GLfloat* wv, GLfloat* out) {
  const GLint k = map->k;
  for (GLint c = 0; c < k; ++c) out[c] = 0.0f;
  GLfloat row[4];
  for (GLint i = 0; i < map->uorder; ++i) {
    weightRow(points + i * map->vorder * k, k, map->vorder, wv, row);
    for (GLint c = 0; c < k; ++c) out[c] += wu[i] * row[c];
  }
}

bool parameters(const Map2Descriptor* map, GLfloat u, GLfloat v, GLfloat* s, GLfloat* t) {
  if (map->u2 == map->u1 || map->v2 == map->v1) return false;
  *s = (u - map->u1) / (map->u2 - map->u1);
  *t = (v - map->v1) / (map->v2 - map->v1);
  return true;
}
}  // namespace

void __glEvalMap2(EvalBasisCache* cache, const Map2Descriptor* map, GLfloat u, GLfloat v, GLfloat* out,
                  const GLfloat* points) {
  GLfloat s, t;
  if (!parameters(map, u, v, &s, &t)) return;
  prepare(&cache->u, map->uorder, s, false);
  prepare(&cache->v, map->vorder, t, false);
  weightGrid(map, points, cache->u.values, cache->v.values, out);
}

void __glEvalMap2Derivs(EvalBasisCache* cache, const Map2Descriptor* map, GLfloat u, GLfloat v, GLfloat* out,
                        GLfloat* du, GLfloat* dv, const GLfloat* points) {
  GLfloat s, t;
  if (!parameters(map, u, v, &s, &t)) return;
  prepare(&cache->u, map->uorder, s, true);
  prepare(&cache->v, map->vorder, t, true);
  weightGrid(map, points, cache->u.values, cache->v.values, out);
  weightGrid(map, points, cache->u.derivs, cache->v.values, du);
  weightGrid(map, points, cache->u.values, cache->v.derivs, dv);
}

void __glProjectMapDerivs(const GLfloat* position, GLfloat* d) {
  for (int c = 0; c < 3; ++c) d[c] = d[c] * position[3] - d[3] * position[c];
}
