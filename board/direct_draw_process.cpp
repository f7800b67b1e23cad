/*
 * Creates one DirectDraw object and its primary surface on the first acquire and hands the same
 * object out, counted, until the last release. Process attach holds one such reference through a
 * separate pointer, so repeated attaches or detaches change the count only once. Each acquire that
 * returns an object needs a matching release.
 */
#include "direct_draw_process.h"
#include <cstring>

IDirectDraw* directDraw;
int32_t directDrawRefs;
DDCaps directDrawCaps;
IDirectDrawSurface* primarySurface;
DWORD displayWidth;
DWORD displayHeight;

namespace {
IDirectDraw* attachedDirectDraw;

IDirectDraw* failCreation(IDirectDraw* object, IDirectDrawSurface* primary) {
  if (primary) primary->Release();
  object->Release();
  return nullptr;
}
}  // namespace

IDirectDraw* __wglAcquireDirectDraw() {
  if (directDrawRefs > 0) {
    ++directDrawRefs;
    return directDraw;
  }
  IDirectDraw* object = nullptr;
  // Everything is built in locals and published only after the last call succeeded, so a failed
  // creation leaves the globals and the count untouched.
  if (HostDirectDrawCreate(nullptr, &object, nullptr) != DD_OK || !object) return nullptr;
  if (object->SetCooperativeLevel(nullptr, DDSCL_NORMAL) != DD_OK) return failCreation(object, nullptr);
  DDCaps caps;
  std::memset(&caps, 0, sizeof caps);
  caps.size = sizeof caps;
  if (object->GetCaps(&caps, nullptr) != DD_OK) return failCreation(object, nullptr);
  DDSurfaceDesc desc;
  std::memset(&desc, 0, sizeof desc);
  desc.size = sizeof desc;
  desc.flags = DDSD_CAPS;
  desc.caps.caps = DDSCAPS_PRIMARYSURFACE;
  IDirectDrawSurface* primary = nullptr;
  if (object->CreateSurface(&desc, &primary, nullptr) != DD_OK || !primary) return failCreation(object, nullptr);
  // The descriptor held the creation request; it is cleared and its size set again before
  // DirectDraw fills it.
  std::memset(&desc, 0, sizeof desc);
  desc.size = sizeof desc;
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
  // Null, an object other than the current one, or a count already at zero is ignored, which lets
  // a detach without an attach pass through.
  if (!object || object != directDraw || directDrawRefs <= 0) return;
  if (--directDrawRefs > 0) return;
  if (primarySurface) primarySurface->Release();
  primarySurface = nullptr;
  directDraw->Release();
  directDraw = nullptr;
}

BOOL __wglAttachDirectDraw() {
  if (attachedDirectDraw) return TRUE;
  attachedDirectDraw = __wglAcquireDirectDraw();
  return attachedDirectDraw != nullptr;
}

void __wglDetachDirectDraw() {
  __wglReleaseDirectDraw(attachedDirectDraw);
  attachedDirectDraw = nullptr;
}
