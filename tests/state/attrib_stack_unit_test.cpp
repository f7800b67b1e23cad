// The attribute stacks over a stand-in context: the groups whose commands
// other parts provide, the texture group's names and copies, the client
// stack, the marks of the pop and the copy, allocation failures, the release
// of the records, and the polygon stipple packed by the pack store.
#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>
#include "context_hooks.h"
#include "gl/state/attrib_records.h"
#include "gl/geometry/specular_tables.h"
#include "gl/pixels/pixel_state.h"
#include "gl/state/neighbour_procs.h"
#include "state_context.h"

namespace {
// Counts the blocks the context holds; a failure switch for each allocator.
// Blocks made before the test's allocators were installed (the stand-in
// context's own tables) are freed without being counted.
struct Allocations {
  // Changes in step with the set in blocks(), so a block the set doesn't know never moves it.
  // TearDown expects it back at 0.
  static inline int live = 0;
  // A countdown for alloc alone: 2 lets two calls through and fails each later one until the test
  // resets it. A negative value is never counted down.
  static inline int allocsLeft = -1;   // -1: no failure
  static inline bool zeroedFails = false;
  // Remembers the address of each counted block, which is how release tells them from blocks the
  // context made before the hooks were installed.
  static std::set<void*>& blocks() {
    static std::set<void*> made;
    return made;
  }
  // A null block passes through unrecorded, so a failed allocation leaves the count as it was.
  static void* counted(void* block) {
    if (block) blocks().insert(block), ++live;
    return block;
  }
  // With allocsLeft at 1 the first call lowers it to 0 and succeeds, and the second returns null.
  static void* alloc(RenderingContext*, size_t bytes) {
    if (allocsLeft == 0) return nullptr;
    if (allocsLeft > 0) --allocsLeft;
    return counted(std::malloc(bytes));
  }
  // Ignores allocsLeft and obeys its own switch, so a test can fail the zeroed blocks and the
  // plain ones independently.
  static void* zeroed(RenderingContext*, size_t n, size_t size) {
    if (zeroedFails) return nullptr;
    return counted(std::calloc(n, size));
  }
  // Erasing yields 1 only for a counted block, so live drops just for those, while uncounted ones
  // are still freed. Null is harmless to both calls.
  static void release(RenderingContext*, void* block) {
    if (blocks().erase(block)) --live;
    std::free(block);
  }
};

// Fixture that owns one context and routes its memory through Allocations. The counters are static
// and outlive each test, so TearDown must reset them or one failing test would upset the next.
class AttribStackUnit : public ::testing::Test {
 protected:
  // ctx_ is built completely before install swaps the allocators, which is why the context's own
  // tables stay out of the count.
  explicit AttribStackUnit(const VisualOptions& visual = {}) : ctx_(visual) { install(ctx_.get()); }
  void TearDown() override {
    // Popped records stay with the context for reuse, so they have to be released before the count
    // can be compared with 0. ctx_ itself is destroyed only after TearDown.
    __glFreeAttribStackRecords(ctx_.get());
    EXPECT_EQ(Allocations::live, 0) << "records or their copies were not freed";
    Allocations::live = 0;
    Allocations::blocks().clear();
    Allocations::allocsLeft = -1;
    Allocations::zeroedFails = false;
  }
  static void install(RenderingContext* ctx) {
    ctx->imports.allocMemory = Allocations::alloc;
    ctx->imports.allocZeroed = Allocations::zeroed;
    ctx->imports.freeMemory = Allocations::release;
  }
  RenderingContext* c() { return ctx_.get(); }
  // Entries now on the server stack, taken as the distance of the pointer from the base: 0 when
  // nothing is pushed.
  int depth() { return int(c()->attribStackPointer - c()->attribStack); }
  StateContext ctx_;
};

// Sets values, pushes four groups, overwrites everything, pops, and then checks both what returned
// and what had to stay as overwritten.
TEST_F(AttribStackUnit, GroupsOfOtherPartsComeBackWithTheirEnables) {
  RenderingContext* ctx = c();
  ctx->pixelZoomX = 2.0f;
  ctx->pixelColorScale[1] = 0.5f;
  ctx->readBuffer = ctx->readBufferRequested = GL_FRONT;
  ctx->lights[7].spotExponent = 3.0f;
  ctx->lightModelTwoSide = 1;
  ctx->frontMaterial.shininess = 10.0f;
  ctx->lightEnables = 0x81;
  ctx->enables |= EnableLighting | EnableAutoNormal;
  ctx->mapGrid1.n = 7;
  ctx->map1Enables = 0x4;
  ctx->listBase = 40;
  glPushAttrib(GL_PIXEL_MODE_BIT | GL_LIGHTING_BIT | GL_EVAL_BIT | GL_LIST_BIT);
  ctx->pixelZoomX = 1.0f;
  ctx->pixelColorScale[1] = 1.0f;
  ctx->readBuffer = ctx->readBufferRequested = GL_BACK;
  ctx->pixelMaps[3].mapSize = 9;   // the maps and the pixel store are no part of the group
  ctx->unpackState.alignment = 1;
  ctx->lights[7].spotExponent = 0.0f;
  ctx->lightModelTwoSide = 0;
  ctx->frontMaterial.shininess = 0.0f;
  ctx->lightEnables = 0;
  ctx->enables &= ~(EnableLighting | EnableAutoNormal);
  // Turned on after the push and outside the pushed groups: the pop must merge its own enable bits
  // into the word. Writing the whole saved word back would lose this bit.
  ctx->enables |= EnableDepthTest;
  ctx->mapGrid1.n = 1;
  ctx->map1Enables = 0;
  ctx->listBase = 0;
  // Cleared just before the pop, so the exact comparison below sees the pop's marks alone and
  // fails on a surplus mark as well as on a missing one.
  ctx->dirtyBits = 0;
  glPopAttrib();
  EXPECT_EQ(ctx->pixelZoomX, 2.0f);
  EXPECT_EQ(ctx->pixelColorScale[1], 0.5f);
  EXPECT_EQ(ctx->readBuffer, GLenum(GL_FRONT));
  EXPECT_EQ(ctx->pixelMaps[3].mapSize, 9);
  EXPECT_EQ(ctx->unpackState.alignment, 1);
  EXPECT_EQ(ctx->lights[7].spotExponent, 3.0f);
  EXPECT_EQ(ctx->lightModelTwoSide, 1);
  EXPECT_EQ(ctx->frontMaterial.shininess, 10.0f);
  EXPECT_EQ(ctx->lightEnables, 0x81u);
  EXPECT_EQ(ctx->enables & (EnableLighting | EnableAutoNormal | EnableDepthTest),
            uint32_t(EnableLighting | EnableAutoNormal | EnableDepthTest));
  EXPECT_EQ(ctx->mapGrid1.n, 7);
  EXPECT_EQ(ctx->map1Enables, 0x4u);
  EXPECT_EQ(ctx->listBase, 40u);
  EXPECT_EQ(ctx->dirtyBits, uint32_t(DirtyGeneral | DirtyPixels | DirtyLighting));
  EXPECT_EQ(ctx->beginState, 2);
  EXPECT_EQ(ctx->vertexCacheKey, -1);
}

TEST_F(AttribStackUnit, TheTextureGroupRestoresNamesCopiesAndEnablesOfBothUnits) {
  RenderingContext* ctx = c();
  // Named textures: the pop binds the saved names again.
  ctx->imports.reallocMemory = [](RenderingContext*, void* block, size_t bytes) {
    // The old address leaves the set before realloc can free or reuse it, and the result is
    // counted as a new block. A null block isn't in the set, and realloc then acts like malloc.
    if (Allocations::blocks().erase(block)) --Allocations::live;
    return Allocations::counted(std::realloc(block, bytes));
  };
  TextureEnvState* const standInEnv[2] = {ctx->textureUnit0.env, ctx->textureUnit1.env};
  __glSetUpTextureState(ctx);
  __glResetTextureState(ctx);
  ctx->beginState = 0;   // no validation: its tables would outlive the test's count
  // glBindTexture acts on the active unit, so both this binding and the later one to name 9 land
  // on unit 1.
  ctx->activeTexture = 1;
  glBindTexture(GL_TEXTURE_2D, 5);
  ctx->textureUnit1.params[1].wrapS = GL_CLAMP;
  ctx->textureUnit0.texgen[0].mode = GL_SPHERE_MAP;
  ctx->textureUnit1.env->mode = GL_DECAL;
  ctx->textureEnables[1] = EnableTexture2D | EnableTexGenS;
  ctx->activeTexture = 1;
  glPushAttrib(GL_TEXTURE_BIT);
  glBindTexture(GL_TEXTURE_2D, 9);
  ctx->textureUnit1.params[1].wrapS = GL_REPEAT;
  ctx->textureUnit0.texgen[0].mode = GL_OBJECT_LINEAR;
  ctx->textureUnit1.env->mode = GL_BLEND;
  ctx->textureEnables[1] = EnableTexture1D;
  // The pop runs with unit 0 active and must still restore unit 1. The check below expects 0
  // afterwards, although 1 was active at the push: the pop leaves the selector alone.
  ctx->activeTexture = 0;
  glPopAttrib();
  EXPECT_EQ(ctx->textureUnit1.params[1].name, 5u);
  EXPECT_EQ(ctx->textureUnit1.params[1].wrapS, GLenum(GL_CLAMP));
  EXPECT_EQ(ctx->textureUnit0.texgen[0].mode, GLenum(GL_SPHERE_MAP));
  EXPECT_EQ(ctx->textureUnit1.env->mode, GLenum(GL_DECAL));
  EXPECT_EQ(ctx->textureEnables[1], uint32_t(EnableTexture2D | EnableTexGenS));
  EXPECT_EQ(ctx->activeTexture, 0u);
  EXPECT_EQ(ctx->boundTextures[1][1]->texName, 5u);
  // TearDown makes this call again, so it has to cope with a context whose records are already
  // gone.
  __glFreeAttribStackRecords(ctx);
  __glReleaseTextureState(ctx);
  // The specular tables the context keeps in its cache go with the context.
  if (SpecularTableCache* cache = ctx->specularTableCache) {
    // Only takes the tables off the count without freeing them, because the context still holds
    // them when TearDown compares live with 0.
    SpecularCacheEntry* entries = __glSpecularCacheEntries(cache);
    for (int32_t i = 0; i < cache->count; ++i)
      if (Allocations::blocks().erase(entries[i].table)) --Allocations::live;
  }
  ctx->textureUnit0.env = standInEnv[0];
  ctx->textureUnit1.env = standInEnv[1];
}

TEST_F(AttribStackUnit, ThePopConvertsTheStippleAtOnceTheCopyLeavesItToValidation) {
  RenderingContext* ctx = c();
  ctx->polygonStipple[0] = 0x12;
  glPushAttrib(GL_POLYGON_STIPPLE_BIT);
  ctx->polygonStipple[0] = 0x34;
  // Set by hand to agree with the changed stipple, so the expected 0x12FFFFFF can only come from a
  // conversion during the pop. Byte 0 of the stipple forms the top byte of the row; the other
  // three are still 0xFF.
  ctx->polygonStippleRows[0] = 0x34FFFFFF;
  ctx->dirtyBits = 0;
  glPopAttrib();
  EXPECT_EQ(ctx->polygonStippleRows[0], 0x12FFFFFFu);
  EXPECT_EQ(ctx->dirtyBits, uint32_t(DirtyGeneral | DirtyPolygons));

  StateContext source;
  source->polygonStipple[0] = 0x56;
  // Cleared so that the conversion mark checked below must come from the copy.
  ctx->dirtyBits = 0;
  EXPECT_EQ(__glCopyContextState(ctx, source.get(), GL_POLYGON_STIPPLE_BIT), 1);
  EXPECT_EQ(ctx->polygonStipple[0], 0x56);
  EXPECT_EQ(ctx->polygonStippleRows[0], 0x12FFFFFFu) << "the copy converts nothing";
  EXPECT_EQ(ctx->dirtyBits & DirtyStippleConversion, uint32_t(DirtyStippleConversion));
  // Validation acts on the mark the copy left and turns the copied 0x56 into 0x56FFFFFF.
  ctx_.validate();
  EXPECT_EQ(ctx->polygonStippleRows[0], 0x56FFFFFFu);
}

// The two expected masks differ in a single bit: 0x1BF after the pop and 0x1AF after the copy, so
// 0x10 is set by the pop only. Marks accumulate, hence both words are cleared before each step.
TEST_F(AttribStackUnit, TheEnableGroupMarksDifferOnPopAndCopy) {
  RenderingContext* ctx = c();
  glPushAttrib(GL_ENABLE_BIT);
  ctx->dirtyBits = ctx->dirtyBits2 = 0;
  glPopAttrib();
  EXPECT_EQ(ctx->dirtyBits, 0x1BFu);
  StateContext source;
  ctx->dirtyBits = ctx->dirtyBits2 = 0;
  __glCopyContextState(ctx, source.get(), GL_ENABLE_BIT);
  EXPECT_EQ(ctx->dirtyBits, 0x1AFu);
  ctx->dirtyBits = ctx->dirtyBits2 = 0;
  // These two groups put only the general mark in the first word; their specific marks go to the
  // second.
  __glCopyContextState(ctx, source.get(), GL_STENCIL_BUFFER_BIT | GL_COLOR_BUFFER_BIT);
  EXPECT_EQ(ctx->dirtyBits, uint32_t(DirtyGeneral));
  EXPECT_EQ(ctx->dirtyBits2, uint32_t(DirtyAlphaTable | DirtyStencilFunc | DirtyStencilOp));
}

TEST_F(AttribStackUnit, APoppedDrawBufferDrawsTheSurfaceThatPlaysItWhilePagesFlip) {
  RenderingContext* ctx = c();
  // Only their addresses matter, as two distinct surfaces to tell apart.
  int a, b;
  BufferDescription front{};
  ctx->frontBuffer.header.description = &front;
  ctx->frontColorBuffer = &ctx->frontBuffer;
  ctx->flipState = {&a, &b, nullptr, GL_BACK, GL_FRONT};
  ctx->drawBuffer = ctx->drawBufferRequested = GL_FRONT;
  glPushAttrib(GL_COLOR_BUFFER_BIT);
  ctx->drawBuffer = ctx->drawBufferRequested = GL_BACK;
  // A global rather than context state, so it is raised for the pop alone and lowered again before
  // the checks; other tests must not see it set.
  flipChainActive = 1;
  glPopAttrib();
  flipChainActive = 0;
  EXPECT_EQ(ctx->drawBuffer, GLenum(GL_FRONT));
  // The popped GL_FRONT has to resolve to &b, both in the flip state and in the base address of
  // the front buffer's description.
  EXPECT_EQ(ctx->flipState.drawnAddress, &b);
  EXPECT_EQ(static_cast<void*>(front.bufferBase), &b);
}

TEST_F(AttribStackUnit, ACopiedRasterPositionPointsIntoItsOwnContext) {
  RenderingContext* ctx = c();
  // Held on the heap so it can be destroyed before the checks: a colorPtr copied as it stands
  // would then point into freed memory instead of the destination's own backColor.
  auto source = std::make_unique<StateContext>();
  for (int i = 0; i < 4; ++i) (*source)->rasterPos.backColor[i] = 100.0f + float(i);
  (*source)->rasterPos.colorPtr = (*source)->rasterPos.backColor;
  __glCopyContextState(ctx, source->get(), GL_CURRENT_BIT);
  source.reset();
  EXPECT_EQ(ctx->rasterPos.colorPtr, ctx->rasterPos.backColor);
  EXPECT_EQ(ctx->rasterPos.colorPtr[3], 103.0f);
  // Copied copies of the lights, planes and environments, never pointers.
  StateContext other;
  other->lights[2].spotCutoff = 45.0f;
  other->clipPlanes[4][1] = 2.0f;
  other->textureUnit0.env->mode = GL_REPLACE;
  // The copy must fill the array the context already has. An exchanged pointer would leave two
  // contexts sharing the same lights.
  LightState* ownLights = ctx->lights;
  __glCopyContextState(ctx, other.get(), GL_LIGHTING_BIT | GL_TRANSFORM_BIT | GL_TEXTURE_BIT);
  EXPECT_EQ(ctx->lights, ownLights);
  EXPECT_EQ(ctx->lights[2].spotCutoff, 45.0f);
  EXPECT_EQ(ctx->clipPlanes[4][1], 2.0f);
  EXPECT_EQ(ctx->textureUnit0.env->mode, GLenum(GL_REPLACE));
  EXPECT_NE(ctx->textureUnit0.env, other->textureUnit0.env);
}

// Hands the base fixture a visual without a back buffer, so the destination lacks a buffer its
// double-buffered source uses.
class SingleBufferedCopy : public AttribStackUnit {
 protected:
  static VisualOptions single() {
    VisualOptions v;
    v.doubleBuffer = false;
    return v;
  }
  SingleBufferedCopy() : AttribStackUnit(single()) {}
};

TEST_F(SingleBufferedCopy, KeepsItsOwnBuffersWhereTheCopiedOnesAreMissing) {
  RenderingContext* ctx = c();
  StateContext source;   // double-buffered: draws and reads GL_BACK
  source->clearColor[0] = 0.5f;
  source->pixelZoomY = 3.0f;
  // GL_BACK doesn't exist here, so the draw and read buffers stay GL_FRONT, while the rest of both
  // groups, such as the clear color and the zoom, is still copied.
  __glCopyContextState(ctx, source.get(), GL_COLOR_BUFFER_BIT | GL_PIXEL_MODE_BIT);
  EXPECT_EQ(ctx->drawBuffer, GLenum(GL_FRONT));
  EXPECT_EQ(ctx->drawBufferRequested, GLenum(GL_FRONT));
  EXPECT_EQ(ctx->readBuffer, GLenum(GL_FRONT));
  EXPECT_EQ(ctx->readBufferRequested, GLenum(GL_FRONT));
  EXPECT_EQ(ctx->clearColor[0], 0.5f);
  EXPECT_EQ(ctx->pixelZoomY, 3.0f);
  source->drawBuffer = source->drawBufferRequested = GL_FRONT_LEFT;
  // Makes the buffer in use differ from the requested name. As the front buffer exists here, the
  // copy must take over the requested GL_FRONT_LEFT unchanged.
  source->drawBuffer = GL_FRONT;
  __glCopyContextState(ctx, source.get(), GL_COLOR_BUFFER_BIT);
  EXPECT_EQ(ctx->drawBufferRequested, GLenum(GL_FRONT_LEFT));
}

TEST_F(AttribStackUnit, AFailedAllocationPushesNothing) {
  RenderingContext* ctx = c();
  struct Case {
    const char* name;
    GLbitfield mask;
    int allocsLeft;
    bool zeroedFails;
  };
  // allocsLeft picks the copy that fails: 0 stops the lights, 1 allows one environment and stops
  // the second, and 3 allows the lights and both environments and stops the clip planes. The
  // record itself comes from the zeroed allocator, so only the first case stops it.
  const Case cases[] = {
      {"record", GL_CURRENT_BIT, -1, true},
      {"lights", GL_LIGHTING_BIT, 0, false},
      {"second environment", GL_TEXTURE_BIT, 1, false},
      {"clip planes after lights and environments", GL_ALL_ATTRIB_BITS, 3, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const int live = Allocations::live;
    Allocations::allocsLeft = k.allocsLeft;
    Allocations::zeroedFails = k.zeroedFails;
    glPushAttrib(k.mask);
    EXPECT_EQ(ctx->errorCode, GLenum(GL_OUT_OF_MEMORY));
    // Reset so that each case has to raise its own error.
    ctx->errorCode = GL_NO_ERROR;
    EXPECT_EQ(depth(), 0);
    // The one extra block allowed is the record, which may stay with the context for a later push.
    EXPECT_LE(Allocations::live, live + 1) << "no copy is kept";
    Allocations::allocsLeft = -1;
    Allocations::zeroedFails = false;
  }
  // After all the failures a full push must still work, which shows that none of them left the
  // stack unusable.
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  EXPECT_EQ(depth(), 1);
  Allocations::zeroedFails = true;
  glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
  EXPECT_EQ(ctx->errorCode, GLenum(GL_OUT_OF_MEMORY));
  EXPECT_EQ(ctx->clientAttribStackPointer, ctx->clientAttribStack);
  Allocations::zeroedFails = false;
}

TEST_F(AttribStackUnit, RecordsAreKeptForReuseAndAllFreedWithTheContext) {
  RenderingContext* ctx = c();
  for (int i = 0; i < 3; ++i) glPushAttrib(GL_ALL_ATTRIB_BITS);
  glPopAttrib();
  // Reuses the third record, now with one copy instead of four. The total is 3 records, 2 * 4
  // copies, 1 copy of the lights and 2 client records, 14 blocks; a copy surviving the pop would
  // raise it.
  glPushAttrib(GL_LIGHTING_BIT);
  for (int i = 0; i < 2; ++i) glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
  // Three records with their copies (the top one only the lights), two client records.
  EXPECT_EQ(Allocations::live, 3 + 2 * 4 + 1 + 2);
  EXPECT_EQ(depth(), 3);
  EXPECT_EQ(ctx->errorCode, GLenum(GL_NO_ERROR));
}

TEST_F(AttribStackUnit, TheClientStackRestoresPixelStoreAndTheActiveUnitsArrays) {
  RenderingContext* ctx = c();
  static const float data[4] = {};
  ctx->packState.alignment = 2;
  ctx->unpackState.rowLength = 7;
  ctx->vertexArray = {data, 3, GL_FLOAT, 12, 12, 5, nullptr, nullptr};
  ctx->texCoordArrays.pointer[0] = data;
  ctx->texCoordArrays.pointer[1] = data + 1;
  ctx->texCoordArrays.size[1] = 2;
  ctx->arrayEnables = ArrayVertex | ArrayTexCoord0 | ArrayTexCoord1;
  ctx->lockFirst = 1;
  ctx->lockCount = 2;
  // Decides which texture coordinate array the group covers: unit 1 gets its pointer and size
  // back, while unit 0 keeps the pointer set after the push. The enable bits return for both
  // units.
  ctx->clientActiveTexture = 1;
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT | GL_CLIENT_VERTEX_ARRAY_BIT);
  ctx->packState.alignment = 8;
  ctx->unpackState.rowLength = 0;
  ctx->vertexArray = {};
  ctx->texCoordArrays.pointer[0] = data + 2;
  ctx->texCoordArrays.pointer[1] = data + 3;
  ctx->texCoordArrays.size[1] = 4;
  ctx->arrayEnables = 0;
  // The lock is not restored: lockCount was 2 at the push and must still be 0 after the pop.
  ctx->lockFirst = ctx->lockCount = 0;
  // Any value but -1 will do, so that the -1 checked below proves the pop reset the key.
  ctx->vertexCacheKey = 5;
  glPopClientAttrib();
  EXPECT_EQ(ctx->packState.alignment, 2);
  EXPECT_EQ(ctx->unpackState.rowLength, 7);
  EXPECT_EQ(ctx->vertexArray.pointer, data);
  EXPECT_EQ(ctx->vertexArray.size, 3);
  EXPECT_EQ(ctx->vertexArray.count, 5);
  EXPECT_EQ(ctx->texCoordArrays.pointer[1], data + 1);
  EXPECT_EQ(ctx->texCoordArrays.size[1], 2);
  EXPECT_EQ(ctx->texCoordArrays.pointer[0], data + 2) << "the other unit keeps its array";
  EXPECT_EQ(ctx->arrayEnables, uint32_t(ArrayVertex | ArrayTexCoord0 | ArrayTexCoord1));
  EXPECT_EQ(ctx->lockCount, 0);
  EXPECT_EQ(ctx->vertexCacheKey, -1);
  EXPECT_EQ(ctx->beginState, 2);
  // Compiling runs the client stack at once.
  ctx->dispatchTable = ListCompilePrototypeTable;
  // Called through the compile table, yet the stack depth changes immediately instead of when a
  // list is run.
  ctx->dispatchTable.slots.glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  EXPECT_EQ(ctx->clientAttribStackPointer - ctx->clientAttribStack, 1);
  ctx->dispatchTable.slots.glPopClientAttrib();
  EXPECT_EQ(ctx->clientAttribStackPointer, ctx->clientAttribStack);
}

// The stipple packed by the pack store: one case a table line.
struct PackCase {
  const char* name;
  PixelStoreState pack;
  // rowBytes is the distance between row starts in the packed output, padding included; firstRow
  // is the number of rows skipped before the first one written.
  size_t rowBytes, firstRow;
  bool reversed;
};

class StipplePack : public AttribStackUnit, public ::testing::WithParamInterface<PackCase> {};

// Mirrors a byte by moving bit i to bit 7 - i: 0x12 (00010010) becomes 0x48 (01001000).
GLubyte reversedBits(GLubyte b) {
  GLubyte r = 0;
  for (int i = 0; i < 8; ++i) r = GLubyte(r | (((b >> i) & 1) << (7 - i)));
  return r;
}

TEST_P(StipplePack, RowsLandAtTheirPackedPlacesAndTheRestKeepsItsCanary) {
  const PackCase& k = GetParam();
  RenderingContext* ctx = c();
  __glInstallPixelProcs(ctx);   // the stipple is packed through the image path
  // 37 is odd, so the 128 bytes all differ and a misplaced one is noticed. Neither they nor their
  // mirrored forms equal 0x5C, so an unwritten byte can't pass for a packed one.
  for (int i = 0; i < 128; ++i) ctx->polygonStipple[i] = uint8_t(i * 37 + 11);
  ctx->packState = k.pack;
  // Eight bytes follow the last row to catch writes past the end. With 8-byte rows and one skipped
  // row that makes 8 * 33 + 8 = 272 bytes.
  std::vector<GLubyte> out(k.rowBytes * (k.firstRow + 32) + 8, 0x5C);
  glGetPolygonStipple(out.data());
  for (size_t at = 0; at < out.size(); ++at) {
    const size_t row = at / k.rowBytes, column = at % k.rowBytes;
    // A row carries 32 pixels in 4 bytes; everything else is padding or skipped. With 8-byte rows
    // and firstRow 1, byte 9 is row 1, column 1 and holds stipple byte 1, while byte 13 is column
    // 5 and must be untouched.
    if (row < k.firstRow || row >= k.firstRow + 32 || column >= 4) {
      ASSERT_EQ(out[at], 0x5C) << "byte " << at;
      continue;
    }
    const GLubyte set = ctx->polygonStipple[(row - k.firstRow) * 4 + column];
    ASSERT_EQ(out[at], k.reversed ? reversedBits(set) : set) << "byte " << at;
  }
}

// The row sizes follow from the pack values: alignment 8 pads the 4 bytes of a row to 8, and a row
// length of 64 pixels at one bit each also gives 8.
INSTANTIATE_TEST_SUITE_P(PackStores, StipplePack,
                         ::testing::Values(PackCase{"Default", {0, 0, 0, 0, 0, 4}, 4, 0, false},
                                           PackCase{"LsbFirst", {0, 1, 0, 0, 0, 4}, 4, 0, true},
                                           PackCase{"SkipRowAlignEight", {0, 0, 0, 1, 0, 8}, 8, 1, false},
                                           PackCase{"RowLength64", {0, 0, 64, 0, 0, 1}, 8, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AttribStackUnit, StippleSkippedPixelsShiftTheBitsAndKeepTheOthers) {
  RenderingContext* ctx = c();
  __glInstallPixelProcs(ctx);
  std::memset(ctx->polygonStipple, 0, sizeof ctx->polygonStipple);
  ctx->polygonStipple[0] = 0x80;   // row 0, pixel 0
  ctx->packState = {0, 0, 0, 0, 3, 1};
  // Filled with ones so that kept bits show. Three skipped pixels stretch a row of 32 over 35
  // bits, so the last row runs past the 128 bytes of an unshifted stipple and the buffer must be
  // larger.
  std::vector<GLubyte> out(160, 0xFF);
  glGetPolygonStipple(out.data());
  // 0x80 moved right by 3 gives 0x10, and the three kept ones add 0xE0, which makes 0xF0.
  EXPECT_EQ(out[0], 0xF0) << "pixels 0-2 kept, pixel 3 set, 4-7 cleared";
}
}  // namespace
