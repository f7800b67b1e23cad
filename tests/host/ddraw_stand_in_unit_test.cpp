// The DirectDraw stand-in as the surface code will use it: the process
// object, surfaces by caps in the memory the caps ask for, locks and losses,
// mode changes, flip chains, blits through a window's clip list.
#include <gtest/gtest.h>
#include <cstring>
#include "ddraw_process.h"
#include "host/ddraw_test_hooks.h"
#include "scratch.h"

static bool operator==(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

namespace {
class DDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetHostStandIns();
    ASSERT_NE(__wglAcquireDirectDraw(), nullptr);
  }
  // References go first and the process object last, because the counts read afterwards must all
  // be zero. A reference that a test takes and doesn't hand to owned_ or clippers_ or release
  // itself shows up here as a leak.
  void TearDown() override {
    for (IDirectDrawSurface* s : owned_) s->Release();
    for (IDirectDrawClipper* c : clippers_) c->Release();
    __wglReleaseDirectDraw(directDraw);
    DDrawCounts counts = HostDDrawTestCounts();
    EXPECT_EQ(counts.objects, 0);
    EXPECT_EQ(counts.surfaces, 0);
    EXPECT_EQ(counts.clippers, 0);
    resetHostStandIns();
  }

  // The size, depth and back buffer fields are filled in whatever the call, and flags tells
  // CreateSurface which of them count. A failed creation returns null and adds nothing to owned_,
  // so tests can ask for failures freely.
  IDirectDrawSurface* create(DWORD flags, DWORD caps, DWORD width = 0, DWORD height = 0, DWORD zBits = 0,
                             HRESULT* result = nullptr) {
    DDSurfaceDesc desc{};
    desc.size = sizeof desc;
    desc.flags = flags;
    desc.caps.caps = caps;
    desc.width = width;
    desc.height = height;
    desc.zBufferBitDepth = zBits;
    desc.backBufferCount = 1;
    IDirectDrawSurface* s = nullptr;
    HRESULT r = directDraw->CreateSurface(&desc, &s, nullptr);
    if (result) *result = r;
    if (s) owned_.push_back(s);
    return s;
  }
  IDirectDrawSurface* offscreen(DWORD caps, DWORD width, DWORD height) {
    return create(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT, caps, width, height);
  }
  // A successful lock stays open: the caller must pass the returned surface pointer to Unlock.
  // With an expected failure there is nothing to unlock.
  DDSurfaceDesc lock(IDirectDrawSurface* s, HRESULT expected = DD_OK) {
    DDSurfaceDesc desc{};
    desc.size = sizeof desc;
    EXPECT_EQ(s->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), expected);
    return desc;
  }
  IDirectDrawClipper* clipperFor(HWND window) {
    IDirectDrawClipper* c = nullptr;
    EXPECT_EQ(directDraw->CreateClipper(0, &c, nullptr), DD_OK);
    c->SetHWnd(0, window);
    clippers_.push_back(c);
    return c;
  }
  // Asks twice, as the API intends: the call without a buffer gives the size in bytes, and the
  // second fills a buffer of that size.
  static std::vector<RECT> clipList(IDirectDrawClipper* c, const RECT* limit = nullptr) {
    DWORD bytes = 0;
    EXPECT_EQ(c->GetClipList(limit, nullptr, &bytes), DD_OK);
    std::vector<char> buffer(bytes);
    auto* data = reinterpret_cast<RgnData*>(buffer.data());
    EXPECT_EQ(c->GetClipList(limit, data, &bytes), DD_OK);
    return std::vector<RECT>(RgnDataRects(data), RgnDataRects(data) + data->header.count);
  }
  // Releases a surface the test no longer wants before the end.
  void drop(IDirectDrawSurface* s) {
    owned_.erase(std::find(owned_.begin(), owned_.end(), s));
    s->Release();
  }

  std::vector<IDirectDrawSurface*> owned_;
  std::vector<IDirectDrawClipper*> clippers_;
};

TEST_F(DDrawTest, TheProcessObjectHoldsThePrimaryAtTheStartOfVideoMemory) {
  EXPECT_EQ(HostDDrawTestCounts().cooperativeLevel, DDSCL_NORMAL);
  EXPECT_EQ(displayWidth, 1024u);
  EXPECT_EQ(displayHeight, 768u);
  EXPECT_EQ(directDrawCaps.caps2 & DDCAPS2_NONLOCALVIDMEM, DDCAPS2_NONLOCALVIDMEM);
  DDSurfaceDesc desc = lock(primarySurface);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(desc.surface), HostDDrawTestLocalMemoryBase());
  // 1024 pixels of 16 bits take 2048 bytes a row.
  EXPECT_EQ(desc.pitch, 2048);
  EXPECT_EQ(desc.pixelFormat.bitCount, 16u);
  EXPECT_EQ(desc.pixelFormat.redMask, 0xF800u);
  EXPECT_EQ(primarySurface->Unlock(desc.surface), DD_OK);
  // A second reference does not make a second object.
  EXPECT_EQ(__wglAcquireDirectDraw(), directDraw);
  EXPECT_EQ(directDrawRefs, 2);
  // Only the extra reference goes here. The one from SetUp keeps the object alive until TearDown.
  __wglReleaseDirectDraw(directDraw);
  EXPECT_EQ(HostDDrawTestCounts().objects, 1);
}

TEST_F(DDrawTest, SurfacesGoWhereTheirCapsSayBelow4GB) {
  struct Case {
    DWORD caps;
    DWORD reported;   // bits the surface reports besides those asked for
  };
  // By the DirectDraw cap bits, 0x6040 asks for video memory without saying which kind, 0x10006040
  // for local and 0x20006040 for non-local video memory, and 0x840 for system memory. Where the
  // kind is left open, the surface lands in local memory and reports that bit in addition.
  for (const Case& c : {Case{0x6040, DDSCAPS_LOCALVIDMEM}, Case{0x10006040, 0}, Case{0x20006040, 0},
                        Case{0x840, 0}, Case{0x1000 | DDSCAPS_VIDEOMEMORY, DDSCAPS_LOCALVIDMEM}}) {
    IDirectDrawSurface* s = offscreen(c.caps, 100, 50);
    ASSERT_NE(s, nullptr) << std::hex << c.caps;
    DDSCaps caps{};
    s->GetCaps(&caps);
    EXPECT_EQ(caps.caps, c.caps | c.reported);
    DDSurfaceDesc desc = lock(s);
    auto at = reinterpret_cast<uintptr_t>(desc.surface);
    if (c.caps & DDSCAPS_VIDEOMEMORY) {
      // The end of the surface is tested, not just its start, so that the whole of it lies below 4
      // GB.
      EXPECT_LT(at + 50 * desc.pitch, uintptr_t{1} << 32);
    }
    bool local = caps.caps & DDSCAPS_LOCALVIDMEM;
    uintptr_t base = HostDDrawTestLocalMemoryBase();
    // Local memory is the 16 MB from the base, and an address lies inside it exactly when the
    // surface reports the local bit.
    EXPECT_EQ(at >= base && at < base + (16u << 20), local) << std::hex << c.caps;
    EXPECT_GE(desc.pitch, 200);
    s->Unlock(desc.surface);
  }
}

TEST_F(DDrawTest, DepthSurfacesTakeTheirBitDepthAndExhaustedMemoryFailsCreation) {
  // The flags 0x47 add the depth-buffer bit depth to caps, width and height, so the 32 passed last
  // takes effect: 64 pixels of 4 bytes give the pitch of 256.
  IDirectDrawSurface* depth = create(0x47, 0x26000, 64, 32, 32);
  ASSERT_NE(depth, nullptr);
  DDSurfaceDesc desc = lock(depth);
  EXPECT_EQ(desc.pitch, 256);
  EXPECT_EQ(desc.pixelFormat.flags, DDPF_ZBUFFER);
  depth->Unlock(desc.surface);
  HRESULT r = DD_OK;
  // 4096 x 4096 pixels of 2 bytes need 32 MB, twice what local memory has.
  EXPECT_EQ(create(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT, 0x10006040, 4096, 4096, 0, &r), nullptr);
  EXPECT_EQ(r, DDERR_OUTOFVIDEOMEMORY);
  DDSCaps local{DDSCAPS_LOCALVIDMEM};
  IDirectDraw2* second = nullptr;
  ASSERT_EQ(directDraw->QueryInterface(IID_IDirectDraw2, reinterpret_cast<void**>(&second)), DD_OK);
  DWORD total = 0, free = 0;
  second->GetAvailableVidMem(&local, &total, &free);
  EXPECT_EQ(total, 16u << 20);
  // What is gone is the primary (2048 x 768 bytes) and the depth surface (256 x 32 bytes). The
  // failed creation must have taken nothing.
  EXPECT_EQ(free, total - 2048 * 768 - 256 * 32);
  second->Release();
}

TEST_F(DDrawTest, TextureSurfacesCarryTheirLevelsAsAttachedSurfaces) {
  IDirectDrawSurface* texture = nullptr;
  DDSurfaceDesc desc{};
  desc.size = sizeof desc;
  DDSurfaceDesc levels{};
  levels.size = sizeof levels;
  levels.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_MIPMAPCOUNT;
  levels.caps.caps = DDSCAPS_TEXTURE | DDSCAPS_MIPMAP | DDSCAPS_COMPLEX | DDSCAPS_VIDEOMEMORY;
  levels.width = 64;
  levels.height = 16;
  levels.mipMapCount = 3;
  ASSERT_EQ(directDraw->CreateSurface(&levels, &texture, nullptr), DD_OK);
  owned_.push_back(texture);
  DDSCaps mip{DDSCAPS_MIPMAP};
  IDirectDrawSurface* level = texture;
  // Each level is attached to the one before it, so the walk steps from level to level instead of
  // asking the top one again. GetAttachedSurface adds a reference, which is why each level goes
  // into owned_.
  for (DWORD width : {32u, 16u}) {
    IDirectDrawSurface* next = nullptr;
    ASSERT_EQ(level->GetAttachedSurface(&mip, &next), DD_OK);
    ASSERT_EQ(next->GetSurfaceDesc(&desc), DD_OK);
    EXPECT_EQ(desc.width, width);
    owned_.push_back(next);
    level = next;
  }
  IDirectDrawSurface* none = nullptr;
  EXPECT_EQ(level->GetAttachedSurface(&mip, &none), DDERR_NOTFOUND);
}

TEST_F(DDrawTest, LocksAnswerLostAndBusyUntilRestored) {
  IDirectDrawSurface* back = offscreen(0x6040, 32, 32);
  // The mask limits the loss to offscreen surfaces, so the primary must still answer DD_OK.
  HostDDrawTestLoseSurfaces(DDSCAPS_OFFSCREENPLAIN);
  lock(back, DDERR_SURFACELOST);
  EXPECT_EQ(back->IsLost(), DDERR_SURFACELOST);
  EXPECT_EQ(primarySurface->IsLost(), DD_OK);
  EXPECT_EQ(back->Restore(), DD_OK);
  // The forced failure lasts for one call. The next lock succeeds, and the one after it is busy
  // for a real reason: the surface is already locked.
  HostDDrawTestFail(DDrawCall::Lock, DDERR_SURFACEBUSY, 1);
  lock(back, DDERR_SURFACEBUSY);
  DDSurfaceDesc desc = lock(back);
  lock(back, DDERR_SURFACEBUSY);
  EXPECT_EQ(back->Unlock(desc.surface), DD_OK);
  EXPECT_EQ(back->Unlock(desc.surface), DDERR_NOTLOCKED);
}

TEST_F(DDrawTest, AModeChangeLosesVideoSurfacesWhoseRestoreAnswersWrongMode) {
  IDirectDrawSurface* back = offscreen(0x6040, 32, 32);
  IDirectDrawSurface* system = offscreen(0x840, 32, 32);
  HostDDrawTestSetDisplayMode(800, 600, 32);
  EXPECT_EQ(back->IsLost(), DDERR_SURFACELOST);
  EXPECT_EQ(back->Restore(), DDERR_WRONGMODE);
  EXPECT_EQ(primarySurface->Restore(), DDERR_WRONGMODE);
  EXPECT_EQ(system->IsLost(), DD_OK);
  HRESULT r;
  // A lost primary still counts as existing, so a new one is refused until the old one is
  // released.
  EXPECT_EQ(create(DDSD_CAPS, DDSCAPS_PRIMARYSURFACE, 0, 0, 0, &r), nullptr);
  EXPECT_EQ(r, DDERR_PRIMARYSURFACEALREADYEXISTS);
  primarySurface->Release();
  primarySurface = create(DDSD_CAPS, DDSCAPS_PRIMARYSURFACE);
  // create() has put the new primary into owned_. It is taken out again because the global keeps
  // that reference and the release of the process object has to drop it, and a second release in
  // TearDown would be one too many.
  owned_.pop_back();
  ASSERT_NE(primarySurface, nullptr);
  DDSurfaceDesc desc = lock(primarySurface);
  EXPECT_EQ(desc.width, 800u);
  EXPECT_EQ(desc.pitch, 3200);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(desc.surface), HostDDrawTestLocalMemoryBase());
  primarySurface->Unlock(desc.surface);
}

TEST_F(DDrawTest, AFlipChainNeedsTheExclusiveLevelAndFlipsExchangeTheBuffers) {
  HWND window = HostDDrawTestCreateWindow(RECT{0, 0, 1024, 768});
  primarySurface->Release();
  HRESULT r;
  // The caps 0x4218 describe a complex, flippable primary in video memory. The object is still at
  // the normal cooperative level, so creation fails and leaves the global null until the second
  // attempt.
  primarySurface = create(DDSD_CAPS | DDSD_BACKBUFFERCOUNT, 0x4218, 0, 0, 0, &r);
  EXPECT_EQ(r, DDERR_NOEXCLUSIVEMODE);
  ASSERT_EQ(directDraw->SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
  EXPECT_EQ(HostDDrawTestCounts().cooperativeLevel, 0x11u);
  primarySurface = create(DDSD_CAPS | DDSD_BACKBUFFERCOUNT, 0x4218);
  ASSERT_NE(primarySurface, nullptr);
  owned_.pop_back();
  DDSCaps backCaps{DDSCAPS_BACKBUFFER};
  IDirectDrawSurface* back = nullptr;
  ASSERT_EQ(primarySurface->GetAttachedSurface(&backCaps, &back), DD_OK);
  owned_.push_back(back);
  DDBltFx fx{};
  fx.size = sizeof fx;
  fx.fillColor = 0x1234;
  ASSERT_EQ(back->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
  // The fill went to the back buffer, so the screen stays unchanged until a flip succeeds.
  EXPECT_EQ(HostDDrawTestScreenPixel(5, 5), 0u);
  HostDDrawTestFail(DDrawCall::Flip, DDERR_GENERIC, 1);
  EXPECT_EQ(primarySurface->Flip(nullptr, 9), DDERR_GENERIC);
  EXPECT_EQ(primarySurface->Flip(nullptr, DDFLIP_WAIT), DD_OK);
  EXPECT_EQ(HostDDrawTestScreenPixel(5, 5), 0x1234u);
  auto flips = HostDDrawTestFlips();
  // The flip that was made to fail is recorded too, with the flags it was given.
  ASSERT_EQ(flips.size(), 2u);
  EXPECT_EQ(flips[0].flags, 9u);
  EXPECT_EQ(flips[1].flags, 1u);
  EXPECT_EQ(flips[1].result, DD_OK);
  // The 1x1 self-blit of the flip swap.
  RECT one{0, 0, 1, 1};
  EXPECT_EQ(primarySurface->Blt(&one, primarySurface, &one, 0, nullptr), DD_OK);
  // Back to the normal level before the window that holds the exclusive level is destroyed.
  ASSERT_EQ(directDraw->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
  HostDDrawTestDestroyWindow(window);
}

TEST_F(DDrawTest, AWindowPartlyCoveredHasSeveralClipRectanglesAndBlitsSkipTheCoveredPart) {
  HWND window = HostDDrawTestCreateWindow(RECT{100, 100, 300, 200});
  HWND above = HostDDrawTestCreateWindow(RECT{150, 120, 200, 150});
  IDirectDrawClipper* clipper = clipperFor(window);
  BOOL changed = FALSE;
  clipper->IsClipListChanged(&changed);
  EXPECT_TRUE(changed);
  auto rects = clipList(clipper);
  // The covering window cuts the client area into bands, listed from top to bottom and left to
  // right: the full width above it, the pieces to its left and right, and the full width below it.
  EXPECT_EQ(rects, (std::vector<RECT>{{100, 100, 300, 120}, {100, 120, 150, 150}, {200, 120, 300, 150},
                                      {100, 150, 300, 200}}));
  clipper->IsClipListChanged(&changed);
  EXPECT_FALSE(changed);
  RECT limit{0, 0, 160, 130};
  // The limit cuts the top band at x = 160 and the left piece at y = 130. The right piece starts
  // at x = 200 and drops out, as does the bottom band, which starts at y = 150.
  EXPECT_EQ(clipList(clipper, &limit), (std::vector<RECT>{{100, 100, 160, 120}, {100, 120, 150, 130}}));
  // A list buffer that is too small is refused, and so is one the region
  // outgrew between the two calls.
  DWORD bytes = sizeof(RgnDataHeader);
  std::vector<char> small(bytes);
  EXPECT_EQ(clipper->GetClipList(nullptr, reinterpret_cast<RgnData*>(small.data()), &bytes), DDERR_REGIONTOOSMALL);
  // The refused call still writes back the size it needs, here the header and four rectangles, and
  // the next buffer is made from it.
  EXPECT_EQ(bytes, sizeof(RgnDataHeader) + 4 * sizeof(RECT));
  HostDDrawTestFail(DDrawCall::GetClipList, DDERR_REGIONTOOSMALL);
  std::vector<char> enough(bytes);
  EXPECT_EQ(clipper->GetClipList(nullptr, reinterpret_cast<RgnData*>(enough.data()), &bytes), DDERR_REGIONTOOSMALL);
  HostDDrawTestMoveWindow(above, RECT{0, 0, 10, 10});
  clipper->IsClipListChanged(&changed);
  EXPECT_TRUE(changed);

  // A blit of the back buffer to the window's screen rectangle.
  HostDDrawTestMoveWindow(above, RECT{150, 120, 200, 150});
  IDirectDrawSurface* back = offscreen(0x6040, 200, 100);
  DDBltFx fx{};
  fx.size = sizeof fx;
  fx.fillColor = 0x7E0;
  back->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx);
  ASSERT_EQ(primarySurface->SetClipper(clipper), DD_OK);
  RECT dest{100, 100, 300, 200}, source{0, 0, 200, 100};
  ASSERT_EQ(primarySurface->Blt(&dest, back, &source, DDBLT_WAIT, nullptr), DD_OK);
  primarySurface->SetClipper(nullptr);
  EXPECT_EQ(HostDDrawTestScreenPixel(100, 100), 0x7E0u);
  EXPECT_EQ(HostDDrawTestScreenPixel(299, 199), 0x7E0u);
  EXPECT_EQ(HostDDrawTestScreenPixel(160, 130), 0u) << "covered by the window above";
  // The right edge of a rectangle is exclusive, so x = 299 is the last column painted and x = 300
  // is untouched.
  EXPECT_EQ(HostDDrawTestScreenPixel(300, 150), 0u) << "outside the window";
  auto blits = HostDDrawTestBlits();
  // The colour fill of the back buffer is the first record and the blit to the screen the second.
  // The record holds the whole rectangle asked for, not the parts left after clipping.
  ASSERT_EQ(blits.size(), 2u);
  EXPECT_EQ(blits[1].source, back);
  EXPECT_TRUE(blits[1].destRect == dest);
  EXPECT_TRUE(blits[1].clipped);
  HostDDrawTestDestroyWindow(above);
  HostDDrawTestDestroyWindow(window);
}

TEST_F(DDrawTest, CreationAndOtherCallsFailWhenAsked) {
  // The last argument narrows the failure to surfaces that ask for video memory. The system-memory
  // surface neither fails nor uses up the single failure.
  HostDDrawTestFail(DDrawCall::CreateSurface, DDERR_OUTOFVIDEOMEMORY, 1, DDSCAPS_VIDEOMEMORY);
  HRESULT r;
  EXPECT_NE(create(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT, 0x840, 8, 8, 0, &r), nullptr)
      << "the failure waits for a video-memory surface";
  EXPECT_EQ(create(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT, 0x6040, 8, 8, 0, &r), nullptr);
  EXPECT_EQ(r, DDERR_OUTOFVIDEOMEMORY);
  EXPECT_NE(offscreen(0x6040, 8, 8), nullptr);
  // With a count of -1 the failure repeats until it is cleared, where a count of 1 ends by itself.
  HostDDrawTestFail(DDrawCall::Restore, DDERR_GENERIC, -1);
  HostDDrawTestLoseSurfaces();
  EXPECT_EQ(primarySurface->Restore(), DDERR_GENERIC);
  EXPECT_EQ(primarySurface->Restore(), DDERR_GENERIC);
  HostDDrawTestClearFailures();
  EXPECT_EQ(primarySurface->Restore(), DD_OK);
}
}  // namespace
