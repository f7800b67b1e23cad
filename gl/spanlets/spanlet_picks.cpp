// Checked lookups of the pick tables.
#include "spanlet_picks.h"

namespace {

// Turns a pixel format and index into a stage procedure, answering null for a format out of range,
// a format without an array or an index past its end, so callers must test the result.
SpanletProc entryOf(const SpanletPicksByFormat& table, int32_t pixelFormat, uint32_t index) {
  if (pixelFormat < 0 || pixelFormat >= kPixelFormatCount) return nullptr;
  const SpanletPickArray& array = table[pixelFormat];
  if (!array.entries || index >= array.count) return nullptr;
  return array.entries[index];
}

}  // namespace

SpanletProc __glPickStoreSpanlet(int32_t pixelFormat, uint32_t index) {
  return entryOf(StoreSpanletPicks, pixelFormat, index);
}

SpanletProc __glPickGenericStoreSpanlet(int32_t pixelFormat) {
  if (pixelFormat < 0 || pixelFormat >= kPixelFormatCount) return nullptr;
  // One procedure per format, with no index; formats given no generic store hold null.
  return GenericStoreSpanletPicks[pixelFormat];
}

SpanletProc __glPickColorSpanlet(int32_t pixelFormat, uint32_t index) {
  return entryOf(ColorSpanletPicks, pixelFormat, index);
}

SpanletProc __glPickColorStoreSpanlet(int32_t pixelFormat, uint32_t index) {
  return entryOf(ColorStoreSpanletPicks, pixelFormat, index);
}

SpanletProc __glPickDepthTestSpanlet(uint32_t index) {
  // Depth tests do not depend on the pixel format.
  return index < kDepthTestIndexCount ? DepthTestSpanletPicks[index] : nullptr;
}
