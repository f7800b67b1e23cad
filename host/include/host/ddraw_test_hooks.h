// Hooks through which tests steer the DirectDraw stand-in: the display mode,
// the video memory, its small window model, failures of every call, and
// the record of blits and flips.
#pragma once
#include <cstdint>
#include <vector>
#include "host/ddraw.h"

enum class DDrawCall {
  Create,
  SetCooperativeLevel,
  GetCaps,
  GetDisplayMode,
  QueryInterface,
  GetAvailableVidMem,
  CreateSurface,
  CreateClipper,
  Lock,
  Unlock,
  Restore,
  GetSurfaceDesc,
  Blt,
  Flip,
  GetAttachedSurface,
  SetClipper,
  SetHWnd,
  IsClipListChanged,
  GetClipList,
};

// The next `count` calls of the kind answer `result` (-1: every call from
// now on). With `capsFilter`, only calls on or creating surfaces whose caps
// hold all of those bits count.
void HostDDrawTestFail(DDrawCall call, HRESULT result, int count = 1, DWORD capsFilter = 0);
void HostDDrawTestClearFailures();

// Every surface of the system, or those whose caps hold all of `caps`.
void HostDDrawTestLoseSurfaces(DWORD caps = 0);
void HostDDrawTestLoseSurface(IDirectDrawSurface* surface);
// A display-mode change: every video-memory surface is lost and its memory
// taken back; surfaces made before it answer DDERR_WRONGMODE to Restore.
void HostDDrawTestSetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel, DWORD pitch = 0);
// Video memory for the next DirectDraw object made while no surface lives.
void HostDDrawTestSetVideoMemory(size_t localBytes, size_t nonLocalBytes);

// The built-in window model; windows made later lie above earlier ones.
HWND HostDDrawTestCreateWindow(const RECT& client);
void HostDDrawTestMoveWindow(HWND window, const RECT& client);
void HostDDrawTestRaiseWindow(HWND window);
void HostDDrawTestDestroyWindow(HWND window);

struct DDrawBltRecord {
  IDirectDrawSurface* dest;
  IDirectDrawSurface* source;
  RECT destRect;
  RECT sourceRect;
  DWORD flags;
  DWORD fillColor;
  bool clipped;      // the destination had a clipper
};
struct DDrawFlipRecord {
  IDirectDrawSurface* surface;
  DWORD flags;
  HRESULT result;
};
std::vector<DDrawBltRecord> HostDDrawTestBlits();
std::vector<DDrawFlipRecord> HostDDrawTestFlips();
void HostDDrawTestClearRecords();

struct DDrawCounts {
  int objects;
  int surfaces;
  int clippers;
  int primaries;
  DWORD cooperativeLevel;    // of the last object whose level was set
  HWND cooperativeWindow;
};
DDrawCounts HostDDrawTestCounts();
// Surfaces alive now, in order of creation.
std::vector<IDirectDrawSurface*> HostDDrawTestSurfaces();
// The pixel of the screen at (x, y): what the display shows now.
uint32_t HostDDrawTestScreenPixel(int x, int y);
uintptr_t HostDDrawTestLocalMemoryBase();

// Texture surfaces (DDSCAPS_TEXTURE) beyond `bytes` in all fail with
// DDERR_OUTOFVIDEOMEMORY; 0 lifts the limit.
void HostDDrawTestSetTextureMemory(size_t bytes);

// A texture surface chain made, or its top surface's last reference gone;
// `boardCalls` is the number of display-driver calls recorded by then.
struct DDrawTextureEvent {
  enum Kind { Created, Released } kind;
  IDirectDrawSurface* surface;
  DWORD caps;          // as CreateSurface was asked
  DWORD width, height;
  DDPixelFormat format;
  DWORD levels;
  size_t boardCalls;
};
std::vector<DDrawTextureEvent> HostDDrawTestTextureEvents();
// Texture surfaces alive now, counting every level of a chain.
int HostDDrawTestLiveTextureSurfaces();

// Default mode, memory, window model; no failures, empty records.
void HostDDrawTestReset();
