/*
 * Binds drawable buffers to ordinary memory: the front buffer to the DIB section selected into a
 * memory DC, depth and stencil to DIB sections made here, accumulation to aligned blocks. For the
 * last two kinds the init functions set only the element size and the procedures; storage comes
 * when updateProc is called with a width and height, and goes with freeProc. The front buffer is
 * borrowed, so its update allocates nothing. Another bitmap may be selected later, so
 * __wglFollowSelectedBitmap compares the DC with the remembered frontBitmap and rebinds or drops
 * the front buffer.
 */
#include "memory_drawables.h"
#include <cstdio>
#include <cstring>
#include "error_log.h"
#include "context_record.h"
#include "memory_imports.h"

namespace {
int emptyLock(BufferDescription*, DrawableBuffers*) { return TRUE; }
void emptyUnlock(BufferDescription*, DrawableBuffers*) {}

int32_t log2Of(int32_t v) {
  int32_t n = 0;
  while (v > 1) v >>= 1, ++n;
  return n;
}

// Bits are rounded up to whole bytes: 15 bits give (15 - 1) / 8 + 1 = 2 bytes and log2 1. The
// logarithm is rounded down, so 24 bits give 3 bytes but also log2 1.
void setElementSize(BufferDescription* b, int32_t bits) {
  b->bitsPerElement = bits;
  b->bytesPerElement = bits > 0 ? (bits - 1) / 8 + 1 : 0;
  b->bytesPerElementLog2 = log2Of(b->bytesPerElement);
}

// The managed bitmap section behind a depth or stencil buffer.
struct DibSectionRecord {
  HBITMAP section;
  HDC dc;
  // The bitmap the DC held at first; it has to be selected back before the section can be deleted.
  HGDIOBJ replaced;
  BitmapInfo* info;
  void* bits;
  int32_t pitch;
};

// Releases what the record holds but not the record itself, which __wglDibUpdate reuses and
// __wglDibFree frees. A failed deletion is logged and the fields are cleared anyway, so a second
// call finds nothing to delete.
void deleteSection(DibSectionRecord* r, const char* deleteObjectText, const char* deleteDcText) {
  if (r->dc) {
    // GDI does not delete a bitmap that is still selected into a DC, so the old one goes back
    // first.
    if (r->replaced) HostSelectObject(r->dc, r->replaced);
    if (r->section && !HostDeleteObject(r->section)) __wglLogGlError(deleteObjectText);
    if (!HostDeleteDC(r->dc)) __wglLogGlError(deleteDcText);
  } else if (r->section && !HostDeleteObject(r->section)) {
    __wglLogGlError(deleteObjectText);
  }
  __wglDrawableFree(r->info);
  r->section = nullptr;
  r->dc = nullptr;
  r->replaced = nullptr;
  r->info = nullptr;
  r->bits = nullptr;
}
}  // namespace

void __wglEmptyClipListRefresh(DrawableBuffers*) {}

void __wglWholeDrawableClipList(DrawableBuffers* buffers) {
  WglDrawableRecord* d = drawableOf(buffers);
  if (!d) return;
  __wglEnterDrawableLock(buffers->lock);
  // Allocated once and reused by later refreshes; if the allocation fails, the count of 0 goes
  // with the null list.
  if (!d->clipRects) d->clipRects = static_cast<SwapHintRect*>(__wglDrawableCalloc(1, sizeof(SwapHintRect)));
  if (d->clipRects) {
    d->clipRects[0] = SwapHintRect{0, 0, d->width, d->height};
    d->clipRectCount = 1;
  } else {
    d->clipRectCount = 0;
  }
  __wglLeaveDrawableLock(buffers->lock);
}

void __wglUseDepthElementSize(BufferDescription* buffer) {
  buffer->bytesPerElement = buffer->bitsPerElement > 16 ? 4 : 2;
  buffer->bytesPerElementLog2 = buffer->bitsPerElement > 16 ? 2 : 1;
}

BitmapLayout __wglBitmapLayout(HBITMAP bitmap) {
  BitmapLayout layout{};
  DibSection s{};
  // GetObject fills a whole DibSection only for a DIB section. For an ordinary bitmap it returns a
  // smaller size, and the zeroed layout goes back with 0 bits.
  if (!bitmap || HostGetObject(bitmap, sizeof s, &s) != static_cast<int>(sizeof s)) return layout;
  layout.bits = s.bitmap.bitsPixel;
  if (s.header.compression == kBiBitfields) {
    std::memcpy(layout.masks, s.bitfields, sizeof layout.masks);
  } else if (layout.bits == 16) {
    layout.masks[0] = 0x7C00, layout.masks[1] = 0x03E0, layout.masks[2] = 0x001F;
  } else if (layout.bits == 24 || layout.bits == 32) {
    layout.masks[0] = 0xFF0000, layout.masks[1] = 0xFF00, layout.masks[2] = 0xFF;
  }
  return layout;
}

SelectedBitmap __wglSelectedBitmap(HDC dc) {
  SelectedBitmap selected{};
  selected.handle = HostGetCurrentObject(dc, kObjBitmap);
  DibSection s{};
  if (!selected.handle || HostGetObject(selected.handle, sizeof s, &s) != static_cast<int>(sizeof s)) return selected;
  selected.bits = s.bitmap.bits;
  selected.width = s.bitmap.width;
  selected.height = s.header.height;   // its sign tells the row order
  selected.bitsPixel = s.bitmap.bitsPixel;
  selected.widthBytes = s.bitmap.widthBytes;
  return selected;
}

// No back buffer: the front buffer is the bitmap selected into the DC, the
// ancillary buffers are sections and memory.
BOOL __wglInitDibBuffers(WglDrawableRecord* drawable) {
  DrawableBuffers& b = drawable->buffers;
  const VisualConfig& v = *b.visualCopy;
  b.alignX = b.alignY = 1;
  // Set before the front buffer is bound, because __wglInitUnmanagedDIB calls it once the
  // drawable's size is known.
  b.refreshClipList = __wglWholeDrawableClipList;
  if (!__wglInitUnmanagedDIB(&b.front, &b)) return FALSE;
  if (v.visualFlags.hasAccum)
    __wglInitMemoryBuffer(&b.accum, v.accumRedBits + v.accumGreenBits + v.accumBlueBits + v.accumAlphaBits);
  if (v.visualFlags.hasDepth) {
    __wglInitDibBuffer(&b.depth, v.depthBits);
    // Must follow __wglInitDibBuffer, which gives 24 depth bits 3-byte elements; this widens them
    // to 4 bytes.
    __wglUseDepthElementSize(&b.depth);
  }
  if (v.visualFlags.hasStencil) __wglInitDibBuffer(&b.stencil, v.stencilBits);
  return TRUE;
}

// The element size is the selected bitmap's own: the visual's channel bits
// leave out the padding byte of an XRGB bitmap.
BOOL __wglInitUnmanagedDIB(BufferDescription* buffer, DrawableBuffers* buffers) {
  WglDrawableRecord* drawable = drawableOf(buffers);
  HBITMAP bitmap = selectedBitmap(drawable->dc);
  if (!bitmap) {
    __wglLogGlError("__wglInitUnmanagedDIB: GetCurrentObject failed");
    return FALSE;
  }
  DibSection s{};
  if (HostGetObject(bitmap, sizeof s, &s) != static_cast<int>(sizeof s) || !s.bitmap.bits) {
    __wglLogGlError("__wglInitUnmanagedDIB: GetObject failed");
    return FALSE;
  }
  buffer->width = s.bitmap.width;
  buffer->height = s.bitmap.height;
  setElementSize(buffer, s.bitmap.bitsPixel);
  buffer->bufferBase = static_cast<uint8_t*>(s.bitmap.bits);
  // Rows of a DIB end on 4-byte boundaries: 10 bytes round up to (10 + 3) & ~3 = 12.
  buffer->pitchBytes = (s.bitmap.widthBytes + 3) & ~3;
  buffer->pitchElements = buffer->pitchBytes / buffer->bytesPerElement;
  buffer->updateProc = __wglUnmanagedDibUpdate;
  buffer->lockProc = emptyLock;
  buffer->unlockProc = emptyUnlock;
  buffers->topDown = s.header.height < 0;
  drawable->width = s.bitmap.width;
  drawable->height = s.bitmap.height;
  // The snapshot that __wglRevalidateMemoryFront and __wglFollowSelectedBitmap later compare with
  // the DC.
  drawable->frontBitmap = __wglSelectedBitmap(drawable->dc);
  if (buffers->refreshClipList) buffers->refreshClipList(buffers);
  return TRUE;
}

int __wglUnmanagedDibUpdate(BufferDescription*, DrawableBuffers*, int32_t, int32_t) { return 16; }

void __wglInitDibBuffer(BufferDescription* buffer, int32_t bits) {
  setElementSize(buffer, bits);
  buffer->updateProc = __wglDibUpdate;
  buffer->fillProc = __wglDibFill;
  buffer->fillIgnoresValue = 1;
  buffer->freeProc = __wglDibFree;
  buffer->lockProc = emptyLock;
  buffer->unlockProc = emptyUnlock;
}

int __wglDibUpdate(BufferDescription* buffer, DrawableBuffers* buffers, int32_t w, int32_t h) {
  auto* r = static_cast<DibSectionRecord*>(buffer->surface);
  if (!r) {
    r = static_cast<DibSectionRecord*>(__wglDrawableCalloc(1, sizeof(DibSectionRecord)));
    if (!r) return 0;
    buffer->surface = r;
  }
  if (r->section || r->dc) deleteSection(r, "DIB: Update: DeleteObject failed", "DIB: Update: DeleteDC failed");
  // Cleared before the steps below can fail, so that a failure leaves no pointer into the deleted
  // section.
  buffer->bufferBase = nullptr;

  // The section has the element's size: 24 depth bits take 32-bit words.
  const int32_t bits = buffer->bitsPerElement <= 8 ? buffer->bitsPerElement : buffer->bytesPerElement * 8;
  // 100 pixels of 16 bits take (1600 + 127) / 128 * 16 = 208 bytes, where the pixels alone need
  // 200.
  const int32_t pitch = (w * bits + 127) / 128 * 16;   // rows padded to 16 bytes
  size_t infoBytes;
  UINT usage = kDibRgbColors;
  switch (bits) {
    case 1: infoBytes = 48, usage = kDibPalColors; break;
    // With palette usage the colour table holds WORD indices, not RGB quads: 256 of them need 512
    // bytes after the header.
    case 8: infoBytes = 556, usage = kDibPalColors; break;
    case 16: infoBytes = 56; break;
    default: infoBytes = 44; break;
  }
  auto* info = static_cast<BitmapInfo*>(__wglDrawableCalloc(1, infoBytes > sizeof(BitmapInfo) ? infoBytes : sizeof(BitmapInfo)));
  if (!info) return 0;
  BitmapInfoHeader& hdr = info->header;
  hdr.size = sizeof(BitmapInfoHeader);
  // The width is that of the padded row, so GDI's own row size agrees with pitch: 208 bytes of
  // 16-bit pixels make 104. A width of 0 becomes 1, since a section cannot be empty.
  hdr.width = w ? pitch * 8 / bits : 1;
  // A negative height makes the rows run top down. There is one row more than h, so h = 0 still
  // gives a valid section; h = -1 would give zero rows and takes 1 instead.
  hdr.height = h == -1 ? 1 : -(h + 1);
  hdr.planes = 1;
  hdr.bitCount = static_cast<WORD>(bits);
  if (bits == 1 || bits == 8) {
    auto* indices = reinterpret_cast<WORD*>(info->colors);
    // An identity table: pixel value i stands for palette index i.
    for (int i = 0; i < (1 << bits); ++i) indices[i] = static_cast<WORD>(i);
  } else if (bits == 16) {
    hdr.compression = kBiBitfields;
    hdr.sizeImage = static_cast<DWORD>((h + 1) * pitch);
    const VisualConfig& v = *buffers->visualCopy;
    std::memcpy(info->colors, v.channelMasks, 3 * sizeof(DWORD));
  }
  WglDrawableRecord* drawable = drawableOf(buffers);
  void* sectionBits = nullptr;
  HBITMAP section = HostCreateDIBSection(drawable->dc, info, usage, &sectionBits, nullptr, 0);
  if (!section || !sectionBits) {
    char text[96];
    std::snprintf(text, sizeof text, "DIB: Update: CreateDIBSection failed: 0x%x 0x%x",
                  static_cast<unsigned>(HostGetLastError()),
                  static_cast<unsigned>(reinterpret_cast<uintptr_t>(sectionBits)));
    __wglLogGlError(text);
    if (section) HostDeleteObject(section);
    __wglDrawableFree(info);
    return 0;
  }
  HDC dc = HostCreateCompatibleDC(drawable->dc);
  r->section = section;
  r->info = info;
  r->dc = dc;
  // Selected so that __wglDibFill can paint the section through the DC. Without a DC, replaced
  // stays null and deleteSection deletes the section alone.
  r->replaced = dc ? HostSelectObject(dc, section) : nullptr;
  r->bits = sectionBits;
  r->pitch = pitch;
  buffer->bufferBase = static_cast<uint8_t*>(sectionBits);
  buffer->pitchBytes = pitch;
  buffer->pitchElements = pitch / buffer->bytesPerElement;
  buffer->width = w;
  buffer->height = h;
  return 16;
}

void __wglDibFill(BufferDescription* buffer, DrawableBuffers* buffers, int32_t x, int32_t y, int32_t width,
                  int32_t height, uint32_t) {
  auto* r = static_cast<DibSectionRecord*>(buffer->surface);
  if (!r || !r->dc) return;
  __wglEnterDrawableLock(buffers->lock);
  // FillRect leaves out the right and bottom edges: x = 10 and width = 5 paint columns 10 to 14.
  HostRect rect{x, y, x + width, y + height};
  HostFillRect(r->dc, &rect, static_cast<HBRUSH>(HostGetStockObject(kBlackBrush)));
  __wglLeaveDrawableLock(buffers->lock);
}

void __wglDibFree(BufferDescription* buffer, DrawableBuffers*) {
  auto* r = static_cast<DibSectionRecord*>(buffer->surface);
  if (!r) return;
  deleteSection(r, "DIB: Free: DeleteObject failed", "DIB: Free: DeleteDC failed");
  __wglDrawableFree(r);
  buffer->surface = nullptr;
  buffer->bufferBase = nullptr;
}

void __wglInitMemoryBuffer(BufferDescription* buffer, int32_t bits) {
  setElementSize(buffer, bits);
  buffer->updateProc = __wglMemUpdate;
  buffer->freeProc = __wglMemFree;
  buffer->lockProc = emptyLock;
  buffer->unlockProc = emptyUnlock;
}

int __wglMemUpdate(BufferDescription* buffer, DrawableBuffers*, int32_t w, int32_t h) {
  const int32_t bpe = buffer->bytesPerElement;
  // The number of elements in 32 bytes, to which rows are padded. With 8-byte elements e is 4, and
  // a width of 10 gives 10 / 4 * 4 + 4 = 12 elements, or 96 bytes. A width that already fits gains
  // a whole group: 8 also gives 12.
  const int32_t e = bpe < 32 ? 32 / bpe : 1;
  const int32_t pitch = w / e * e + e;
  // The 31 spare bytes leave room to round the base up to a 32-byte boundary. They also keep the
  // size above zero, at which __wglDrawableRealloc would free the block and return null.
  const size_t bytes = static_cast<size_t>(bpe) * static_cast<size_t>(pitch) * static_cast<size_t>(h < 0 ? 0 : h) + 31;
  void* block;
  if (buffer->surface) {
    block = __wglDrawableRealloc(buffer->surface, bytes);
    // The old block survives a failed reallocation, so the buffer keeps its former base and size.
    if (!block) {
      __wglLogGlError("Mem: Update: Realloc failed");
      return 0;
    }
  } else {
    block = __wglDrawableCalloc(1, bytes);
    if (!block) {
      __wglLogGlError("Mem: Update: Malloc failed");
      return 0;
    }
  }
  buffer->surface = block;
  // The base can lie up to 31 bytes into the block, so surface is the pointer to resize or free.
  buffer->bufferBase = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(block) + 31) & ~uintptr_t{31});
  buffer->pitchElements = pitch;
  buffer->pitchBytes = pitch * bpe;
  buffer->width = w;
  buffer->height = h;
  return 16;
}

void __wglMemFree(BufferDescription* buffer, DrawableBuffers*) {
  __wglDrawableFree(buffer->surface);
  buffer->surface = nullptr;
  buffer->bufferBase = nullptr;
}

BOOL __wglRevalidateMemoryFront(WglDrawableRecord* drawable) {
  HBITMAP bitmap = selectedBitmap(drawable->dc);
  const VisualConfig& v = *drawable->buffers.visualCopy;
  BitmapLayout layout = __wglBitmapLayout(bitmap);
  // The layout is tested before the bitmap's identity, so an unchanged bitmap of the wrong layout
  // is still refused. Alpha is not compared.
  if (layout.bits != v.colorBits || layout.masks[0] != v.channelMasks[0] ||
      layout.masks[1] != v.channelMasks[1] || layout.masks[2] != v.channelMasks[2])
    return FALSE;
  if (__wglSelectedBitmap(drawable->dc) == drawable->frontBitmap) return TRUE;
  // __wglInitUnmanagedDIB refreshes the clip list, and __wglWholeDrawableClipList enters this lock
  // again, so the lock must allow nesting on one thread.
  __wglEnterDrawableLock(drawable->buffers.lock);
  BOOL ok = __wglInitUnmanagedDIB(&drawable->buffers.front, &drawable->buffers);
  drawable->buffers.changed = 1;
  // The contexts on this drawable share its front buffer, so the whole chain is flagged, not just
  // the current context.
  for (WglContextRecord* r = drawable->firstContext; r; r = r->nextOnDrawable) r->notifyFlags |= kNotifyResized;
  __wglLeaveDrawableLock(drawable->buffers.lock);
  return ok;
}

// Another bitmap selected into the DC rebinds the front buffer as a resize
// would; a bitmap that does not fit, or a DC deleted under the context,
// leaves no front buffer and an empty drawable, so nothing is drawn into
// bits that may be gone.
void __wglFollowSelectedBitmap(WglDrawableRecord* drawable) {
  const SelectedBitmap selected = __wglSelectedBitmap(drawable->dc);
  if (selected == drawable->frontBitmap) return;
  // On success __wglInitUnmanagedDIB has already stored the new frontBitmap; after a refusal the
  // branch stores it.
  if (!__wglRevalidateMemoryFront(drawable)) {
    // Remembered, so that the next lock does not look again; making the
    // context current again looks at the layout afresh.
    DrawableBuffers& b = drawable->buffers;
    b.front.bufferBase = nullptr;
    b.front.width = b.front.height = 0;
    b.changed = 1;
    drawable->frontBitmap = selected;
  }
  // Needed after both outcomes, since either one changes the size of the front buffer's binding or
  // drops it.
  __wglUpdateDrawableGeometry(drawable);
}
