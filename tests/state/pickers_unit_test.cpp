// The matrix and buffer pickers, the core installation, the flip
// bookkeeping of glDrawBuffer, and glAccum and glBitmap.
#include <gtest/gtest.h>
#include "gl/state/draw_buffer.h"
#include "gl/state/neighbour_procs.h"
#include "state_context.h"

namespace {
// Checks which procedures the context ends up with for a given state, and how glDrawBuffer,
// glAccum and glBitmap use what is installed. The picker tests set plain state fields, run a
// picker or validate(), and compare the resulting function pointers and masks. The flip test
// watches which surface address lands in a buffer description. The accumulation and bitmap tests
// swap the context's procedures for recorders that append to the shared calls list, so the order
// of calls can be compared as well as their arguments; that list has to be cleared before each
// command under test.
TEST(MatrixPicker, ProceduresOfTheMatrixMode) {
  struct Case {
    GLenum mode;
    ContextProc push, pop, load;
  } cases[] = {
      {GL_MODELVIEW, __glPushModelView, __glPopModelView, __glLoadModelView},
      {GL_PROJECTION, __glPushProjection, __glPopProjection, __glLoadProjection},
      {GL_TEXTURE, __glPushTexture, __glPopTexture, __glLoadTexture},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.mode);
    StateContext sc;
    sc->matrixMode = k.mode;
    // Called directly instead of through validate(), so matrixMode is the input being tested.
    __glChooseMatrixProcs(sc.get());
    EXPECT_EQ(sc->pushMatrixProc, k.push);
    EXPECT_EQ(sc->popMatrixProc, k.pop);
    EXPECT_EQ(sc->loadIdentityProc, k.load);
  }
}

// A filled lock slot is what makes a buffer lockable. With depth testing on, the front buffer
// needs 0x21 when it has the slot and only 0x20 when it does not.
int lockStub(BufferDescription*, DrawableBuffers*) { return 1; }
void unlockStub(BufferDescription*, DrawableBuffers*) {}

// One row of the buffer picker test: the state going in, then the fields and procedures expected
// after validation.
struct BufferCase {
  const char* name;
  GLenum drawBuffer;
  bool doubleBuffered;
  bool frontLockable, backLockable;
  // Added to the default enables, not put in their place.
  uint32_t enables;
  // Expected:
  int drawn;   // 0 front, 1 back, -1 unchanged
  // Is 1 only when front and back are both drawn and two buffers exist. On a single-buffered
  // visual GL_FRONT_AND_BACK falls back to the front buffer and leaves this 0.
  uint8_t drawToBoth;
  // 0x01 stands for the front buffer and 0x04 for the back, whether or not they can be locked.
  uint32_t drawMask;
  // Buffers that need access around drawing: the drawn colour buffers that are lockable, plus 0x20
  // for depth and 0x40 for stencil. Front with depth and stencil is 0x01 + 0x20 + 0x40 = 0x61;
  // front and back with an unlockable front is 0x04, although its draw mask is 0x05.
  uint32_t needs;
  // Set when exactly one colour buffer is drawn and it can be locked. Drawing to both gives none,
  // even if just one of them is lockable.
  int locked;  // 0 front, 1 back, -1 none
  // The colour and colour-with-depth versions appear when one colour buffer is locked and stencil
  // is off. The remaining rows expect the general pair.
  BufferAccessBeginProc begin;
  BufferAccessEndProc end;
};

TEST(BufferPicker, DrawBuffersNeedsAndAccessProcedures) {
  const BufferCase cases[] = {
      {"front, lockable", GL_FRONT, true, true, true, 0, 0, 0, 0x01, 0x01, 0,
       __glBeginColorBufferAccess, __glEndColorBufferAccess},
      {"front with depth", GL_FRONT, true, true, true, EnableDepthTest, 0, 0, 0x01, 0x21, 0,
       __glBeginColorDepthBufferAccess, __glEndColorDepthBufferAccess},
      {"front with depth and stencil", GL_FRONT, true, true, true, EnableDepthTest | EnableStencilTest, 0, 0, 0x01, 0x61, 0,
       __glBeginBufferAccess, __glEndBufferAccess},
      {"front not lockable", GL_FRONT, true, false, true, EnableDepthTest, 0, 0, 0x01, 0x20, -1,
       __glBeginBufferAccess, __glEndBufferAccess},
      {"back", GL_BACK, true, true, true, 0, 1, 0, 0x04, 0x04, 1,
       __glBeginColorBufferAccess, __glEndColorBufferAccess},
      {"front and back", GL_FRONT_AND_BACK, true, true, true, EnableDepthTest, 1, 1, 0x05, 0x25, -1,
       __glBeginBufferAccess, __glEndBufferAccess},
      {"front and back, front not lockable", GL_FRONT_AND_BACK, true, false, true, 0, 1, 1, 0x05, 0x04, -1,
       __glBeginBufferAccess, __glEndBufferAccess},
      {"front and back on a single buffer", GL_FRONT_AND_BACK, false, true, false, 0, 0, 0, 0x01, 0x01, 0,
       __glBeginColorBufferAccess, __glEndColorBufferAccess},
      {"none", GL_NONE, true, true, true, EnableDepthTest, -1, 0, 0, 0x20, -1,
       __glBeginBufferAccess, __glEndBufferAccess},
  };
  for (const BufferCase& k : cases) {
    SCOPED_TRACE(k.name);
    VisualOptions visual;
    visual.doubleBuffer = k.doubleBuffered;
    StateContext sc(visual);
    // Value-initialised, so the lock slots are null unless the row fills them below.
    BufferDescription front{}, back{};
    // The comma joins both assignments into the single statement that the if guards.
    if (k.frontLockable) front.lockProc = lockStub, front.unlockProc = unlockStub;
    if (k.backLockable) back.lockProc = lockStub, back.unlockProc = unlockStub;
    sc->frontBuffer.header.description = &front;
    sc->backBuffer.header.description = &back;
    sc->frontColorBuffer = &sc->frontBuffer;
    // The null back buffer is what makes GL_FRONT_AND_BACK collapse to the front buffer in the
    // single-buffer row.
    sc->backColorBuffer = k.doubleBuffered ? &sc->backBuffer : nullptr;
    // A marker that is neither front nor back. With GL_NONE the picker must leave drawColorBuffer
    // pointing at it.
    ColorBuffer previous{};
    sc->drawColorBuffer = &previous;
    sc->drawBuffer = k.drawBuffer;
    sc->enables |= k.enables;
    // Fixed to the front buffer, so readBufferMask is 0x01 in each row whatever is being drawn.
    sc->readBuffer = GL_FRONT;
    sc.validate();
    ColorBuffer* buffers[2] = {&sc->frontBuffer, &sc->backBuffer};
    EXPECT_EQ(sc->drawColorBuffer, k.drawn < 0 ? &previous : buffers[k.drawn]);
    EXPECT_EQ(sc->drawToBoth, k.drawToBoth);
    EXPECT_EQ(sc->drawBufferMask, k.drawMask);
    EXPECT_EQ(sc->bufferAccessNeeds, k.needs);
    EXPECT_EQ(sc->lockedColorBuffer, k.locked < 0 ? nullptr : buffers[k.locked]);
    EXPECT_EQ(sc->beginBufferAccess, k.begin);
    EXPECT_EQ(sc->endBufferAccess, k.end);
    // Unlike the buffer access pair above, the pixel access pair is the same for each row.
    EXPECT_EQ(sc->beginPixelAccess, &__glBeginBufferAccessMask);
    EXPECT_EQ(sc->endPixelAccess, &__glEndBufferAccessMask);
    EXPECT_EQ(sc->readBufferMask, 0x01u);
  }
}

TEST(BufferPicker, ReadBufferMask) {
  // The first element is spelled out as a pair, which fixes the type for the braced ones after it.
  // The auxiliary buffer maps to an empty mask.
  for (auto [read, mask] : {std::pair{GLenum(GL_FRONT), 0x1u}, {GLenum(GL_BACK), 0x4u}, {GLenum(GL_AUX0), 0u}}) {
    StateContext sc;
    sc->readBuffer = read;
    sc.validate();
    EXPECT_EQ(sc->readBufferMask, mask);
  }
}

// Runs one validation on a default context and then requires the listed slots to be filled, since
// code that calls through them would otherwise jump to null.
TEST(CoreValidation, NoPickerSlotIsEmptyAndNoPrimitiveSlotAfterValidation) {
  StateContext sc;
  sc.validate();
  const ContextProc slots[] = {
      sc->validateProc,          sc->runPickersProc,    sc->chooseBufferProcs,     sc->chooseFragmentStoreProcs,
      sc->chooseMatrixProcs,     sc->chooseColorProcs,  sc->chooseTextureProcs,    sc->chooseTexGenProcs,
      sc->chooseBlendProcs,      sc->chooseFogProcs,    sc->chooseClipInterpProcs, sc->chooseClipProcs,
      sc->chooseBitmapProc,      sc->chooseDepthProcs,  sc->chooseVertexProcs,     sc->chooseSpanProcs,
      sc->chooseTriangleProcs,   sc->choosePointProcs,  sc->chooseLineProcs,       sc->choosePixelProcs,
      sc->chooseArrayProcs,      sc->chooseVertexCacheProcs, sc->convertStipple,   sc->updateClipBox,
      sc->pushMatrixProc,        sc->popMatrixProc,     sc->loadIdentityProc,      sc->colorApplyProc,
  };
  // The printed index is the position in the list above; 4, for example, is chooseMatrixProcs.
  for (size_t i = 0; i < std::size(slots); ++i) EXPECT_NE(slots[i], nullptr) << i;
  EXPECT_NE(sc->updateDerivedState, nullptr);
  EXPECT_NE(sc->beginPixelAccess, nullptr);
  EXPECT_NE(sc->beginBufferAccess, nullptr);
  EXPECT_NE(sc->endBufferAccess, nullptr);
  EXPECT_NE(sc->drawPointProc, nullptr);
  EXPECT_NE(sc->drawLineProc, nullptr);
  EXPECT_NE(sc->drawTriangleProc, nullptr);
  EXPECT_NE(sc->pointVertexProc, nullptr);
  EXPECT_NE(sc->lineVertexProcs.stripNext, nullptr);
  EXPECT_NE(sc->lineVertexProcs.loopEnd, nullptr);
  EXPECT_NE(sc->triangleVertexProcs.triangles, nullptr);
  EXPECT_NE(sc->triangleVertexProcs.polygonEnd, nullptr);
  EXPECT_NE(sc->lightVertexProc, nullptr);
  EXPECT_NE(sc->lightVertexPlainProc, nullptr);
  // For these slots being filled is not enough: they must hold the core functions themselves.
  EXPECT_EQ(sc->validateProc, &__glValidateCore);
  EXPECT_EQ(sc->updateDerivedState, &__glValidateState);
  EXPECT_EQ(sc->runPickersProc, &__glRunPickProcs);
  EXPECT_EQ(sc->chooseBufferProcs, &__glChooseBufferProcs);
  EXPECT_EQ(sc->chooseMatrixProcs, &__glChooseMatrixProcs);
  EXPECT_EQ(sc->convertStipple, &__glConvertPolygonStipple);
}

// Two surfaces swap the roles of front and back. If the first marker equals the buffer being
// drawn, surface a plays it, otherwise b does. With a marked GL_BACK, drawing GL_FRONT therefore
// selects b, and it is the front description whose base is set.
TEST(FlipState, DrawingABufferDrawsTheSurfaceThatPlaysIt) {
  struct Case {
    GLenum frontMarker;
    GLenum effective;
    bool surfaceA;   // the surface drawn
    bool frontBase;  // whose base moves
  } cases[] = {
      {GL_FRONT, GL_FRONT, true, true},
      {GL_FRONT, GL_BACK, false, false},
      {GL_BACK, GL_FRONT, false, true},
      {GL_BACK, GL_BACK, true, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message() << k.frontMarker << " " << k.effective);
    StateContext sc;
    // Used for their distinct addresses; the test compares pointers and never gives the integers a
    // value.
    int a, b;
    BufferDescription front{}, back{};
    sc->frontBuffer.header.description = &front;
    sc->backBuffer.header.description = &back;
    sc->frontColorBuffer = &sc->frontBuffer;
    sc->backColorBuffer = &sc->backBuffer;
    // The second marker is the opposite of the first, so exactly one surface plays each role.
    sc->flipState = {&a, &b, nullptr, k.frontMarker, k.frontMarker == GL_FRONT ? GLenum(GL_BACK) : GLenum(GL_FRONT)};
    __glAlignFlipState(sc.get(), k.effective);
    void* surface = k.surfaceA ? static_cast<void*>(&a) : static_cast<void*>(&b);
    EXPECT_EQ(sc->flipState.drawnAddress, surface);
    EXPECT_EQ(k.frontBase ? static_cast<void*>(front.bufferBase) : static_cast<void*>(back.bufferBase), surface);
    // The description of the buffer that is not drawn must keep its null base.
    EXPECT_EQ(k.frontBase ? back.bufferBase : front.bufferBase, nullptr);
  }
  // glDrawBuffer brings the chain in line while one exists.
  {
    StateContext sc;
    int a, b;
    BufferDescription front{};
    sc->frontBuffer.header.description = &front;
    sc->frontColorBuffer = &sc->frontBuffer;
    sc->flipState = {&a, &b, nullptr, GL_BACK, GL_FRONT};
    // No chain is active yet, so the command must leave drawnAddress null.
    glDrawBuffer(GL_FRONT);
    EXPECT_EQ(sc->flipState.drawnAddress, nullptr);
    // This flag lies outside the context and would outlive the test, so it is put back to 0 right
    // after the call.
    flipChainActive = 1;
    glDrawBuffer(GL_FRONT);
    flipChainActive = 0;
    EXPECT_EQ(sc->flipState.drawnAddress, &b);
    EXPECT_EQ(static_cast<void*>(front.bufferBase), &b);
  }
  // Drawing both or none leaves the bookkeeping alone.
  StateContext sc;
  int a, b;
  // Starts with a as the drawn surface, so any move caused by the two calls below would show.
  sc->flipState = {&a, &b, &a, GL_FRONT, GL_BACK};
  __glAlignFlipState(sc.get(), GL_FRONT_AND_BACK);
  __glAlignFlipState(sc.get(), GL_NONE);
  EXPECT_EQ(sc->flipState.drawnAddress, &a);
}

std::vector<std::string> calls;
GLfloat lastValue;
void finishRecorded(RenderingContext*) { calls.push_back("finish"); }
// One recorder per name. The procedure slots take plain functions and cannot capture a name, so it
// is passed as a template argument.
template <const char* name>
void recordOperation(AccumBuffer*, GLfloat v) {
  calls.push_back(name);
  lastValue = v;
}
// Named arrays, because a string literal cannot be used directly as a template argument.
constexpr char kAccumulate[] = "accumulate", kLoad[] = "load", kReturn[] = "return", kMult[] = "mult", kAdd[] = "add";

// The default visual has no accumulation bits, and glAccum refuses to work without them.
VisualOptions accumVisual() {
  VisualOptions v;
  v.accumBits = 16;
  return v;
}

// Puts a recorder into the finish slot and the five operation slots, then empties the call list so
// that earlier calls are not counted.
void recordAccumProcs(StateContext& sc) {
  sc->finishProc = finishRecorded;
  sc->accumBuffer.accumulateProc = recordOperation<kAccumulate>;
  sc->accumBuffer.loadProc = recordOperation<kLoad>;
  sc->accumBuffer.returnProc = recordOperation<kReturn>;
  sc->accumBuffer.multProc = recordOperation<kMult>;
  sc->accumBuffer.addProc = recordOperation<kAdd>;
  calls.clear();
}

// Each operation must finish pending work first and then run only its own procedure, with the
// value passed on unchanged.
TEST(Accum, OperationsAfterTheFinish) {
  const std::pair<GLenum, const char*> ops[] = {
      {GL_ACCUM, "accumulate"}, {GL_LOAD, "load"}, {GL_RETURN, "return"}, {GL_MULT, "mult"}, {GL_ADD, "add"}};
  for (auto [op, name] : ops) {
    SCOPED_TRACE(name);
    StateContext sc(accumVisual());
    recordAccumProcs(sc);
    glAccum(op, 0.75f);
    EXPECT_EQ(calls, (std::vector<std::string>{"finish", name}));
    EXPECT_EQ(lastValue, 0.75f);
    EXPECT_EQ(sc->errorCode, 0u);
  }
}

// Shows which check wins. A bad operation on a visual without an accumulation buffer reports
// GL_INVALID_OPERATION, so the visual is tested first; with a proper visual the same kind of
// mistake reports GL_INVALID_ENUM. In selection mode the command is no error but stops after the
// finish.
TEST(Accum, Refusals) {
  struct Case {
    const char* name;
    VisualOptions visual;
    GLenum op;
    int beginState;
    GLenum renderMode;
    GLenum error;
    std::vector<std::string> calls;
  } cases[] = {
      {"feedback mode only finishes", accumVisual(), GL_ACCUM, 0, GL_SELECT, 0, {"finish"}},
      {"no accumulation buffer", VisualOptions{}, GL_ACCUM, 0, GL_RENDER, GL_INVALID_OPERATION, {}},
      {"colour index", [] { VisualOptions v = accumVisual(); v.rgba = false; v.indexBits = 8; return v; }(), GL_LOAD, 0,
       GL_RENDER, GL_INVALID_OPERATION, {}},
      {"visual before the operation", VisualOptions{}, GL_ACCUM + 0x100, 0, GL_RENDER, GL_INVALID_OPERATION, {}},
      {"bad operation", accumVisual(), GL_ADD + 1, 0, GL_RENDER, GL_INVALID_ENUM, {}},
      {"inside glBegin", accumVisual(), GL_ACCUM, 1, GL_RENDER, GL_INVALID_OPERATION, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    StateContext sc(k.visual);
    sc.validate();
    recordAccumProcs(sc);
    // Written after validate(), which leaves beginState at 0.
    sc->beginState = k.beginState;
    sc->renderMode = k.renderMode;
    glAccum(k.op, 1.0f);
    EXPECT_EQ(sc->errorCode, k.error);
    EXPECT_EQ(calls, k.calls);
  }
}

struct BitmapCall {
  GLsizei width, height;
  GLfloat xorig, yorig, xmove, ymove;
  const GLubyte* bitmap;
} lastBitmap;
// Copies each argument into lastBitmap, so the test can look at them after the command has
// returned.
void bitmapRecorded(RenderingContext*, GLsizei w, GLsizei h, GLfloat xo, GLfloat yo, GLfloat xm, GLfloat ym,
                    const GLubyte* b) {
  calls.push_back("bitmap");
  lastBitmap = {w, h, xo, yo, xm, ym, b};
}
int bitmapEntries;
// Sits in the dispatch table and calls the real command again, so its count shows how often
// glBitmap came back through the table.
void countBitmap(GLsizei w, GLsizei h, GLfloat xo, GLfloat yo, GLfloat xm, GLfloat ym, const GLubyte* b) {
  ++bitmapEntries;
  glBitmap(w, h, xo, yo, xm, ym, b);
}

TEST(Bitmap, ValidatesReentersAndHandsOverEveryArgument) {
  StateContext sc;
  sc->finishProc = finishRecorded;
  sc->bitmapProc = bitmapRecorded;
  sc->dispatchTable.slots.glBitmap = countBitmap;
  calls.clear();
  bitmapEntries = 0;
  const GLubyte bits[2] = {0xF0, 0x0F};
  // The context has not been validated, so the command validates and then re-enters once through
  // the table slot. The arguments are all different, so two that were swapped on the way would be
  // noticed.
  glBitmap(8, 2, 1.5f, 2.5f, 3.5f, 4.5f, bits);   // validation pending
  EXPECT_EQ(bitmapEntries, 1);
  EXPECT_EQ(sc->beginState, 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"finish", "bitmap"}));
  EXPECT_EQ(lastBitmap.width, 8);
  EXPECT_EQ(lastBitmap.height, 2);
  EXPECT_EQ(lastBitmap.xorig, 1.5f);
  EXPECT_EQ(lastBitmap.yorig, 2.5f);
  EXPECT_EQ(lastBitmap.xmove, 3.5f);
  EXPECT_EQ(lastBitmap.ymove, 4.5f);
  // Compares addresses: the caller's pointer is handed on, not a copy of the bits.
  EXPECT_EQ(lastBitmap.bitmap, bits);

  calls.clear();
  // A negative width is refused before the finish, so the call list stays empty.
  glBitmap(-1, 2, 0, 0, 0, 0, bits);
  EXPECT_EQ(sc->errorCode, GLenum(GL_INVALID_VALUE));
  EXPECT_TRUE(calls.empty());
  sc->errorCode = 0;
  sc->beginState = 1;
  glBitmap(1, 1, 0, 0, 0, 0, bits);
  EXPECT_EQ(sc->errorCode, GLenum(GL_INVALID_OPERATION));
  EXPECT_TRUE(calls.empty());
}
}  // namespace
