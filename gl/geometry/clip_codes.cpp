// Clip codes of the per-vertex path beside the plain frustum procedure:
// sides only for flat 2-component vertices, and the user-plane procedures.
#include "clip_planes.h"
#include "vertex_path.h"

namespace {
// Needs invW to be set already.
void projectInside(RenderingContext* ctx, VertexRecord* v) {
  const float* t = ctx->viewportTransform;
  const float* c = v->clipCoords;
  v->winCoords[0] = (c[0] * t[kViewXScale]) * v->invW + t[kViewXOffset];
  v->winCoords[1] = (c[1] * t[kViewYScale]) * v->invW + t[kViewYOffset];
  v->winCoords[2] = (c[2] * t[kViewZScale]) * v->invW + t[kViewZOffset];
}

// Comparisons are strict, so a vertex on a plane is inside: with w = 1, x = 1 gives no bit and x =
// 1.5 gives the right one. With w = -1, x = 0 gets both left and right.
uint32_t frustumCodeStrict(const float* c) {
  const float w = c[3];
  uint32_t code = 0;
  if (c[0] < -w) code |= kVertexClipLeft;
  if (c[0] > w) code |= kVertexClipRight;
  if (c[1] < -w) code |= kVertexClipBottom;
  if (c[1] > w) code |= kVertexClipTop;
  if (c[2] < -w) code |= kVertexClipNear;
  if (c[2] > w) code |= kVertexClipFar;
  return code;
}

uint32_t clipAgainstPlanes(RenderingContext* ctx, VertexRecord* v, VertexCompletionProc completeEye) {
  // Must precede the plane loop, which reads eyeCoords.
  completeEye(ctx, v, kVertexEyeCoords);
  const float w = v->clipCoords[3];
  // A zero w yields 0 instead of a division by zero.
  v->invW = w == 0.0f ? 0.0f : 1.0f / w;
  uint32_t code = frustumCodeStrict(v->clipCoords);
  const float* e = v->eyeCoords;
  // Stops once no enabled bits remain. Enables of binary 101 test planes 0 and 2, which can set
  // kVertexUserClip0 shifted by 0 and by 2.
  for (uint32_t enabled = ctx->clipPlaneEnables, i = 0; enabled; enabled >>= 1, ++i) {
    if (!(enabled & 1)) continue;
    if (!__glInsidePlane(__glUserPlaneDistance(ctx->clipPlanes[i], e))) code |= kVertexUserClip0 << i;
  }
  // Set for outside vertices too, although winCoords is written only when code is 0.
  v->vertexFlags |= kVertexWindowDone;
  if (code == 0) projectInside(ctx, v);
  return code;
}

// Clears the whole coordinate field first, so bits of an earlier, larger count cannot survive.
void setCoordinateBits(VertexRecord* v, uint32_t bits) {
  v->vertexFlags = (v->vertexFlags & ~uint32_t(kVertexCoords4)) | bits;
}
}  // namespace

uint32_t __glClipCodeSidesOnly(RenderingContext* ctx, VertexRecord* v) {
  const float* c = v->clipCoords;
  uint32_t code = frustumCodeStrict(c) & ~uint32_t(kVertexClipNear | kVertexClipFar);
  // No division takes place: w is stored as its own reciprocal, which holds for w = 1, and the
  // projection below leaves it out.
  v->invW = c[3];
  v->vertexFlags |= kVertexWindowDone;
  if (code == 0) {
    const float* t = ctx->viewportTransform;
    v->winCoords[0] = c[0] * t[kViewXScale] + t[kViewXOffset];
    v->winCoords[1] = c[1] * t[kViewYScale] + t[kViewYOffset];
    v->winCoords[2] = c[2] * t[kViewZScale] + t[kViewZOffset];
  }
  return code;
}

// Fills in z = 0 and w = 1 before the completion procedure runs.
uint32_t __glClipCodePlanesXY(RenderingContext* ctx, VertexRecord* v) {
  v->objCoords[2] = 0.0f;
  v->objCoords[3] = ctx->constOne;
  setCoordinateBits(v, kVertexCoords2);
  return clipAgainstPlanes(ctx, v, __glCompleteVertexXY);
}

uint32_t __glClipCodePlanesXYZ(RenderingContext* ctx, VertexRecord* v) {
  v->objCoords[3] = ctx->constOne;
  setCoordinateBits(v, kVertexCoords3);
  return clipAgainstPlanes(ctx, v, __glCompleteVertexXYZ);
}

uint32_t __glClipCodePlanesXYZW(RenderingContext* ctx, VertexRecord* v) {
  // No clearing is needed, because kVertexCoords4 covers the whole field that setCoordinateBits
  // masks.
  v->vertexFlags |= kVertexCoords4;
  return clipAgainstPlanes(ctx, v, __glCompleteVertexXYZW);
}
