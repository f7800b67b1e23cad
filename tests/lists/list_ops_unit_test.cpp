// Every recorded command's op: compiled with distinct values it gives its
// opcode, payload size, doubles flag and content bit; replayed through a
// recording table it calls the right slot with the same argument bytes, and
// its executor steps exactly over the payload.
#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>
#include "list_compile_context.h"
#include "gl/lists/list_block.h"

// Each entry of gl_slots.def expands here to a C-linkage prototype, __glCompile plus the short
// name, with that entry's return type and parameter list. The tests call these recording functions
// directly by name. The #undef after the include lets recordingTable expand the same entries again
// with another body.
#define GL_SLOT(n, R, name, Short, P, A) extern "C" R __glCompile##Short P;
#include "gl_slots.def"
#undef GL_SLOT

namespace {

// What the last slot called through the recording table got: scalar
// arguments packed as a payload packs them, a pointer argument as its value.
struct Call {
  // -1 matches no row's slot, so an executor that calls nothing through the table fails the slot
  // comparison in check.
  int slot = -1;
  // Scalars lie here in argument order without padding, so this can be shorter than the payload:
  // MapGrid1d passes a 4-byte count and two doubles, 20 bytes, while its payload takes 24.
  std::vector<uint8_t> bytes;
  // Only the address is kept, not what it points at. A test must read through it before the next
  // check resets the arena that holds the payload.
  std::vector<const void*> pointers;
};
// A global, because the recorders are plain functions with GL signatures and have no parameter
// through which to reach the fixture.
Call lastCall;

// Taking the argument by value keeps its exact parameter type, so a GLushort adds two bytes and a
// GLdouble eight. The branch is chosen at compile time, by whether that type is a pointer.
template <class V>
void keep(V v) {
  if constexpr (std::is_pointer_v<V>) {
    lastCall.pointers.push_back(v);
  } else {
    const auto* b = reinterpret_cast<const uint8_t*>(&v);
    lastCall.bytes.insert(lastCall.bytes.end(), b, b + sizeof v);
  }
}

// Left undefined on purpose: a type that is not a function pointer matches no specialization and
// fails to compile.
template <int kSlot, class F>
struct Recorder;
// Takes a slot's function pointer type apart into result and arguments, so call has the same
// signature and can be assigned to the slot without a cast. The slot number is a template
// argument, which gives each slot its own function.
template <int kSlot, class R, class... A>
struct Recorder<kSlot, R (*)(A...)> {
  static R call(A... args) {
    // Replacing the whole record drops the previous call's arguments, so after several calls only
    // the last one shows. The comma fold that follows runs left to right, which keeps the bytes in
    // argument order.
    lastCall = {kSlot, {}, {}};
    (keep(args), ...);
    // A slot with a result returns a zero or null value; a void slot must have no return value, so
    // the test is made at compile time.
    if constexpr (!std::is_void_v<R>) return R{};
  }
};

// Builds a dispatch table whose slots do no drawing: each named slot gets the recorder that
// carries its own number, so a replay can be identified from lastCall alone.
ContextDispatchTable recordingTable() {
  ContextDispatchTable t{};
  t.count = kGlCoreSlotCount;
#define GL_SLOT(n, R, name, Short, P, A) t.slots.name = Recorder<n, PFN_##name>::call;
#include "gl_slots.def"
#undef GL_SLOT
  return t;
}

// The rows fill this by position, so the field order matters: {76, 40, true, 0, slot} means opcode
// 76 and 40 payload bytes with doubles and no content bit.
struct Expected {
  // The executor for this opcode stands 27 entries further on in ListExecTable.
  int16_t opcode;
  // Includes padding: three GLshorts are 6 bytes of values but 8 of payload.
  uint32_t bytes;
  bool doubles;
  // Compared for equality with the context's flags, so an extra bit fails as well as a missing
  // one. In the rows 0x1 goes with vertices, 0x2 normals, 0x4 colours, 0x8 texture coordinates,
  // 0x10 indices, 0x20 raster positions, 0x40 rectangles and 0x100 materials.
  uint32_t content;
  int slot;   // the slot the executor calls
};

// A command is compiled into the context's list, its single op is compared with an Expected row,
// and the op is then run through ListExecTable so that the context's table leads to a recorder.
// The helpers build on check, which leaves the replay's arguments in lastCall for its caller to
// inspect until the next check.
class ListOps : public ::testing::Test {
 protected:
  ListCompileContext lists;
  // Borrowed from lists and initialized from it, so it must stay declared after that member.
  RenderingContext* ctx = lists.ctx;
  // The table has to be in place before check replays anything, since the executors' calls are
  // observed through it.
  void SetUp() override { ctx->dispatchTable = recordingTable(); }

  // The one op that `compile` records, checked against its row and
  // replayed; its payload bytes are returned.
  template <class Compile>
  std::vector<uint8_t> check(const char* what, Compile compile, const Expected& e) {
    // The failures below are reported from shared lines; the trace adds which command was being
    // checked.
    SCOPED_TRACE(what);
    // A test calls check many times. Emptying the arena and the list first makes the head the op
    // that this compile call records.
    __glResetArena(ctx->listArena);
    // Both ends must be cleared along with the arena, or a new op could be linked behind one whose
    // storage has been given back.
    ctx->listOpHead = ctx->listOpTail = nullptr;
    // Cleared so that a bit set by the previous command cannot satisfy, or spoil, this row's
    // comparison.
    ctx->listContentFlags = 0;
    compile();
    const ListOp* op = ctx->listOpHead;
    // ASSERT macros return void and cannot be used in a function with a result, so the failure is
    // added by hand. Callers that read the returned bytes through memcmp or std::equal should
    // check the size first, as an empty vector comes back here.
    if (!op) {
      ADD_FAILURE() << "nothing recorded";
      return {};
    }
    // One GL call must give exactly one op, the scalar forms included.
    EXPECT_EQ(op->opNext, nullptr);
    EXPECT_EQ(op->listOpcode, e.opcode);
    EXPECT_EQ(op->payloadBytes, e.bytes);
    EXPECT_EQ(bool(op->payloadHasDoubles), e.doubles);
    EXPECT_EQ(ctx->listContentFlags, e.content);
    // Cleared after compiling, so whatever is found below came from the replay.
    lastCall = {};
    // The table is indexed by opcode plus 27, so Color3b, opcode 5, uses entry 32. An executor
    // takes the payload's address and returns the address just behind it.
    const auto* next = static_cast<const uint8_t*>(ListExecTable[27 + e.opcode](op->payload));
    // A replay that walks from op to op relies on this result; a wrong step would make it read the
    // next op from the wrong place.
    EXPECT_EQ(next - op->payload, ptrdiff_t(e.bytes));
    EXPECT_EQ(lastCall.slot, e.slot);
    // The bytes are copied out because the next check resets the arena, and callers compare the
    // payloads of two separate checks.
    return {op->payload, op->payload + op->payloadBytes};
  }

  // A scalar command and its vector form: the same op, replayed through
  // the vector slot with the payload's address.
  template <class T, size_t N, class Scalar, class Vector>
  void checkPair(const char* what, Scalar scalar, Vector vector, const T (&values)[N], Expected e) {
    // The scalar form is held to the same row as the vector form, so even here the expected slot
    // is the vector one.
    const std::vector<uint8_t> a = check(what, [&] { scalar(values); }, e);
    // At least, not exactly, because of padding: Color3b has 3 bytes of values in a payload of 4.
    // The assertion leaves checkPair before memcmp could read past a short payload.
    ASSERT_GE(a.size(), sizeof values) << what;
    EXPECT_EQ(lastCall.pointers.size(), 1u);
    // The values must start at offset 0 of the payload, in component order.
    EXPECT_EQ(std::memcmp(a.data(), values, sizeof values), 0) << what;
    const std::vector<uint8_t> b = check(what, [&] { vector(values); }, e);
    // This compares the whole payload, padding included, so both forms must fill the unused bytes
    // alike.
    EXPECT_EQ(a, b) << what << ": the vector form's op differs";
  }

  // A command replayed with its fields: the slot gets the same bytes.
  template <class Compile>
  void checkFields(const char* what, Compile compile, Expected e) {
    const std::vector<uint8_t> payload = check(what, compile, e);
    // LineStipple passes 4 + 2 bytes but records 8, so the payload may be longer. It must not be
    // shorter, or std::equal would read beyond its end.
    ASSERT_LE(lastCall.bytes.size(), payload.size()) << what;
    // Only scalar arguments take part. For Fogfv that is the leading enum; the values go through a
    // pointer and are not compared here. The prefix test also needs a payload in argument order
    // without gaps between the fields.
    EXPECT_TRUE(std::equal(lastCall.bytes.begin(), lastCall.bytes.end(), payload.begin())) << what;
  }
};

// Scalar forms unpack the array they are given.
template <class T, size_t N, class F>
void spread(F f, const T (&v)[N]) {
  // The tests must be constexpr: a branch not taken is then not instantiated, so v[1] or a
  // four-argument call need not compile for a one-element array. The last branch serves N == 4 and
  // would silently drop further elements.
  if constexpr (N == 1) f(v[0]);
  else if constexpr (N == 2) f(v[0], v[1]);
  else if constexpr (N == 3) f(v[0], v[1], v[2]);
  else f(v[0], v[1], v[2], v[3]);
}

// Makes one checkPair call from a command's short name. The outer lambda receives the array and
// spread unpacks it into the scalar function, while the vector function is passed as it is. The
// array literal has element type T, so plain integers are converted, and its length gives N: three
// values for Color3b call __glCompileColor3b(-128, 127, 3) and then __glCompileColor3bv.
#define VEC(Short, T, opcode, bytes, doubles, content, ...)                                                       \
  checkPair<T>(                                                                                                   \
      #Short, [](const auto& v) { spread([](auto... a) { __glCompile##Short(a...); }, v); }, __glCompile##Short##v, \
      (const T[]){__VA_ARGS__}, {opcode, bytes, doubles, content, kSlot_gl##Short##v})

TEST_F(ListOps, ScalarAndVectorFormsShareOneOpReplayedThroughTheVectorSlot) {
  // -128 and 127 are the ends of the signed byte range, so a widening or sign mistake would change
  // the bytes.
  VEC(Color3b, GLbyte, 5, 4, false, 0x4, -128, 127, 3);
  VEC(Color3d, GLdouble, 6, 24, true, 0x4, 0.5, 0.25, 0.125);
  VEC(Color3f, GLfloat, 7, 12, false, 0x4, 0.5f, 0.25f, 0.125f);
  VEC(Color3i, GLint, 8, 12, false, 0x4, -5, 6, 7);
  // Payloads are rounded up to a multiple of four: 3 * 2 = 6 bytes become 8.
  VEC(Color3s, GLshort, 9, 8, false, 0x4, -5, 6, 7);
  VEC(Color3ub, GLubyte, 10, 4, false, 0x4, 255, 1, 2);
  VEC(Color3ui, GLuint, 11, 12, false, 0x4, 5u, 6u, 7u);
  VEC(Color3us, GLushort, 12, 8, false, 0x4, 5, 6, 7);
  VEC(Color4b, GLbyte, 13, 4, false, 0x4, 1, 2, 3, 4);
  VEC(Color4d, GLdouble, 14, 32, true, 0x4, 1, 2, 3, 4);
  VEC(Color4f, GLfloat, 15, 16, false, 0x4, 1, 2, 3, 4);
  VEC(Color4i, GLint, 16, 16, false, 0x4, 1, 2, 3, 4);
  VEC(Color4s, GLshort, 17, 8, false, 0x4, 1, 2, 3, 4);
  VEC(Color4ub, GLubyte, 18, 4, false, 0x4, 1, 2, 3, 4);
  VEC(Color4ui, GLuint, 19, 16, false, 0x4, 1, 2, 3, 4);
  VEC(Color4us, GLushort, 20, 8, false, 0x4, 1, 2, 3, 4);
  // An edge flag sets no content bit, and its single byte still takes a 4-byte payload.
  VEC(EdgeFlag, GLboolean, 21, 4, false, 0, 1);
  VEC(Indexd, GLdouble, 23, 8, true, 0x10, 2.5);
  VEC(Indexf, GLfloat, 24, 4, false, 0x10, 2.5f);
  VEC(Indexi, GLint, 25, 4, false, 0x10, 9);
  VEC(Indexs, GLshort, 26, 4, false, 0x10, 9);
  VEC(Normal3b, GLbyte, 27, 4, false, 0x2, 1, -2, 3);
  VEC(Normal3d, GLdouble, 28, 24, true, 0x2, 1, -2, 3);
  VEC(Normal3f, GLfloat, 29, 12, false, 0x2, 1, -2, 3);
  VEC(Normal3i, GLint, 30, 12, false, 0x2, 1, -2, 3);
  VEC(Normal3s, GLshort, 31, 8, false, 0x2, 1, -2, 3);
  VEC(RasterPos2d, GLdouble, 32, 16, true, 0x20, 1, 2);
  VEC(RasterPos2f, GLfloat, 33, 8, false, 0x20, 1, 2);
  VEC(RasterPos2i, GLint, 34, 8, false, 0x20, 1, 2);
  VEC(RasterPos2s, GLshort, 35, 4, false, 0x20, 1, 2);
  VEC(RasterPos3d, GLdouble, 36, 24, true, 0x20, 1, 2, 3);
  VEC(RasterPos3f, GLfloat, 37, 12, false, 0x20, 1, 2, 3);
  VEC(RasterPos3i, GLint, 38, 12, false, 0x20, 1, 2, 3);
  VEC(RasterPos3s, GLshort, 39, 8, false, 0x20, 1, 2, 3);
  VEC(RasterPos4d, GLdouble, 40, 32, true, 0x20, 1, 2, 3, 4);
  VEC(RasterPos4f, GLfloat, 41, 16, false, 0x20, 1, 2, 3, 4);
  VEC(RasterPos4i, GLint, 42, 16, false, 0x20, 1, 2, 3, 4);
  VEC(RasterPos4s, GLshort, 43, 8, false, 0x20, 1, 2, 3, 4);
  VEC(TexCoord1d, GLdouble, 48, 8, true, 0x8, 1);
  VEC(TexCoord1f, GLfloat, 49, 4, false, 0x8, 1);
  VEC(TexCoord1i, GLint, 50, 4, false, 0x8, 1);
  VEC(TexCoord1s, GLshort, 51, 4, false, 0x8, 1);
  VEC(TexCoord2d, GLdouble, 52, 16, true, 0x8, 1, 2);
  VEC(TexCoord2f, GLfloat, 53, 8, false, 0x8, 1, 2);
  VEC(TexCoord2i, GLint, 54, 8, false, 0x8, 1, 2);
  VEC(TexCoord2s, GLshort, 55, 4, false, 0x8, 1, 2);
  VEC(TexCoord3d, GLdouble, 56, 24, true, 0x8, 1, 2, 3);
  VEC(TexCoord3f, GLfloat, 57, 12, false, 0x8, 1, 2, 3);
  VEC(TexCoord3i, GLint, 58, 12, false, 0x8, 1, 2, 3);
  VEC(TexCoord3s, GLshort, 59, 8, false, 0x8, 1, 2, 3);
  VEC(TexCoord4d, GLdouble, 60, 32, true, 0x8, 1, 2, 3, 4);
  VEC(TexCoord4f, GLfloat, 61, 16, false, 0x8, 1, 2, 3, 4);
  VEC(TexCoord4i, GLint, 62, 16, false, 0x8, 1, 2, 3, 4);
  VEC(TexCoord4s, GLshort, 63, 8, false, 0x8, 1, 2, 3, 4);
  VEC(Vertex2d, GLdouble, 64, 16, true, 0x1, 1, 2);
  VEC(Vertex2f, GLfloat, 65, 8, false, 0x1, 1, 2);
  VEC(Vertex2i, GLint, 66, 8, false, 0x1, 1, 2);
  VEC(Vertex2s, GLshort, 67, 4, false, 0x1, 1, 2);
  VEC(Vertex3d, GLdouble, 68, 24, true, 0x1, 1, 2, 3);
  VEC(Vertex3f, GLfloat, 69, 12, false, 0x1, 1, 2, 3);
  VEC(Vertex3i, GLint, 70, 12, false, 0x1, 1, 2, 3);
  VEC(Vertex3s, GLshort, 71, 8, false, 0x1, 1, 2, 3);
  VEC(Vertex4d, GLdouble, 72, 32, true, 0x1, 1, 2, 3, 4);
  VEC(Vertex4f, GLfloat, 73, 16, false, 0x1, 1, 2, 3, 4);
  VEC(Vertex4i, GLint, 74, 16, false, 0x1, 1, 2, 3, 4);
  VEC(Vertex4s, GLshort, 75, 8, false, 0x1, 1, 2, 3, 4);
  VEC(EvalCoord1d, GLdouble, 149, 8, true, 0, 0.5);
  VEC(EvalCoord1f, GLfloat, 150, 4, false, 0, 0.5f);
  VEC(EvalCoord2d, GLdouble, 151, 16, true, 0, 0.5, 0.25);
  VEC(EvalCoord2f, GLfloat, 152, 8, false, 0, 0.5f, 0.25f);
  // Unlike the other four index types above, the unsigned byte form is expected to leave the
  // content flags at 0.
  VEC(Indexub, GLubyte, 207, 4, false, 0, 200);
}

// The content is fixed at 0, so a command that sets a content bit cannot be listed through this
// macro. The lambda captures nothing; the arguments are pasted into its body.
#define FIELDS(Short, opcode, bytes, doubles, ...) \
  checkFields(#Short, [] { __glCompile##Short(__VA_ARGS__); }, {opcode, bytes, doubles, 0, kSlot_gl##Short})

TEST_F(ListOps, FieldCommandsReplayTheirArgumentsInOrder) {
  // No arguments and no payload, yet an op must still be recorded and its executor must return the
  // address it was given.
  FIELDS(End, 22, 0, false);
  FIELDS(ColorMaterial, 77, 8, false, GL_FRONT, GL_DIFFUSE);
  FIELDS(CullFace, 78, 4, false, GL_BACK);
  FIELDS(Fogf, 79, 8, false, GL_FOG_DENSITY, 0.5f);
  FIELDS(Fogi, 81, 8, false, GL_FOG_MODE, GL_EXP2);
  FIELDS(FrontFace, 83, 4, false, GL_CW);
  FIELDS(Hint, 84, 8, false, GL_FOG_HINT, GL_NICEST);
  FIELDS(LineStipple, 93, 8, false, 3, GLushort(0xF0F0));
  FIELDS(LineWidth, 94, 4, false, 2.5f);
  FIELDS(PointSize, 99, 4, false, 3.5f);
  FIELDS(PolygonMode, 100, 8, false, GL_BACK, GL_LINE);
  FIELDS(Scissor, 102, 16, false, 1, 2, 3, 4);
  FIELDS(ShadeModel, 103, 4, false, GL_FLAT);
  FIELDS(InitNames, 120, 0, false);
  FIELDS(LoadName, 121, 4, false, 77u);
  FIELDS(PassThrough, 122, 4, false, 1.5f);
  FIELDS(PopName, 123, 0, false);
  FIELDS(PushName, 124, 4, false, 78u);
  FIELDS(DrawBuffer, 125, 4, false, GL_FRONT);
  FIELDS(Clear, 126, 4, false, GL_COLOR_BUFFER_BIT);
  FIELDS(ClearAccum, 127, 16, false, 1, 2, 3, 4);
  FIELDS(ClearIndex, 128, 4, false, 5);
  FIELDS(ClearColor, 129, 16, false, 0.1f, 0.2f, 0.3f, 0.4f);
  FIELDS(ClearStencil, 130, 4, false, 6);
  FIELDS(ClearDepth, 131, 8, true, 0.75);
  FIELDS(StencilMask, 132, 4, false, 0xABu);
  // Four GLbooleans of one byte fill the 4-byte payload exactly.
  FIELDS(ColorMask, 133, 4, false, 0, 1, 0, 1);
  FIELDS(DepthMask, 134, 4, false, 1);
  FIELDS(IndexMask, 135, 4, false, 0xCDu);
  FIELDS(Accum, 136, 8, false, GL_LOAD, 0.5f);
  FIELDS(PopAttrib, 139, 0, false);
  FIELDS(PushAttrib, 140, 4, false, GL_ALL_ATTRIB_BITS);
  FIELDS(MapGrid1f, 146, 12, false, 5, 0.25f, 0.75f);
  // With floats the six fields are 4 bytes each and fit in argument order, 6 * 4 = 24. The double
  // form is laid out differently and is checked apart.
  FIELDS(MapGrid2f, 148, 24, false, 5, 0.25f, 0.75f, 6, 0.125f, 0.5f);
  FIELDS(EvalMesh1, 153, 12, false, GL_LINE, 1, 4);
  FIELDS(EvalPoint1, 154, 4, false, 3);
  FIELDS(EvalMesh2, 155, 20, false, GL_FILL, 1, 2, 3, 4);
  FIELDS(EvalPoint2, 156, 8, false, 3, 4);
  FIELDS(AlphaFunc, 157, 8, false, GL_LESS, 0.5f);
  FIELDS(BlendFunc, 158, 8, false, GL_ONE, GL_ZERO);
  FIELDS(LogicOp, 159, 4, false, GL_XOR);
  FIELDS(StencilFunc, 160, 12, false, GL_EQUAL, 3, 0xFFu);
  FIELDS(StencilOp, 161, 12, false, GL_KEEP, GL_INCR, GL_DECR);
  FIELDS(DepthFunc, 162, 4, false, GL_GREATER);
  FIELDS(PixelZoom, 163, 8, false, 2.0f, -1.0f);
  FIELDS(PixelTransferf, 164, 8, false, GL_RED_SCALE, 0.5f);
  FIELDS(PixelTransferi, 165, 8, false, GL_INDEX_SHIFT, 2);
  FIELDS(ReadBuffer, 169, 4, false, GL_BACK);
  FIELDS(CopyPixels, 170, 20, false, 1, 2, 3, 4, GL_COLOR);
  FIELDS(DepthRange, 172, 16, true, 0.25, 0.75);
  FIELDS(Frustum, 173, 48, true, -1.0, 1.0, -2.0, 2.0, 1.0, 10.0);
  FIELDS(LoadIdentity, 174, 0, false);
  FIELDS(MatrixMode, 177, 4, false, GL_TEXTURE);
  FIELDS(Ortho, 180, 48, true, -1.0, 1.0, -2.0, 2.0, 1.0, 10.0);
  FIELDS(PopMatrix, 181, 0, false);
  FIELDS(PushMatrix, 182, 0, false);
  FIELDS(Rotated, 183, 32, true, 90.0, 0.0, 0.5, 1.0);
  FIELDS(Rotatef, 184, 16, false, 90.0f, 0.0f, 0.5f, 1.0f);
  FIELDS(Scaled, 185, 24, true, 1.0, 2.0, 3.0);
  FIELDS(Scalef, 186, 12, false, 1.0f, 2.0f, 3.0f);
  FIELDS(Translated, 187, 24, true, 1.0, 2.0, 3.0);
  FIELDS(Translatef, 188, 12, false, 1.0f, 2.0f, 3.0f);
  FIELDS(Viewport, 189, 16, false, 1, 2, 3, 4);
  FIELDS(CopyColorTableEXT, 194, 20, false, GL_TEXTURE_2D, GL_RGBA, 1, 2, 3);
  FIELDS(PolygonOffset, 198, 8, false, 1.5f, 2.5f);
  FIELDS(CopyTexImage1D, 199, 28, false, GL_TEXTURE_1D, 1, GL_RGB, 2, 3, 4, 0);
  FIELDS(CopyTexImage2D, 200, 32, false, GL_TEXTURE_2D, 1, GL_RGB, 2, 3, 4, 5, 0);
  FIELDS(CopyTexSubImage1D, 201, 24, false, GL_TEXTURE_1D, 1, 2, 3, 4, 5);
  FIELDS(CopyTexSubImage2D, 202, 32, false, GL_TEXTURE_2D, 1, 2, 3, 4, 5, 6, 7);
  FIELDS(BindTexture, 205, 8, false, GL_TEXTURE_2D, 9u);
}

TEST_F(ListOps, MatricesAreCopiedAndReplayedByAddress) {
  GLfloat f[16];
  GLdouble d[16];
  // The elements are distinct, so a swapped or transposed element shows, and halves and quarters
  // are exact in binary.
  for (int i = 0; i < 16; ++i) f[i] = float(i) + 0.5f, d[i] = double(i) + 0.25;
  struct Row {
    const char* what;
    // One signature for both element types lets captureless lambdas share the table; each uses the
    // matrix it needs and ignores the other.
    void (*compile)(const GLfloat*, const GLdouble*);
    Expected e;
    const void* values;
  } rows[] = {
      {"LoadMatrixf", [](const GLfloat* m, const GLdouble*) { __glCompileLoadMatrixf(m); }, {175, 64, false, 0, kSlot_glLoadMatrixf}, f},
      {"LoadMatrixd", [](const GLfloat*, const GLdouble* m) { __glCompileLoadMatrixd(m); }, {176, 128, true, 0, kSlot_glLoadMatrixd}, d},
      {"MultMatrixf", [](const GLfloat* m, const GLdouble*) { __glCompileMultMatrixf(m); }, {178, 64, false, 0, kSlot_glMultMatrixf}, f},
      {"MultMatrixd", [](const GLfloat*, const GLdouble* m) { __glCompileMultMatrixd(m); }, {179, 128, true, 0, kSlot_glMultMatrixd}, d},
  };
  for (const Row& r : rows) {
    const std::vector<uint8_t> payload = check(r.what, [&] { r.compile(f, d); }, r.e);
    // Must hold before the memcmp below, which reads r.e.bytes from both sides: 16 * 4 = 64 for
    // floats, 16 * 8 = 128 for doubles.
    ASSERT_EQ(payload.size(), r.e.bytes);
    EXPECT_EQ(std::memcmp(payload.data(), r.values, r.e.bytes), 0) << r.what;
  }
}
TEST_F(ListOps, CountedCommandsCarryTheirValuesAndScalarFormsRecordTheVectorOp) {
  const GLfloat c[4] = {0.25f, 0.5f, 0.75f, 1.0f};
  const GLint ci[4] = {1, 2, 3, 4};
  const GLdouble plane[4] = {1, 2, 3, 4};
  // The parameter name decides how many values are copied: a fog colour takes four, 4 + 16 = 20
  // bytes.
  checkFields("Fogfv color", [&] { __glCompileFogfv(GL_FOG_COLOR, c); }, {80, 20, false, 0, kSlot_glFogfv});
  // A fog mode is a single value, so only ci[0] is recorded although the array has four: 4 + 4 = 8
  // bytes.
  checkFields("Fogiv mode", [&] { __glCompileFogiv(GL_FOG_MODE, ci); }, {82, 8, false, 0, kSlot_glFogiv});
  checkFields("Lightfv", [&] { __glCompileLightfv(GL_LIGHT0, GL_POSITION, c); }, {86, 24, false, 0, kSlot_glLightfv});
  // The scalar form records the Lightfv op with one value behind two enums, 8 + 4 = 12 bytes.
  checkFields("Lightf", [] { __glCompileLightf(GL_LIGHT0, GL_SPOT_EXPONENT, 2.0f); },
              {86, 12, false, 0, kSlot_glLightfv});
  // A spot direction has three components, so 8 + 12 = 20 bytes and ci[3] stays out.
  checkFields("Lightiv", [&] { __glCompileLightiv(GL_LIGHT1, GL_SPOT_DIRECTION, ci); },
              {88, 20, false, 0, kSlot_glLightiv});
  checkFields("Lighti", [] { __glCompileLighti(GL_LIGHT1, GL_SPOT_CUTOFF, 45); }, {88, 12, false, 0, kSlot_glLightiv});
  checkFields("LightModelfv", [&] { __glCompileLightModelfv(GL_LIGHT_MODEL_AMBIENT, c); },
              {90, 20, false, 0, kSlot_glLightModelfv});
  checkFields("LightModelf", [] { __glCompileLightModelf(GL_LIGHT_MODEL_TWO_SIDE, 1.0f); },
              {90, 8, false, 0, kSlot_glLightModelfv});
  checkFields("LightModeli", [] { __glCompileLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 1); },
              {92, 8, false, 0, kSlot_glLightModeliv});
  checkFields("Materialfv", [&] { __glCompileMaterialfv(GL_FRONT, GL_EMISSION, c); },
              {96, 24, false, 0x100, kSlot_glMaterialfv});
  checkFields("Materialf", [] { __glCompileMaterialf(GL_BACK, GL_SHININESS, 20.0f); },
              {96, 12, false, 0x100, kSlot_glMaterialfv});
  checkFields("Materialiv", [&] { __glCompileMaterialiv(GL_FRONT, GL_COLOR_INDEXES, ci); },
              {98, 20, false, 0x100, kSlot_glMaterialiv});
  checkFields("TexParameterfv", [&] { __glCompileTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, c); },
              {105, 24, false, 0, kSlot_glTexParameterfv});
  checkFields("TexParameteri", [] { __glCompileTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP); },
              {107, 12, false, 0, kSlot_glTexParameteriv});
  checkFields("TexEnvf", [] { __glCompileTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GLfloat(GL_DECAL)); },
              {111, 12, false, 0, kSlot_glTexEnvfv});
  checkFields("TexEnviv", [&] { __glCompileTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, ci); },
              {113, 24, false, 0, kSlot_glTexEnviv});
  // Two 4-byte enums come before the double, which therefore starts at offset 8 and needs no
  // padding: 8 + 8 = 16.
  checkFields("TexGend", [] { __glCompileTexGend(GL_S, GL_TEXTURE_GEN_MODE, GLdouble(GL_SPHERE_MAP)); },
              {115, 16, true, 0, kSlot_glTexGendv});
  checkFields("TexGendv", [&] { __glCompileTexGendv(GL_T, GL_EYE_PLANE, plane); }, {115, 40, true, 0, kSlot_glTexGendv});
  checkFields("TexGenfv", [&] { __glCompileTexGenfv(GL_R, GL_OBJECT_PLANE, c); }, {117, 24, false, 0, kSlot_glTexGenfv});
  checkFields("TexGeni", [] { __glCompileTexGeni(GL_Q, GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR); },
              {119, 12, false, 0, kSlot_glTexGeniv});
  // The values follow the leading enums in the payload the slot is given.
  check("Lightfv", [&] { __glCompileLightfv(GL_LIGHT0, GL_AMBIENT, c); }, {86, 24, false, 0, kSlot_glLightfv});
  // Uses the lastCall that check has just left; asserted because pointers[0] is read next.
  ASSERT_EQ(lastCall.pointers.size(), 1u);
  EXPECT_EQ(std::memcmp(lastCall.pointers[0], c, sizeof c), 0);
}

TEST_F(ListOps, PayloadsOutOfArgumentOrderAndSizedByACount) {
  const GLdouble eq[4] = {1, -2, 3, -4};
  // The equation comes first in the payload, although the plane is the first argument, so
  // checkFields would fail here. 32 bytes of doubles and the 4-byte enum are padded to 40.
  std::vector<uint8_t> p = check("ClipPlane", [&] { __glCompileClipPlane(GL_CLIP_PLANE2, eq); },
                                 {76, 40, true, 0, kSlot_glClipPlane});
  EXPECT_EQ(std::memcmp(p.data(), eq, 32), 0);
  // Only the plane enum arrives as a scalar; the equation arrives as a pointer.
  EXPECT_EQ(lastCall.bytes.size(), 4u);
  p = check("MapGrid1d", [] { __glCompileMapGrid1d(7, 0.25, 0.75); }, {145, 24, true, 0, kSlot_glMapGrid1d});
  EXPECT_EQ(lastCall.bytes.size(), 20u);   // un, u1, u2 in argument order
  GLint un;
  std::memcpy(&un, lastCall.bytes.data(), 4);
  EXPECT_EQ(un, 7);
  // Two 4-byte counts and four doubles make 8 + 32 = 40, with nothing left to pad.
  check("MapGrid2d", [] { __glCompileMapGrid2d(7, 0.25, 0.75, 8, 0.5, 1.0); }, {147, 40, true, 0, kSlot_glMapGrid2d});
  const GLfloat f[3] = {0.5f, 0.25f, 0.125f};
  const GLushort us[3] = {1, 2, 3};
  check("PixelMapfv", [&] { __glCompilePixelMapfv(GL_PIXEL_MAP_I_TO_R, 3, f); }, {166, 20, false, 0, kSlot_glPixelMapfv});
  // 4 + 4 bytes of enum and count plus 3 * 2 of values are 14, rounded up to 16.
  check("PixelMapusv", [&] { __glCompilePixelMapusv(GL_PIXEL_MAP_I_TO_G, 3, us); },
        {168, 16, false, 0, kSlot_glPixelMapusv});
  // With a count of zero the null pointer must not be read; enum and count alone are recorded.
  check("PixelMapuiv empty", [&] { __glCompilePixelMapuiv(GL_PIXEL_MAP_I_TO_B, 0, nullptr); },
        {167, 8, false, 0, kSlot_glPixelMapuiv});
  const GLuint names[2] = {4, 5};
  const GLclampf prio[2] = {0.5f, 1.0f};
  // The count, then two names, then two priorities: 4 + 8 + 8 = 20. The replay passes the two
  // arrays as separate pointers, names first.
  check("PrioritizeTextures", [&] { __glCompilePrioritizeTextures(2, names, prio); },
        {206, 20, false, 0, kSlot_glPrioritizeTextures});
  ASSERT_EQ(lastCall.pointers.size(), 2u);
  EXPECT_EQ(std::memcmp(lastCall.pointers[1], prio, sizeof prio), 0);
  const GLfloat r1[2] = {1, 2}, r2[2] = {3, 4};
  p = check("Rectfv", [&] { __glCompileRectfv(r1, r2); }, {45, 16, false, 0x40, kSlot_glRectfv});
  ASSERT_EQ(lastCall.pointers.size(), 2u);
  // The second corner follows the first directly, two floats or 8 bytes on.
  EXPECT_EQ(static_cast<const uint8_t*>(lastCall.pointers[1]) - static_cast<const uint8_t*>(lastCall.pointers[0]), 8);
  // p is a copy, so it survives the arena reset inside the second check.
  EXPECT_EQ(p, check("Rectf", [] { __glCompileRectf(1, 2, 3, 4); }, {45, 16, false, 0x40, kSlot_glRectfv}));
  check("Rectd", [] { __glCompileRectd(1, 2, 3, 4); }, {44, 32, true, 0x40, kSlot_glRectdv});
  check("Rects", [] { __glCompileRects(1, 2, 3, 4); }, {47, 8, false, 0x40, kSlot_glRectsv});
}

TEST_F(ListOps, MultitextureCoordinatesKeepTheTargetFirst) {
  // Both forms take no arguments so that six different signatures fit one table.
  struct Row {
    const char* what;
    void (*scalar)();
    void (*vector)();
    // Sizes are target, values and padding: 4 + 6 + 2 = 12 for "3s" and 4 + 32 + 4 = 40 for "4d".
    // The double rows expect the doubles flag to be false, unlike TexCoord1d and TexCoord4d.
    Expected e;
  } rows[] = {
      {"1d", [] { __glCompileMultiTexCoord1dARB(GL_TEXTURE1_ARB, 0.5); },
       [] { const GLdouble v[] = {0.5}; __glCompileMultiTexCoord1dvARB(GL_TEXTURE1_ARB, v); },
       {210, 16, false, 0x8, kSlot_glMultiTexCoord1dvARB}},
      {"1s", [] { __glCompileMultiTexCoord1sARB(GL_TEXTURE1_ARB, 5); },
       [] { const GLshort v[] = {5}; __glCompileMultiTexCoord1svARB(GL_TEXTURE1_ARB, v); },
       {213, 8, false, 0x8, kSlot_glMultiTexCoord1svARB}},
      {"2f", [] { __glCompileMultiTexCoord2fARB(GL_TEXTURE1_ARB, 0.25f, 0.5f); },
       [] { const GLfloat v[] = {0.25f, 0.5f}; __glCompileMultiTexCoord2fvARB(GL_TEXTURE1_ARB, v); },
       {215, 12, false, 0x8, kSlot_glMultiTexCoord2fvARB}},
      {"3s", [] { __glCompileMultiTexCoord3sARB(GL_TEXTURE1_ARB, 1, 2, 3); },
       [] { const GLshort v[] = {1, 2, 3}; __glCompileMultiTexCoord3svARB(GL_TEXTURE1_ARB, v); },
       {221, 12, false, 0x8, kSlot_glMultiTexCoord3svARB}},
      {"4d", [] { __glCompileMultiTexCoord4dARB(GL_TEXTURE1_ARB, 1, 2, 3, 4); },
       [] { const GLdouble v[] = {1, 2, 3, 4}; __glCompileMultiTexCoord4dvARB(GL_TEXTURE1_ARB, v); },
       {222, 40, false, 0x8, kSlot_glMultiTexCoord4dvARB}},
      {"4i", [] { __glCompileMultiTexCoord4iARB(GL_TEXTURE1_ARB, 1, 2, 3, 4); },
       [] { const GLint v[] = {1, 2, 3, 4}; __glCompileMultiTexCoord4ivARB(GL_TEXTURE1_ARB, v); },
       {224, 20, false, 0x8, kSlot_glMultiTexCoord4ivARB}},
  };
  for (const Row& r : rows) {
    const std::vector<uint8_t> a = check(r.what, r.scalar, r.e);
    EXPECT_EQ(a, check(r.what, r.vector, r.e)) << r.what;
    GLenum target = 0;
    // lastCall is from the vector form here. The target is its only scalar argument, so it fills
    // the first four bytes.
    std::memcpy(&target, lastCall.bytes.data(), 4);
    EXPECT_EQ(target, GLenum(GL_TEXTURE1_ARB)) << r.what;
  }
}

TEST_F(ListOps, ReservedOpcodesReplayTheVectorFormBelowThem) {
  // Lightf, for example, is recorded as opcode 86; entry 85 must hold the same executor, so a list
  // with either opcode replays alike.
  for (int opcode : {85, 87, 89, 91, 95, 97, 104, 106, 110, 112, 114, 116, 118})
    EXPECT_EQ(ListExecTable[27 + opcode], ListExecTable[27 + opcode + 1]) << opcode;
  EXPECT_EQ(ListExecTable[27 + 3], nullptr);
  // These opcodes have no command to call; their entries must be the shared function for pad
  // records.
  for (int opcode : {190, 191, 195, 196, 197}) EXPECT_EQ(ListExecTable[27 + opcode], __glSkipPadRecord) << opcode;
}

TEST_F(ListOps, BadCountedNamesRecordOnlyAnErrorOp) {
  const GLfloat c[4] = {1, 2, 3, 4};
  // The rows with a bad enum expect opcode 1011 and the value out of range, shininess 200 where GL
  // allows 0 to 128, expects 1010. GL_AMBIENT is a valid light name, but it takes four values, so
  // the scalar Lightf must refuse it.
  struct Row {
    const char* what;
    void (*compile)(const GLfloat*);
    int16_t opcode;
  } rows[] = {
      {"Fogfv", [](const GLfloat* v) { __glCompileFogfv(0x1234, v); }, 1011},
      {"Lightf vector name", [](const GLfloat*) { __glCompileLightf(GL_LIGHT0, GL_AMBIENT, 1.0f); }, 1011},
      {"Materialf shininess", [](const GLfloat*) { __glCompileMaterialf(GL_FRONT, GL_SHININESS, 200.0f); }, 1010},
      {"Materialfv face", [](const GLfloat* v) { __glCompileMaterialfv(GL_LEFT, GL_AMBIENT, v); }, 1011},
      {"TexEnvfv", [](const GLfloat* v) { __glCompileTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_WRAP_S, v); }, 1011},
  };
  for (const Row& r : rows) {
    // The reset is repeated here because check would also replay the op and compare a slot, and
    // these rows only look at what was recorded.
    __glResetArena(ctx->listArena);
    ctx->listOpHead = ctx->listOpTail = nullptr;
    r.compile(c);
    ASSERT_NE(ctx->listOpHead, nullptr) << r.what;
    EXPECT_EQ(ctx->listOpHead->listOpcode, r.opcode) << r.what;
    // No part of the refused command may be kept: the error op has no payload and nothing follows
    // it.
    EXPECT_EQ(ctx->listOpHead->payloadBytes, 0u) << r.what;
    EXPECT_EQ(ctx->listOpHead->opNext, nullptr) << r.what;
  }
}
}  // namespace
