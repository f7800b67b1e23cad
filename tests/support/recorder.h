// Procedures that record what primitive assembly hands them. A vertex is
// known by its object x coordinate.
#pragma once
#include <string>
#include <vector>
#include "geometry_context.h"

namespace geometry_test {

// Every procedure below appends to this one list, so the order between kinds is kept. None of them
// empties it; a test must do that before it records.
inline std::vector<std::string> recorded;

// The coordinate is cut to an integer, so 2.7 reads as "2": give vertices distinct whole x values.
inline std::string idOf(const VertexRecord* v) { return std::to_string(int(v->objCoords[0])); }
inline char edgeOf(const VertexRecord* v) { return (v->vertexFlags & kVertexEdgeFlag) ? '1' : '0'; }

// "a,b,c/edges/provoking"
inline void recordTriangle(RenderingContext* ctx, VertexRecord* a, VertexRecord* b, VertexRecord* c) {
  // Vertices 0, 1, 2 with all edge flags set and 2 provoking give "0,1,2/111/p2".
  recorded.push_back(idOf(a) + "," + idOf(b) + "," + idOf(c) + "/" + edgeOf(a) + edgeOf(b) + edgeOf(c) + "/p" +
                     idOf(ctx->provokingVertex));
}

inline void recordClippedTriangle(RenderingContext*, VertexRecord* a, VertexRecord* b, VertexRecord* c,
                                  uint32_t codes) {
  // Only the upper half of the codes is kept: 0x00030000 is recorded as 3.
  recorded.push_back("clip " + idOf(a) + "," + idOf(b) + "," + idOf(c) + " " + std::to_string(codes >> 16));
}

inline void recordFill(RenderingContext*, VertexRecord* a, VertexRecord* b, VertexRecord* c) {
  recorded.push_back("fill " + idOf(a) + "," + idOf(b) + "," + idOf(c));
}

inline void recordLine(RenderingContext*, VertexRecord* a, VertexRecord* b) {
  recorded.push_back("line " + idOf(a) + "," + idOf(b));
}

inline void recordPoint(RenderingContext*, VertexRecord* v) { recorded.push_back("point " + idOf(v)); }

}  // namespace geometry_test
