// Inside the DirectDraw stand-in: the system-wide state that every object,
// surface and clipper shares, guarded by the board memory's lock.
#pragma once
#include <vector>
#include "host/ddraw.h"
#include "host/ddraw_test_hooks.h"
#include "host/ddraw_window_source.h"
#include "video_memory.h"

class DDrawObjectImpl;
class DDrawSurfaceImpl;
class DDrawClipperImpl;
std::recursive_mutex& ddrawLock();

// Reference counting of the stand-in's objects; the last release runs
// lastReference, which deletes the object.
template <class Interface>
class DDrawCounted : public Interface {
 public:
  DWORD AddRef() override {
    std::lock_guard<std::recursive_mutex> g(ddrawLock());
    return ++refs_;
  }
  DWORD Release() override {
    std::lock_guard<std::recursive_mutex> g(ddrawLock());
    DWORD left = --refs_;
    if (left == 0) lastReference();
    return left;
  }

 protected:
  virtual void lastReference() = 0;
  DWORD refs_ = 1;
};

struct DDrawFault {
  DDrawCall call;
  HRESULT result;
  int count;        // -1 for ever
  DWORD capsFilter;
};

struct DDrawSystem {
  std::vector<DDrawSurfaceImpl*> surfaces;   // every surface object not yet deleted
  std::vector<DDrawFault> faults;
  std::vector<DDrawBltRecord> blits;
  std::vector<DDrawFlipRecord> flips;
  std::vector<DDrawTextureEvent> textureEvents;
  size_t textureBudget = 0;   // bytes of texture surfaces; 0 without a limit
  int objects = 0;
  int clippers = 0;
  DWORD cooperativeLevel = 0;
  HWND cooperativeWindow = nullptr;
  DDrawObjectImpl* exclusiveOwner = nullptr;
};

DDrawSystem& ddrawSystem();
std::recursive_mutex& ddrawLock();
// DD_OK, or the answer of an armed fault for this call.
HRESULT ddrawFault(DDrawCall call, DWORD caps = 0);
// The window's visible part on the screen, limited to `limit` when given.
std::vector<RECT> ddrawVisibleRects(HWND window, const RECT* limit);
DWORD ddrawWindowChangeCount();

HRESULT ddrawCreateSurface(DDrawObjectImpl* owner, const DDSurfaceDesc& desc, IDirectDrawSurface** out);
void ddrawReleaseSurfacesOf(DDrawObjectImpl* owner);
IDirectDrawClipper* ddrawNewClipper();
// The clip list of the clipper's window on the screen; empty without a window.
bool ddrawClipperRects(IDirectDrawClipper* clipper, std::vector<RECT>& rects);
bool ddrawIntersect(const RECT& a, const RECT& b, RECT* out);
