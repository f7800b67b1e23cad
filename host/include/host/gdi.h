// GDI: device contexts and their object types, bitmaps and DIB sections,
// brushes, fills, escapes to the display driver, and the pixel format calls
// that reach the installable client driver through the system OpenGL
// library.
#pragma once
#include "host/gdi_types.h"
#include "host/window_manager.h"

extern "C" {
using HGDIOBJ = void*;
struct HBITMAP__;
using HBITMAP = HBITMAP__*;
struct HBRUSH__;
using HBRUSH = HBRUSH__*;

constexpr DWORD kObjBrush = 2;
constexpr DWORD kObjDc = 3;
constexpr DWORD kObjMetaDc = 4;
constexpr DWORD kObjBitmap = 7;
constexpr DWORD kObjMemDc = 10;
constexpr DWORD kObjEnhMetaDc = 12;

constexpr int kBlackBrush = 4;
constexpr DWORD kBiRgb = 0;
constexpr DWORD kBiBitfields = 3;
constexpr UINT kDibRgbColors = 0;
constexpr UINT kDibPalColors = 1;

struct BitmapInfoHeader {   // 40 bytes
  DWORD size;
  LONG width;
  LONG height;              // negative: rows stored top-down
  WORD planes;
  WORD bitCount;
  DWORD compression;
  DWORD sizeImage;
  LONG xPelsPerMeter;
  LONG yPelsPerMeter;
  DWORD clrUsed;
  DWORD clrImportant;
};
static_assert(sizeof(BitmapInfoHeader) == 40);

// The header, then the colour table (or, with bit fields, three masks).
struct BitmapInfo {
  BitmapInfoHeader header;
  DWORD colors[256];
};

struct BitmapRecord {       // what GetObject gives for any bitmap
  LONG type;
  LONG width;
  LONG height;
  LONG widthBytes;
  WORD planes;
  WORD bitsPixel;
  void* bits;               // null for device-dependent bitmaps
};

struct DibSection {         // what GetObject gives for a DIB section
  BitmapRecord bitmap;
  BitmapInfoHeader header;
  DWORD bitfields[3];
  HANDLE section;
  DWORD offset;
};

DWORD HostGetObjectType(HGDIOBJ object);       // 0 for no object
HDC HostCreateCompatibleDC(HDC dc);            // a memory DC with a 1 x 1 monochrome bitmap
HDC HostCreateMetaFileDC();
BOOL HostDeleteDC(HDC dc);
HBITMAP HostCreateCompatibleBitmap(HDC dc, int width, int height);
HBITMAP HostCreateDIBSection(HDC dc, const BitmapInfo* info, UINT usage, void** bits,
                             HANDLE section, DWORD offset);
HGDIOBJ HostSelectObject(HDC dc, HGDIOBJ object);   // the object it replaced
HGDIOBJ HostGetCurrentObject(HDC dc, UINT type);
HGDIOBJ HostGetStockObject(int which);
int HostGetObject(HGDIOBJ object, int bytes, void* out);   // bytes written, 0 on failure
// With header.bitCount 0 fills the header; otherwise also the colour table or
// masks, and with `bits` the rows (bottom-up unless the height is negative).
int HostGetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, void* bits, BitmapInfo* info,
                  UINT usage);
BOOL HostDeleteObject(HGDIOBJ object);
int HostFillRect(HDC dc, const HostRect* rect, HBRUSH brush);
// Driver escape of the display driver behind the DC: > 0 handled, 0 not
// implemented, < 0 failed.
int HostExtEscape(HDC dc, int escape, int inBytes, const void* in, int outBytes, void* out);

int HostDescribePixelFormat(HDC dc, int format, UINT bytes, PixelFormatDescriptor* descriptor);
BOOL HostSetPixelFormat(HDC dc, int format, const PixelFormatDescriptor* descriptor);
int HostGetPixelFormat(HDC dc);
int HostChoosePixelFormat(HDC dc, const PixelFormatDescriptor* wanted);

// The system OpenGL library hands the driver's pixel format entries to GDI.
using HostDescribePixelFormatProc = int (*)(HDC dc, int format, UINT bytes, PixelFormatDescriptor* out);
using HostSetPixelFormatProc = BOOL (*)(HDC dc, int format);
void HostRegisterPixelFormatDriver(HostDescribePixelFormatProc describe, HostSetPixelFormatProc set);

}
