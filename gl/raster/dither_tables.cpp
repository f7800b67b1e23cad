// The ordered-dither levels, their rounding offsets, and the byte masks of
// the fills' unaligned heads.
#include "frame_buffers.h"

namespace {
constexpr float offsetOf(int level) { return (float(level) - 7.5f) / 16.0f; }
}  // namespace

const int8_t DitherLevels4x4[16] = {0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5};

const float DitherOffsets4x4[16] = {
    offsetOf(0), offsetOf(8),  offsetOf(2), offsetOf(10), offsetOf(12), offsetOf(4), offsetOf(14), offsetOf(6),
    offsetOf(3), offsetOf(11), offsetOf(1), offsetOf(9),  offsetOf(15), offsetOf(7), offsetOf(13), offsetOf(5),
};

