// The procedure-table format, the prototype tables and table installation.
#include <map>
#include "dispatch.h"
#include "context_stand_in.h"
#include "scratch.h"
#include "wgl_process.h"

namespace {
TEST(SlotList, ArgumentSizesOnThe32BitTargetMatchTheStubFamilies) {
  std::map<int, int> histogram;
// Each list entry becomes one increment. The null pointer is there for its function type alone;
// the signature decides the byte count, so a GLenum with a GLdouble counts as 4 + 8 = 12.
#define GL_SLOT(n, R, name, Short, P, A) histogram[stdcallArgumentBytes(static_cast<PFN_##name>(nullptr))]++;
#include "gl_slots.def"
#undef GL_SLOT
  // The counts add up to 390, the slot count used in the size check of the prototype tables.
  std::map<int, int> expected = {{0, 13}, {4, 125}, {8, 80}, {12, 80}, {16, 44}, {20, 13}, {24, 12},
                                 {28, 5}, {32, 10}, {36, 3},  {40, 2},  {48, 2},  {56, 1}};
  EXPECT_EQ(histogram, expected);
}

TEST(SlotList, AnchorSlots) {
  // Slot numbers are positions in the list, so an entry added or dropped in the middle shifts
  // every later anchor.
  EXPECT_EQ(kSlot_glNewList, 0u);
  EXPECT_EQ(kSlot_glBegin, 7u);
  EXPECT_EQ(kSlot_glEnd, 43u);
  EXPECT_EQ(kSlot_glVertex3fv, 137u);
  EXPECT_EQ(kSlot_glScissor, 176u);
  EXPECT_EQ(kSlot_glFinish, 216u);
  EXPECT_EQ(kSlot_glFlush, 217u);
  EXPECT_EQ(kSlot_glViewport, 305u);
  EXPECT_EQ(kSlot_glArrayElement, 306u);
  EXPECT_EQ(kSlot_glPushClientAttrib, 335u);
  EXPECT_EQ(kSlot_glArrayElementEXT, 336u);
  EXPECT_EQ(kSlot___glSetCullVertexPositiondv, 353u);
  EXPECT_EQ(kSlot_glAddSwapHintRectWIN, 355u);
  EXPECT_EQ(kSlot_glActiveTextureARB, 357u);
  EXPECT_EQ(kSlot_glMultiTexCoord1dARB, 358u);
  EXPECT_EQ(kSlot_glMultiTexCoord2dARB, 366u);
  EXPECT_EQ(kSlot_glMultiTexCoord4svARB, 389u);
}

TEST(PrototypeTables, CountWordSlotsAndZeroTail) {
  for (const ContextDispatchTable* t : {&StubDispatchTable, &ImmediatePrototypeTable, &ListCompilePrototypeTable}) {
    // The count word stops at the core entries: glPushClientAttrib is slot 335 and
    // glArrayElementEXT, slot 336, is already outside it.
    EXPECT_EQ(t->count, 336u);
    const void* const* s = dispatchSlotArray(t);
    for (uint32_t i = 0; i < kGlSlotCount; ++i) EXPECT_NE(s[i], nullptr) << i;
    EXPECT_EQ(t->tail[0] | t->tail[1] | t->tail[2], 0u);
  }
  EXPECT_EQ(offsetof(ContextDispatchTable, slots), sizeof(void*));
  EXPECT_EQ(sizeof(ContextDispatchTable), sizeof(void*) * (1 + 390 + 3));
}

TEST(PrototypeTables, StubsReturnZero) {
  EXPECT_EQ(StubDispatchTable.slots.glGenLists(3), 0u);
  EXPECT_EQ(StubDispatchTable.slots.glGetError(), 0u);
  EXPECT_EQ(StubDispatchTable.slots.glRenderMode(GL_FEEDBACK), 0);
  EXPECT_EQ(StubDispatchTable.slots.glIsTexture(1), 0);
  EXPECT_EQ(StubDispatchTable.slots.glGetString(GL_VENDOR), nullptr);
  StubDispatchTable.slots.glBegin(GL_POINTS);
}

int notices;
const void* noticed;
void countNotice(const void* table) {
  ++notices;
  noticed = table;
}


TEST(InstallDispatchTable, CopiesAndNotifiesOnlyForTheCurrentTable) {
  ContextStandIn current;
  current.record.loaderCallback = countNotice;
  notices = 0;
  // listCompileTable is filled but is not the table the thread calls through, so no notice
  // follows.
  __wglInstallDispatchTable(&ImmediatePrototypeTable, &current.ctx->listCompileTable);
  EXPECT_EQ(notices, 0);
  EXPECT_EQ(current.ctx->listCompileTable.slots.glFlush, ImmediatePrototypeTable.slots.glFlush);

  __wglInstallDispatchTable(&StubDispatchTable, &current.ctx->dispatchTable);
  EXPECT_EQ(notices, 1);
  // The loader is handed the source table, not the copy inside the context.
  EXPECT_EQ(noticed, &StubDispatchTable);
  EXPECT_EQ(current.ctx->dispatchTable.slots.glBegin, StubDispatchTable.slots.glBegin);

  // Onto itself: nothing to copy, but the loader is still told.
  __wglInstallDispatchTable(&current.ctx->dispatchTable, &current.ctx->dispatchTable);
  EXPECT_EQ(notices, 2);
  EXPECT_EQ(noticed, &current.ctx->dispatchTable);
}

TEST(InstallDispatchTable, NullTablesCopyNothing) {
  ContextStandIn current;
  current.record.loaderCallback = countNotice;
  notices = 0;
  // Filled beforehand so that the unchanged count of 336 shows the null source copied nothing; the
  // notice still comes, carrying null.
  current.ctx->dispatchTable = StubDispatchTable;
  __wglInstallDispatchTable(nullptr, &current.ctx->dispatchTable);
  EXPECT_EQ(current.ctx->dispatchTable.count, 336u);
  EXPECT_EQ(notices, 1);
  EXPECT_EQ(noticed, nullptr);
}
}  // namespace
