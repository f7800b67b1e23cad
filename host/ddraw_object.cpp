// The DirectDraw object, its second interface, and clippers.
#include <cstring>
#include "ddraw_internal.h"

class DDrawObjectImpl;

namespace {
// Has a reference count of its own and holds one reference on the parent, taken for it in
// QueryInterface, so the parent outlives the view.
class DDraw2View final : public DDrawCounted<IDirectDraw2> {
 public:
  explicit DDraw2View(IDirectDraw* parent) : parent_(parent) {}
  void lastReference() override {
    // Runs with the lock already held by the view's Release and takes it again in the parent's,
    // which works because the mutex is recursive.
    parent_->Release();
    delete this;
  }
  HRESULT GetAvailableVidMem(DDSCaps* caps, DWORD* total, DWORD* free) override {
    std::lock_guard<std::recursive_mutex> g(ddrawLock());
    if (!caps) return DDERR_INVALIDPARAMS;
    // The requested caps are passed on so that a fault can be armed for one kind of memory only.
    if (HRESULT f = ddrawFault(DDrawCall::GetAvailableVidMem, caps->caps)) return f;
    auto& m = hostBoardMemory();
    // Anything without the non-local bit, caps of 0 included, is answered from local memory.
    const HostVideoArena& arena = (caps->caps & DDSCAPS_NONLOCALVIDMEM) ? m.nonLocal : m.local;
    if (total) *total = static_cast<DWORD>(arena.capacity());
    if (free) *free = static_cast<DWORD>(arena.freeBytes());
    return DD_OK;
  }

 private:
  IDirectDraw* parent_;
};

}  // namespace

// Remembers in seen_ the window change count at the last list it delivered. The count covers all
// windows, so a change to an unrelated window also makes the list count as changed.
class DDrawClipperImpl final : public DDrawCounted<IDirectDrawClipper> {
 public:
  void lastReference() override {
    --ddrawSystem().clippers;
    delete this;
  }
  HRESULT SetHWnd(DWORD, HWND window) override {
    std::lock_guard<std::recursive_mutex> g(ddrawLock());
    if (HRESULT f = ddrawFault(DDrawCall::SetHWnd)) return f;
    window_ = window;
    // All ones stands for "no list delivered yet", so a newly set window reports a change until
    // its list is fetched.
    seen_ = ~DWORD{0};
    return DD_OK;
  }
  HRESULT GetHWnd(HWND* window) override {
    std::lock_guard<std::recursive_mutex> g(ddrawLock());
    if (!window) return DDERR_INVALIDPARAMS;
    *window = window_;
    return DD_OK;
  }
  HRESULT IsClipListChanged(BOOL* changed) override {
    std::lock_guard<std::recursive_mutex> g(ddrawLock());
    if (!changed) return DDERR_INVALIDPARAMS;
    if (HRESULT f = ddrawFault(DDrawCall::IsClipListChanged)) return f;
    *changed = ddrawWindowChangeCount() != seen_;
    return DD_OK;
  }
  // Meant to be called twice: first with a null list to learn the size, then with a buffer of that
  // size. A window that is fully covered yields a valid list of 0 rectangles, while a clipper
  // without a window has no list at all.
  HRESULT GetClipList(const RECT* limit, RgnData* list, DWORD* bytes) override {
    std::lock_guard<std::recursive_mutex> g(ddrawLock());
    if (!bytes) return DDERR_INVALIDPARAMS;
    if (!window_) return DDERR_NOCLIPLIST;
    std::vector<RECT> rects = ddrawVisibleRects(window_, limit);
    DWORD needed = static_cast<DWORD>(sizeof(RgnDataHeader) + rects.size() * sizeof(RECT));
    // A size query returns before the fault check, so an armed GetClipList fault hits only calls
    // that pass a buffer. It leaves seen_ alone too.
    if (!list) {
      *bytes = needed;
      return DD_OK;
    }
    if (HRESULT f = ddrawFault(DDrawCall::GetClipList)) return f;
    // The caller learns the size to retry with; seen_ keeps its value, so the list still counts as
    // changed.
    if (*bytes < needed) {
      *bytes = needed;
      return DDERR_REGIONTOOSMALL;
    }
    RgnDataHeader& h = list->header;
    h.size = sizeof(RgnDataHeader);
    h.type = 1;
    h.count = static_cast<DWORD>(rects.size());
    h.rgnSize = static_cast<DWORD>(rects.size() * sizeof(RECT));
    h.bound = RECT{0, 0, 0, 0};
    for (size_t i = 0; i < rects.size(); ++i) {
      RgnDataRects(list)[i] = rects[i];
      RECT& b = h.bound;
      // The first rectangle replaces the zero bound; merging with the zeros would pull left and
      // top to 0. Rectangles at 10..20 and 30..40 across give a bound of 10..40.
      if (i == 0) {
        b = rects[i];
      } else {
        b.left = b.left < rects[i].left ? b.left : rects[i].left;
        b.top = b.top < rects[i].top ? b.top : rects[i].top;
        b.right = b.right > rects[i].right ? b.right : rects[i].right;
        b.bottom = b.bottom > rects[i].bottom ? b.bottom : rects[i].bottom;
      }
    }
    // Only a list actually handed over counts as seen.
    seen_ = ddrawWindowChangeCount();
    return DD_OK;
  }
  HWND window() const { return window_; }

 private:
  HWND window_ = nullptr;
  DWORD seen_ = ~DWORD{0};
};

// Its views count among its references, so lastReference runs only after the last view is gone as
// well.
class DDrawObjectImpl final : public DDrawCounted<IDirectDraw> {
 public:
  void lastReference() override {
    auto& s = ddrawSystem();
    if (s.exclusiveOwner == this) s.exclusiveOwner = nullptr;
    // Done before the delete, while the owner pointer passed here is still valid.
    ddrawReleaseSurfacesOf(this);
    --s.objects;
    delete this;
  }
  HRESULT QueryInterface(const DDGuid& iid, void** object) override {
    std::lock_guard<std::recursive_mutex> g(ddrawLock());
    if (!object) return DDERR_INVALIDPARAMS;
    *object = nullptr;
    if (HRESULT f = ddrawFault(DDrawCall::QueryInterface)) return f;
    // IDirectDraw2 is the one interface answered; the output stays null for others.
    if (std::memcmp(&iid, &IID_IDirectDraw2, sizeof iid) != 0) return DDERR_NOINTERFACE;
    // This is the view's reference, which DDraw2View::lastReference gives back. The counter is
    // raised directly because the lock is already held.
    ++refs_;
    *object = static_cast<IDirectDraw2*>(new DDraw2View(this));
    return DD_OK;
  }
  HRESULT SetCooperativeLevel(HWND window, DWORD flags) override {
    std::lock_guard<std::recursive_mutex> g(ddrawLock());
    if (HRESULT f = ddrawFault(DDrawCall::SetCooperativeLevel)) return f;
    auto& s = ddrawSystem();
    bool exclusive = flags & DDSCL_EXCLUSIVE;
    // Exclusive mode requires both full screen and a window; without it the normal flag must be
    // present.
    if (exclusive && (!(flags & DDSCL_FULLSCREEN) || !window)) return DDERR_INVALIDPARAMS;
    if (!exclusive && !(flags & DDSCL_NORMAL)) return DDERR_INVALIDPARAMS;
    // One object at a time may be exclusive, but the present owner may set the level again.
    if (exclusive && s.exclusiveOwner && s.exclusiveOwner != this) return DDERR_NOEXCLUSIVEMODE;
    // Going back to normal gives up this object's own exclusive mode and leaves another object's
    // untouched.
    s.exclusiveOwner = exclusive ? this : (s.exclusiveOwner == this ? nullptr : s.exclusiveOwner);
    s.cooperativeLevel = flags;
    s.cooperativeWindow = window;
    return DD_OK;
  }
  HRESULT GetCaps(DDCaps* driverCaps, DDCaps* emulationCaps) override {
    std::lock_guard<std::recursive_mutex> g(ddrawLock());
    // Both sizes are checked before either structure is written, so a refused call changes
    // nothing.
    if ((driverCaps && driverCaps->size != sizeof(DDCaps)) || (emulationCaps && emulationCaps->size != sizeof(DDCaps)))
      return DDERR_INVALIDPARAMS;
    if (HRESULT f = ddrawFault(DDrawCall::GetCaps)) return f;
    auto& m = hostBoardMemory();
    for (DDCaps* c : {driverCaps, emulationCaps}) {
      if (!c) continue;
      // Clearing wipes the size the caller set, so it is written back. The emulation caps stay
      // otherwise zero, which reports no emulated abilities.
      std::memset(c, 0, sizeof *c);
      c->size = sizeof *c;
    }
    if (driverCaps) {
      driverCaps->caps = DDCAPS_3D | DDCAPS_BLT | DDCAPS_BLTCOLORFILL;
      driverCaps->caps2 = m.nonLocal.capacity() ? DDCAPS2_NONLOCALVIDMEM : 0;
      driverCaps->zBufferBitDepths = 0x500;   // 16 and 32 bits
      driverCaps->vidMemTotal = static_cast<DWORD>(m.local.capacity());
      driverCaps->vidMemFree = static_cast<DWORD>(m.local.freeBytes());
    }
    return DD_OK;
  }
  HRESULT GetDisplayMode(DDSurfaceDesc* desc) override {
    std::lock_guard<std::recursive_mutex> g(ddrawLock());
    if (!desc) return DDERR_INVALIDPARAMS;
    if (HRESULT f = ddrawFault(DDrawCall::GetDisplayMode)) return f;
    const HostDisplayMode& mode = hostBoardMemory().mode;
    // The caller's size has to survive the clearing below.
    DWORD size = desc->size;
    std::memset(desc, 0, sizeof *desc);
    desc->size = size;
    desc->flags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
    desc->width = mode.width;
    desc->height = mode.height;
    desc->pitch = static_cast<LONG>(mode.pitch);
    desc->pixelFormat = DDPixelFormat{sizeof(DDPixelFormat), DDPF_RGB, 0, mode.bitsPerPixel, mode.redMask,
                                      mode.greenMask, mode.blueMask, 0};
    return DD_OK;
  }
  HRESULT CreateSurface(DDSurfaceDesc* desc, IDirectDrawSurface** surface, void*) override {
    std::lock_guard<std::recursive_mutex> g(ddrawLock());
    if (!desc || !surface) return DDERR_INVALIDPARAMS;
    *surface = nullptr;
    // The caps field counts only when its flag is set; otherwise 0 is passed, which matches just
    // the faults armed without a caps filter.
    if (HRESULT f = ddrawFault(DDrawCall::CreateSurface, (desc->flags & DDSD_CAPS) ? desc->caps.caps : 0)) return f;
    return ddrawCreateSurface(this, *desc, surface);
  }
  HRESULT CreateClipper(DWORD, IDirectDrawClipper** clipper, void*) override {
    std::lock_guard<std::recursive_mutex> g(ddrawLock());
    if (!clipper) return DDERR_INVALIDPARAMS;
    *clipper = nullptr;
    if (HRESULT f = ddrawFault(DDrawCall::CreateClipper)) return f;
    *clipper = ddrawNewClipper();
    return DD_OK;
  }
};

bool ddrawExclusiveFor(DDrawObjectImpl* owner) { return ddrawSystem().exclusiveOwner == owner; }

// The new clipper belongs to the caller with one reference and has no window yet. The counter
// raised here is lowered in its lastReference.
IDirectDrawClipper* ddrawNewClipper() {
  ++ddrawSystem().clippers;
  return new DDrawClipperImpl;
}

// The cast relies on clippers being made by ddrawNewClipper. False means no window and leaves
// rects untouched; true with empty rects means nothing of the window is visible.
bool ddrawClipperRects(IDirectDrawClipper* clipper, std::vector<RECT>& rects) {
  HWND window = static_cast<DDrawClipperImpl*>(clipper)->window();
  if (!window) return false;
  rects = ddrawVisibleRects(window, nullptr);
  return true;
}

extern "C" HRESULT HostDirectDrawCreate(const DDGuid* guid, IDirectDraw** object, void*) {
  std::lock_guard<std::recursive_mutex> g(ddrawLock());
  // The output is cleared before the later checks, so those failures leave null in it.
  if (!object) return DDERR_INVALIDPARAMS;
  *object = nullptr;
  if (guid) return DDERR_INVALIDPARAMS;
  if (HRESULT f = ddrawFault(DDrawCall::Create)) return f;
  auto& s = ddrawSystem();
  auto& m = hostBoardMemory();
  // The arenas are prepared only while no surface exists that could still hold memory in them.
  if (s.surfaces.empty()) m.ensureArenas();
  // A board set up with no local memory refuses the object before it is counted.
  if (!m.local.capacity()) return DDERR_OUTOFVIDEOMEMORY;
  ++s.objects;
  *object = new DDrawObjectImpl;
  return DD_OK;
}
