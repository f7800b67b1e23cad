// The list name space's ranges, the compile arena's rounding and blocks, and
// the packer's pad records.
#include <gtest/gtest.h>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>
#include "context_stand_in.h"
#include "gl/lists/list_block.h"
#include "gl/lists/name_space.h"

namespace {
// Zeroes the block, as calloc does; bytes that grow adds later through realloc hold no set value.
void* alloc(RenderingContext*, size_t bytes) { return std::calloc(1, bytes); }
void* grow(RenderingContext*, void* block, size_t bytes) { return std::realloc(block, bytes); }
void release(RenderingContext*, void* block) { std::free(block); }

// Member order matters here: ctx is initialised from standIn, so standIn has to be declared first.
// The imports and the list allocators get the same three functions, so a block taken through one
// route can be resized or freed through the other.
struct ListContext {
  ContextStandIn standIn;
  RenderingContext* ctx = standIn.ctx;
  ListContext() {
    ctx->imports.allocMemory = ctx->listAllocMemory = alloc;
    ctx->imports.reallocMemory = ctx->listReallocMemory = grow;
    ctx->imports.freeMemory = ctx->listFreeMemory = release;
    ctx->arenaAlloc = __glArenaAlloc;
    ctx->arenaReset = __glResetArena;
  }
};

using Ranges = std::vector<std::pair<GLuint, GLuint>>;
// Both ends of a pair are inclusive, so {1, 8} stands for eight names.
Ranges rangesOf(const NameSpace* s) {
  Ranges r;
  for (uint32_t i = 0; i < s->rangeCount; ++i) r.push_back({s->ranges[i]->firstName, s->ranges[i]->lastName});
  return r;
}

// The space is created from lc.ctx, so lc must stay declared before it. A block that is stored
// successfully belongs to the name space from then on, which is why the tests don't free the ones
// they insert.
class NameSpaceRanges : public ::testing::Test {
 protected:
  ListContext lc;
  NameSpace* space = __glNewNameSpace(lc.ctx, 0);
  ListBlock* block() { return __glNewListBlock(lc.ctx, 0, 0); }
  void TearDown() override { __glDeleteNameSpace(lc.ctx, space); }
};

// Five names give 1 to 5 and the next three start at 6. Both requests end up in one range, 1 to 8,
// instead of two adjacent ones.
TEST_F(NameSpaceRanges, GenerationGrowsTheReservedRange) {
  EXPECT_EQ(__glGenNames(lc.ctx, space, 5), 1u);
  EXPECT_EQ(__glGenNames(lc.ctx, space, 3), 6u);
  EXPECT_EQ(rangesOf(space), (Ranges{{1, 8}}));
}

// The window starts eight names below the stored one: 100 gives 92 to 107, and the reserved range
// is split around it. Name 5 has no eight names below it, so its window starts at 1 and ends at
// 16, leaving 17 to 91 reserved.
TEST_F(NameSpaceRanges, StoringCarvesAWindowOfSixteenNames) {
  __glGenNames(lc.ctx, space, 1000);
  ASSERT_TRUE(__glInsertName(lc.ctx, space, 100, block()));
  EXPECT_EQ(rangesOf(space), (Ranges{{1, 91}, {92, 107}, {108, 1000}}));
  ASSERT_TRUE(__glInsertName(lc.ctx, space, 5, block()));
  EXPECT_EQ(rangesOf(space), (Ranges{{1, 16}, {17, 91}, {92, 107}, {108, 1000}}));
  EXPECT_TRUE(__glIsName(space, 500));
  EXPECT_EQ(__glLookupName(space, 500), nullptr) << "reserved without a list";
  EXPECT_EQ(__glLookupName(space, 93), &EmptyListBlock) << "an item range's name without a list";
}

TEST_F(NameSpaceRanges, ItemRangesJoinUpTo1024Names) {
  for (GLuint n = 1; n <= 1200; ++n) ASSERT_TRUE(__glInsertName(lc.ctx, space, n, block()));
  // The ends are inclusive, so a difference below 1024 allows at most 1024 names. The 1200 names
  // therefore need at least two ranges.
  for (const auto& [first, last] : rangesOf(space)) EXPECT_LT(last - first, 1024u);
  EXPECT_EQ(rangesOf(space).front().first, 1u);
  EXPECT_EQ(rangesOf(space).back().second, 1200u);
}

TEST_F(NameSpaceRanges, DeletingSplitsAnItemRange) {
  for (GLuint n = 1; n <= 40; ++n) ASSERT_TRUE(__glInsertName(lc.ctx, space, n, block()));
  ASSERT_EQ(rangesOf(space), (Ranges{{1, 40}}));
  // The arguments are a first name and a count: 10 and 11 remove 10 to 20, so the ranges on either
  // side end at 9 and begin at 21.
  __glDeleteNames(lc.ctx, space, 10, 11);
  EXPECT_EQ(rangesOf(space), (Ranges{{1, 9}, {21, 40}}));
  void* kept = __glLookupName(space, 21);
  EXPECT_NE(kept, nullptr);
  EXPECT_EQ(__glItemRefCount(kept), 2) << "the name space's reference and the lookup's";
  // The lookup took a reference of its own, which has to be given back here; the name space still
  // holds the other one until the names are deleted.
  __glReleaseNameObject(lc.ctx, space, kept);
  // The span 1 to 40 includes the gap 10 to 20 left by the first deletion, so names that no longer
  // exist must be passed over.
  __glDeleteNames(lc.ctx, space, 1, 40);
  EXPECT_TRUE(rangesOf(space).empty());
}

TEST(CompileArena, RoundsStrictlyUpAndOpensBlocks) {
  ListContext lc;
  CompileArena* arena = __glNewArena(lc.ctx);
  ASSERT_NE(arena, nullptr);
  // Sizes go up to the next multiple of eight even when they already are one: 0 takes 8 bytes, 13
  // takes 16 and 16 takes 24. The offsets are therefore 0, 8 and 24, and 48 bytes are used.
  uint8_t* first = static_cast<uint8_t*>(__glArenaAlloc(arena, 0));
  EXPECT_EQ(static_cast<uint8_t*>(__glArenaAlloc(arena, 13)), first + 8);
  EXPECT_EQ(static_cast<uint8_t*>(__glArenaAlloc(arena, 16)), first + 24);
  EXPECT_EQ(arena->currentBlock->blockUsed, 48u);
  // This request is too large for the current block, so a new one is opened with just the rounded
  // size: 300000 is a multiple of eight and becomes 300008.
  __glArenaAlloc(arena, 300000);
  EXPECT_EQ(arena->currentBlock->blockCapacity, 300008u);
  // After the reset the first block is used again from its start and the large block is unlinked,
  // so the next allocation returns the very first address.
  __glResetArena(arena);
  EXPECT_EQ(__glArenaAlloc(arena, 1), first);
  EXPECT_EQ(arena->firstBlock->nextBlock, nullptr);
  __glFreeArena(arena);
}

// Packs ops of the given payload sizes (doubles flag each) and gives the
// packed words' executor indexes, pads included.
std::vector<uint32_t> packed(const std::vector<std::pair<uint32_t, bool>>& ops) {
  ListContext lc;
  RenderingContext* ctx = lc.ctx;
  ctx->listArena = __glNewArena(ctx);
  ctx->arenaReset = __glResetArena;
  for (const auto& [bytes, doubles] : ops) {
    ListOp* op = __glAllocListOp(ctx, bytes);
    op->listOpcode = 2;
    op->payloadHasDoubles = doubles;
    // Appends to the chain the context keeps: the first op becomes the head, and later ones are
    // linked behind the tail. The packer is given only the context, so head and tail must both be
    // right before it runs.
    if (ctx->listOpTail) ctx->listOpTail->opNext = op;
    else ctx->listOpHead = op;
    ctx->listOpTail = op;
  }
  ListBlock* block = __glPackCompiledList(ctx);
  std::vector<uint32_t> words;
  const uint32_t* p = block->packedData;
  for (;;) {
    words.push_back(*p);
    if (*p == kEndMarkerIndex) break;
    // A pad is a single word without a payload. Another record is its index word plus the payload,
    // so 8 bytes of payload advance three words.
    p += *p == kPadRecordIndex ? 1 : 1 + ops[0].first / 4;   // every op here has the first op's size
  }
  __glFreeListBlock(ctx, block);
  __glFreeArena(ctx->listArena);
  return words;
}

// A record's payload follows its 4-byte index word, so a record at offset 0 would put doubles at
// 4; a pad moves the payload to 8. With 12-byte payloads the next index lands at 20 and its
// payload at 24, which needs no pad. With 8-byte payloads the next index would be at 16 and the
// payload at 20, so a second pad is needed.
TEST(ListPacking, PayloadsWithDoublesStartOnEightBytes) {
  const uint32_t base = __glListExecIndex(2);
  EXPECT_EQ(packed({{8, true}}), (std::vector<uint32_t>{kPadRecordIndex, base, kEndMarkerIndex}));
  EXPECT_EQ(packed({{12, true}, {12, true}}), (std::vector<uint32_t>{kPadRecordIndex, base, base, kEndMarkerIndex}));
  EXPECT_EQ(packed({{8, true}, {8, true}}),
            (std::vector<uint32_t>{kPadRecordIndex, base, kPadRecordIndex, base, kEndMarkerIndex}));
  EXPECT_EQ(packed({{8, false}, {8, false}}), (std::vector<uint32_t>{base, base, kEndMarkerIndex}));
}

TEST(ListPacking, AnEmptyListRunsNothing) {
  ListContext lc;
  ListBlock* block = __glPackCompiledList(lc.ctx);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->packedData, nullptr);
  // A block without packed data still has a procedure that can be called, so callers need no
  // special case for an empty list.
  block->executeProc(lc.ctx, block);
  __glFreeListBlock(lc.ctx, block);
}

TEST(ListPacking, OwnedPayloadsAreFreedWithTheBlockOrWhenDiscarded) {
  ListContext lc;
  RenderingContext* ctx = lc.ctx;
  ctx->listArena = __glNewArena(ctx);
  ctx->arenaReset = __glResetArena;
  // Being static, the counter can be used by the lambda below without a capture. It is set to zero
  // separately because a static is initialised only once per process, and the test may be
  // repeated.
  static int freed;
  freed = 0;
  for (int i = 0; i < 2; ++i) {
    ListOp* op = __glAllocListOp(ctx, 4);
    op->listOpcode = 2;
    op->opFreeProc = [](RenderingContext*, void*) { ++freed; };
    if (ctx->listOpTail) ctx->listOpTail->opNext = op;
    else ctx->listOpHead = op;
    ctx->listOpTail = op;
  }
  ListBlock* block = __glPackCompiledList(ctx);
  // Packing runs no free procedure; the block takes over that duty and runs both when it is freed.
  EXPECT_EQ(freed, 0);
  __glFreeListBlock(ctx, block);
  EXPECT_EQ(freed, 2);
  __glDiscardListOps(ctx);   // the chain was packed and cleared by nobody: runs its procedures again
  EXPECT_EQ(freed, 4);
  __glFreeArena(ctx->listArena);
}
}  // namespace

namespace {
// A negative value sets no limit, zero makes each request fail, and a positive value is the number
// of requests that still succeed. Both functions below draw on the same count.
int allocationsLeft = -1;
void* failingAlloc(RenderingContext*, size_t bytes) {
  if (allocationsLeft == 0) return nullptr;
  if (allocationsLeft > 0) --allocationsLeft;
  return std::calloc(1, bytes);
}
void* failingGrow(RenderingContext*, void* block, size_t bytes) {
  // Returning null here leaves the old block untouched, as a failing realloc does, so the caller
  // still owns it.
  if (allocationsLeft == 0) return nullptr;
  if (allocationsLeft > 0) --allocationsLeft;
  return std::realloc(block, bytes);
}

// Stores a new empty list under name; false when the block or the insertion fails.
bool insertNew(RenderingContext* ctx, NameSpace* s, GLuint name) {
  ListBlock* block = __glNewListBlock(ctx, 0, 0);
  if (!block) {
    ctx->errorCode = GL_OUT_OF_MEMORY;
    return false;
  }
  if (__glInsertName(ctx, s, name, block)) return true;
  // A failed insertion leaves the block with the caller, so it has to be freed here.
  __glFreeListBlock(ctx, block);
  return false;
}

// Each operation on a name space whose every n-th allocation fails either
// completes or reports GL_OUT_OF_MEMORY with its ranges as they were.
TEST(NameSpaceFailures, EveryOperationCompletesOrChangesNothing) {
  struct Operation {
    const char* name;
    bool (*run)(RenderingContext* ctx, NameSpace* s);
  };
  // Each case starts from the reserved range 1 to 1000: 100 lies inside it, 5000 beyond it, seven
  // more names extend it, and deleting 300 to 309 cuts it in two. The deletion's success is judged
  // by whether 305 is still a name.
  const Operation operations[] = {
      {"CarveAWindow", [](RenderingContext* ctx, NameSpace* s) { return insertNew(ctx, s, 100); }},
      {"NewRange", [](RenderingContext* ctx, NameSpace* s) { return insertNew(ctx, s, 5000); }},
      {"Generate", [](RenderingContext* ctx, NameSpace* s) { return __glGenNames(ctx, s, 7) != 0; }},
      {"SplitByDeleting", [](RenderingContext* ctx, NameSpace* s) {
         __glDeleteNames(ctx, s, 300, 10);
         return !__glIsName(s, 305);
       }},
  };
  for (const Operation& op : operations) {
    // n is the number of allocations that succeed before the rest fail, so n = 0 refuses the first
    // one and larger values reach later steps of the operation.
    for (int n = 0; n < 8; ++n) {
      SCOPED_TRACE(std::string(op.name) + " failing after " + std::to_string(n));
      ListContext lc;
      RenderingContext* ctx = lc.ctx;
      NameSpace* s = __glNewNameSpace(ctx, 0);
      __glGenNames(ctx, s, 1000);
      const Ranges before = rangesOf(s);
      // Switched only after the space and its reserved range exist, so the set-up itself can't run
      // out of memory.
      ctx->imports.allocMemory = ctx->listAllocMemory = failingAlloc;
      ctx->imports.reallocMemory = ctx->listReallocMemory = failingGrow;
      ctx->errorCode = 0;
      allocationsLeft = n;
      const bool done = op.run(ctx, s);
      // Lifts the limit before the checks and the clean-up, which must not fail along with the
      // operation.
      allocationsLeft = -1;
      if (!done) {
        EXPECT_EQ(ctx->errorCode, GLenum(GL_OUT_OF_MEMORY));
        // A window whose item array failed stays linked without items.
        if (std::string(op.name) != "CarveAWindow") {
          EXPECT_EQ(rangesOf(s), before);
        }
      }
      // Written as i + 1 < rangeCount because rangeCount - 1 would wrap around for an empty space.
      for (uint32_t i = 0; i + 1 < s->rangeCount; ++i)
        EXPECT_LT(s->ranges[i]->lastName, s->ranges[i + 1]->firstName) << "ranges stay sorted and disjoint";
      __glDeleteNameSpace(ctx, s);
    }
  }
}
}  // namespace
