/*
 * Creates the process's one DirectDraw object on the first acquire, hands out counted references
 * to it, and tears down the surfaces and then the object when the last is released. The primary is
 * either a plain surface or the front of a flip chain, and switching between the two always
 * releases the old surfaces before making new ones. Each new primary is locked briefly to refresh
 * the global size, pitch, depth and addresses, so copies of these go stale after a switch. The
 * flip chain functions use directDraw directly and need a reference to be held.
 */
#include "ddraw_process.h"
#include <cstring>
#include "board/hardware_access.h"
#include "drawable_buffers.h"
#include "host/kernel.h"

IDirectDraw* directDraw;
// Zero means there is no object; the globals below are filled in when it goes from 0 to 1.
int32_t directDrawRefs;
DDCaps directDrawCaps;
IDirectDrawSurface* primarySurface;
DWORD displayWidth;
DWORD displayHeight;
uint8_t* primaryAddress;
uint8_t* videoBase;
uint8_t* videoEnd;
LONG primaryPitch;
DWORD primaryBits;
uint32_t flipChainActive;
DrawableBuffers* flipChainOwner;
IDirectDrawSurface* flipBackSurface;
uint8_t* flipBackAddress;
DWORD swapIntervalFlags = DDFLIP_WAIT;

namespace {
// The process attachment's own reference, which keeps the object alive while no drawable holds
// one.
IDirectDraw* attachedDirectDraw;

HostCriticalSection& primaryLock() {
  // A static initialised by a call, so the critical section is set up once, on first use, even if
  // two threads arrive together.
  static HostCriticalSection* lock = [] {
    static HostCriticalSection section;
    HostInitializeCriticalSection(&section);
    return &section;
  }();
  return *lock;
}

// Undoes a half-made creation. The globals are set only after every step has succeeded, so nothing
// else needs resetting.
IDirectDraw* failCreation(IDirectDraw* object, IDirectDrawSurface* primary) {
  if (primary) primary->Release();
  object->Release();
  return nullptr;
}

DDSurfaceDesc describedAs(DWORD flags, DWORD caps) {
  DDSurfaceDesc desc;
  std::memset(&desc, 0, sizeof desc);
  desc.size = sizeof desc;
  desc.flags = flags;
  desc.caps.caps = caps;
  return desc;
}

void releasePrimary() {
  // The owner's back buffer borrows the chain's surface without a reference of its own, so its
  // pointers are cleared before the surface goes.
  if (flipChainOwner && flipChainOwner->back.surface == flipBackSurface) {
    flipChainOwner->back.surface = nullptr;
    flipChainOwner->back.bufferBase = nullptr;
    flipChainOwner->back.lockDepth = 0;
  }
  flipChainOwner = nullptr;
  // GetAttachedSurface gave the back surface its own reference, separate from the primary's.
  if (flipBackSurface) flipBackSurface->Release();
  flipBackSurface = nullptr;
  flipBackAddress = nullptr;
  if (primarySurface) primarySurface->Release();
  primarySurface = nullptr;
}

// The lock serves only to learn address, pitch and format; it is dropped at once and the
// description outlives it.
bool lockedAddress(IDirectDrawSurface* surface, DDSurfaceDesc* desc) {
  *desc = describedAs(0, 0);
  if (surface->Lock(nullptr, desc, DDLOCK_WAIT, nullptr) != DD_OK) return false;
  surface->Unlock(desc->surface);
  return true;
}
}  // namespace

void __wglEnterPrimaryLock() { HostEnterCriticalSection(&primaryLock()); }
void __wglLeavePrimaryLock() { HostLeaveCriticalSection(&primaryLock()); }

IDirectDraw* __wglAcquireDirectDraw() {
  if (directDrawRefs > 0) {
    ++directDrawRefs;
    return directDraw;
  }
  IDirectDraw* object = nullptr;
  if (HostDirectDrawCreate(nullptr, &object, nullptr) != DD_OK || !object) return nullptr;
  if (object->SetCooperativeLevel(nullptr, DDSCL_NORMAL) != DD_OK) return failCreation(object, nullptr);
  DDCaps caps;
  std::memset(&caps, 0, sizeof caps);
  caps.size = sizeof caps;
  if (object->GetCaps(&caps, nullptr) != DD_OK) return failCreation(object, nullptr);
  DDSurfaceDesc desc = describedAs(DDSD_CAPS, DDSCAPS_PRIMARYSURFACE);
  IDirectDrawSurface* primary = nullptr;
  if (object->CreateSurface(&desc, &primary, nullptr) != DD_OK || !primary) return failCreation(object, nullptr);
  // This gives the display size without a lock. Address, pitch and depth wait for
  // __wglReadPrimaryFormat.
  desc = describedAs(0, 0);
  if (primary->GetSurfaceDesc(&desc) != DD_OK) return failCreation(object, primary);
  directDraw = object;
  directDrawCaps = caps;
  primarySurface = primary;
  displayWidth = desc.width;
  displayHeight = desc.height;
  directDrawRefs = 1;
  return object;
}

void __wglReleaseDirectDraw(IDirectDraw* object) {
  // A null or foreign object is ignored, so a holder whose acquire failed can still call this.
  if (!object || object != directDraw || directDrawRefs <= 0) return;
  if (--directDrawRefs > 0) return;
  if (flipChainActive) directDraw->SetCooperativeLevel(nullptr, DDSCL_NORMAL);
  flipChainActive = 0;
  // The surfaces belong to the object and go before it.
  releasePrimary();
  directDraw->Release();
  directDraw = nullptr;
  primaryAddress = videoBase = videoEnd = nullptr;
}

BOOL __wglAttachDirectDraw() {
  // A repeated attach takes no second reference, matching the single release at detach.
  if (attachedDirectDraw) return TRUE;
  attachedDirectDraw = __wglAcquireDirectDraw();
  return attachedDirectDraw != nullptr;
}

void __wglDetachDirectDraw() {
  __wglReleaseDirectDraw(attachedDirectDraw);
  attachedDirectDraw = nullptr;
}

BOOL __wglReadPrimaryFormat() {
  DDSurfaceDesc desc;
  if (!primarySurface || !lockedAddress(primarySurface, &desc)) return FALSE;
  displayWidth = desc.width;
  displayHeight = desc.height;
  primaryPitch = desc.pitch;
  primaryBits = desc.pixelFormat.bitCount;
  primaryAddress = videoBase = static_cast<uint8_t*>(desc.surface);
  // Local memory is taken to begin at the primary, so its end is that address plus the memory
  // size.
  videoEnd = videoBase + localMemorySize;
  return TRUE;
}

BOOL __wglCreatePlainPrimary() {
  // Done first because the old primary must be gone before another can be created; on failure none
  // is left.
  releasePrimary();
  if (!directDraw) return FALSE;
  DDSurfaceDesc desc = describedAs(DDSD_CAPS, DDSCAPS_PRIMARYSURFACE);
  if (directDraw->CreateSurface(&desc, &primarySurface, nullptr) != DD_OK || !primarySurface) {
    primarySurface = nullptr;
    return FALSE;
  }
  return __wglReadPrimaryFormat();
}

BOOL __wglLeaveFlipChain() {
  if (!flipChainActive) return TRUE;
  // Surfaces go first, then the exclusive level, so that the plain primary is created at the
  // normal level.
  flipChainActive = 0;
  releasePrimary();
  directDraw->SetCooperativeLevel(nullptr, DDSCL_NORMAL);
  return __wglCreatePlainPrimary();
}

BOOL __wglEnterFlipChain(HWND window) {
  releasePrimary();
  DDSurfaceDesc desc = describedAs(DDSD_CAPS | DDSD_BACKBUFFERCOUNT,
                                   DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_VIDEOMEMORY);
  desc.backBufferCount = 1;
  DDSCaps back{DDSCAPS_BACKBUFFER};
  DDSurfaceDesc locked;
  // Order matters: a flipping primary needs the exclusive level, and the back surface exists only
  // once the primary does. The chain of tests stops at the first failure.
  bool made = directDraw->SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN) == DD_OK &&
              directDraw->CreateSurface(&desc, &primarySurface, nullptr) == DD_OK && primarySurface &&
              primarySurface->GetAttachedSurface(&back, &flipBackSurface) == DD_OK && flipBackSurface &&
              __wglReadPrimaryFormat() && lockedAddress(flipBackSurface, &locked);
  if (!made) {
    // Set although the chain was not made, because __wglLeaveFlipChain returns early without it
    // and would not undo the partial work.
    flipChainActive = 1;
    __wglLeaveFlipChain();
    return FALSE;
  }
  flipBackAddress = static_cast<uint8_t*>(locked.surface);
  flipChainActive = 1;
  return TRUE;
}
