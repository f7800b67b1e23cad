// The array fetch table against the immediate commands, the array picker's
// rows and columns, the element buffer's growth, the fast batch transform's
// clip codes and summary, and the list-compile form of glDrawArrays.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>
#include "gl/geometry/array_fetch.h"
#include "gl/geometry/array_path.h"
#include "gl/geometry/lighting.h"
#include "board/empty_procs.h"
#include "recorder.h"

namespace {
using namespace geometry_test;

// Stands in for the context's reallocation import: a null block allocates, and a grown block keeps
// its contents.
void* testRealloc(RenderingContext*, void* block, size_t bytes) { return std::realloc(block, bytes); }

// A context with the vertex array state set up on top of GeometryTest. The reallocation import is
// replaced before that set-up, so growth of the element buffer goes through testRealloc, and the
// buffer is released while the context still exists.
class Arrays : public GeometryTest {
 protected:
  void SetUp() override {
    GeometryTest::SetUp();
    ctx->imports.reallocMemory = testRealloc;
    __glSetUpVertexArrayState(ctx);
    standInValidate(ctx);
    ctx->beginState = 0;
  }
  void TearDown() override {
    __glFreeArrayVertexBuffer(ctx);
    GeometryTest::TearDown();
  }
};

// --- every fetch against its immediate command -------------------------------------

struct FetchCase {
  ArrayKind kind;
  GLenum type;
  int size;
};

// Lists the combinations for which the table has a fetch, so a new table entry is tested without a
// change here. Each type owns five consecutive entries indexed by size, with entry 0 not visited:
// with GL_FLOAT in slot 6, as fetchName's list has it, three floats are entry 6 * 5 + 3 = 33.
std::vector<FetchCase> fetchCases() {
  std::vector<FetchCase> out;
  const GLenum types[] = {GL_BYTE, GL_UNSIGNED_BYTE, GL_SHORT, GL_UNSIGNED_SHORT, GL_INT, GL_UNSIGNED_INT,
                          GL_FLOAT, GL_DOUBLE};
  for (int kind = 0; kind < kArrayKinds; ++kind)
    for (GLenum type : types)
      for (int size = 1; size <= 4; ++size)
        if (ArrayFetchTable[kind].fetches[__glArrayTypeSlot(type) * 5 + size])
          out.push_back({ArrayKind(kind), type, size});
  return out;
}

template <class T>
void fill(void* out, bool small) {
  T* t = static_cast<T*>(out);
  // Integers get 10, 20, 30, 40, which fit even a GLbyte; floating types get 0.125 to 0.5, which
  // are exact in binary and allow comparison with EXPECT_EQ. The small values would truncate to 0
  // in an integer type.
  for (int k = 0; k < 4; ++k) t[k] = small ? T(0.125 * (k + 1)) : T(10 * (k + 1));
}

void fillElement(void* out, GLenum type) {
  switch (type) {
    case GL_BYTE: return fill<GLbyte>(out, false);
    case GL_UNSIGNED_BYTE: return fill<GLubyte>(out, false);
    case GL_SHORT: return fill<GLshort>(out, false);
    case GL_UNSIGNED_SHORT: return fill<GLushort>(out, false);
    case GL_INT: return fill<GLint>(out, false);
    case GL_UNSIGNED_INT: return fill<GLuint>(out, false);
    case GL_FLOAT: return fill<GLfloat>(out, true);
    default: return fill<GLdouble>(out, true);
  }
}

class EveryFetch : public Arrays, public ::testing::WithParamInterface<FetchCase> {};

// Fetches one element into a record and sends the same element through the immediate command of
// the same table slot, then compares the record with the context's current state. Neither side is
// checked against constants except for texture coordinates, where the fetch is told which unit to
// fill.
TEST_P(EveryFetch, WritesWhatItsImmediateCommandSets) {
  const FetchCase c = GetParam();
  // Room for the largest element, four doubles, aligned for them.
  alignas(8) unsigned char element[32] = {};
  fillElement(element, c.type);
  const int slot = __glArrayTypeSlot(c.type) * 5 + c.size;
  VertexRecord v{};
  v.vertexFlags = 0;
  // The last argument is the texture unit. Unit 1 is used so that a fetch which ignored it and
  // wrote unit 0 would show.
  ArrayFetchTable[c.kind].fetches[slot](ctx, element, &v, 1);
  using Pointer = void (*)(const GLvoid*);
  // The table stores commands of many pointer types under one type; each is called here through a
  // single-pointer signature, which suits the vector forms.
  auto command = reinterpret_cast<Pointer>(ArrayFetchTable[c.kind].commands[slot]);
  switch (c.kind) {
    case kArrayVertex: {
      command(element);
      // All four components are compared whatever the size, so the z and w filled in for a short
      // vertex must match as well.
      for (int k = 0; k < 4; ++k) EXPECT_EQ(v.objCoords[k], ctx->vertexWritePointer->objCoords[k]) << k;
      break;
    }
    case kArrayNormal:
      command(element);
      for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(v.normal[k], ctx->currentNormal[k]) << k;
      break;
    case kArrayColor:
      command(element);
      for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(v.frontColor[k], ctx->currentScaledColor[k]) << k;
      break;
    case kArrayIndex:
      command(element);
      EXPECT_EQ(v.frontColor[0], ctx->currentIndex);
      break;
    case kArrayTexCoord: {
      // The unit passed with the call; t and r 0, q 1 when not given.
      GLfloat first = 0;
      if (c.type == GL_FLOAT) first = 0.125f;
      else if (c.type == GL_DOUBLE) first = 0.125f;
      else first = 10.0f;
      // The expected values repeat what fill wrote, component k being k + 1 times the first. Two
      // shorts therefore give 10, 20, 0, 1.
      EXPECT_EQ(v.texCoords[1][0], first);
      EXPECT_EQ(v.texCoords[1][1], c.size >= 2 ? 2 * first : 0.0f);
      EXPECT_EQ(v.texCoords[1][2], c.size >= 3 ? 3 * first : 0.0f);
      EXPECT_EQ(v.texCoords[1][3], c.size == 4 ? 4 * first : 1.0f);
      EXPECT_EQ(v.texCoords[0][0], 0.0f);
      break;
    }
    case kArrayEdgeFlag: {
      // Cleared first, so the flag compared below is the one command(element) set and not one the
      // context started with.
      const GLboolean off = GL_FALSE;
      command(&off);
      EXPECT_EQ(ctx->currentEdgeFlag, 0u);
      command(element);
      // The context keeps the flag as the record's own bit, so the two compare without a
      // conversion.
      EXPECT_EQ(v.vertexFlags & kVertexEdgeFlag, ctx->currentEdgeFlag);
      break;
    }
    default:
      break;
  }
}

// Builds names such as Color4ub. kKinds must follow the order of ArrayKind and kTypes that of the
// type slots; the x entries hold the places of slots that no type in fetchCases uses.
std::string fetchName(const ::testing::TestParamInfo<FetchCase>& info) {
  static const char* const kKinds[] = {"Vertex", "Normal", "Color", "Index", "TexCoord", "EdgeFlag"};
  static const char* const kTypes[] = {"b", "ub", "s", "us", "i", "ui", "f", "x", "x", "x", "d"};
  return std::string(kKinds[info.param.kind]) + std::to_string(info.param.size) +
         kTypes[__glArrayTypeSlot(info.param.type)];
}

INSTANTIATE_TEST_SUITE_P(Table, EveryFetch, ::testing::ValuesIn(fetchCases()), fetchName);

// --- the picker's rows and columns ---------------------------------------------------

struct PickCase {
  const char* name;
  void (*apply)(RenderingContext* ctx);
  int row;      // -1: generic, -2: the board's fixed-layout batch
  // The expected arrayLayoutColumn, also the second index into ArrayBatchTable; -1 goes with the
  // generic batch.
  int column;
};

float gInterleaved[6 * 8];
GLubyte gColors[4 * 8];

// Each case changes the state ArrayPicker prepares: three-float vertices enabled, colours pointed
// to but not enabled. In the expected values column 1 is lit and 2 unlit, and a textured unit adds
// 4, giving 5 and 6. Row 1 goes with two textured units, row 2 with colour index mode, row 3 with
// an interleaved layout that matches exactly, and row 0 with the rest.
const PickCase kPickCases[] = {
    {"Lighting", [](RenderingContext* c) { c->enables |= EnableLighting; }, 0, 1},
    {"Unlit", [](RenderingContext*) {}, 0, 2},
    {"ColorIndex", [](RenderingContext* c) { c->visualConfig.visualFlags.rgba = 0; }, 2, 2},
    {"OneUnit", [](RenderingContext* c) { c->textureActive[0] = 1, c->anyTextureActive = 1; }, 0, 6},
    {"TwoUnits",
     [](RenderingContext* c) {
       // The per-unit fields and their summary flags are written together, since setting the
       // fields directly derives nothing.
       c->textureActive[0] = c->textureActive[1] = 1;
       c->anyTextureActive = c->bothTexturesActive = 1;
     },
     1, 6},
    {"ExactLayoutLit",
     [](RenderingContext* c) {
       c->enables |= EnableLighting;
       glInterleavedArrays(GL_N3F_V3F, 0, gInterleaved);
       // Both masks are set by hand to vertex and normal alone, so no other array's bit takes part
       // in the match.
       c->arrayFieldMask = FieldVertex | FieldNormal;
       c->arrayEnables = ArrayVertex | ArrayNormal;
     },
     3, 1},
    {"FourFloatColoursAreNotExact", [](RenderingContext*) { glInterleavedArrays(GL_C4F_N3F_V3F, 0, gInterleaved); },
     0, 2},
    {"ExactLayoutLitAndTextured",
     [](RenderingContext* c) {
       c->enables |= EnableLighting;
       c->textureActive[0] = 1, c->anyTextureActive = 1;
       glInterleavedArrays(GL_T2F_N3F_V3F, 0, gInterleaved);
     },
     3, 5},
    {"Feedback", [](RenderingContext* c) { c->renderMode = GL_FEEDBACK; }, -1, -1},
    {"PolygonModeLine", [](RenderingContext* c) { c->polygonModeBack = GL_LINE; }, -1, -1},
    {"BoardLayout",
     [](RenderingContext* c) {
       // Texture coordinates, byte colours and vertices, unlit and textured: the one combination
       // here that takes the board's own batch. The three cases after it each change one condition
       // and fall back to row 0.
       glInterleavedArrays(GL_T2F_C4UB_V3F, 0, gInterleaved);
       c->textureActive[0] = 1, c->anyTextureActive = 1;
     },
     -2, 6},
    {"BoardLayoutNotWhenLit",
     [](RenderingContext* c) {
       c->enables |= EnableLighting;
       glInterleavedArrays(GL_T2F_C4UB_V3F, 0, gInterleaved);
       c->textureActive[0] = 1, c->anyTextureActive = 1;
     },
     0, 5},
    {"BoardLayoutNotWithAnotherArray",
     [](RenderingContext* c) {
       glInterleavedArrays(GL_T2F_C4UB_V3F, 0, gInterleaved);
       // Must follow glInterleavedArrays, which disables the arrays its format does not contain.
       glEnableClientState(GL_NORMAL_ARRAY);
       c->textureActive[0] = 1, c->anyTextureActive = 1;
     },
     0, 6},
    {"BoardLayoutNeedsATexturedUnit", [](RenderingContext*) { glInterleavedArrays(GL_T2F_C4UB_V3F, 0, gInterleaved); },
     0, 2},
};

class ArrayPicker : public Arrays, public ::testing::WithParamInterface<PickCase> {};

// The pointers are set before the case is applied, because glInterleavedArrays in a case replaces
// them. Only the choice is examined; no elements are drawn.
TEST_P(ArrayPicker, ChoosesTheRowAndColumn) {
  glVertexPointer(3, GL_FLOAT, 24, gInterleaved);
  glColorPointer(4, GL_UNSIGNED_BYTE, 0, gColors);
  glEnableClientState(GL_VERTEX_ARRAY);
  GetParam().apply(ctx);
  __glChooseArrayBatchProcs(ctx);
  const PickCase& p = GetParam();
  EXPECT_EQ(ctx->arrayLayoutColumn, p.column);
  if (p.row == -1) {
    // The generic batch has a separate form for two active units, so the expected one is read from
    // the context and not from the case.
    EXPECT_EQ(ctx->arrayBatchProc, ctx->bothTexturesActive ? __glArrayBatchGeneric2 : __glArrayBatchGeneric);
  } else if (p.row == -2) {
    EXPECT_EQ(ctx->arrayBatchProc, __glBoardArrayBatchA);
  } else {
    EXPECT_EQ(ctx->arrayBatchProc, ArrayBatchTable[p.row][p.column]);
  }
  // These hold for every choice, the generic and the board's included.
  EXPECT_EQ(ctx->arrayAccessMask, ~0u);
  EXPECT_TRUE(ctx->arrayFlags & kArrayFetchPerBatch);
}

INSTANTIATE_TEST_SUITE_P(Cases, ArrayPicker, ::testing::ValuesIn(kPickCases),
                         [](const ::testing::TestParamInfo<PickCase>& i) { return std::string(i.param.name); });

TEST_F(Arrays, TheFixedLayoutBatchFetchesTransformsAndSummarises) {
  // Matches GL_T2F_C4UB_V3F byte for byte: 8 bytes of coordinates, 4 of colour and 12 of position
  // make 24 without padding, which is what a stride of 0 stands for.
  struct Element {
    float s, t;
    GLubyte rgba[4];
    float x, y, z;
  } elements[2] = {{0.25f, 0.5f, {255, 0, 51, 255}, 0.5f, 0.0f, 0.0f}, {0.0f, 0.0f, {0, 0, 0, 0}, 3.0f, 0.0f, 0.0f}};
  glInterleavedArrays(GL_T2F_C4UB_V3F, 0, elements);
  ctx->textureActive[0] = 1, ctx->anyTextureActive = 1;
  __glChooseArrayBatchProcs(ctx);
  ASSERT_EQ(ctx->arrayBatchProc, __glBoardArrayBatchA);
  ctx->arrayBatchProc(ctx, 0, 0, 2);
  const VertexRecord& v = ctx->arrayBuffer[0];
  EXPECT_EQ(v.objCoords[0], 0.5f);
  EXPECT_EQ(v.objCoords[3], 1.0f);
  EXPECT_EQ(v.texCoords[0][0], 0.25f);
  EXPECT_EQ(v.texCoords[0][1], 0.5f);
  EXPECT_EQ(v.texCoords[0][3], 1.0f);
  // Byte colours arrive on the context's 0 to 255 scale, so 255 and 51 come out unchanged and not
  // as fractions of 1.
  EXPECT_FLOAT_EQ(v.frontColor[0], 255.0f);
  EXPECT_FLOAT_EQ(v.frontColor[2], 51.0f);
  EXPECT_EQ(v.vertexFlags & kVertexClipCodes, 0u);
  EXPECT_EQ(ctx->arrayBuffer[1].vertexFlags & kVertexClipCodes, uint32_t(kVertexClipRight));
  // x = 3 lies beyond w = 1 and gives the right code. The first vertex is inside, so bit 0, which
  // the later tests see on a rejected batch, stays clear.
  EXPECT_EQ(ctx->boardBatchClipCodes, uint32_t(kVertexClipRight));
  EXPECT_TRUE(ctx->arrayFlags & kArrayFetchPerBatch) << "array batches leave the per-batch mode on";
}

// Both vertices sit at the origin with the eye towards +z. The normal (0, 0, 1) faces it and (0,
// 0, -1) faces away, so only the second is marked culled.
TEST_F(Arrays, CullVertexMarksFacesAwayAndReadsNoColour) {
  const float vertices[] = {0, 0, 0, 0, 0, 0};
  const float normals[] = {0, 0, 1, 0, 0, -1};
  const GLubyte colors[] = {255, 255, 255, 255, 255, 255};
  glVertexPointer(3, GL_FLOAT, 0, vertices);
  glNormalPointer(GL_FLOAT, 0, normals);
  glColorPointer(3, GL_UNSIGNED_BYTE, 0, colors);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  ctx->enables |= EnableCullVertex;
  ctx->cullFaceMode = GL_BACK;
  ctx->cullVertexUsesObject = 1;
  ctx->cullVertexObjectPosition[2] = 1.0f;
  ctx->cullVertexDerived[2] = 1.0f;
  __glChooseArrayBatchProcs(ctx);
  // A marker no fetched colour can equal: both elements are 255, so a -7 that survives proves the
  // second colour was not read.
  for (VertexRecord* v = ctx->arrayBuffer; v < ctx->arrayBuffer + 2; ++v) v->frontColor[0] = -7.0f;
  ctx->arrayBatchProc(ctx, 0, 0, 2);
  EXPECT_EQ(ctx->arrayBuffer[0].vertexFlags & kVertexCulled, 0u);
  EXPECT_FLOAT_EQ(ctx->arrayBuffer[0].frontColor[0], 255.0f);
  EXPECT_EQ(ctx->arrayBuffer[1].vertexFlags & kVertexCulled, uint32_t(kVertexCulled));
  EXPECT_EQ(ctx->arrayBuffer[1].frontColor[0], -7.0f);
}

TEST_F(Arrays, APolygonModeChangeMakesTheNextDrawGeneric) {
  const float v[] = {0, 0, 1, 0, 0, 1};
  glVertexPointer(2, GL_FLOAT, 0, v);
  glEnableClientState(GL_VERTEX_ARRAY);
  // Connects the draw to the picker, which is how the changed polygon mode reaches the batch
  // choice below.
  ctx->chooseArrayProcs = __glChooseArrayBatchProcs;
  __glChooseArrayBatchProcs(ctx);
  ASSERT_EQ(ctx->arrayLayoutColumn, 2);
  // A plain field write tells the context nothing, so beginState is set by hand before each draw
  // to have it choose again.
  ctx->polygonModeBack = GL_LINE;
  ctx->beginState = 2;
  glDrawArrays(GL_TRIANGLES, 0, 3);
  EXPECT_EQ(ctx->arrayLayoutColumn, -1);
  EXPECT_EQ(ctx->arrayBatchProc, __glArrayBatchGeneric);
  ctx->polygonModeBack = GL_FILL;
  ctx->beginState = 2;
  glDrawArrays(GL_TRIANGLES, 0, 3);
  EXPECT_EQ(ctx->arrayLayoutColumn, 2);
}

// --- the element buffer ----------------------------------------------------------------

TEST_F(Arrays, ALockedRangeGrowsTheBufferInWholeBlocksAndAddressesByElement) {
  glVertexPointer(3, GL_FLOAT, 0, gInterleaved);
  glEnableClientState(GL_VERTEX_ARRAY);
  __glLockArraysEXT(10, 100);
  __glChooseArrayProcs(ctx);
  const size_t need = 100 * sizeof(VertexRecord);
  // The size is rounded up to whole 4096-byte blocks and then 32 bytes are added. A need of 5000
  // would give 8192 + 32 = 8224, while an exact multiple gains no extra block.
  EXPECT_EQ(ctx->arrayBufferSize, (need + 4095) / 4096 * 4096 + 32);
  EXPECT_TRUE(ctx->arrayFlags & kArrayRangeHeld);
  // With the per-batch mode off, records are addressed by element number within the held range.
  ctx->arrayFlags &= ~uint32_t(kArrayFetchPerBatch);
  // The lock starts at element 10, so that element is record 0 and element n is record n - 10.
  EXPECT_EQ(__glArrayRecord(ctx, 10), static_cast<VertexRecord*>(ctx->arrayBufferRaw));
  EXPECT_EQ(ctx->vertexCache, static_cast<VertexRecord*>(ctx->arrayBufferRaw));
  auto* records = static_cast<VertexRecord*>(ctx->arrayBufferRaw);
  // colorPtr points into its own record, so it goes stale when the block moves. Each record that
  // fits the new size is checked, including those gained by rounding up.
  for (size_t k = 0; k < ctx->arrayBufferSize / sizeof(VertexRecord); ++k)
    ASSERT_EQ(records[k].colorPtr, records[k].frontColor) << k;
}

// Returns null without freeing, as realloc does on failure, so the old block still belongs to the
// context.
void* failingRealloc(RenderingContext*, void*, size_t) { return nullptr; }

// A range of 1000 elements asks for growth that cannot be had. The old pointer and size must
// survive together, both for later draws and for the release in TearDown, and the range must not
// be reported as held.
TEST_F(Arrays, AFailedGrowKeepsTheOldBufferAndHoldsNoRange) {
  const void* before = ctx->arrayBufferRaw;
  const size_t size = ctx->arrayBufferSize;
  ctx->imports.reallocMemory = failingRealloc;
  __glLockArraysEXT(5, 1000);
  __glChooseArrayProcs(ctx);
  EXPECT_FALSE(ctx->arrayFlags & kArrayRangeHeld);
  EXPECT_EQ(ctx->arrayBufferRaw, before);
  EXPECT_EQ(ctx->arrayBufferSize, size);
  EXPECT_EQ(static_cast<void*>(ctx->arrayBuffer), before);
}

// --- the fast batch transform ------------------------------------------------------------

class FastTransform : public Arrays {
 protected:
  // The transform works on these records in place of the context's buffer. Only arrayBuffer is
  // redirected; arrayBufferRaw keeps the allocated block for TearDown.
  VertexRecord records[4] = {};
  void SetUp() override {
    Arrays::SetUp();
    ctx->arrayBuffer = records;
    // Agrees with place, which writes x, y and z and leaves w alone.
    ctx->arrayBatchMode = kVertexCoords3;
  }
  void place(int i, float x, float y, float z) {
    records[i].objCoords[0] = x, records[i].objCoords[1] = y, records[i].objCoords[2] = z;
    records[i].vertexFlags = 0;
    // A marker: a test that still finds -1 here knows that no window coordinates were formed.
    records[i].winCoords[0] = -1.0f;
  }
  // Column-major, so entry 15 alone sets the clip w of a point when the rest of the bottom row is
  // zero.
  float* composite() { return ctx->modelviewTop->composite.m; }
};

TEST_F(FastTransform, InsideBatchHasNoSummaryAndWindowCoordinatesEverywhere) {
  for (int i = 0; i < 3; ++i) place(i, 0.1f * float(i), 0.0f, 0.0f);
  __glBoardTransformBatchProcA(ctx, 0, 0, 3);
  EXPECT_EQ(ctx->boardBatchClipCodes, 0u);
  EXPECT_EQ(ctx->boardTransformKey, -5);
  // Unlike the array batches, which leave the per-batch mode on, the transform on its own turns it
  // off.
  EXPECT_FALSE(ctx->arrayFlags & kArrayFetchPerBatch);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(records[i].vertexFlags & kVertexClipCodes, 0u);
    EXPECT_TRUE(records[i].vertexFlags & kVertexWindowDone);
    // Clip x is 0.1 * i with w = 1, and the fixture's viewport scales it by 50: the third vertex
    // lands 10 to the right of the offset.
    EXPECT_FLOAT_EQ(records[i].winCoords[0], ctx->viewportTransform[kViewXOffset] + 5.0f * float(i));
  }
}

TEST_F(FastTransform, BatchLeftOfTheVolumeIsRejectedWithoutWindowCoordinates) {
  for (int i = 0; i < 3; ++i) place(i, -2.0f - float(i), 0.0f, 0.0f);
  __glBoardTransformBatchProcA(ctx, 0, 0, 3);
  // x is -2, -3 and -4, so all three vertices share the left code 0x10000; bit 0 is added because
  // the whole batch can be dropped.
  EXPECT_EQ(ctx->boardBatchClipCodes, 0x10001u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(records[i].winCoords[0], -1.0f);
}

TEST_F(FastTransform, NegativeWGivesBothCodesOfCoordinatesInsideIt) {
  // Makes w = -1. Then x = 0.5 is both below -w = 1 and above w = -1, so it fails both x planes,
  // and y = z = 0 fail theirs in the same way, giving all six codes.
  composite()[15] = -1.0f;
  place(0, 0.5f, 0.0f, 0.0f);
  __glBoardTransformBatchProcA(ctx, 0, 0, 1);
  EXPECT_EQ(records[0].vertexFlags & 0x30000u, 0x30000u);
  EXPECT_EQ(records[0].vertexFlags & kVertexClipCodes, 0x3F0000u);
  EXPECT_EQ(records[0].invW, -1.0f);
}

// Beside a non-zero coordinate a zero one is inside; the eye itself, all
// four zero, is outside every plane and gets no infinite 1/w.
TEST_F(FastTransform, PositiveZeroWCodesByMagnitudeAndTheEyeIsOutsideEveryPlane) {
  composite()[15] = 0.0f;
  place(0, 0.0f, 0.0f, 0.0f);
  // With w = +0 the 0.5 is beyond the right plane only, and the zeros in y and z count as inside.
  place(1, 0.5f, 0.0f, 0.0f);
  __glBoardTransformBatchProcA(ctx, 0, 0, 2);
  EXPECT_EQ(records[0].vertexFlags & kVertexClipCodes, 0x3F0000u);
  EXPECT_EQ(records[0].invW, 0.0f);
  EXPECT_EQ(records[0].winCoords[0], -1.0f) << "no window coordinates formed";
  EXPECT_EQ(records[1].vertexFlags & kVertexClipCodes, uint32_t(kVertexClipRight));
}

// The marked vertex at x = 5 would get the right code if it were processed. Its flags stay exactly
// as set and its position does not enter the batch summary.
TEST_F(FastTransform, MarkedVerticesAreLeftAlone) {
  place(0, 5.0f, 0.0f, 0.0f);
  records[0].vertexFlags = kVertexCulled;
  place(1, 0.0f, 0.0f, 0.0f);
  __glBoardTransformBatchProcA(ctx, 0, 0, 2);
  EXPECT_EQ(records[0].vertexFlags, uint32_t(kVertexCulled));
  EXPECT_EQ(ctx->boardBatchClipCodes, 0u);
}

// Clip codes, 1/w and window coordinates of one clip vector: the composite's
// first column is the vector and every other entry negative zero, so the
// object point (1, 0, 0) transforms to it bit for bit (negative zero and
// NaN included).
struct ClipCase {
  const char* name;
  float c[4];
  // The expected bits under kVertexClipCodes. Zero means inside, the only case in which window
  // coordinates are formed.
  uint32_t codes;
};

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr uint32_t kL = kVertexClipLeft, kR = kVertexClipRight, kB = kVertexClipBottom, kT = kVertexClipTop,
                   kN = kVertexClipNear, kF = kVertexClipFar;

// The codes follow the floats' sign and magnitude bits. A coordinate of greater magnitude than w
// is coded on the side of its own sign; otherwise it is inside when w's sign bit is clear and on
// both sides when it is set. So {-3, 0, 0, -1} is left only in x but both in y and z, and a
// positive NaN, whose magnitude bits exceed those of infinity, is beyond the high side.
const ClipCase kClipCases[] = {
    {"Inside", {0.5f, -0.5f, 0.25f, 1.0f}, 0},
    {"OnEveryPlane", {1.0f, -1.0f, -1.0f, 1.0f}, 0},
    {"JustBeyondRight", {1.00000012f, 0.0f, 0.0f, 1.0f}, kR},
    {"BeyondEveryLowSide", {-2.0f, -2.0f, -2.0f, 1.0f}, kL | kB | kN},
    {"BeyondEveryHighSide", {2.0f, 2.0f, 2.0f, 1.0f}, kR | kT | kF},
    {"InsideWTwo", {-1.5f, 1.5f, 0.5f, 2.0f}, 0},
    {"BeyondTopWTwo", {0.0f, 2.5f, 0.0f, 2.0f}, kT},
    {"NegativeWOneBeyond", {-3.0f, 0.0f, 0.0f, -1.0f}, kL | kB | kT | kN | kF},
    {"NegativeZeroW", {0.5f, 0.0f, -0.0f, -0.0f}, kR | kB | kT | kN | kF},
    {"EyeWithNegativeZeroW", {-0.0f, 0.0f, -0.0f, -0.0f}, 0x3F0000u},
    {"PositiveNaNBeyondRight", {kNaN, 0.0f, 0.0f, 1.0f}, kR},
    {"NegativeNaNBeyondBottom", {0.0f, -kNaN, 0.0f, 1.0f}, kB},
    {"InfinityBeyondFar", {0.0f, 0.0f, kInf, 1.0f}, kF},
    {"NegativeInfinityBeyondNear", {0.0f, 0.0f, -kInf, 1.0f}, kN},
    {"InfiniteWHoldsEverything", {1e30f, -1e30f, 0.0f, kInf}, 0},
    {"NaNWHoldsEverything", {0.5f, 0.0f, 0.0f, kNaN}, 0},
    {"NegativeNaNWHasBothSides", {0.5f, 0.0f, 0.0f, -kNaN}, 0x3F0000u},
    {"NegativeWOneHasBothSides", {0.5f, -0.5f, 0.25f, -1.0f}, 0x3F0000u},
    {"WJustAboveOneInside", {1.00000012f, -1.00000012f, 0.5f, 1.00000012f}, 0},
    {"WJustBelowOneBeyondRight", {1.0f, 0.0f, 0.0f, 0.99999994f}, kR},
    {"NegativeZeroCoordinatesInside", {-0.0f, -0.0f, -0.0f, 1.0f}, 0},
};

// Copies the representation, so that +0 and -0 differ and a NaN can be compared with itself.
uint32_t bitsOf(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

// The same bits, or both NaN (the payload of a NaN result is the FPU's).
::testing::AssertionResult sameFloat(float got, float want) {
  // Stricter than == for zeros, whose sign must match, and looser for NaNs, which == would never
  // accept.
  if (bitsOf(got) == bitsOf(want) || (std::isnan(got) && std::isnan(want))) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << got << " (0x" << std::hex << bitsOf(got) << ") against " << want << " (0x"
                                       << bitsOf(want) << ")";
}

class FastTransformCodes : public FastTransform, public ::testing::WithParamInterface<ClipCase> {};

TEST_P(FastTransformCodes, CodesOneOverWAndWindowOfTheVector) {
  const ClipCase& k = GetParam();
  float* m = composite();
  // The filler is negative zero because adding it leaves any value unchanged, whereas adding
  // positive zero would turn a -0 in the vector into +0.
  for (int i = 0; i < 16; ++i) m[i] = i < 4 ? k.c[i] : -0.0f;
  place(0, 1.0f, 0.0f, 0.0f);
  __glBoardTransformBatchProcA(ctx, 0, 0, 1);
  const VertexRecord& v = records[0];
  for (int i = 0; i < 4; ++i) EXPECT_EQ(bitsOf(v.clipCoords[i]), bitsOf(k.c[i])) << "clip " << i;
  EXPECT_EQ(v.vertexFlags & kVertexClipCodes, k.codes);
  // A batch of one is outside as a whole as soon as it has any code, so bit 0 always joins a
  // non-zero result: right alone gives 0x20001.
  EXPECT_EQ(ctx->boardBatchClipCodes, k.codes == 0 ? 0u : k.codes | 0x1);
  const float w = k.c[3];
  const uint32_t wMagnitude = bitsOf(w) & 0x7FFFFFFFu;
  // The mask drops the sign, so 0x3F800000 stands for both 1 and -1, each its own reciprocal.
  // Either zero gives 0 in place of an infinity, and w = 2 gives 0.5.
  const float invW = wMagnitude == 0x3F800000u ? w : wMagnitude == 0 ? 0.0f : 1.0f / w;
  EXPECT_TRUE(sameFloat(v.invW, invW));
  if (k.codes != 0) {
    EXPECT_EQ(v.winCoords[0], -1.0f) << "no window coordinates formed";
    return;
  }
  const float* t = ctx->viewportTransform;
  // The scale is applied before 1/w, in this order, because the comparison is by bits and another
  // grouping could round differently. An infinite w makes invW 0, which leaves just the offset.
  EXPECT_TRUE(sameFloat(v.winCoords[0], (k.c[0] * t[kViewXScale]) * invW + t[kViewXOffset]));
  EXPECT_TRUE(sameFloat(v.winCoords[1], (k.c[1] * t[kViewYScale]) * invW + t[kViewYOffset]));
  EXPECT_TRUE(sameFloat(v.winCoords[2], (k.c[2] * t[kViewZScale]) * invW + t[kViewZOffset]));
}

INSTANTIATE_TEST_SUITE_P(Cases, FastTransformCodes, ::testing::ValuesIn(kClipCases),
                         [](const ::testing::TestParamInfo<ClipCase>& i) { return std::string(i.param.name); });

// Without lighting or vertex fog the chosen transform marks both faces lit
// (their colours are the vertex's own); with a light it leaves them to the
// completion.
TEST_F(FastTransform, TheUnlitChoiceMarksBothFacesLit) {
  // Clears clip planes, texturing and vertex culling, so the two passes differ only in the light
  // procedure.
  ctx->clipPlaneEnables = 0;
  ctx->textureEnables[0] = 0;
  ctx->arrayFlags &= ~uint32_t(kArrayCullVertex);
  ctx->bothTexturesActive = ctx->anyTextureActive = 0;
  // Saved because both passes overwrite it, and put back at the end for the fixture.
  const LightVertexProc light = ctx->lightVertexProc;
  for (const bool unlit : {true, false}) {
    // The no-op procedure is how the context says that there is no lighting; the chooser is run
    // again after each change.
    ctx->lightVertexProc = unlit ? __glNoOp1<int32_t, VertexRecord*> : __glLightVertexRgb;
    ArrayBatchProc chosen = nullptr;
    __glChooseBatchTransform(ctx, &chosen);
    place(0, 0.1f, 0.0f, 0.0f);
    // Placed outside the right plane to show that the lit marks do not depend on the clip codes.
    // place also clears the flags left by the previous pass.
    place(1, 5.0f, 0.0f, 0.0f);
    records[2].vertexFlags = kVertexCulled;
    chosen(ctx, 0, 0, 3);
    const uint32_t faces = kVertexFrontLit | kVertexBackLit;
    EXPECT_EQ(records[0].vertexFlags & faces, unlit ? faces : 0u) << (unlit ? "unlit" : "lit");
    EXPECT_EQ(records[1].vertexFlags & faces, unlit ? faces : 0u) << (unlit ? "unlit" : "lit");
    EXPECT_EQ(records[2].vertexFlags, uint32_t(kVertexCulled)) << "a marked vertex is left alone";
    EXPECT_EQ(records[0].vertexFlags & kVertexClipCodes, 0u);
    EXPECT_EQ(records[1].vertexFlags & kVertexClipCodes, uint32_t(kVertexClipRight));
  }
  ctx->lightVertexProc = light;
}

// --- the list-compile form ------------------------------------------------------------------

std::vector<std::string> calls;
// The recorders log a call with the first component of its argument, which is distinct for each
// element of the arrays below.
void recordBegin(GLenum mode) { calls.push_back("begin " + std::to_string(mode)); }
void recordEnd() { calls.push_back("end"); }
void recordVertex2fv(const GLfloat* v) { calls.push_back("vertex " + std::to_string(int(v[0]))); }
void recordColor3ubv(const GLubyte* c) { calls.push_back("color " + std::to_string(int(c[0]))); }

// Compiles elements 1 and 2 of three and checks the calls sent through the dispatch table. Each
// colour comes before its vertex, because a vertex takes the colour current when it is sent.
// GL_LINES has the value 1, hence "begin 1".
TEST_F(Arrays, CompiledDrawArraysSendsBeginTheElementsAndEnd) {
  calls.clear();
  const float v[] = {1, 0, 2, 0, 3, 0};
  const GLubyte c[] = {7, 0, 0, 8, 0, 0, 9, 0, 0};
  glVertexPointer(2, GL_FLOAT, 0, v);
  glColorPointer(3, GL_UNSIGNED_BYTE, 0, c);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  ctx->beginState = 0;
  // The recorders replace entries in the context's own table, so what the compile form sends
  // arrives here and not at the driver's commands.
  DispatchSlots& s = ctx->dispatchTable.slots;
  s.glBegin = recordBegin;
  s.glEnd = recordEnd;
  s.glVertex2fv = recordVertex2fv;
  s.glColor3ubv = recordColor3ubv;
  __glCompileDrawArrays(GL_LINES, 1, 2);
  EXPECT_EQ(calls, (std::vector<std::string>{"begin 1", "color 8", "vertex 2", "color 9", "vertex 3", "end"}));
  calls.clear();
  // Mode 10 is one past GL_POLYGON, the last valid mode. It must be refused before anything is
  // sent, or the log would hold a begin.
  __glCompileDrawArrays(10, 0, 2);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(takeError(), GLenum(GL_INVALID_ENUM));
}
}  // namespace
