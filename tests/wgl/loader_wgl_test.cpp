// The loader's wgl entries with a real context.
#include <thread>
#include "window_test_fixture.h"

namespace {
using LoaderWgl = WindowSystemTest;

// Runs the loader's wgl functions against real contexts and watches which dispatch table the
// calling thread ends up with. Making a context current switches the thread from the stub table to
// the context's own; releasing, deleting or failing to make current switches it back. slotReached
// is written by a function planted in the live table, to show that an entry found by name calls
// through it.
int slotReached;
void reachSlot358(GLenum, GLdouble) { slotReached = 358; }

TEST_F(LoaderWgl, MakeCurrentMakesTheThreadCallThroughTheDriversTable) {
  HDC dc = formattedWindowDc();
  HGLRC rc = wglCreateContext(dc);
  ASSERT_NE(rc, nullptr);
  EXPECT_EQ(loaderCurrentTable(), stubTable());
  ASSERT_TRUE(wglMakeCurrent(dc, rc));
  EXPECT_EQ(wglGetCurrentContext(), rc);
  EXPECT_EQ(wglGetCurrentDC(), dc);
  // Asking again on the same DC takes the driver's shortcut to the same table.
  EXPECT_EQ(loaderCurrentTable(), set(dc, loaderDriverHandle(rc)));
  EXPECT_EQ(static_cast<const ContextDispatchTable*>(loaderCurrentTable())->count, 336u);
  // Repeating the call with the same DC and context must keep the same table.
  ASSERT_TRUE(wglMakeCurrent(dc, rc));
  EXPECT_EQ(loaderCurrentTable(), set(dc, loaderDriverHandle(rc)));

  ASSERT_TRUE(wglMakeCurrent(nullptr, 0));
  EXPECT_EQ(wglGetCurrentContext(), nullptr);
  EXPECT_EQ(loaderCurrentTable(), stubTable());
  ASSERT_TRUE(wglMakeCurrent(dc, rc));
  // The context is still current when it is deleted, so the loader must also clear the thread's
  // context and go back to the stubs.
  EXPECT_TRUE(wglDeleteContext(rc));
  EXPECT_EQ(wglGetCurrentContext(), nullptr);
  EXPECT_EQ(loaderCurrentTable(), stubTable());
}

TEST_F(LoaderWgl, ExtensionNamesFindTheirEntriesWithARealContext) {
  HDC dc = formattedWindowDc();
  HGLRC rc = wglCreateContext(dc);
  ASSERT_TRUE(wglMakeCurrent(dc, rc));
  // The cast allows a slot of the live table to be replaced, so the looked-up entry can be seen
  // passing through it.
  auto* table = const_cast<ContextDispatchTable*>(static_cast<const ContextDispatchTable*>(loaderCurrentTable()));
  table->slots.glMultiTexCoord1dARB = reachSlot358;
  HostSetLastError(0);
  auto multiTexCoord1d = reinterpret_cast<PFN_glMultiTexCoord1dARB>(wglGetProcAddress("glMultiTexCoord1dARB"));
  ASSERT_NE(multiTexCoord1d, nullptr);
  slotReached = 0;
  multiTexCoord1d(GL_TEXTURE0_ARB, 0.5);
  EXPECT_EQ(slotReached, 358);
  EXPECT_EQ(wglGetProcAddress("glSelectTextureSGIS"), wglGetProcAddress("glActiveTextureARB"));
  EXPECT_NE(wglGetProcAddress("glActiveTextureARB"), nullptr);
  EXPECT_EQ(wglGetProcAddress("glMultiTexCoord1DARB"), nullptr);
  EXPECT_EQ(HostGetLastError(), 0u);
}

TEST_F(LoaderWgl, ShareAndCopyReachTheirDrvEntries) {
  HDC dc = formattedWindowDc();
  HGLRC a = wglCreateContext(dc), b = wglCreateContext(dc);
  EXPECT_TRUE(wglShareLists(a, b));
  // No context was created with handle 9, so sharing with it has to fail.
  EXPECT_FALSE(wglShareLists(a, loaderContextHandle(9)));
  HostSetLastError(0);
  // A rejected attribute mask: the call fails and leaves its code, 0x57, in the low bits of the
  // last error.
  EXPECT_FALSE(wglCopyContext(a, b, 0xFFF00000u));
  EXPECT_EQ(HostGetLastError(), 0xC0070057u);
}

TEST_F(LoaderWgl, AFailedMakeCurrentLeavesTheThreadWithoutAContext) {
  HDC dc = formattedWindowDc();
  HGLRC rc = wglCreateContext(dc);
  ASSERT_TRUE(wglMakeCurrent(dc, rc));
  // The handle is unknown to the loader's driver, and the failure does not leave rc current
  // either.
  EXPECT_FALSE(wglMakeCurrent(dc, loaderContextHandle(12345)));
  EXPECT_EQ(wglGetCurrentContext(), nullptr);
  EXPECT_EQ(loaderCurrentTable(), stubTable());
  // The old context was released: it can be made current again.
  EXPECT_TRUE(wglMakeCurrent(dc, rc));
}

// Without a context of its own a thread's GL calls reach the driver's stubs:
// nothing reaches the context another thread, or this one before, made current.
TEST_F(LoaderWgl, CallsWithoutAContextReachTheStubsAndLeaveTheContextAlone) {
  HDC dc = formattedWindowDc();
  HGLRC rc = wglCreateContext(dc);
  ASSERT_TRUE(wglMakeCurrent(dc, rc));
  glEnable(0xDEAD);   // an error left pending in the context
  // Starts at 1 so that the zeros checked below must have come from the calls in the thread.
  GLenum otherThread[3] = {1, 1, 1};
  std::thread([&otherThread] {
    glBegin(GL_TRIANGLES);
    glColor4f(1, 0, 0, 1);
    glVertex3f(1, 2, 3);
    glEnd();
    otherThread[0] = glGetError();
    otherThread[1] = glIsList(1);
    otherThread[2] = GLenum(glRenderMode(GL_RENDER));
  }).join();
  EXPECT_EQ(otherThread[0], GLenum(GL_NO_ERROR));
  EXPECT_EQ(otherThread[1], GLenum(GL_FALSE));
  EXPECT_EQ(otherThread[2], 0u);

  // Now the same is tried on the thread that had the context: its pending error must stay out of
  // sight while no context is current.
  ASSERT_TRUE(wglMakeCurrent(nullptr, 0));
  glVertex3f(1, 2, 3);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  ASSERT_TRUE(wglMakeCurrent(dc, rc));
  // Back in the context, the error from glEnable is still waiting. The first read returns and
  // clears it, and the second finds nothing, so the calls made without a context added no error.
  EXPECT_EQ(glGetError(), GLenum(GL_INVALID_ENUM));
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  EXPECT_TRUE(wglDeleteContext(rc));
}
}  // namespace
