// Window subclassing and the messages the driver acts on.
#include "window_test_fixture.h"

namespace {
// Follows the driver's subclassing of a window: the window's own procedure is kept in a property,
// messages are forwarded to it, and both changes are undone on destruction or driver unload.
// recordingWindowProc logs what reaches the window, and probingWindowProc also notes the window's
// state at its destroy message. The last test has a display change rebuild the format lists.
constexpr const char* kProperty = "ICD_WIN_PROP_INSTANCE_WND_PROC";

// The seen flag tells a destroy message that found no property from one that never arrived, since
// property is null in both cases.
struct DestroyProbe {
  HANDLE property;
  LONG_PTR procedure;
  bool seen;
};
// Shared by the tests through the window procedure, so each test clears it just before destroying
// its window.
DestroyProbe destroyProbe;

LRESULT probingWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The state has to be read inside the message, as the window is gone once HostDestroyWindow
  // returns.
  if (message == kWmDestroy)
    destroyProbe = {HostGetProp(window, kProperty), HostGetWindowLongPtr(window, kGwlpWndProc), true};
  return recordingWindowProc(window, message, wParam, lParam);
}

using WindowMessages = WindowSystemTest;

TEST_F(WindowMessages, TheWindowIsSubclassedOnceAndMessagesPassOnUnchanged) {
  HWND w = HostCreateWindow(0, 0, 32, 32, recordingWindowProc);
  HDC dc = HostGetDC(w);
  ASSERT_TRUE(HostSetPixelFormat(dc, 2, nullptr));
  DHGLRC a = create(dc), b = create(dc);
  ASSERT_NE(set(dc, a), nullptr);
  const LONG_PTR subclass = HostGetWindowLongPtr(w, kGwlpWndProc);
  EXPECT_NE(subclass, reinterpret_cast<LONG_PTR>(&recordingWindowProc));
  EXPECT_EQ(HostGetProp(w, kProperty), reinterpret_cast<HANDLE>(&recordingWindowProc));
  ASSERT_NE(set(dc, b), nullptr);
  // A second context must not subclass again: the property would then hold the subclass procedure
  // itself, and forwarding would loop back into it.
  EXPECT_EQ(HostGetWindowLongPtr(w, kGwlpWndProc), subclass);
  EXPECT_EQ(HostGetProp(w, kProperty), reinterpret_cast<HANDLE>(&recordingWindowProc));

  // Drops what creation and setup sent, so the indices below count only the three messages sent
  // here.
  receivedMessages().clear();
  HostSendMessage(w, kWmPaint, 7, 9);
  HostSendMessage(w, kWmPaletteChanged, 1, 2);
  // A message number of no special meaning and a negative lParam show that values pass through
  // unaltered, sign included.
  HostSendMessage(w, 0x1234, 5, -6);
  ASSERT_EQ(receivedMessages().size(), 3u);
  EXPECT_EQ(receivedMessages()[0].message, kWmPaint);
  EXPECT_EQ(receivedMessages()[0].wParam, 7u);
  EXPECT_EQ(receivedMessages()[0].lParam, 9);
  EXPECT_EQ(receivedMessages()[2].message, 0x1234u);
  EXPECT_EQ(receivedMessages()[2].lParam, -6);
}

TEST_F(WindowMessages, DestroyRemovesThePropertyAndRestoresTheProcedureBeforePassingOn) {
  HWND w = HostCreateWindow(0, 0, 32, 32, probingWindowProc);
  HDC dc = HostGetDC(w);
  ASSERT_TRUE(HostSetPixelFormat(dc, 2, nullptr));
  DHGLRC h = create(dc);
  ASSERT_NE(set(dc, h), nullptr);
  destroyProbe = {};
  ASSERT_TRUE(HostDestroyWindow(w));
  ASSERT_TRUE(destroyProbe.seen);
  // By the time the window's own procedure hears of the destruction, the driver must already have
  // taken out its property and its subclass.
  EXPECT_EQ(destroyProbe.property, nullptr);
  EXPECT_EQ(destroyProbe.procedure, reinterpret_cast<LONG_PTR>(&probingWindowProc));
  // The context outlives its window and goes as usual.
  EXPECT_TRUE(release(h));
  EXPECT_TRUE(remove(h));
}

TEST_F(WindowMessages, AWindowWithAFormatButNoContextStillHearsItsDestruction) {
  HWND w = HostCreateWindow(0, 0, 32, 32, probingWindowProc);
  ASSERT_TRUE(HostSetPixelFormat(HostGetDC(w), 2, nullptr));
  // No context is created in this test; setting the format is all the driver has seen of this
  // window.
  destroyProbe = {};
  ASSERT_TRUE(HostDestroyWindow(w));
  EXPECT_TRUE(destroyProbe.seen);
  EXPECT_EQ(destroyProbe.property, nullptr);
  // A new window, perhaps under the same handle, takes a format afresh.
  HWND again = HostCreateWindow(0, 0, 32, 32, nullptr);
  EXPECT_TRUE(HostSetPixelFormat(HostGetDC(again), 1, nullptr));
}

TEST_F(WindowMessages, UnloadingTheDriverGivesTheWindowsTheirProceduresBack) {
  HWND w = HostCreateWindow(0, 0, 32, 32, recordingWindowProc);
  HDC dc = HostGetDC(w);
  ASSERT_TRUE(HostSetPixelFormat(dc, 2, nullptr));
  ASSERT_NE(set(dc, create(dc)), nullptr);
  // The context is still current and was not released, so unloading alone has to restore the
  // window.
  loaderUnloadDriver();
  EXPECT_EQ(HostGetWindowLongPtr(w, kGwlpWndProc), reinterpret_cast<LONG_PTR>(&recordingWindowProc));
  EXPECT_EQ(HostGetProp(w, kProperty), nullptr);
  receivedMessages().clear();
  // These messages must go straight to the window's own procedure; a subclass left in place would
  // lead into the unloaded driver.
  HostMoveWindow(w, 5, 5, 10, 10);
  HostDestroyWindow(w);
  EXPECT_EQ(receivedMessages().size(), 4u);
}

TEST_F(WindowMessages, ADisplayChangeRebuildsTheOfferedFormats) {
  HDC dc = formattedWindowDc(2);
  ASSERT_NE(set(dc, create(dc)), nullptr);
  // The probe window has neither format nor context, so it shows that the rebuilt list holds for
  // other windows too.
  HDC probe = HostGetDC(HostCreateWindow(0, 0, 8, 8, nullptr));
  EXPECT_EQ(describeFormat(probe, 1).colorBits, 16);
  HostTestChangeDisplayMode(1280, 1024, 32, 0, 0, 0);
  ASSERT_EQ(formatCount(probe), 2);
  EXPECT_EQ(describeFormat(probe, 1).colorBits, 32);
  // A 555 desktop supports no format, so the list must shrink to nothing and not keep the 32-bit
  // entries.
  HostTestChangeDisplayMode(1280, 1024, 16, 0x7C00, 0x03E0, 0x001F);
  EXPECT_EQ(formatCount(probe), 0);
}
}  // namespace
