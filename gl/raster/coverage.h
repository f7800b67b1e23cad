// Pixel coverage of antialiased polygons: the edge functions of a triangle,
// the sub-sample grid each partly covered pixel is tested on, and the planes
// through which a quantity is evaluated at any point of the triangle.
#pragma once
#include "rendering_context.h"

struct CoverageGrid {
  int32_t n;               // samples per axis: 4, or 8 for the GL_NICEST hint
  int32_t samples;         // n × n
  GLfloat step;            // 1 / n
  GLfloat weight;          // 1 / (n × n)
  GLfloat firstOffset;     // 0.5 / n − 0.5, from the pixel's centre
  GLfloat lastOffset;      // 0.5 − 0.5 / n
  uint8_t previousFull;    // the pixel tested before was wholly covered
};

// A·x + B·y + C, zero on the edge; a point is inside when the sign test
// (value > 0) gives insideSide.
struct CoverageEdge {
  GLfloat a, b, c;
  uint8_t insideSide;
};

// value(x, y) = −(A·x + B·y + C); the coefficient of the value is 1.
struct AttributePlane {
  GLfloat a, b, one, c;
};

void __glInitCoverageGrid(CoverageGrid* grid, int32_t n);
// The endpoints are ordered (larger y first, then larger x) before the
// function is formed, so an edge shared by two triangles has one function.
void __glSetupCoverageEdge(CoverageEdge* edge, const GLfloat first[2], const GLfloat second[2], const GLfloat third[2]);
// The plane through (x, y, value) of three points.
void __glSetupAttributePlane(AttributePlane* plane, const GLfloat first[3], const GLfloat second[3],
                             const GLfloat third[3]);
inline GLfloat __glEvaluatePlane(const AttributePlane* p, GLfloat x, GLfloat y) { return -(p->a * x + p->b * y + p->c); }
// Coverage in [0, 1] of the pixel whose centre is (*sampleX, *sampleY). A
// partly covered pixel moves the point to the centre of the bounding box of
// its inside samples, where its quantities are then evaluated.
GLfloat __glComputePixelCoverage(const CoverageEdge edges[3], GLfloat* sampleX, GLfloat* sampleY, CoverageGrid* grid);
