// The process's DirectDraw object and primary surface, shared by every
// drawable and context of the process and reference counted, with the
// addresses of local video memory and the flip chain of a full-screen
// window.
#pragma once
#include <cstdint>
#include "host/ddraw.h"

extern IDirectDraw* directDraw;
extern int32_t directDrawRefs;
extern DDCaps directDrawCaps;
extern IDirectDrawSurface* primarySurface;
extern DWORD displayWidth;
extern DWORD displayHeight;
// The primary's memory as its last creation found it: the start of local
// video memory, which device addresses count from.
extern uint8_t* primaryAddress;
extern uint8_t* videoBase;
extern uint8_t* videoEnd;
extern LONG primaryPitch;
extern DWORD primaryBits;
// The flip chain: its back surface and the memory of both surfaces as the
// chain was made (a flip exchanges the memory behind the two surfaces).
extern uint32_t flipChainActive;
extern struct DrawableBuffers* flipChainOwner;   // the window whose back buffer the chain's is
extern IDirectDrawSurface* flipBackSurface;
extern uint8_t* flipBackAddress;
extern DWORD swapIntervalFlags;

// The primary carries one clipper at a time: a window's clipper is attached
// and used under this lock, so that two windows swapping at once each blit
// through their own. Nothing else is taken while it is held.
void __wglEnterPrimaryLock();
void __wglLeavePrimaryLock();

// The object with one more reference; null when it cannot be made.
IDirectDraw* __wglAcquireDirectDraw();
// Drops one reference; the last releases the primary surface and the object.
void __wglReleaseDirectDraw(IDirectDraw* object);
// The reference the board's process attach holds, taken and given back once.
BOOL __wglAttachDirectDraw();
void __wglDetachDirectDraw();

// A plain primary surface (no flip chain) in place of the one held, with the
// display size, address, pitch and bits read from it; FALSE when it cannot be
// made or locked.
BOOL __wglCreatePlainPrimary();
// Locks and unlocks the primary to read its address, pitch and bits.
BOOL __wglReadPrimaryFormat();
// Gives up the flip chain: its surfaces go, the cooperative level returns to
// normal and a plain primary is made again.
BOOL __wglLeaveFlipChain();
// Makes the flip chain for `window`; FALSE (with a plain primary again)
// when any step fails.
BOOL __wglEnterFlipChain(HWND window);
