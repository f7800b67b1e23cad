// The display driver's private escapes: identification (current and
// legacy) and the deep-depth query.
#include <cstring>
#include "display_driver_state.h"
#include "video_memory.h"

namespace {
// Copying the bytes out lets the caller's buffer have any alignment; a cast to uint32_t* would
// not. Callers check the buffer length first, since nothing is checked here.
uint32_t wordAt(const void* p, size_t offset) {
  uint32_t w;
  std::memcpy(&w, static_cast<const char*>(p) + offset, 4);
  return w;
}

void putWord(void* p, size_t offset, uint32_t w) { std::memcpy(static_cast<char*>(p) + offset, &w, 4); }

struct Geometry {
  uint32_t pixelsPerRow, height, refreshRate, bitsPerPixel;
  uint32_t localMemory;
};

// Copies the mode and memory size under the board memory's lock, so the values belong together.
// The escape entry point already holds the driver's lock here, so the order is driver first, then
// board memory; code holding the memory lock must not wait for the driver's.
Geometry geometry() {
  auto& m = hostBoardMemory();
  std::lock_guard<std::recursive_mutex> g(m.lock);
  return Geometry{m.mode.width, m.mode.height, m.mode.refreshRate, m.mode.bitsPerPixel,
                  static_cast<uint32_t>(m.localCapacity)};
}

// Returns 1 when answered, 0 when the settings force a failure, and -1 when no request matches by
// input size, code and output room. A forced failure leaves the output untouched.
int identification(const BoardDriverSettings& s, int inBytes, const void* in, int outBytes, void* out) {
  if (inBytes == 4 && wordAt(in, 0) == kIdentificationVersionCode && outBytes >= 4) {
    if (s.failEscapes & kFailVersionEscape) return 0;
    putWord(out, 0, s.interfaceVersion);
    return 1;
  }
  if (inBytes == 8 && wordAt(in, 0) == kIdentificationDeviceCode && outBytes >= static_cast<int>(kDeviceRecordBytes)) {
    if (s.failEscapes & kFailDeviceEscape) return 0;
    Geometry geo = geometry();
    // Clears the whole record first, so bytes that no field below covers read as zero.
    std::memset(out, 0, kDeviceRecordBytes);
    // The device id shares its word with a fixed top bit pattern: id 0x1234 is stored as
    // 0x10001234.
    putWord(out, kDeviceRecordIdOffset, 0x10000000u | s.deviceId);
    putWord(out, kDeviceRecordOpenWordOffset, s.deviceWord);
    putWord(out, kDeviceRecordOpenByteOffset, s.deviceRecordWord32);
    putWord(out, kDeviceRecordLocalMemoryOffset, geo.localMemory);
    putWord(out, kDeviceRecordGeometryOffset, geo.pixelsPerRow);
    putWord(out, kDeviceRecordGeometryOffset + 4, geo.height);
    putWord(out, kDeviceRecordGeometryOffset + 8, geo.refreshRate);
    putWord(out, kDeviceRecordGeometryOffset + 12, geo.bitsPerPixel);
    return 1;
  }
  return -1;
}

int legacy(const BoardDriverSettings& s, int inBytes, const void* in, int outBytes, void* out) {
  // This request is 16 bytes long and must be matched before the 12-byte check below, which would
  // turn it away.
  if (inBytes == 16 && std::memcmp(in, kDeepDepthQueryWords, 16) == 0 && outBytes >= 8) {
    if (s.failEscapes & kFailDeepDepth) return 0;
    putWord(out, 0, 0);
    putWord(out, 4, s.deepDepth);
    return 1;
  }
  // The other legacy requests are three words: the function, the number 12, and the answer size.
  if (inBytes != 12 || wordAt(in, 4) != 12) return -1;
  uint32_t function = wordAt(in, 0);
  int size = static_cast<int>(wordAt(in, 8));
  if (size > outBytes) return -1;
  Geometry geo = geometry();
  std::memset(out, 0, static_cast<size_t>(size));
  if (function == kLegacySignatureFunction && size >= 8) {
    if (s.failEscapes & kFailLegacySignature) return 0;
    putWord(out, 4, kLegacyDriverSignature);
    return 1;
  }
  if (function == kLegacyDeviceFunction && size >= 64) {
    if (s.failEscapes & kFailLegacyDevice) return 0;
    // The same three settings as in the newer device record, but here the id goes out without the
    // extra high bits.
    putWord(out, kLegacyDeviceIdOffset, s.deviceId);
    putWord(out, kLegacyOpenWordOffset, s.deviceWord);
    putWord(out, kLegacyOpenByteOffset, s.deviceRecordWord32);
    return 1;
  }
  if (function == kLegacyGeometryFunction && size >= 28) {
    if (s.failEscapes & kFailLegacyGeometry) return 0;
    putWord(out, 0, geo.pixelsPerRow);
    putWord(out, 4, geo.height);
    putWord(out, 8, geo.refreshRate);
    putWord(out, 12, geo.bitsPerPixel);
    return 1;
  }
  if (function == kLegacyMemoryFunction && size >= 40) {
    if (s.failEscapes & kFailLegacyMemory) return 0;
    // Splits local memory one quarter to three quarters. Subtracting, instead of computing the
    // second share separately, keeps the sum exact when the division rounds: 10 gives 2 and 8.
    uint32_t frameBuffer = geo.localMemory / 4;
    putWord(out, 0, frameBuffer);
    putWord(out, 4, geo.localMemory - frameBuffer);
    return 1;
  }
  return -1;
}
}  // namespace

extern "C" int HostDisplayDriverEscape(int escape, int inBytes, const void* in, int outBytes, void* out) {
  auto& d = hostDisplayDriver();
  // Held until the answer is written, because s refers to the live settings and is not a copy.
  std::lock_guard<std::recursive_mutex> g(d.lock);
  const BoardDriverSettings& s = d.settings;
  // Input is required for every escape, while a null output is accepted if its size is 0.
  if (!in || inBytes < 0 || outBytes < 0 || (outBytes > 0 && !out)) return -1;
  switch (escape) {
    case kQueryEscapeSupport: {
      if (inBytes < 4) return 0;
      uint32_t asked = wordAt(in, 0);
      if (s.failEscapes & kFailSupportQuery) return 0;
      // A legacy-only board denies the newer escape here and also refuses it with -1 below, so the
      // query and the call agree.
      if (asked == kIdentificationEscape) return s.legacyOnly ? 0 : static_cast<int>(0x00010000u | kIdentificationEscapeAnswer);
      if (asked == kLegacyIdentificationEscape) return 1;
      return 0;
    }
    case kIdentificationEscape: return s.legacyOnly ? -1 : identification(s, inBytes, in, outBytes, out);
    case kLegacyIdentificationEscape: return legacy(s, inBytes, in, outBytes, out);
    default: return 0;
  }
}
