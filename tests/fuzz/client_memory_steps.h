// Steps of the call table that hand the driver client memory: vertex arrays,
// element and list-name arrays, images and colour tables. Every block is held
// by the stream and large enough for whatever a later call may read of it.
#pragma once
#include "call_stream.h"

namespace fuzz {

// Arrays are read at most kArrayElements elements in: draws, array elements
// and locked ranges stay below it.
inline constexpr int kArrayElements = 128;

GLint arrayIndex(CallStream& s);
GLint drawFirst(CallStream& s);
GLsizei drawCount(CallStream& s);

void vertexPointer(CallStream& s);
void normalPointer(CallStream& s);
void colorPointer(CallStream& s);
void indexPointer(CallStream& s);
void texCoordPointer(CallStream& s);
void edgeFlagPointer(CallStream& s);
void interleavedArrays(CallStream& s);
void vertexPointerEXT(CallStream& s);
void normalPointerEXT(CallStream& s);
void colorPointerEXT(CallStream& s);
void indexPointerEXT(CallStream& s);
void texCoordPointerEXT(CallStream& s);
void edgeFlagPointerEXT(CallStream& s);
void drawElements(CallStream& s);

void callLists(CallStream& s);

void texSubImage1D(CallStream& s);
void texSubImage2D(CallStream& s);
void colorTable(CallStream& s);
void colorSubTable(CallStream& s);
void getColorTable(CallStream& s);

}  // namespace fuzz
