// Edge functions, the sub-sample grid and attribute planes of antialiased
// polygons.
#include "coverage.h"

void __glInitCoverageGrid(CoverageGrid* g, int32_t n) {
  g->n = n;
  g->samples = n * n;
  g->step = 1.0f / GLfloat(n);
  g->weight = 1.0f / GLfloat(n * n);
  // The offsets place samples at the centres of the grid cells: n = 4 gives -0.375, -0.125, 0.125
  // and 0.375.
  g->firstOffset = 0.5f / GLfloat(n) - 0.5f;
  g->lastOffset = 0.5f - 0.5f / GLfloat(n);
  g->previousFull = 0;
}

namespace {
bool comesFirst(const GLfloat p[2], const GLfloat q[2]) { return p[1] > q[1] || (p[1] == q[1] && p[0] > q[0]); }

GLfloat edgeValue(const CoverageEdge& e, GLfloat x, GLfloat y) { return e.a * x + e.b * y + e.c; }

// A sample exactly on an edge has value 0 and counts as inside only where insideSide is 0. Two
// triangles on opposite sides of a shared edge therefore do not both claim it.
bool inside(const CoverageEdge edges[3], GLfloat x, GLfloat y) {
  for (int i = 0; i < 3; ++i)
    if ((edgeValue(edges[i], x, y) > 0.0f) != (edges[i].insideSide != 0)) return false;
  return true;
}
}  // namespace

void __glSetupCoverageEdge(CoverageEdge* e, const GLfloat first[2], const GLfloat second[2], const GLfloat third[2]) {
  // For (0, 0) and (4, 0) in either order p is (4, 0), giving a = 0, b = -4, c = 0. A third point
  // (0, 4) evaluates to -16, so insideSide is 0.
  const GLfloat* p = comesFirst(second, first) ? second : first;
  const GLfloat* q = p == first ? second : first;
  e->a = p[1] - q[1];
  e->b = q[0] - p[0];
  // In double the products are exact: far from the origin their float
  // rounding would move a short edge by a large part of a pixel.
  e->c = GLfloat(double(p[0]) * q[1] - double(q[0]) * p[1]);
  e->insideSide = edgeValue(*e, third[0], third[1]) > 0.0f ? 1 : 0;
}

void __glSetupAttributePlane(AttributePlane* plane, const GLfloat p0[3], const GLfloat p1[3], const GLfloat p2[3]) {
  const GLfloat ux = p1[0] - p0[0], uy = p1[1] - p0[1], uv = p1[2] - p0[2];
  const GLfloat wx = p2[0] - p0[0], wy = p2[1] - p0[1], wv = p2[2] - p0[2];
  const GLfloat nx = uy * wv - uv * wy, ny = uv * wx - ux * wv, nz = ux * wy - uy * wx;
  plane->one = 1.0f;
  // Points in one line span no plane; the quantity then stays constant at the first point's value.
  if (nz == 0.0f) {
    plane->a = plane->b = 0.0f;
    plane->c = -p0[2];
    return;
  }
  plane->a = nx / nz;
  plane->b = ny / nz;
  plane->c = -(plane->a * p0[0] + plane->b * p0[1] + p0[2]);
}

GLfloat __glComputePixelCoverage(const CoverageEdge edges[3], GLfloat* sampleX, GLfloat* sampleY, CoverageGrid* g) {
  const GLfloat x = *sampleX, y = *sampleY;
  // Two samples suffice when the previous call was for the left neighbour in the same row and
  // triangle: the triangle is convex, so that pixel's full grid and these two right-hand corners
  // enclose the samples between them.
  if (g->previousFull && inside(edges, x + g->lastOffset, y + g->firstOffset) &&
      inside(edges, x + g->lastOffset, y + g->lastOffset))
    return 1.0f;
  int32_t count = 0;
  GLfloat minX = 0, maxX = 0, minY = 0, maxY = 0;
  for (int32_t j = 0; j < g->n; ++j) {
    const GLfloat sy = y + g->firstOffset + GLfloat(j) * g->step;
    for (int32_t i = 0; i < g->n; ++i) {
      const GLfloat sx = x + g->firstOffset + GLfloat(i) * g->step;
      if (!inside(edges, sx, sy)) continue;
      if (count++ == 0) {
        minX = maxX = sx;
        minY = maxY = sy;
        continue;
      }
      minX = sx < minX ? sx : minX;
      maxX = sx > maxX ? sx : maxX;
      minY = sy < minY ? sy : minY;
      maxY = sy > maxY ? sy : maxY;
    }
  }
  if (count == g->samples) {
    g->previousFull = 1;
    return 1.0f;
  }
  g->previousFull = 0;
  if (count == 0) return 0.0f;
  *sampleX = (minX + maxX) * 0.5f;
  *sampleY = (minY + maxY) * 0.5f;
  // Five inside samples of a 4 × 4 grid give 5 / 16 = 0.3125.
  return GLfloat(count) * g->weight;
}
