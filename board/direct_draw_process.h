// The process's DirectDraw object and primary surface, shared by every
// drawable and context of the process and reference counted.
#pragma once
#include <cstdint>
#include "host/ddraw.h"

extern IDirectDraw* directDraw;
extern int32_t directDrawRefs;
extern DDCaps directDrawCaps;
extern IDirectDrawSurface* primarySurface;
extern DWORD displayWidth;
extern DWORD displayHeight;

// The object with one more reference; null when it cannot be made.
IDirectDraw* __wglAcquireDirectDraw();
// Drops one reference; the last releases the primary surface and the object.
void __wglReleaseDirectDraw(IDirectDraw* object);
// The reference the board's process attach holds, taken and given back once.
BOOL __wglAttachDirectDraw();
void __wglDetachDirectDraw();
