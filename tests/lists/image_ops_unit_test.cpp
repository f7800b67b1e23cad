// The ops of the recorded image commands: opcode, payload size (fixed fields
// and the packed image rounded up to 4) and the image byte count they keep.
#include <gtest/gtest.h>
#include <cstring>
#include <functional>
#include <string>
#include "list_compile_context.h"

extern "C" {
// C linkage keeps parameter types out of the symbol names, so these declarations must be kept in
// step with the definitions by hand; a mismatch would still link.
void __glCompileBitmap(GLsizei, GLsizei, GLfloat, GLfloat, GLfloat, GLfloat, const GLubyte*);
void __glCompilePolygonStipple(const GLubyte*);
void __glCompileDrawPixels(GLsizei, GLsizei, GLenum, GLenum, const GLvoid*);
void __glCompileTexImage1D(GLenum, GLint, GLint, GLsizei, GLint, GLenum, GLenum, const GLvoid*);
void __glCompileTexImage2D(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const GLvoid*);
void __glCompileTexSubImage1D(GLenum, GLint, GLint, GLsizei, GLenum, GLenum, const GLvoid*);
void __glCompileTexSubImage2D(GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, const GLvoid*);
void __glCompileColorTableEXT(GLenum, GLenum, GLsizei, GLenum, GLenum, const GLvoid*);
void __glCompileColorSubTableEXT(GLenum, GLsizei, GLsizei, GLenum, GLenum, const GLvoid*);
}

namespace {
// Elements without an initialiser are zero, so only the first 16 bytes tell one image position
// from another.
const GLubyte kImage[256] = {0x81, 0x42, 0x24, 0x18, 0xF0, 0x0F, 0xAA, 0x55, 1, 2, 3, 4, 5, 6, 7, 8};

struct OpCase {
  const char* name;
  std::function<void()> compile;
  int16_t opcode;
  // Equals fixedBytes plus the packed image rounded up to a multiple of 4.
  uint32_t payloadBytes;
  int32_t imageBytesAt;   // offset of the kept image byte count, -1 for none
  // Size of the fields before the image, and so also the offset at which the image starts.
  uint32_t fixedBytes;
};

// The 13 × 3 bitmap takes 2 bytes a row, 6 in all, rounded to 8; with 32 fixed bytes that makes
// 40. Three by two RGB pixels are 18 bytes, rounded to 20, plus 16 gives 36. Null and proxy images
// add nothing, so their payload is just the fixed part.
const OpCase kOps[] = {
    {"Bitmap16x8", [] { __glCompileBitmap(16, 8, 0, 0, 1, 0, kImage); }, 4, 48, 24, 32},
    {"BitmapRowsOfTwoBytesRoundUp", [] { __glCompileBitmap(13, 3, 0, 0, 1, 0, kImage); }, 4, 40, 24, 32},
    {"EmptyBitmap", [] { __glCompileBitmap(0, 0, 0, 0, 10, 0, nullptr); }, 4, 32, 24, 32},
    {"PolygonStipple", [] { __glCompilePolygonStipple(kImage); }, 101, 128, -1, 0},
    {"DrawPixelsRgbThreeByTwo", [] { __glCompileDrawPixels(3, 2, GL_RGB, GL_UNSIGNED_BYTE, kImage); }, 171, 36, -1, 16},
    {"DrawPixelsPackedShorts",
     [] { __glCompileDrawPixels(3, 1, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4_EXT, kImage); }, 171, 24, -1, 16},
    {"TexImage1D", [] { __glCompileTexImage1D(GL_TEXTURE_1D, 0, GL_RGBA, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, kImage); },
     108, 48, 28, 32},
    {"TexImage2D",
     [] { __glCompileTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, kImage); }, 109, 52, 32,
     36},
    {"TexImage2DWithoutTexels",
     [] { __glCompileTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr); }, 109, 36,
     32, 36},
    {"TexSubImage1D", [] { __glCompileTexSubImage1D(GL_TEXTURE_1D, 0, 1, 3, GL_RGB, GL_UNSIGNED_BYTE, kImage); }, 203,
     40, 24, 28},
    {"TexSubImage2D",
     [] { __glCompileTexSubImage2D(GL_TEXTURE_2D, 0, 1, 1, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, kImage); }, 204, 40, 32, 36},
    {"ColorTable", [] { __glCompileColorTableEXT(GL_TEXTURE_2D, GL_RGBA, 4, GL_RGB, GL_UNSIGNED_BYTE, kImage); }, 193,
     36, 20, 24},
    {"ProxyColorTableKeepsNoEntries",
     [] { __glCompileColorTableEXT(GL_PROXY_TEXTURE_2D, GL_RGBA, 4, GL_RGB, GL_UNSIGNED_BYTE, nullptr); }, 193, 24, 20,
     24},
    {"ColorSubTable", [] { __glCompileColorSubTableEXT(GL_TEXTURE_2D, 0, 3, GL_RGB, GL_UNSIGNED_BYTE, kImage); }, 192,
     36, 20, 24},
};

class ImageOpsTest : public ::testing::Test {
 protected:
  // Must stay declared before ctx, because members are initialised in declaration order and ctx is
  // read from it.
  ListCompileContext lists;
  RenderingContext* ctx = lists.ctx;
  void SetUp() override {
    ctx->maxTextureSize = 2048;
    // The final 4 is the row alignment that the client images are read with: a 9-byte row takes up
    // 12 bytes there.
    ctx->unpackState = {0, 0, 0, 0, 0, 4};
  }
};
// The parameter is added in a derived class so that the plain TEST_F below can use the same set-up
// without one.
class ImageOps : public ImageOpsTest, public ::testing::WithParamInterface<OpCase> {};

TEST_P(ImageOps, HoldTheirFieldsAndThePackedImage) {
  const OpCase& c = GetParam();
  c.compile();
  const ListOp* op = ctx->listOpHead;
  ASSERT_NE(op, nullptr);
  // Each command must append exactly one op, so the head is also the end of the chain.
  EXPECT_EQ(op->opNext, nullptr);
  EXPECT_EQ(op->listOpcode, c.opcode);
  EXPECT_EQ(op->payloadBytes, c.payloadBytes);
  EXPECT_EQ(op->payloadHasDoubles, 0);
  EXPECT_EQ(op->opFreeProc, nullptr) << "the image lies inside the payload";
  EXPECT_EQ(ctx->errorCode, GLenum(GL_NO_ERROR));
  if (c.imageBytesAt >= 0) {
    uint32_t kept;
    std::memcpy(&kept, op->payload + c.imageBytesAt, 4);
    // The kept count is the rounded size, not the exact one: the 13 × 3 bitmap stores 8, although
    // its rows take 6 bytes.
    EXPECT_EQ(kept, c.payloadBytes - c.fixedBytes);
  }
}

INSTANTIATE_TEST_SUITE_P(Commands, ImageOps, ::testing::ValuesIn(kOps),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImageOpsTest, ThePackedImageFollowsTheFieldsWithoutRowPadding) {
  // Rows of 9 bytes padded to 12 in the client, none in the op.
  __glCompileDrawPixels(3, 2, GL_RGB, GL_UNSIGNED_BYTE, kImage);
  const ListOp* op = ctx->listOpHead;
  ASSERT_NE(op, nullptr);
  // The fixed fields end at byte 16, so the first row fills bytes 16 to 24.
  EXPECT_EQ(std::memcmp(op->payload + 16, kImage, 9), 0);
  // The second row follows directly at byte 25, but comes from client byte 12, past the 3 bytes of
  // padding.
  EXPECT_EQ(std::memcmp(op->payload + 25, kImage + 12, 9), 0);
  // The 18 image bytes end at byte 33; the two that round them up to 20 must be zero and not stray
  // client data.
  EXPECT_EQ(op->payload[34], 0);
  EXPECT_EQ(op->payload[35], 0);
}
}  // namespace
