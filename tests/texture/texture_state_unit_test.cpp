// The register image a texture object keeps for the chip, the board slot
// words, and reference counting over binding, deleting and sharing.
#include <gtest/gtest.h>
#include <cstdlib>
#include <vector>
#include "context_stand_in.h"
#include "context_hooks.h"
#include "gl/lists/name_space.h"
#include "gl/pixels/pixel_state.h"
#include "gl/texture/texture_objects.h"

namespace {
// Balance of blocks handed out through the counted allocators less those given back. Tests note it
// before the work and compare afterwards, so one leaked block leaves it higher and a double free
// leaves it lower.
long liveBlocks = 0;
void* countedAlloc(RenderingContext*, size_t bytes) { return ++liveBlocks, std::calloc(1, bytes); }
void* countedCalloc(RenderingContext*, size_t n, size_t size) { return ++liveBlocks, std::calloc(n, size); }
// Growing an existing block leaves the balance alone, since one block replaces another. Only a
// null block, where realloc acts as malloc, adds one.
void* countedRealloc(RenderingContext*, void* block, size_t bytes) {
  if (!block) ++liveBlocks;
  return std::realloc(block, bytes);
}
void countedFree(RenderingContext*, void* block) {
  if (block) --liveBlocks;
  std::free(block);
}
void noValidation(RenderingContext*) {}

// A context with texture state made as creation and the first make-current
// make it.
struct TextureContext {
  // Declared before ctx because members are initialised in order and ctx is read out of it. It is
  // also destroyed after the destructor body has run, so the release there still has a context to
  // work on.
  ContextStandIn standIn;
  RenderingContext* ctx = standIn.ctx;
  TextureContext() {
    // The allocators go in before any texture state is made, so that every block set up through
    // these four hooks is counted from the first one.
    ctx->imports.allocMemory = countedAlloc;
    ctx->imports.allocZeroed = countedCalloc;
    ctx->imports.reallocMemory = countedRealloc;
    ctx->imports.freeMemory = countedFree;
    ctx->visualConfig.visualFlags.rgba = 1;
    ctx->maxTextureLevels = 12;
    ctx->textureEnvCount = 1;
    ctx->uintMaxInverse = 1.0f / 4294964992.0f;
    ctx->constOne = 1.0f;
    for (int i = 0; i < 4; ++i) ctx->colorMax[i] = 255.0f, ctx->colorMaxInverse[i] = 1.0f / 255.0f;
    ctx->validateProc = noValidation;
    // Images reach the levels through the pixel path, without pixel transfer.
    for (GLfloat& scale : ctx->pixelColorScale) scale = 1.0f;
    // Maps a byte to 0..1: 0 gives 0.0, 51 gives 0.2 and 255 gives 1.0.
    for (int i = 0; i < 256; ++i) ctx->byteToFloat[i] = float(i) / 255.0f;
    ctx->ubyteMax = 255.0f;
    ctx->unpackState.alignment = ctx->packState.alignment = 4;
    __glInstallPixelProcs(ctx);
    __glSetUpTextureState(ctx);
    __glResetTextureState(ctx);
  }
  // Releasing here lets a test check liveBlocks simply by letting the context go out of scope.
  ~TextureContext() { __glReleaseTextureState(ctx); }
  // Makes this context the thread's current one for the GL entries.
  void makeCurrent() {
    contextTlsIndex = standIn.index;
    // The slot offset is in bytes: with 8-byte pointers and index 5 it is the slot base plus 40.
    // It has to agree with contextTlsIndex, or the two ways to the current context would part.
    contextSlotOffset = HostThreadBlockSlotBase() + sizeof(void*) * standIn.index;
    HostTlsSetValue(standIn.index, ctx);
  }
  // Index 1 is the 2D target, as 0 is the 1D one. The record is looked up afresh on each call, so
  // it follows the active unit and the object bound there.
  BoardTextureRecord* board2D() { return ctx->boundTextures[ctx->activeTexture][1]->boardRecord; }
};

class BoardTextureWords : public ::testing::Test {
 protected:
  TextureContext tc;
  RenderingContext* ctx = tc.ctx;
  void level0(GLsizei w, GLsizei h) {
    // Four zero bytes a texel, so 64 by 32 takes 8192. Every row is a multiple of four bytes and
    // the unpack alignment of 4 adds no padding.
    std::vector<GLubyte> pixels(size_t(w) * size_t(h) * 4, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  }
};

TEST_F(BoardTextureWords, SizeRegistersOfLevelZero) {
  level0(64, 32);
  EXPECT_EQ(tc.board2D()->widthRegister, 0x00fc6c51u);
  EXPECT_EQ(tc.board2D()->heightRegister, 0x007c6e50u);
  EXPECT_EQ(tc.board2D()->hasImage, 1u);
  // A second upload on the same object must overwrite both size registers. With equal sides the
  // two hold the same word.
  level0(1, 1);
  EXPECT_EQ(tc.board2D()->widthRegister, 0x0000784bu);
  EXPECT_EQ(tc.board2D()->heightRegister, 0x0000784bu);
}

TEST_F(BoardTextureWords, BorderColourRoundsTiesToEven) {
  // The word is packed as alpha, red, green, blue from the top byte down. 0.5 * 255 is 127.5,
  // which goes to the even 128, 0x80, where truncation would give 0x7f. In the second colour 2 is
  // clamped to 0xff and -1 to 0.
  const GLfloat half[] = {1, 0.5f, 0, 1}, clamped[] = {2, -1, 0.5f, 1};
  glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, half);
  EXPECT_EQ(tc.board2D()->borderColorRegister, 0xffff8000u);
  glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, clamped);
  EXPECT_EQ(tc.board2D()->borderColorRegister, 0xffff0080u);
  level0(4, 4);
  EXPECT_EQ(tc.board2D()->borderColorRegister, 0xffff0080u) << "the level-0 rebuild packs the same colour";
}

TEST_F(BoardTextureWords, ClampBitsFollowBothClampModes) {
  level0(4, 4);
  // S is set through the integer entry and cleared through the float one, T the other way round,
  // so both entries are seen to set and to clear a clamp bit.
  for (GLenum wrap : {GLenum(GL_CLAMP), GLenum(GL_CLAMP_TO_EDGE_EXT)}) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GLint(wrap));
    EXPECT_TRUE(tc.board2D()->controlRegister & 0x10000000u) << wrap;
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GLfloat(GL_REPEAT));
    EXPECT_FALSE(tc.board2D()->controlRegister & 0x10000000u) << wrap;
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GLfloat(wrap));
    EXPECT_TRUE(tc.board2D()->controlRegister & 0x8000000u) << wrap;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE_EXT);
  level0(8, 8);
  EXPECT_TRUE(tc.board2D()->controlRegister & 0x10000000u) << "the rebuild keeps the clamp";
  // The mask covers bits 9 to 19, and after an 8 by 8 level that field holds 8. Checking it
  // together with the clamp bit shows that the new size and the kept wrap mode share the word
  // without disturbing each other.
  EXPECT_EQ(tc.board2D()->controlRegister & 0x000FFE00u, 8u << 9);
}

TEST_F(BoardTextureWords, FiltersAndTheMinMagSwitch) {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  TextureObject* t = ctx->boundTextures[0][1];
  // The threshold depends on both filters: here the linear magnification filter gives 2, and
  // changing that filter alone to nearest brings it down to 1. It must therefore be worked out
  // again when either filter is set.
  EXPECT_EQ(t->lodThreshold, 2.0f);
  EXPECT_EQ(t->boardRecord->filterRegister & 0xff, 0x2au);
  EXPECT_EQ(t->boardRecord->mipmapped, 1u);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  EXPECT_EQ(t->lodThreshold, 1.0f);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  EXPECT_EQ(t->boardRecord->mipmapped, 0u);
}

TEST_F(BoardTextureWords, EnvironmentModesSelectTheBoardSlotWords) {
  // The unit is selected by writing the field directly. The mode must then land in the word of the
  // selected unit: unit 1 first, then unit 0.
  ctx->activeTexture = 1;
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_BLEND);
  EXPECT_EQ(ctx->boardTextureSlots.unit1Word, 7u);
  ctx->activeTexture = 0;
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);
  EXPECT_EQ(ctx->boardTextureSlots.unit0Word, 0u);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  EXPECT_EQ(ctx->boardTextureSlots.unit0Word, 2u);
}

TEST_F(BoardTextureWords, AColourIndexLevelHasNoCombineWords) {
  // All three low bits start set, so that the clearing of bit 0x4 by the upload can be seen. They
  // are set again before the proxy call for the same reason.
  ctx->boardUsable = 0x7;
  std::vector<GLubyte> indexes(16, 3);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_COLOR_INDEX8_EXT, 4, 4, 0, GL_COLOR_INDEX, GL_UNSIGNED_BYTE, indexes.data());
  EXPECT_EQ(ctx->boardUsable & 0x4u, 0u);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(tc.board2D()->envTable[i], 0u);
  // A proxy never touches the board words.
  ctx->boardUsable = 0x7;
  glTexImage2D(GL_PROXY_TEXTURE_2D, 0, GL_COLOR_INDEX8_EXT, 4, 4, 0, GL_COLOR_INDEX, GL_UNSIGNED_BYTE, nullptr);
  EXPECT_EQ(ctx->boardUsable, 0x7u);
}

TEST(TextureReferences, BindingDeletingAndSharingLeaveNothingBehind) {
  // Taken before either context exists. The block below ends before the final comparison, so both
  // destructors have run by then.
  const long before = liveBlocks;
  {
    TextureContext a;
    {
      // b lives in the inner block and is destroyed first, which tests that a context leaving a
      // shared name space does not take it away from the one that stays.
      TextureContext b;
      __glShareTextureNamespace(b.ctx, a.ctx);
      EXPECT_EQ(a.ctx->textureNames->nameSpaceRefCount, 2);
      b.makeCurrent();
      glBindTexture(GL_TEXTURE_2D, 3);
      b.ctx->activeTexture = 1;
      glBindTexture(GL_TEXTURE_2D, 3);
      // The pointer is still read after the name is deleted. That is valid only because the
      // binding on unit 1 holds a reference: 3 less the name and unit 0 leaves 1.
      TextureObject* three = b.ctx->boundTextures[0][1];
      EXPECT_EQ(three->texRefCount, 3) << "the name space and two bindings";
      const GLuint name = 3;
      glDeleteTextures(1, &name);
      EXPECT_EQ(three->texRefCount, 1) << "unit 0 unbound, the name gone, unit 1 keeps it";
      EXPECT_EQ(b.ctx->boundTextures[1][1], three);
      b.ctx->activeTexture = 0;
      glBindTexture(GL_TEXTURE_2D, 4);
    }
    // b is gone; a still sees the name b bound.
    a.makeCurrent();
    EXPECT_EQ(a.ctx->textureNames->nameSpaceRefCount, 1);
    EXPECT_EQ(glIsTexture(4), GL_TRUE);
    glBindTexture(GL_TEXTURE_2D, 4);
    EXPECT_EQ(a.ctx->boundTextures[0][1]->texName, 4u);
  }
  EXPECT_EQ(liveBlocks, before);
}

TEST(TextureReferences, AFailedSetUpFailsAndFreesWhatItMade) {
  // Each round lets failAt zeroed allocations through and refuses the next. Once failAt exceeds
  // the number that set-up makes, nothing is refused and the round checks a plain set-up and
  // release.
  for (int failAt = 0; failAt < 30; ++failAt) {
    ContextStandIn standIn;
    RenderingContext* ctx = standIn.ctx;
    // Static, so that the lambda can use it without a capture and still convert to the plain
    // function pointer the import wants. It runs on below zero after the refusal, so exactly one
    // call fails and later ones succeed.
    static int remaining;
    remaining = failAt;
    auto failing = [](RenderingContext*, size_t n, size_t size) -> void* {
      if (remaining-- == 0) return nullptr;
      return ++liveBlocks, std::calloc(n, size);
    };
    const long before = liveBlocks;
    ctx->imports.allocMemory = countedAlloc;
    ctx->imports.allocZeroed = failing;
    ctx->imports.freeMemory = countedFree;
    ctx->maxTextureLevels = 12;
    ctx->textureEnvCount = 1;
    __glSetUpTextureState(ctx);
    // A name space that exists marks a set-up that went through and must be released here. After a
    // failed one nothing is released by the test, so set-up itself must have freed its blocks and
    // left no binding pointing at them.
    if (ctx->textureNames) {
      __glReleaseTextureState(ctx);
    } else {
      for (auto& unit : ctx->boundTextures)
        for (TextureObject* t : unit) EXPECT_EQ(t, nullptr);
    }
    EXPECT_EQ(liveBlocks, before) << failAt;
  }
}
}  // namespace

namespace {
// Number of allocations still granted, shared by the two functions below. -1 means no limit; a
// positive count runs down and stays at 0, so from then on every request is refused.
int allocationsLeft = -1;
void* failingAlloc(RenderingContext*, size_t bytes) {
  if (allocationsLeft == 0) return nullptr;
  if (allocationsLeft > 0) --allocationsLeft;
  return ++liveBlocks, std::calloc(1, bytes);
}
void* failingCalloc(RenderingContext*, size_t n, size_t size) {
  if (allocationsLeft == 0) return nullptr;
  if (allocationsLeft > 0) --allocationsLeft;
  return ++liveBlocks, std::calloc(n, size);
}

TEST(TextureReferences, ABindWithoutMemoryLeavesTheBindingAsItWas) {
  // The test does not fix how many blocks a bind takes. For each budget either outcome is allowed,
  // but it must be complete: the old binding with an error and no new blocks, or the new object
  // bound.
  for (int left = 0; left < 6; ++left) {
    TextureContext tc;
    tc.makeCurrent();
    glBindTexture(GL_TEXTURE_2D, 1);
    TextureObject* one = tc.ctx->boundTextures[0][1];
    const long before = liveBlocks;
    tc.ctx->imports.allocMemory = failingAlloc;
    tc.ctx->imports.allocZeroed = failingCalloc;
    allocationsLeft = left;
    glBindTexture(GL_TEXTURE_2D, 500);
    // The limit is lifted at once, so that the checks and the release at the end of the round run
    // without it.
    allocationsLeft = -1;
    if (tc.ctx->boundTextures[0][1] == one) {
      EXPECT_EQ(tc.ctx->errorCode, GLenum(GL_OUT_OF_MEMORY)) << left;
      EXPECT_EQ(one->texRefCount, 2) << left;
      EXPECT_EQ(liveBlocks, before) << left;
      EXPECT_EQ(glIsTexture(500), GL_FALSE) << left;
    } else {
      EXPECT_EQ(tc.ctx->boundTextures[0][1]->texName, 500u) << left;
    }
    tc.ctx->errorCode = 0;
  }
}
}  // namespace

namespace {
void* refusingRealloc(RenderingContext*, void*, size_t) { return nullptr; }

// A CI8 level indexes the palette with a whole byte: the palette always
// holds 256 entries, zero beyond the table's width.
TEST(ColorTableStorage, HoldsAtLeast256EntriesAndZeroBeyondTheWidth) {
  TextureContext tc;
  tc.makeCurrent();
  RenderingContext* ctx = tc.ctx;
  const std::vector<GLubyte> data(64 * 4, 0x5A);
  // 16 RGBA entries fill 64 bytes, while the storage is 256 * 4 = 1024. Bytes 64 to 1023 must read
  // zero.
  ctx->setColorTable(ctx, GL_TEXTURE_2D, GL_RGBA, 16, GL_RGBA, GL_UNSIGNED_BYTE, data.data(), 0);
  TextureObject* t = ctx->boundTextures[0][1];
  ASSERT_NE(t->palette, nullptr);
  ASSERT_EQ(t->colorTable.paletteBytes, 1024u);
  for (uint32_t i = 0; i < 1024; ++i) ASSERT_EQ(t->palette[i], i < 64 ? 0x5A : 0) << i;
  // A smaller RGB table keeps the storage and clears what it no longer uses.
  ctx->setColorTable(ctx, GL_TEXTURE_2D, GL_RGB, 4, GL_RGBA, GL_UNSIGNED_BYTE, data.data(), 0);
  EXPECT_EQ(t->colorTable.paletteBytes, 1024u);
  for (uint32_t i = 0; i < 1024; ++i) ASSERT_EQ(t->palette[i], i < 12 ? 0x5A : 0) << i;
  EXPECT_EQ(t->paletteBaseFormat, GLenum(GL_RGB));
  EXPECT_EQ(ctx->errorCode, GLenum(GL_NO_ERROR));
}

TEST(ColorTableStorage, StorageThatCannotGrowLeavesTheTableAsItWas) {
  TextureContext tc;
  tc.makeCurrent();
  RenderingContext* ctx = tc.ctx;
  const std::vector<GLubyte> data(1024 * 4, 0x33);
  ctx->setColorTable(ctx, GL_TEXTURE_1D, GL_RGBA, 8, GL_RGBA, GL_UNSIGNED_BYTE, data.data(), 0);
  TextureObject* t = ctx->boundTextures[0][0];
  const uint8_t* palette = t->palette;
  ctx->imports.reallocMemory = refusingRealloc;
  // The table of 8 already owns 1024 bytes. At two bytes an entry 1024 entries need 2048, so the
  // storage has to grow and the refusal is reached; 512 entries would have fitted.
  ctx->setColorTable(ctx, GL_TEXTURE_1D, GL_LUMINANCE_ALPHA, 1024, GL_RGBA, GL_UNSIGNED_BYTE, data.data(), 0);
  ctx->imports.reallocMemory = countedRealloc;
  EXPECT_EQ(ctx->errorCode, GLenum(GL_OUT_OF_MEMORY));
  EXPECT_EQ(t->palette, palette);
  EXPECT_EQ(t->colorTable.tableWidth, 8);
  EXPECT_EQ(t->colorTable.tableInternalFormat, GLenum(GL_RGBA));
  EXPECT_EQ(t->paletteBaseFormat, GLenum(GL_RGBA));
  EXPECT_EQ(t->palette[0], 0x33);
  // A proxy needs no storage: only its description changes.
  ctx->errorCode = 0;
  ctx->imports.reallocMemory = refusingRealloc;
  // Realloc still refuses here, so an attempt to get storage for the proxy would show up as an
  // out-of-memory error.
  ctx->setColorTable(ctx, GL_PROXY_TEXTURE_1D, GL_RGBA, 1024, GL_RGBA, GL_UNSIGNED_BYTE, data.data(), 0);
  ctx->imports.reallocMemory = countedRealloc;
  EXPECT_EQ(ctx->errorCode, GLenum(GL_NO_ERROR));
  EXPECT_EQ(ctx->boundTextures[0][2]->colorTable.tableWidth, 1024);
  EXPECT_EQ(ctx->boundTextures[0][2]->palette, nullptr);
}
}  // namespace
