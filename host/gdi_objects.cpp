/*
 * Keeps device contexts, bitmaps and brushes as GdiObject records in the window system's handle
 * table, with bitmap pixels in ordinary memory. Exported calls take the window system's lock and
 * then look their handles up; a handle with no record, or of the wrong type, gives a failure
 * value. Drawing reaches pixels through the bitmap selected into a memory DC. The DC's bitmap and
 * that bitmap's selectedInto name each other and must change together, since deletion relies on
 * them. Rows may be stored top-down or bottom-up, so code touching pixels converts row numbers
 * through topDown.
 */
#include <cstdlib>
#include <cstring>
#include "host/kernel.h"
#include "window_system.h"

namespace host {
// The caller holds the window system's lock. A memory DC gets the shared default bitmap at once,
// because HostCreateCompatibleBitmap counts on finding one selected.
HDC newDeviceContext(WindowSystem& ws, DWORD type, HWND window) {
  auto* o = new GdiObject{};
  o->type = type;
  o->window = window;
  if (type == kObjMemDc) {
    o->bitmap = defaultBitmapLocked(ws);
  }
  return ws.objects.add<HDC>(o);
}

void freeGdiObject(WindowSystem& ws, HGDIOBJ handle) {
  GdiObject* o = ws.objects.find(handle);
  if (!o) return;
  // Deleting a memory DC releases its bitmap; otherwise selectedInto would name a dead DC, and
  // HostDeleteObject would refuse the bitmap from then on.
  if (o->type == kObjMemDc && o->bitmap) {
    if (GdiObject* b = ws.objects.find(o->bitmap)) b->selectedInto = nullptr;
  }
  // DCs and brushes made here have no pixel block, and free accepts null. A DIB section's caller
  // loses its pixel pointer at this point as well.
  std::free(o->bits);
  ws.objects.remove(handle);
  delete o;
}

// Made on first use and then shared by the memory DCs. It is marked stock so that HostDeleteObject
// leaves it alone and HostSelectObject doesn't tie it to one DC. The caller holds the lock.
HBITMAP defaultBitmapLocked(WindowSystem& ws) {
  if (!ws.defaultBitmap) {
    auto* b = new GdiObject{};
    b->type = kObjBitmap;
    b->width = b->height = 1;
    b->bitCount = 1;
    b->rowBytes = 2;
    b->stock = true;
    b->bits = static_cast<unsigned char*>(std::calloc(1, 2));
    ws.defaultBitmap = ws.objects.add<HBITMAP>(b);
  }
  return ws.defaultBitmap;
}

// Red, green and blue masks for a layout that carries none of its own: 5-5-5 at 16 bits, one byte
// per channel at 24 and 32. Lower depths use zero masks.
void defaultMasks(int bits, DWORD masks[3]) {
  if (bits == 16) {
    masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
  } else if (bits == 24 || bits == 32) {
    masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
  } else {
    masks[0] = masks[1] = masks[2] = 0;
  }
}
}  // namespace host

using host::GdiObject;
using host::WindowSystem;
using host::windowSystem;

namespace {
GdiObject* find(const void* handle) { return windowSystem().objects.find(handle); }

// Accepts null, so a lookup result can be passed straight in.
bool isDc(const GdiObject* o) {
  return o && (o->type == kObjDc || o->type == kObjMemDc || o->type == kObjMetaDc ||
               o->type == kObjEnhMetaDc);
}

// Rows are padded to whole 32-bit words: 3 pixels at 24 bits are 72 bits, which round up to 3
// words, or 12 bytes.
LONG rowBytesOf(int width, int bitCount) { return ((width * bitCount + 31) / 32) * 4; }

// A bitmap of the given layout with zeroed rows.
HBITMAP newBitmap(WindowSystem& ws, int width, int height, int bitCount, DWORD compression,
                  const DWORD masks[3]) {
  auto* b = new GdiObject{};
  b->type = kObjBitmap;
  b->width = width;
  b->height = height;
  b->bitCount = bitCount;
  b->compression = compression;
  std::memcpy(b->masks, masks, sizeof b->masks);
  b->rowBytes = rowBytesOf(width, bitCount);
  // Both factors are widened before multiplying, so a large bitmap's size isn't computed in 32-bit
  // arithmetic where size_t is wider.
  size_t bytes = static_cast<size_t>(b->rowBytes) * static_cast<size_t>(height);
  b->bits = static_cast<unsigned char*>(std::calloc(1, bytes ? bytes : 1));
  // The record isn't in the handle table yet, so deleting it directly is enough.
  if (!b->bits) {
    delete b;
    return nullptr;
  }
  return ws.objects.add<HBITMAP>(b);
}

void fillHeader(const GdiObject* b, BitmapInfoHeader* h) {
  // The size field belongs to the caller and has to survive the clearing, so it is saved and put
  // back. Height comes out positive; callers negate it for top-down rows.
  DWORD size = h->size;
  std::memset(h, 0, sizeof *h);
  h->size = size;
  h->width = b->width;
  h->height = b->height;
  h->planes = 1;
  h->bitCount = static_cast<WORD>(b->bitCount);
  h->compression = b->compression;
  h->sizeImage = static_cast<DWORD>(b->rowBytes * b->height);
}
}  // namespace

extern "C" DWORD HostGetObjectType(HGDIOBJ object) {
  std::lock_guard<std::recursive_mutex> g(windowSystem().lock);
  GdiObject* o = find(object);
  return o ? o->type : 0;
}

extern "C" HDC HostCreateCompatibleDC(HDC dc) {
  auto& ws = windowSystem();
  std::lock_guard<std::recursive_mutex> g(ws.lock);
  // A null dc is allowed, but a handle that isn't a DC fails.
  if (dc && !isDc(find(dc))) return nullptr;
  return host::newDeviceContext(ws, kObjMemDc, nullptr);
}

extern "C" HDC HostCreateMetaFileDC() {
  auto& ws = windowSystem();
  std::lock_guard<std::recursive_mutex> g(ws.lock);
  return host::newDeviceContext(ws, kObjMetaDc, nullptr);
}

extern "C" BOOL HostDeleteDC(HDC dc) {
  auto& ws = windowSystem();
  std::lock_guard<std::recursive_mutex> g(ws.lock);
  GdiObject* o = find(dc);
  if (!isDc(o) || o->type == kObjDc) return FALSE;   // a window's DC goes with its window
  host::freeGdiObject(ws, dc);
  return TRUE;
}

extern "C" HBITMAP HostCreateCompatibleBitmap(HDC dc, int width, int height) {
  auto& ws = windowSystem();
  std::lock_guard<std::recursive_mutex> g(ws.lock);
  GdiObject* o = find(dc);
  if (!isDc(o) || width <= 0 || height <= 0) return nullptr;
  // The new bitmap copies the layout of the one selected into the memory DC. A fresh DC holds the
  // default bitmap, so the result has 1 bit per pixel until something deeper is selected.
  if (o->type == kObjMemDc) {
    GdiObject* selected = find(o->bitmap);
    return newBitmap(ws, width, height, selected->bitCount, selected->compression, selected->masks);
  }
  const host::Desktop& d = ws.desktop;
  // Plain kBiRgb at 16 bits implies 5-5-5, so a desktop with another green mask, such as 0x07E0 in
  // 5-6-5, needs kBiBitfields to say so.
  DWORD compression = d.bits == 16 && d.masks[1] != 0x03E0 ? kBiBitfields : kBiRgb;
  return newBitmap(ws, width, height, d.bits, compression, d.masks);
}

extern "C" HBITMAP HostCreateDIBSection(HDC dc, const BitmapInfo* info, UINT, void** bits, HANDLE,
                                        DWORD) {
  auto& ws = windowSystem();
  std::lock_guard<std::recursive_mutex> g(ws.lock);
  // Cleared before any check, so the failure paths below leave the caller with null and not a
  // stale pointer.
  if (bits) *bits = nullptr;
  if (dc && !isDc(find(dc))) return nullptr;
  if (!info || info->header.size < sizeof(BitmapInfoHeader)) return nullptr;
  const BitmapInfoHeader& h = info->header;
  int bitCount = h.bitCount;
  bool knownDepth = bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 ||
                    bitCount == 24 || bitCount == 32;
  bool bitfields = h.compression == kBiBitfields;
  if (!knownDepth || h.width <= 0 || h.height == 0 || h.planes != 1 ||
      (h.compression != kBiRgb && !bitfields) || (bitfields && bitCount != 16 && bitCount != 32))
    return nullptr;
  // Counts down forced failures. It comes after validation, so a malformed request doesn't use one
  // up.
  if (ws.failDibSections > 0) {
    --ws.failDibSections;
    HostSetLastError(8);
    return nullptr;
  }
  DWORD masks[3];
  if (bitfields) std::memcpy(masks, info->colors, sizeof masks);
  else host::defaultMasks(bitCount, masks);
  // A negative height means the rows run top-down. The record keeps the height positive and the
  // direction in topDown: -480 becomes 480 with topDown set.
  LONG height = h.height < 0 ? -h.height : h.height;
  HBITMAP handle = newBitmap(ws, h.width, height, bitCount, h.compression, masks);
  if (!handle) return nullptr;
  GdiObject* b = find(handle);
  b->dibSection = true;
  b->topDown = h.height < 0;
  // The caller draws straight into the bitmap's own memory. The bitmap still owns it, so the
  // caller must not free it.
  if (bits) *bits = b->bits;
  return handle;
}

extern "C" HGDIOBJ HostSelectObject(HDC dc, HGDIOBJ object) {
  std::lock_guard<std::recursive_mutex> g(windowSystem().lock);
  GdiObject* d = find(dc);
  GdiObject* o = find(object);
  if (!isDc(d) || !o) return nullptr;
  // Brushes can go into any kind of DC and aren't tracked by selectedInto; bitmaps below need a
  // memory DC.
  if (o->type == kObjBrush) {
    HGDIOBJ old = d->brush;
    d->brush = static_cast<HBRUSH>(object);
    return old;
  }
  if (o->type != kObjBitmap || d->type != kObjMemDc) return nullptr;
  if (o->selectedInto && o->selectedInto != dc) return nullptr;   // one DC at a time
  HGDIOBJ old = d->bitmap;
  // The old bitmap is released before the new one is marked. When the same bitmap is selected
  // again, the reverse order would clear the mark just set.
  if (GdiObject* previous = find(old)) previous->selectedInto = nullptr;
  d->bitmap = static_cast<HBITMAP>(object);
  // The default bitmap can sit in many DCs at once, so it never records one.
  if (!o->stock) o->selectedInto = dc;
  return old;
}

extern "C" HGDIOBJ HostGetCurrentObject(HDC dc, UINT type) {
  std::lock_guard<std::recursive_mutex> g(windowSystem().lock);
  GdiObject* d = find(dc);
  if (!isDc(d)) return nullptr;
  if (type == kObjBitmap) return d->type == kObjMemDc ? d->bitmap : nullptr;
  if (type == kObjBrush) return d->brush;
  return nullptr;
}

extern "C" HGDIOBJ HostGetStockObject(int which) {
  auto& ws = windowSystem();
  std::lock_guard<std::recursive_mutex> g(ws.lock);
  if (which < 0 || which > kBlackBrush) return nullptr;
  // Each brush is created once and its handle kept, so repeated requests return the same one.
  if (!ws.stockBrushes[which]) {
    auto* b = new GdiObject{};
    b->type = kObjBrush;
    b->stock = true;
    b->color = which == kBlackBrush ? 0 : 0xFFFFFFu;
    ws.stockBrushes[which] = ws.objects.add<HBRUSH>(b);
  }
  return ws.stockBrushes[which];
}

extern "C" int HostGetObject(HGDIOBJ object, int bytes, void* out) {
  std::lock_guard<std::recursive_mutex> g(windowSystem().lock);
  GdiObject* b = find(object);
  if (!b || b->type != kObjBitmap || !out) return 0;
  // Only a DIB section reveals its pixel pointer; for other bitmaps the field is null.
  BitmapRecord record{0,
                      b->width,
                      b->height,
                      b->rowBytes,
                      1,
                      static_cast<WORD>(b->bitCount),
                      b->dibSection ? b->bits : nullptr};
  // A buffer too small for the full DibSection still gets the shorter BitmapRecord, if that fits.
  // The return value tells which was written.
  if (b->dibSection && bytes >= static_cast<int>(sizeof(DibSection))) {
    DibSection s{};
    s.bitmap = record;
    // Set before the call because fillHeader keeps whatever size it finds.
    s.header.size = sizeof(BitmapInfoHeader);
    fillHeader(b, &s.header);
    if (b->topDown) s.header.height = -b->height;
    std::memcpy(s.bitfields, b->masks, sizeof s.bitfields);
    std::memcpy(out, &s, sizeof s);
    return sizeof s;
  }
  if (bytes < static_cast<int>(sizeof(BitmapRecord))) return 0;
  std::memcpy(out, &record, sizeof record);
  return sizeof record;
}

extern "C" int HostGetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, void* bits,
                             BitmapInfo* info, UINT) {
  std::lock_guard<std::recursive_mutex> g(windowSystem().lock);
  GdiObject* b = find(bitmap);
  if (!isDc(find(dc)) || !b || b->type != kObjBitmap || !info ||
      info->header.size < sizeof(BitmapInfoHeader))
    return 0;
  // A zero bit count asks for the description only: the header is filled and no rows are copied.
  if (info->header.bitCount == 0) {
    fillHeader(b, &info->header);
    return 1;
  }
  if (info->header.bitCount != b->bitCount) return 0;   // no conversions
  // Read now, because fillHeader overwrites the height and its sign.
  bool topDownRequest = info->header.height < 0;
  fillHeader(b, &info->header);
  if (topDownRequest) info->header.height = -b->height;
  if (b->compression == kBiBitfields) std::memcpy(info->colors, b->masks, sizeof b->masks);
  else if (b->bitCount <= 8)
    for (int i = 0; i < (1 << b->bitCount); ++i) info->colors[i] = static_cast<DWORD>(i * 0x010101);
  if (!bits) return 1;
  UINT copied = 0;
  for (UINT row = start; row < start + lines && row < static_cast<UINT>(b->height); ++row, ++copied) {
    // Row `row` counts from the bottom unless the caller asked for top-down.
    UINT fromTop = topDownRequest ? row : static_cast<UINT>(b->height) - 1 - row;
    // Goes through the row's distance from the top, so any pairing of request and storage order
    // works. With height 4 and bottom-up storage, row 0 of a bottom-up request is fromTop 3 and
    // stored 0; for a top-down request it is fromTop 0 and stored 3.
    UINT stored = b->topDown ? fromTop : static_cast<UINT>(b->height) - 1 - fromTop;
    std::memcpy(static_cast<unsigned char*>(bits) + (row - start) * b->rowBytes,
                b->bits + stored * b->rowBytes, b->rowBytes);
  }
  return static_cast<int>(copied);
}

extern "C" BOOL HostDeleteObject(HGDIOBJ object) {
  auto& ws = windowSystem();
  std::lock_guard<std::recursive_mutex> g(ws.lock);
  GdiObject* o = find(object);
  if (!o || isDc(o)) return FALSE;
  // Stock objects report success but stay alive, since other users share the handle.
  if (o->stock) return TRUE;
  if (o->selectedInto) return FALSE;   // still selected into a DC
  host::freeGdiObject(ws, object);
  return TRUE;
}

extern "C" int HostFillRect(HDC dc, const HostRect* rect, HBRUSH brush) {
  std::lock_guard<std::recursive_mutex> g(windowSystem().lock);
  GdiObject* d = find(dc);
  GdiObject* br = find(brush);
  if (!isDc(d) || !rect || !br || br->type != kObjBrush) return 0;
  GdiObject* b = d->type == kObjMemDc ? find(d->bitmap) : nullptr;
  if (!b) return 1;   // the screen belongs to the display driver
  // The rectangle is clipped to the bitmap; one wholly outside leaves an empty range, and the call
  // still returns 1.
  LONG left = rect->left < 0 ? 0 : rect->left, top = rect->top < 0 ? 0 : rect->top;
  LONG right = rect->right > b->width ? b->width : rect->right;
  LONG bottom = rect->bottom > b->height ? b->height : rect->bottom;
  unsigned char value = br->color ? 0xFF : 0x00;
  for (LONG y = top; y < bottom; ++y) {
    LONG stored = b->topDown ? y : b->height - 1 - y;
    unsigned char* row = b->bits + stored * b->rowBytes;
    // Pixel columns become a byte range, with the end rounded up: at 24 bits, left 1 and right 3
    // cover bytes 3 up to, but not including, 9.
    LONG first = left * b->bitCount / 8, last = (right * b->bitCount + 7) / 8;
    if (last > first) std::memset(row + first, value, static_cast<size_t>(last - first));
  }
  return 1;
}
