// The calls of the call table whose arguments depend on one another or on
// the driver's state: client images sized from their extents, format, type
// and pixel store; evaluator control points from order and stride; tables
// and name lists from their counts; mesh ranges kept to a few points.
#pragma once
#include <GL/gl.h>
#include <cstddef>
#include "call_stream.h"

namespace fuzz {

// The bytes of a generated client image: a few drawn from the stream,
// repeated with a twist over the whole buffer.
void fillImage(CallStream& s, void* image, size_t bytes);

// Images (image_steps.cpp).
void bitmap(CallStream& s);
void polygonStipple(CallStream& s);
void getPolygonStipple(CallStream& s);
void drawPixels(CallStream& s);
void readPixels(CallStream& s);
void texImage1D(CallStream& s);
void texImage2D(CallStream& s);
void getTexImage(CallStream& s);

// Tables, evaluators and texture names (table_steps.cpp).
template <class T> void pixelMap(CallStream& s);
template <class T> void getPixelMap(CallStream& s);
template <class T> void map1(CallStream& s);
template <class T> void map2(CallStream& s);
template <class T> void getMap(CallStream& s);
void evalMesh1(CallStream& s);
void evalMesh2(CallStream& s);
void genTextures(CallStream& s);
void deleteTextures(CallStream& s);
void areTexturesResident(CallStream& s);
void prioritizeTextures(CallStream& s);

}  // namespace fuzz
