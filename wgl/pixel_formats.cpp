// The offered pixel formats and the Drv pixel format entries.
//
// A window is offered the table's formats whose colour layout is the
// desktop's; a memory DC the single-buffered formats whose layout is the
// bitmap selected into it, described as drawing to a bitmap. One offered
// list is kept per kind of DC and colour layout.
#include <atomic>
#include <cstring>
#include "board_glue.h"
#include "context_hooks.h"
#include "context_record.h"
#include "driver_export.h"
#include "drawables.h"
#include "memory_drawables.h"
#include "memory_imports.h"
#include "pixel_formats.h"
#include "wgl_process.h"

namespace {
constexpr int kDeepDepthEscape = 0x8009;

// Only the first count formats are filled. A format's place in the array, counted from 1, is the
// number applications use for it.
struct OfferedFormats {
  OfferedFormats* next;
  DWORD dcType;
  ColorLayout layout;
  int count;
  PixelFormatDescriptor formats[kPixelFormatTableSize];
};
OfferedFormats* offeredFormats;   // stale when empty
// Set without the driver lock; the next description drops the lists.
std::atomic<bool> offeredFormatsStale{false};

// 5 bits at shift 10 give (32 - 1) << 10 = 0x7C00; a channel without bits gives 0 whatever its
// shift.
uint32_t maskOf(BYTE bits, BYTE shift) { return bits ? ((1u << bits) - 1) << shift : 0; }

bool offers(const PixelFormatDescriptor& p, const ColorLayout& layout, bool singleAllowed, bool doubleAllowed) {
  if (p.colorBits != layout.bits) return false;
  // layoutOf always leaves the alpha mask 0, so table entries with alpha bits do not match.
  if (maskOf(p.redBits, p.redShift) != layout.masks[0] || maskOf(p.greenBits, p.greenShift) != layout.masks[1] ||
      maskOf(p.blueBits, p.blueShift) != layout.masks[2] || maskOf(p.alphaBits, p.alphaShift) != layout.masks[3])
    return false;
  bool doubleBuffered = (p.flags & kPfdDoubleBuffer) != 0;
  if (doubleBuffered ? !doubleAllowed : !singleAllowed) return false;
  // Entries without depth are dropped, and refusing 5-bit green leaves 5:6:5 as the one 16-bit
  // layout offered.
  if (!p.depthBits || p.greenBits == 5) return false;
  // Asked last, because the query opens a DC and sends an escape; entries refused above do not
  // cost that.
  if (p.depthBits == 32 && !__wglQueryDeepDepthSupport()) return false;
  return true;
}

OfferedFormats* buildOffered(DWORD dcType, const ColorLayout& layout) {
  auto* list = static_cast<OfferedFormats*>(__wglDrawableCalloc(1, sizeof(OfferedFormats)));
  if (!list) return nullptr;
  list->dcType = dcType;
  list->layout = layout;
  const bool memoryDc = dcType == kObjMemDc;
  const bool singleAllowed = memoryDc || __wglForcePrimaryPitchSetting() != 0;
  // Table order becomes format order. A 32-bit XRGB memory DC gets entry 13, then 23 if deep depth
  // is supported; a window of that layout gets 18 and 28 the same way, with 13 and 23 among them
  // when single buffering is allowed.
  for (const PixelFormatDescriptor& p : PixelFormatTable) {
    if (!offers(p, layout, singleAllowed, !memoryDc)) continue;
    PixelFormatDescriptor& offered = list->formats[list->count++] = p;
    if (memoryDc) offered.flags = (offered.flags & ~kPfdDrawToWindow) | kPfdDrawToBitmap;
  }
  // Linked even when no format matched, so the same kind of DC is not worked out again at each
  // call.
  list->next = offeredFormats;
  offeredFormats = list;
  return list;
}

// The layout a DC's formats must match; false for DCs without formats.
bool layoutOf(HDC dc, DWORD dcType, ColorLayout* layout) {
  if (dcType == kObjDc) {
    *layout = __wglQueryDesktopFormat(dc);
    return layout->bits != 0;
  }
  if (dcType == kObjMemDc) {
    BitmapLayout b = __wglBitmapLayout(selectedBitmap(dc));
    *layout = ColorLayout{b.bits, {b.masks[0], b.masks[1], b.masks[2], 0}};
    return b.bits != 0;
  }
  return false;
}
}  // namespace

void __wglMarkOfferedFormatsStale() { offeredFormatsStale.store(true); }

// Both callers in this file hold the driver lock, which guards the chain. Each head is unlinked
// before it is freed.
void __wglFreeOfferedFormats() {
  while (OfferedFormats* list = offeredFormats) {
    offeredFormats = list->next;
    __wglDrawableFree(list);
  }
}

// A 1x1 bitmap compatible with the DC takes on the display's pixel layout, so its header and masks
// tell the desktop's. If it cannot be made, bits stays 0 and layoutOf reports a DC without
// formats.
ColorLayout __wglQueryDesktopFormat(HDC dc) {
  ColorLayout layout{};
  HBITMAP bitmap = HostCreateCompatibleBitmap(dc, 1, 1);
  if (!bitmap) return layout;
  alignas(8) unsigned char buffer[1080] = {};
  auto* info = reinterpret_cast<BitmapInfo*>(buffer);
  static_assert(sizeof(BitmapInfo) <= sizeof buffer);
  info->header.size = sizeof(BitmapInfoHeader);
  // While bitCount is 0, GetDIBits fills in the header only; the second call finds bitCount set
  // and adds the masks.
  HostGetDIBits(dc, bitmap, 0, 1, nullptr, info, kDibRgbColors);   // the header
  HostGetDIBits(dc, bitmap, 0, 1, nullptr, info, kDibRgbColors);   // the colour masks
  layout.bits = info->header.bitCount;
  const bool bitfields = info->header.compression == kBiBitfields;
  switch (layout.bits) {
    case 16:
      if (bitfields) std::memcpy(layout.masks, info->colors, 3 * sizeof(DWORD));
      else layout.masks[0] = 0x7C00, layout.masks[1] = 0x03E0, layout.masks[2] = 0x001F;
      break;
    case 24:
      layout.masks[0] = 0xFF0000, layout.masks[1] = 0xFF00, layout.masks[2] = 0xFF;
      break;
    case 32:
      if (bitfields) std::memcpy(layout.masks, info->colors, 3 * sizeof(DWORD));
      else layout.masks[0] = 0xFF0000, layout.masks[1] = 0xFF00, layout.masks[2] = 0xFF;
      break;
    default:
      break;
  }
  layout.masks[3] = 0;
  HostDeleteObject(bitmap);
  return layout;
}

// Returns 0 when the escape fails or is not supported as well as when the answer is zero; offers
// takes any other value as support.
DWORD __wglQueryDeepDepthSupport() {
  HWND desktop = HostGetDesktopWindow();
  HDC dc = HostGetDC(desktop);
  const DWORD in[4] = {0x20000000, 16, 8, 11};
  DWORD answer[2] = {0, 0};
  int result = HostExtEscape(dc, kDeepDepthEscape, sizeof in, in, sizeof answer, answer);
  HostReleaseDC(desktop, dc);
  return result > 0 ? answer[1] : 0;
}

// The index counts from 0. A null destination gets the count whatever the index; with a
// destination, an index outside the list returns 0. The lock spans search, build and copy, so no
// list is freed in between.
int __wglBoardDescribePixelFormat(HDC dc, PixelFormatDescriptor* destination, int index) {
  __wglEnterDriverLock();
  // Reads and clears the flag in one step, so a mark set just afterwards is kept for the next
  // call.
  if (offeredFormatsStale.exchange(false)) __wglFreeOfferedFormats();
  const DWORD dcType = HostGetObjectType(dc);
  ColorLayout layout{};
  OfferedFormats* list = nullptr;
  if (layoutOf(dc, dcType, &layout)) {
    for (list = offeredFormats; list; list = list->next)
      if (list->dcType == dcType && std::memcmp(&list->layout, &layout, sizeof layout) == 0) break;
    if (!list && !(list = buildOffered(dcType, layout))) {
      __wglLeaveDriverLock();
      return 0;
    }
  }
  const int count = list ? list->count : 0;
  int result = count;
  if (index >= 0 && index < count) {
    if (destination) *destination = list->formats[index];
  } else if (destination) {
    result = 0;
  }
  __wglLeaveDriverLock();
  return result;
}

// The raw slot: through the attaching lookup a thread being detached would
// attach again. The NullContext counts as no context.
void __wglBoardDisplayChanged() {
  __wglEnterDriverLock();
  // The desktop's layout may be another one now; the next description builds lists for it.
  __wglFreeOfferedFormats();
  ++displayChangeCount;
  auto* ctx = static_cast<RenderingContext*>(HostTlsGetValue(contextTlsIndex));
  if (ctx && ctx != NullContext) __glEvictTexturesForDisplayChange(ctx);
  __wglLeaveDriverLock();
}

DRIVER_EXPORT int DrvDescribePixelFormat(HDC dc, int format, UINT bytes, PixelFormatDescriptor* descriptor) {
  if (!descriptor) return BoardProcs->describePixelFormat(dc, nullptr, -1);
  PixelFormatDescriptor found{};
  // Format numbers start at 1 and board indices at 0: format 3 asks for index 2.
  int count = BoardProcs->describePixelFormat(dc, &found, format - 1);
  if (!count) return 0;
  // Copies no more than the caller's buffer holds, so a short buffer gets the leading fields.
  std::memcpy(descriptor, &found, bytes < sizeof found ? bytes : sizeof found);
  return count;
}

// A format is set once per DC. A window's drawable is made here; a memory
// DC's drawable is made by its first binding.
DRIVER_EXPORT BOOL DrvSetPixelFormat(HDC dc, int format) {
  const DWORD dcType = HostGetObjectType(dc);
  if (dcType != kObjDc && dcType != kObjMemDc) return FALSE;
  __wglEnterDriverLock();
  BOOL ok = FALSE;
  HWND window = dcType == kObjDc ? HostWindowFromDC(dc) : nullptr;
  PixelFormatDescriptor p{};
  // A DC that already has a format fails here, even when the same format is asked for again.
  if (HostGetPixelFormat(dc) == 0 && HostDescribePixelFormat(dc, format, sizeof p, &p)) {
    const DWORD needed = dcType == kObjDc ? kPfdDrawToWindow : kPfdDrawToBitmap;
    if (dcType == kObjMemDc) {
      // Only the drawing flag is checked; nothing is recorded for a memory DC at this point.
      ok = (p.flags & needed) != 0;
    } else if (window) {
      WglDrawableRecord* d = __wglFindDrawable(dc, window);
      if (!d) {
        VisualConfig visual;
        __wglVisualFromPixelFormat(&visual, &p);
        d = __wglCreateDrawable(dc, window, &visual);
      }
      // The window's drawable keeps the format as well, and one that already has a format refuses
      // another.
      if (d && d->pixelFormat == 0 && (p.flags & needed)) {
        d->pixelFormat = format;
        ok = TRUE;
      }
    }
  }
  __wglLeaveDriverLock();
  return ok;
}
