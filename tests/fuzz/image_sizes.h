// How many bytes of client memory an image command reads or writes, from
// its width, height, format and type and the pixel store the driver reports
// now (glGetIntegerv of the pack or unpack names), so a generated buffer is
// exactly as large as the command may touch and never smaller.
#pragma once
#include <GL/gl.h>
#include <cstddef>
#include <cstdint>

namespace fuzz {

struct PixelStore {
  GLint rowLength = 0, skipRows = 0, skipPixels = 0, alignment = 4;
  bool known = true;   // false where the driver refused to answer
};
// The pack or unpack store as the driver reports it; unknown where it
// refuses to answer (between glBegin and glEnd), where a list being
// compiled still reads an image through it.
PixelStore packStore();
PixelStore unpackStore();

// The bytes the rows of the image span in memory, 0 for an empty image and
// UINT64_MAX (more than any buffer) under an unknown store;
// an unknown format or type counts as the largest group (four floats), so
// a command that refuses it late still stays inside the buffer.
uint64_t imageBytes(GLsizei width, GLsizei height, GLenum format, GLenum type, const PixelStore& store);

// The largest client image a generator hands to a command (4 MB); a larger
// layout is called with an empty image instead.
inline constexpr uint64_t kMaxImageBytes = uint64_t(4) << 20;

}  // namespace fuzz
