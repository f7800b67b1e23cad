// The generic spanlet triangle fill. The set-up decides once per triangle
// which cursors and planes the state needs and lists them; the walk then
// steps exactly the listed blocks, from the long edge, in chunks of up to 32
// pixels handed to firstSpanlet. The fill reads and writes no pixel itself.
#include "spanlet_triangle_fill.h"
#include "gl/fills/rgba_triangle_fill_body.h"
#include "pixel_memory.h"

namespace {

using rgba_fill::ChannelColor;

// The blocks of the record that move along spans and from row to row.
struct SteppedBlocks {
  // Filled by setUpCursors alone, which lists at most the drawing buffer, the front buffer, depth
  // and stencil.
  PixelCursor* cursors[4];
  int cursorCount = 0;
  // The fullest list is four colour channels, depth, fog and the two affine texture planes. The
  // add overloads check no bound, so a new plane needs a larger array.
  Interpolant16* planes[8];
  int planeCount = 0;
  PlaneInterpolant* floatPlanes[4];
  int floatPlaneCount = 0;

  // Only the address is kept, so the record must stay in place until the walk ends.
  void add(PixelCursor& c) { cursors[cursorCount++] = &c; }
  void add(Interpolant16& p) { planes[planeCount++] = &p; }
  void add(PlaneInterpolant& p) { floatPlanes[floatPlaneCount++] = &p; }

  // op is instantiated for all three block types, so each function called through it needs an
  // overload for each type.
  void forEach(auto&& op) const {
    for (int i = 0; i < cursorCount; ++i) op(*cursors[i]);
    for (int i = 0; i < planeCount; ++i) op(*planes[i]);
    for (int i = 0; i < floatPlaneCount; ++i) op(*floatPlanes[i]);
  }
};

// Colour elements are 1, 2, 3 or 4 bytes; rows of 3-byte elements are padded
// to whole words.
int32_t colorRowBytes(const BufferDescription* d) {
  return d->bytesPerElement == 3 ? static_cast<int32_t>(__glRowBytes24(d)) : d->pitchBytes;
}

void setUpColorCursor(PixelCursor& c, const BufferDescription* d, int32_t row, const FillEdge& longEdge) {
  const int32_t bytes = d->bytesPerElement, rowBytes = colorRowBytes(d);
  // The row offset is multiplied at pointer width, so a large surface does not overflow 32 bits.
  c.rowPtr = offsetAddress(d->bufferBase, static_cast<intptr_t>(row) * rowBytes +
                                              static_cast<intptr_t>(longEdge.x) * bytes);
  c.step = bytes;
  // One entry for each of the two steps the long edge can take to the next row. With 2-byte
  // pixels, rows of 1280 bytes and steps of -1 and 0 pixels, the advances are 1278 and 1280 bytes.
  c.rowAdvance[0] = longEdge.step[0] * bytes + rowBytes;
  c.rowAdvance[1] = longEdge.step[1] * bytes + rowBytes;
}

// Null for a missing buffer as well as for one without a description, so buffersPresent needs a
// single check.
const BufferDescription* descriptionOf(const ColorBuffer* buffer) {
  return buffer ? buffer->header.description : nullptr;
}

const TextureLevel* levelZeroOf(const TextureObject* texture) {
  return texture && texture->levels ? texture->levels[0] : nullptr;
}

// What the state asks of the fill, from rasterModeFlags.
struct GenericState {
  bool rgba, interpolate, depth, stencil, dither, fog, texture;
  // Both stay false without texturing. affine selects two fixed-point planes with no q to divide
  // by.
  bool affine, filtersDiffer;
};

GenericState stateOf(const RenderingContext* ctx) {
  const uint32_t f = ctx->rasterModeFlags;
  GenericState s{};
  s.rgba = f & RasterRgba;
  s.interpolate = f & RasterColorInterp;
  s.depth = f & RasterDepthBuffer;
  s.stencil = f & RasterStencil;
  s.dither = f & RasterDither;
  s.fog = f & RasterFogPixel;
  s.texture = f & RasterTexture;
  if (s.texture) {
    // The texture can be dereferenced here because __glFillTriangleGeneric has already turned away
    // a textured triangle without a level zero.
    const TexObjectParams& p = ctx->currentTexture[0]->texParams;
    s.filtersDiffer = p.minFilter != p.magFilter;
    // Differing filters rule out the affine planes, since the level of detail is computed from the
    // slopes of texSQ, texTQ and texQ.
    s.affine = !s.filtersDiffer && !(f & RasterPerspective);
  }
  return s;
}

// Every buffer and texture the state names must be there to be addressed.
bool buffersPresent(const RenderingContext* ctx, const GenericState& s) {
  if (!descriptionOf(ctx->drawColorBuffer)) return false;
  if (ctx->drawToBoth && !descriptionOf(ctx->frontColorBuffer)) return false;
  if (s.depth && !ctx->depthBuffer.header.description) return false;
  if (s.stencil && !ctx->stencilBuffer.header.description) return false;
  return true;
}

void setUpCursors(SpanletRecord& rec, SteppedBlocks& blocks, RenderingContext* ctx, const GenericState& s,
                  const FillTriangle& tri) {
  setUpColorCursor(rec.destPtr, descriptionOf(ctx->drawColorBuffer), tri.yTop, tri.longEdge);
  blocks.add(rec.destPtr);
  if (ctx->drawToBoth) {
    // The second cursor takes its pitch and element size from its own buffer, and starts at the
    // same pixel as the first.
    setUpColorCursor(rec.dest2Ptr, descriptionOf(ctx->frontColorBuffer), tri.yTop, tri.longEdge);
    blocks.add(rec.dest2Ptr);
  }
  if (s.depth) {
    setUpCursor(rec.depthPtr, ctx->depthBuffer.header.description, tri.yTop, tri.longEdge);
    blocks.add(rec.depthPtr);
  }
  if (s.stencil) {
    setUpCursor(rec.stencilPtr, ctx->stencilBuffer.header.description, tri.yTop, tri.longEdge);
    blocks.add(rec.stencilPtr);
  }
}

// Flat colour: the provoking vertex's, biased once; undithered, also packed.
void setUpFlatColor(SpanletRecord& rec, RenderingContext* ctx, const GenericState& s, const FillTriangle& tri,
                    double bias) {
  ChannelColor flat = rgba_fill::channelColorOf(ctx, rgba_fill::flatColorOf(ctx, tri));
  const int channels = s.rgba ? 4 : 1;
  for (int i = 0; i < channels; ++i) rec.colorIter[i].value = toFixed16(static_cast<double>(flat.c[i]) + bias);
  // With dithering the stored value depends on the pixel's position, so there is no single packed
  // pixel to prepare.
  if (s.dither) return;
  // The bias is already in colorIter. A colour index is just the integer part: index 5 becomes 5.5
  // in 16.16 fixed point, and the shift gives 5 again.
  rec.flatPixel = s.rgba ? rgba_fill::packFlatPixel(ctx->drawColorBuffer, rec.colorIter)
                         : static_cast<uint32_t>(static_cast<int32_t>(rec.colorIter[0].value) >> 16);
}

void setUpSmoothColor(SpanletRecord& rec, SteppedBlocks& blocks, RenderingContext* ctx, const GenericState& s,
                      const FillTriangle& tri, const PlaneTerms& terms, double bias) {
  ChannelColor top = rgba_fill::channelColorOf(ctx, tri.top->colorPtr);
  ChannelColor mid = rgba_fill::channelColorOf(ctx, tri.mid->colorPtr);
  ChannelColor bottom = rgba_fill::channelColorOf(ctx, tri.bottom->colorPtr);
  // In colour index mode only channel 0 is set up and stepped.
  const int channels = s.rgba ? 4 : 1;
  for (int i = 0; i < channels; ++i) {
    setUpFixed16Plane(rec.colorIter[i], terms, top.c[i], mid.c[i], bottom.c[i], bias);
    blocks.add(rec.colorIter[i]);
  }
}

// Per-pixel fog. Under GL_NICEST the plane is the eye-space z, which the fog
// stage takes as it stands to compute the factor; otherwise it is the fog
// factor x 255, offset by one half so that the stage's integer part rounds it.
void setUpFogPlane(SpanletRecord& rec, SteppedBlocks& blocks, const RenderingContext* ctx,
                   const FillTriangle& tri, const PlaneTerms& terms) {
  const bool eyeDistance = ctx->hints[HintFog] == GL_NICEST;
  auto valueOf = [eyeDistance](const VertexRecord* v) { return eyeDistance ? v->eyeCoords[2] : v->fogValue * 255.0f; };
  // For example, a fog factor of 0.5 gives 127.5, and the half makes it 128.
  setUpFixed16Plane(rec.fogIter, terms, valueOf(tri.top), valueOf(tri.mid), valueOf(tri.bottom),
                    eyeDistance ? 0.0 : 0.5);
  blocks.add(rec.fogIter);
}

void setUpTexturePlanes(SpanletRecord& rec, SteppedBlocks& blocks, RenderingContext* ctx, const GenericState& s,
                        const FillTriangle& tri, const PlaneTerms& terms) {
  rgba_fill::describeLevelZero(rec, ctx);
  const VertexRecord* v[3] = {tri.top, tri.mid, tri.bottom};
  if (s.affine) {
    rgba_fill::TexturePoint p[3];
    for (int i = 0; i < 3; ++i) p[i] = rgba_fill::affineTexturePoint(v[i]);
    setUpFixed16Plane(rec.texS, terms, p[0].s, p[1].s, p[2].s, 0.0);
    setUpFixed16Plane(rec.texT, terms, p[0].t, p[1].t, p[2].t, 0.0);
    blocks.add(rec.texS);
    blocks.add(rec.texT);
    return;
  }
  // Coordinates already divided are used as they are; the others are multiplied by 1/w here. The
  // products are linear across the window, which the planes require, and the quotient by q gives
  // back the true coordinate at a pixel.
  const bool divided = ctx->rasterModeFlags & RasterTexCoordsDivided;
  float sq[3], tq[3], q[3];
  for (int i = 0; i < 3; ++i) {
    const float w = divided ? 1.0f : v[i]->invW;
    sq[i] = v[i]->texCoords[0][0] * w;
    tq[i] = v[i]->texCoords[0][1] * w;
    q[i] = v[i]->texCoords[0][3] * w;
  }
  setUpFloatPlane(rec.texSQ, terms, sq[0], sq[1], sq[2]);
  setUpFloatPlane(rec.texTQ, terms, tq[0], tq[1], tq[2]);
  setUpFloatPlane(rec.texQ, terms, q[0], q[1], q[2]);
  blocks.add(rec.texSQ);
  blocks.add(rec.texTQ);
  blocks.add(rec.texQ);
  if (s.filtersDiffer) {
    // Must follow the three planes above, whose x and y slopes it reads from the record.
    __glComputeTriangleLod(ctx, &rec, terms, sq, tq, q);
    blocks.add(rec.texLod);
  }
}

void setUpRecord(SpanletRecord& rec, SteppedBlocks& blocks, RenderingContext* ctx, const GenericState& s,
                 const FillTriangle& tri) {
  setUpCursors(rec, blocks, ctx, s, tri);
  // Without dithering the half makes truncation round to nearest: 127.6 becomes 128.1 and is
  // stored as 128. With dithering only 1/32 is added, which leaves the fraction nearly whole for
  // the threshold.
  const double colorBias = s.dither ? 0.03125 : 0.5;
  if (!s.interpolate) setUpFlatColor(rec, ctx, s, tri, colorBias);
  // Flat colour with no depth, fog or texture has nothing to interpolate, so the plane terms are
  // not computed. Otherwise one set of terms serves all the planes.
  if (s.interpolate || s.depth || s.fog || s.texture) {
    PlaneTerms terms = planeTermsOf(tri);
    if (s.depth) {
      const float scale = ctx->depthScale;
      setUpDepthPlane(rec.spanZ, terms, tri.top->winCoords[2] * scale, tri.mid->winCoords[2] * scale,
                      tri.bottom->winCoords[2] * scale);
      blocks.add(rec.spanZ);
    }
    if (s.interpolate) setUpSmoothColor(rec, blocks, ctx, s, tri, terms, colorBias);
    if (s.texture) setUpTexturePlanes(rec, blocks, ctx, s, tri, terms);
    if (s.fog) setUpFogPlane(rec, blocks, ctx, tri, terms);
  }
  // The finishing loops come last, when every block is listed and the level of detail has read its
  // slopes. A block added after them would not be told the span direction.
  const bool rightToLeft = tri.pixelStep < 0;
  for (int i = 0; i < blocks.cursorCount; ++i) finishCursor(*blocks.cursors[i], rightToLeft);
  for (int i = 0; i < blocks.planeCount; ++i) finishPlane(*blocks.planes[i], rightToLeft);
  for (int i = 0; i < blocks.floatPlaneCount; ++i) finishPlane(*blocks.floatPlanes[i], rightToLeft);
  // Right to left, the swapped table gives each pixel the threshold of its
  // own column: the dither depends on the window position only.
  rec.ditherTable = rightToLeft ? DitherMatrix4x4Swapped.data() : DitherMatrix4x4.data();
  rec.pixelStep = tri.pixelStep;
  rec.spanContext = ctx;
}

void walkSpans(SpanletRecord& rec, const SteppedBlocks& blocks, const FillTriangle& tri, bool dither,
               SpanletProc firstSpanlet) {
  // The set-up gives the edges in the span direction already.
  FillEdge longEdge = tri.spanLong, shortEdge = tri.spanUpper, lowerEdge = tri.spanLower;
  int32_t y = tri.yTop, halfEnd = tri.yMid;
  // The first pass covers the rows above the middle vertex, the second those below it. With yTop
  // 10, yMid 14 and endY 20 they draw rows 10 to 13 and 14 to 19. The long edge and the blocks run
  // on across the change; only the short edge is replaced. Either part may be empty.
  for (;;) {
    for (; y < halfEnd; ++y) {
      rec.spanY = y;
      rec.spanX = longEdge.x;
      blocks.forEach([](auto& block) { startSpan(block); });
      if (dither) rec.ditherPtr = ditherEntry(rec.ditherTable, rec.spanX, y);
      // A span of 70 pixels goes out as 32, 32 and 6. An empty or negative span draws nothing, but
      // its row still advances the edges and blocks below.
      for (int32_t n = shortEdge.x - longEdge.x; n > 0;) {
        firstSpanlet(n >= 32 ? 0xffffffffu : LeftMaskTable[n], &rec);
        n -= 32;
        // Leaves before stepping when the span is used up, so a span of exactly 32 pixels makes
        // one call and no nextChunk.
        if (n <= 0) break;
        rec.spanX += 32;
        blocks.forEach([](auto& block) { nextChunk(block); });
        if (dither) rec.ditherPtr = ditherEntry(rec.ditherTable, rec.spanX, y);
      }
      // The same carry goes to every block, which keeps addresses and interpolated values on the
      // long edge's new pixel.
      const uint32_t carry = longEdge.advance();
      blocks.forEach([carry](auto& block) { nextRow(block, carry); });
      shortEdge.advance();
    }
    if (halfEnd == tri.endY) return;
    shortEdge = lowerEdge;
    y = tri.yMid;
    halfEnd = tri.endY;
  }
}

void drawTriangle(RenderingContext* ctx, const FillTriangle& tri) {
  const GenericState s = stateOf(ctx);
  if (__glOpenBufferAccess(ctx)) {
    SpanletProc firstSpanlet = ctx->firstSpanlet;
    // A missing stage or buffer skips the drawing but not the closing call below, which also runs
    // when the opening failed.
    if (firstSpanlet && buffersPresent(ctx, s)) {
      SpanletRecord rec;
      SteppedBlocks blocks;
      setUpRecord(rec, blocks, ctx, s, tri);
      walkSpans(rec, blocks, tri, s.dither, firstSpanlet);
    }
  }
  __glCloseBufferAccess(ctx);
}

}  // namespace

void __glFillTriangleGeneric(RenderingContext* ctx, VertexRecord* a, VertexRecord* b, VertexRecord* c) {
  // Checked before any set-up, because stateOf reads the texture's parameters without a null test.
  if ((ctx->rasterModeFlags & RasterTexture) && !levelZeroOf(ctx->currentTexture[0])) return;
  __glFillTriangleThrough(ctx, a, b, c, drawTriangle);
}

float __glComputeVertexLodRho(const RenderingContext* ctx, const SpanletRecord* record, float s, float t,
                              float q) {
  auto scaleAlong = [&](float ds, float dt, float dq, float* u, float* v) {
    // A zero denominator makes its term zero instead of dividing by it. The two terms are the
    // coordinate one pixel ahead and one pixel behind, so their difference spans two pixels.
    const float m = q - dq == 0.0f ? 0.0f : 1.0f / (q - dq);
    const float p = q + dq == 0.0f ? 0.0f : 1.0f / (q + dq);
    *u = (s + ds) * p - (s - ds) * m;
    *v = (t + dt) * p - (t - dt) * m;
  };
  float ux, vx, uy, vy;
  scaleAlong(record->texSQ.slope, record->texTQ.slope, record->texQ.slope, &ux, &vx);
  scaleAlong(record->texSQ.ySlope, record->texTQ.ySlope, record->texQ.ySlope, &uy, &vy);
  // Coordinates still in texture units are scaled by the size of level zero, so that the result
  // counts texels. A missing level counts as 1 by 1.
  if (!(ctx->rasterModeFlags & RasterTexCoordsInTexels)) {
    const TextureLevel* level = levelZeroOf(ctx->currentTexture[0]);
    const float width = level ? static_cast<float>(1 << level->log2Width) : 1.0f;
    const float height = level ? static_cast<float>(1 << level->log2Height) : 1.0f;
    ux *= width;
    uy *= width;
    vx *= height;
    vy *= height;
  }
  const float rhoX = ux * ux + vx * vx, rhoY = uy * uy + vy * vy;
  // The quarter undoes the two-pixel span after squaring. With q constant at 1, ds of 1/64 and a
  // width of 128, ux is 4, and 16 x 0.25 gives 4, the square of 2 texels a pixel.
  return 0.25f * (rhoX > rhoY ? rhoX : rhoY);
}

void __glComputeTriangleLod(RenderingContext* ctx, SpanletRecord* record, const PlaneTerms& terms,
                            const float s[3], const float t[3], const float q[3]) {
  float lod[3];
  // The plane holds the squared factor itself, with no logarithm taken here, times q so that it
  // interpolates like texSQ and texTQ.
  for (int i = 0; i < 3; ++i) lod[i] = __glComputeVertexLodRho(ctx, record, s[i], t[i], q[i]) * q[i];
  setUpFloatPlane(record->texLod, terms, lod[0], lod[1], lod[2]);
}
