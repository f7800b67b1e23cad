/*
 * Out-of-line entries to the inline set-up; the triangle's keeps the default AllEdges, filling the
 * span-direction edges too.
 */
#include "triangle_setup_inline.h"

FillEdge __glSetUpFillEdge(float x, float slope) {
  FillEdge edge;
  fill_setup::setUpEdge(edge, x, slope);
  return edge;
}

FillSetUp __glSetUpFillTriangle(FillTriangle* tri, const VertexRecord* a, const VertexRecord* b,
                                const VertexRecord* c) {
  return fill_setup::setUpTriangle(tri, a, b, c);
}
