// DirectDraw as the driver uses it: the DirectDraw object with its
// cooperative levels, capabilities and display mode; surfaces in local or
// non-local video memory or in system memory, with locks, blits and flips;
// clippers bound to a window.
#pragma once
#include <cstdint>
#include "host/rect.h"
#include "host/win_types.h"

using HRESULT = LONG;

// HRESULT is signed and a failure has its top bit set, so each DDERR value is negative and a test
// for `< 0` catches it. The cast is spelled out because 0x80004005 exceeds the range of a LONG.
constexpr HRESULT DD_OK = 0;
constexpr HRESULT DDERR_GENERIC = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT DDERR_INVALIDPARAMS = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT DDERR_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT DDERR_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
// DirectDraw's own codes share the high half 0x8876, and the low half is the error number:
// 0x88760082 is number 130.
constexpr HRESULT DDERR_INVALIDOBJECT = static_cast<HRESULT>(0x88760082u);
constexpr HRESULT DDERR_NOCLIPLIST = static_cast<HRESULT>(0x887600CDu);
constexpr HRESULT DDERR_NOEXCLUSIVEMODE = static_cast<HRESULT>(0x887600E1u);
constexpr HRESULT DDERR_NOTFOUND = static_cast<HRESULT>(0x887600FFu);
constexpr HRESULT DDERR_OUTOFVIDEOMEMORY = static_cast<HRESULT>(0x8876017Cu);
constexpr HRESULT DDERR_SURFACEBUSY = static_cast<HRESULT>(0x887601AEu);
constexpr HRESULT DDERR_SURFACELOST = static_cast<HRESULT>(0x887601C2u);
constexpr HRESULT DDERR_NOTFLIPPABLE = static_cast<HRESULT>(0x8876021Au);
constexpr HRESULT DDERR_PRIMARYSURFACEALREADYEXISTS = static_cast<HRESULT>(0x88760234u);
constexpr HRESULT DDERR_NOTLOCKED = static_cast<HRESULT>(0x88760248u);
constexpr HRESULT DDERR_WRONGMODE = static_cast<HRESULT>(0x8876024Bu);
constexpr HRESULT DDERR_REGIONTOOSMALL = static_cast<HRESULT>(0x88760262u);

// Cooperative levels.
constexpr DWORD DDSCL_FULLSCREEN = 0x1;
constexpr DWORD DDSCL_NORMAL = 0x8;
// Exclusive mode is asked for together with DDSCL_FULLSCREEN, so the two bits are combined;
// DDSCL_NORMAL is the windowed alternative.
constexpr DWORD DDSCL_EXCLUSIVE = 0x10;

// Surface capabilities.
constexpr DWORD DDSCAPS_BACKBUFFER = 0x4;
constexpr DWORD DDSCAPS_COMPLEX = 0x8;
constexpr DWORD DDSCAPS_FLIP = 0x10;
constexpr DWORD DDSCAPS_FRONTBUFFER = 0x20;
constexpr DWORD DDSCAPS_OFFSCREENPLAIN = 0x40;
constexpr DWORD DDSCAPS_PRIMARYSURFACE = 0x200;
constexpr DWORD DDSCAPS_SYSTEMMEMORY = 0x800;
constexpr DWORD DDSCAPS_TEXTURE = 0x1000;
constexpr DWORD DDSCAPS_3DDEVICE = 0x2000;
constexpr DWORD DDSCAPS_VIDEOMEMORY = 0x4000;
constexpr DWORD DDSCAPS_ZBUFFER = 0x20000;
constexpr DWORD DDSCAPS_MIPMAP = 0x400000;
// The local and non-local bits refine DDSCAPS_VIDEOMEMORY and are set beside it, not instead of
// it.
constexpr DWORD DDSCAPS_LOCALVIDMEM = 0x10000000;
constexpr DWORD DDSCAPS_NONLOCALVIDMEM = 0x20000000;

// Which fields of a surface description are valid.
constexpr DWORD DDSD_CAPS = 0x1;
constexpr DWORD DDSD_HEIGHT = 0x2;
constexpr DWORD DDSD_WIDTH = 0x4;
constexpr DWORD DDSD_PITCH = 0x8;
constexpr DWORD DDSD_BACKBUFFERCOUNT = 0x20;
constexpr DWORD DDSD_ZBUFFERBITDEPTH = 0x40;
constexpr DWORD DDSD_LPSURFACE = 0x800;
constexpr DWORD DDSD_PIXELFORMAT = 0x1000;
constexpr DWORD DDSD_MIPMAPCOUNT = 0x20000;

constexpr DWORD DDPF_ALPHAPIXELS = 0x1;
constexpr DWORD DDPF_RGB = 0x40;
constexpr DWORD DDPF_ZBUFFER = 0x400;

// Driver capabilities.
constexpr DWORD DDCAPS_3D = 0x1;
constexpr DWORD DDCAPS_BLT = 0x40;
constexpr DWORD DDCAPS_BLTCOLORFILL = 0x4000000;
constexpr DWORD DDCAPS2_NONLOCALVIDMEM = 0x200;

// Blits, flips and locks.
constexpr DWORD DDBLT_COLORFILL = 0x400;
constexpr DWORD DDBLT_WAIT = 0x1000000;
constexpr DWORD DDFLIP_WAIT = 0x1;
constexpr DWORD DDFLIP_NOVSYNC = 0x8;
// The interval sits in the top byte: 0x3000000 >> 24 is 3, a flip on every third vertical refresh.
constexpr DWORD DDFLIP_INTERVAL2 = 0x2000000;
constexpr DWORD DDFLIP_INTERVAL3 = 0x3000000;
constexpr DWORD DDFLIP_INTERVAL4 = 0x4000000;
// Wait bits differ by call: 0x1 for Lock and Flip, but 0x1000000 for Blt, so they cannot be
// swapped.
constexpr DWORD DDLOCK_WAIT = 0x1;

// The masks place each channel in the pixel: 5-6-5 colour has bitCount 16 and masks 0xF800, 0x07E0
// and 0x001F. `flags` holds DDPF bits and decides which of the other fields count.
struct DDPixelFormat {
  DWORD size;
  DWORD flags;
  DWORD fourCC;
  DWORD bitCount;
  DWORD redMask;      // the depth bit mask for a z-buffer
  DWORD greenMask;
  DWORD blueMask;
  DWORD alphaMask;
};
static_assert(sizeof(DDPixelFormat) == 32);

struct DDSCaps {
  DWORD caps;
};

// `flags` holds the DDSD bits of the fields that are filled in; the others carry no meaning. The
// pointer member makes the size depend on the build, so `size` has to come from sizeof.
struct DDSurfaceDesc {
  DWORD size;
  DWORD flags;
  DWORD height;
  DWORD width;
  // Bytes from one row to the next, which can exceed the visible row: 640 pixels of 16 bits take
  // 1280 bytes, yet the pitch may be larger. Step rows by this, not by width.
  LONG pitch;
  DWORD backBufferCount;
  DWORD mipMapCount;
  DWORD zBufferBitDepth;
  DWORD alphaBitDepth;
  DWORD reserved;
  void* surface;
  DDPixelFormat pixelFormat;
  DDSCaps caps;
};

// The capabilities record (364 bytes).
struct DDCaps {
  DWORD size;
  DWORD caps;
  DWORD caps2;
  DWORD zBufferBitDepths;
  DWORD vidMemTotal;
  DWORD vidMemFree;
  // Pads the record to its fixed size: 6 named words and 85 reserved make 91, times 4 bytes is
  // 364.
  DWORD reserved[85];
};
static_assert(sizeof(DDCaps) == 364);

struct DDBltFx {
  DWORD size;
  // A raw pixel in the destination's own format, used with DDBLT_COLORFILL: full red is 0xF800 on
  // a 5-6-5 surface.
  DWORD fillColor;
  DWORD reserved[23];
};

// A clip list: the header, then `count` rectangles.
struct RgnDataHeader {
  DWORD size;       // 32
  DWORD type;       // 1, rectangles
  DWORD count;
  DWORD rgnSize;
  RECT bound;
};
struct RgnData {
  RgnDataHeader header;
};
// `data + 1` steps over the 32-byte header to the first rectangle. The caller's buffer must hold
// header and rectangles together: three rectangles of 16 bytes need 32 + 48 = 80 bytes.
inline RECT* RgnDataRects(RgnData* data) { return reinterpret_cast<RECT*>(data + 1); }

struct DDGuid {
  uint32_t a;
  uint16_t b, c;
  uint8_t d[8];
};
inline constexpr DDGuid IID_IDirectDraw2 = {0xB3A6F3E0, 0x2B43, 0x11CF, {0xA2, 0xDE, 0x00, 0xAA, 0x00, 0xB9, 0x33, 0x56}};

struct IDirectDrawClipper {
  virtual DWORD AddRef() = 0;
  virtual DWORD Release() = 0;
  virtual HRESULT SetHWnd(DWORD flags, HWND window) = 0;
  virtual HRESULT GetHWnd(HWND* window) = 0;
  virtual HRESULT IsClipListChanged(BOOL* changed) = 0;
  // Null `list`: the size the list needs goes to *bytes.
  virtual HRESULT GetClipList(const RECT* limit, RgnData* list, DWORD* bytes) = 0;

 protected:
  // Protected and non-virtual, so deleting through the interface does not compile; a holder gives
  // up its reference with Release instead.
  ~IDirectDrawClipper() = default;
};

struct IDirectDrawSurface {
  virtual DWORD AddRef() = 0;
  virtual DWORD Release() = 0;
  // A null `rect` locks the whole surface. The address and pitch come back in `desc`, and the
  // address holds only until the matching Unlock.
  virtual HRESULT Lock(const RECT* rect, DDSurfaceDesc* desc, DWORD flags, HANDLE event) = 0;
  virtual HRESULT Unlock(void* address) = 0;
  virtual HRESULT IsLost() = 0;
  // Gives a lost surface its memory back but not its pixels, so the contents must be drawn again.
  // After a change of display mode it answers DDERR_WRONGMODE, and the surface has to be
  // recreated.
  virtual HRESULT Restore() = 0;
  virtual HRESULT GetSurfaceDesc(DDSurfaceDesc* desc) = 0;
  virtual HRESULT GetCaps(DDSCaps* caps) = 0;
  // A colour fill takes no source and reads `fx`; a null rectangle stands for the whole surface.
  virtual HRESULT Blt(const RECT* dest, IDirectDrawSurface* source, const RECT* sourceRect, DWORD flags,
                      DDBltFx* fx) = 0;
  virtual HRESULT Flip(IDirectDrawSurface* target, DWORD flags) = 0;
  // The surface handed back carries a new reference, which the caller must Release.
  virtual HRESULT GetAttachedSurface(DDSCaps* caps, IDirectDrawSurface** attached) = 0;
  virtual HRESULT SetClipper(IDirectDrawClipper* clipper) = 0;
  virtual HRESULT GetClipper(IDirectDrawClipper** clipper) = 0;

 protected:
  ~IDirectDrawSurface() = default;
};

struct IDirectDraw2 {
  virtual DWORD AddRef() = 0;
  virtual DWORD Release() = 0;
  virtual HRESULT GetAvailableVidMem(DDSCaps* caps, DWORD* total, DWORD* free) = 0;

 protected:
  ~IDirectDraw2() = default;
};

struct IDirectDraw {
  virtual DWORD AddRef() = 0;
  virtual DWORD Release() = 0;
  // On success `object` receives another interface with its own reference, to be released
  // separately from this one.
  virtual HRESULT QueryInterface(const DDGuid& iid, void** object) = 0;
  virtual HRESULT SetCooperativeLevel(HWND window, DWORD flags) = 0;
  virtual HRESULT GetCaps(DDCaps* driverCaps, DDCaps* emulationCaps) = 0;
  virtual HRESULT GetDisplayMode(DDSurfaceDesc* desc) = 0;
  virtual HRESULT CreateSurface(DDSurfaceDesc* desc, IDirectDrawSurface** surface, void* outer) = 0;
  virtual HRESULT CreateClipper(DWORD flags, IDirectDrawClipper** clipper, void* outer) = 0;

 protected:
  ~IDirectDraw() = default;
};

extern "C" {
// The default display's DirectDraw object (null guid).
HRESULT HostDirectDrawCreate(const DDGuid* guid, IDirectDraw** object, void* outer);
}
