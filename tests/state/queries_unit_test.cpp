// glGet* over every state name, the value conversions, glGetError,
// glGetString and glGetPointerv.
#include <gtest/gtest.h>
#include <climits>
#include <cmath>
#include <set>
#include "gl/state/query_conversion.h"
#include "state_context.h"

// Checks the commands that read state back: glGet in its four result types, glGetError,
// glGetString and glGetPointerv. The conversion test calls the converter directly with one value
// per source type. The later tests store state through commands or straight into context fields,
// then query it and compare the rounded, scaled or clamped result. Errors stay in errorCode until
// glGetError or the test itself clears them, so tests that look for several errors in a row must
// reset it in between. Output variables are filled with marker values where a test has to tell a
// written result from an untouched one.
extern "C" void __glGetPointervEXT(GLenum pname, GLvoid** params);

namespace {
// This is 1151 below INT_MAX and a multiple of 128, so a float holds it exactly. Half of it,
// 1073741248, is the integer expected for 0.5.
constexpr GLint kOne = 2147482496;   // a normalised 1.0 as an integer

// One input and its expected result in each type. There is no column for double because that
// result must equal the float widened to double.
struct ConversionCase {
  QuerySource source;
  // A double can carry the float, integer and boolean inputs alike; the loop narrows it to the
  // type the source expects.
  double value;   // stored as the source's type
  GLfloat asFloat;
  GLint asInt;
  GLboolean asBool;
};

TEST(QueryConversion, EverySourceToEveryKind) {
  StateContext sc;
  const float nan = std::nanf("");
  const ConversionCase cases[] = {
      {SourceFloat, 2.5, 2.5f, 3, GL_TRUE},
      {SourceFloat, -2.5, -2.5f, -3, GL_TRUE},
      {SourceFloat, 0.49999997, 0.49999997f, 0, GL_TRUE},
      {SourceFloat, 0.5, 0.5f, 1, GL_TRUE},
      {SourceFloat, 1e20, 1e20f, INT_MAX, GL_TRUE},
      {SourceFloat, -1e20, -1e20f, INT_MIN, GL_TRUE},
      {SourceFloat, 0.0, 0.0f, 0, GL_FALSE},
      {SourceNormalized, 1.0, 1.0f, kOne, GL_TRUE},
      {SourceNormalized, 0.5, 0.5f, 1073741248, GL_TRUE},
      {SourceNormalized, -1.0, -1.0f, -kOne, GL_TRUE},
      {SourceNormalized, 1e20, 1e20f, INT_MAX, GL_TRUE},
      {SourceNormalized, -1e20, -1e20f, INT_MIN, GL_TRUE},
      {SourceColor, 255.0, 1.0f, kOne, GL_TRUE},
      {SourceColor, 0.0, 0.0f, 0, GL_FALSE},
      {SourceInteger, -7, -7.0f, -7, GL_TRUE},
      {SourceInteger, 0, 0.0f, 0, GL_FALSE},
      {SourceBoolean, 1, 1.0f, 1, GL_TRUE},
      {SourceBoolean, 0, 0.0f, 0, GL_FALSE},
  };
  for (const ConversionCase& k : cases) {
    SCOPED_TRACE(::testing::Message() << "source " << k.source << " value " << k.value);
    GLfloat f = float(k.value);
    // Only the integer and boolean sources read these (1e20 has no GLint).
    GLint i = k.source == SourceInteger ? GLint(k.value) : 0;
    GLboolean b = k.source == SourceBoolean ? GLboolean(k.value) : GLboolean(GL_FALSE);
    // The converter takes an untyped pointer, so it must point at a variable whose type matches
    // the source. The casts give the branches one common type.
    const void* in = k.source == SourceInteger ? static_cast<const void*>(&i)
                     : k.source == SourceBoolean ? static_cast<const void*>(&b)
                                                 : static_cast<const void*>(&f);
    GLfloat outF;
    GLdouble outD;
    GLint outI;
    GLboolean outB;
    // The same input is converted four times, one value each, so the results can be compared
    // across types.
    __glConvertQueryValues(sc.get(), k.source, in, KindFloat, &outF, 1);
    __glConvertQueryValues(sc.get(), k.source, in, KindDouble, &outD, 1);
    __glConvertQueryValues(sc.get(), k.source, in, KindInteger, &outI, 1);
    __glConvertQueryValues(sc.get(), k.source, in, KindBoolean, &outB, 1);
    EXPECT_EQ(outF, k.asFloat);
    // Widening the float is intended: the double nearest to 0.49999997 is not the same number as
    // the float nearest to it.
    EXPECT_EQ(outD, double(k.asFloat));
    EXPECT_EQ(outI, k.asInt);
    EXPECT_EQ(outB, k.asBool);
  }
  GLint i;
  GLboolean b;
  // NaN is tested apart from the table because it never compares equal to itself, so the float
  // column could not check it. As an integer it becomes 0, and as a boolean it is true because it
  // differs from zero.
  __glConvertQueryValues(sc.get(), SourceFloat, &nan, KindInteger, &i, 1);
  __glConvertQueryValues(sc.get(), SourceNormalized, &nan, KindBoolean, &b, 1);
  EXPECT_EQ(i, 0);
  EXPECT_EQ(b, GL_TRUE);
}

TEST(StateQueries, ValuesTheCommandsStored) {
  StateContext sc;
  GLint ints[4] = {};
  GLfloat floats[4] = {};
  // The accumulation clear value is a normalised state, so as integers 1.0 and -1.0 become plus
  // and minus kOne instead of 1 and -1.
  glClearAccum(1.0f, 0.5f, 0.0f, -1.0f);
  glGetIntegerv(GL_ACCUM_CLEAR_VALUE, ints);
  EXPECT_EQ(ints[0], kOne);
  EXPECT_EQ(ints[1], 1073741248);
  EXPECT_EQ(ints[2], 0);
  EXPECT_EQ(ints[3], -kOne);
  // Out-of-range components are clamped to -1 and 1 when stored: -2.0 reads back as -1.0, and 2.0
  // as 1.0.
  glClearAccum(-2.0f, 0.5f, 2.0f, 0.0f);
  glGetFloatv(GL_ACCUM_CLEAR_VALUE, floats);
  EXPECT_EQ(floats[0], -1.0f);
  EXPECT_EQ(floats[1], 0.5f);
  EXPECT_EQ(floats[2], 1.0f);
  EXPECT_EQ(floats[3], 0.0f);
  // Fog distances are not normalised and not limited when stored, so it is the integer query that
  // has to stop at INT_MAX.
  glFogf(GL_FOG_END, 1e20f);
  glGetIntegerv(GL_FOG_END, ints);
  EXPECT_EQ(ints[0], INT_MAX);
  glFogf(GL_FOG_START, -1e20f);
  glGetIntegerv(GL_FOG_START, ints);
  EXPECT_EQ(ints[0], INT_MIN);
  // 0x1FF needs nine bits and must read back as 255, the largest eight-bit value.
  glClearStencil(0x1FF);
  glGetIntegerv(GL_STENCIL_CLEAR_VALUE, ints);
  EXPECT_EQ(ints[0], 255);
  // A repeat of 0 is raised to 1. The pattern loses its top digit in the cast, before the command
  // sees it, which leaves 0x2345.
  glLineStipple(0, GLushort(0x12345));
  glGetIntegerv(GL_LINE_STIPPLE_REPEAT, &ints[0]);
  glGetIntegerv(GL_LINE_STIPPLE_PATTERN, &ints[1]);
  EXPECT_EQ(ints[0], 1);
  EXPECT_EQ(ints[1], 0x2345);
  // The upper limit of the repeat factor: 1000 is cut to 256.
  glLineStipple(1000, 0);
  glGetIntegerv(GL_LINE_STIPPLE_REPEAT, ints);
  EXPECT_EQ(ints[0], 256);
  // The reference value is rounded like a plain float, not scaled like a colour, so 0.5 reads as
  // 1.
  glAlphaFunc(GL_LESS, 0.5f);
  glGetIntegerv(GL_ALPHA_TEST_REF, ints);
  EXPECT_EQ(ints[0], 1);
  // Set in the field directly. Rounding goes away from zero, so -1.5 becomes -2.
  sc->pixelZoomX = -1.5f;
  glGetIntegerv(GL_ZOOM_X, ints);
  EXPECT_EQ(ints[0], -2);
  glPointSize(1e30f);
  glGetIntegerv(GL_POINT_SIZE, ints);
  EXPECT_EQ(ints[0], INT_MAX);
}

// Stored colours are scaled by a maximum per channel, and those maxima are kept in a different
// order from the colour components. Giving each channel its own maximum exposes a query or command
// that pairs them by position.
TEST(StateQueries, ColoursPairTheirChannelsByName) {
  StateContext sc;
  // Distinct maxima per channel (stored red, blue, green, alpha).
  sc->colorMax[ConstRed] = 31.0f;
  sc->colorMax[ConstBlue] = 15.0f;
  sc->colorMax[ConstGreen] = 63.0f;
  sc->colorMax[ConstAlpha] = 1.0f;
  // The inverses have to be kept in step with the maxima, or scaling a value back would use the
  // old ones.
  for (int i = 0; i < 4; ++i) sc->colorMaxInverse[i] = 1.0f / sc->colorMax[i];
  // Red is clamped to 1 and stored as 31. Green is stored as 0.5 * 63 = 31.5 and reads back as
  // 31.5 / 63 = 0.5; with blue's maximum of 15 it would have come out as 2.1.
  const GLfloat fog[4] = {2.0f, 0.5f, 0.0f, 1.0f};
  glFogfv(GL_FOG_COLOR, fog);
  EXPECT_EQ(sc->fogColor[0], 31.0f);
  EXPECT_EQ(sc->fogColor[1], 31.5f);
  EXPECT_EQ(sc->fogColor[3], 1.0f);
  GLfloat floats[4];
  glGetFloatv(GL_FOG_COLOR, floats);
  EXPECT_EQ(floats[0], 1.0f);
  EXPECT_EQ(floats[1], 0.5f);
  EXPECT_EQ(floats[2], 0.0f);
  EXPECT_EQ(floats[3], 1.0f);
  GLboolean flags[4];
  glGetBooleanv(GL_FOG_COLOR, flags);
  EXPECT_EQ(flags[0], GL_TRUE);
  EXPECT_EQ(flags[1], GL_TRUE);
  EXPECT_EQ(flags[2], GL_FALSE);
  EXPECT_EQ(flags[3], GL_TRUE);
  GLint ints[4];
  glGetIntegerv(GL_FOG_COLOR, ints);
  EXPECT_EQ(ints[0], kOne);
  // Halving kOne is exact, so this is the same 1073741248 expected for 0.5 elsewhere.
  EXPECT_EQ(ints[1], kOne / 2);
  // These fields hold scaled values, so the test writes them scaled: 31 / 31 reads as 1, and 7.5 /
  // 15 reads as 0.5.
  sc->lightModelAmbient[0] = 31.0f;    // red at its maximum
  sc->lightModelAmbient[2] = 7.5f;     // blue at half its maximum
  glGetFloatv(GL_LIGHT_MODEL_AMBIENT, floats);
  EXPECT_EQ(floats[0], 1.0f);
  EXPECT_EQ(floats[2], 0.5f);
}

TEST(StateQueries, CurrentAndRasterValues) {
  StateContext sc;
  GLint ints[4];
  GLfloat floats[4];
  const GLfloat color[4] = {1.0f, 0.5f, 0.0f, -1.0f};
  // Fills the field directly, so the test covers the query and not the command that sets the
  // current colour.
  std::memcpy(sc->currentColor, color, sizeof color);
  glGetIntegerv(GL_CURRENT_COLOR, ints);
  EXPECT_EQ(ints[0], kOne);
  EXPECT_EQ(ints[1], 1073741248);
  EXPECT_EQ(ints[2], 0);
  EXPECT_EQ(ints[3], -kOne);
  // The raster values have not been touched, so these checks pin down their initial state.
  glGetFloatv(GL_CURRENT_RASTER_COLOR, floats);
  EXPECT_EQ(floats[0], 1.0f);
  glGetFloatv(GL_CURRENT_RASTER_POSITION, floats);
  EXPECT_EQ(floats[0], 0.0f);
  EXPECT_EQ(floats[1], 0.0f);
  EXPECT_EQ(floats[3], 1.0f);
  // With the y axis inverted the same raster position must read 480 less 1/2048, which is
  // 479.99951171875 and fits a float exactly.
  sc->yInverted = 1;
  glGetFloatv(GL_CURRENT_RASTER_POSITION, floats);
  EXPECT_EQ(floats[1], 480.0f - 1.0f / 2048.0f);
  glGetFloatv(GL_CURRENT_RASTER_INDEX, floats);
  EXPECT_EQ(floats[0], 1.0f);
  // Coordinates, the active unit and the texture binding are now expected from unit 1. The binding
  // comes from entry 1 of that unit's params.
  sc->activeTexture = 1;
  sc->currentTexCoord[1][0] = 0.25f;
  glGetFloatv(GL_CURRENT_TEXTURE_COORDS, floats);
  EXPECT_EQ(floats[0], 0.25f);
  glGetIntegerv(GL_ACTIVE_TEXTURE_ARB, ints);
  EXPECT_EQ(ints[0], GL_TEXTURE0_ARB + 1);
  sc->textureUnit1.params[1].name = 7;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, ints);
  EXPECT_EQ(ints[0], 7);

  VisualOptions index;
  index.rgba = false;
  index.indexBits = index.colorBits = 8;
  // The first context is still alive, but the queries from here on read this one.
  StateContext ci(index);
  // In colour index mode this slot holds an index. The raster colour query must ignore it and
  // answer 1.0, while the raster index query returns the 9.
  ci->rasterPos.frontColor[0] = 9.0f;
  glGetFloatv(GL_CURRENT_RASTER_COLOR, floats);
  EXPECT_EQ(floats[0], 1.0f);
  EXPECT_EQ(floats[3], 1.0f);
  glGetFloatv(GL_CURRENT_RASTER_INDEX, floats);
  EXPECT_EQ(floats[0], 9.0f);
}

// Queries a default context for fixed limits, the properties of its visual and initial state. A
// change to one of these defaults has to be made here too.
TEST(StateQueries, LimitsAndVisual) {
  StateContext sc;
  struct Case {
    GLenum pname;
    std::vector<GLint> values;
  } cases[] = {
      {GL_MAX_LIST_NESTING, {64}},         {GL_MAX_PIXEL_MAP_TABLE, {65536}},
      {GL_MAX_TEXTURE_UNITS_ARB, {2}},     {GL_AUX_BUFFERS, {0}},
      {GL_SUBPIXEL_BITS, {3}},             {GL_MAX_ATTRIB_STACK_DEPTH, {16}},
      {GL_MAX_CLIENT_ATTRIB_STACK_DEPTH, {16}}, {GL_MAX_NAME_STACK_DEPTH, {128}},
      {GL_MAX_MODELVIEW_STACK_DEPTH, {32}}, {GL_MAX_PROJECTION_STACK_DEPTH, {2}},
      {GL_MAX_TEXTURE_STACK_DEPTH, {10}},  {GL_MAX_LIGHTS, {8}},
      {GL_MAX_CLIP_PLANES, {6}},           {GL_MAX_EVAL_ORDER, {30}},
      {GL_MAX_VIEWPORT_DIMS, {2048, 2048}}, {GL_MAX_TEXTURE_SIZE, {2048}},
      {GL_MODELVIEW_STACK_DEPTH, {1}},     {GL_PROJECTION_STACK_DEPTH, {1}},
      {GL_ATTRIB_STACK_DEPTH, {0}},        {GL_NAME_STACK_DEPTH, {0}},
      {GL_RED_BITS, {5}},                  {GL_GREEN_BITS, {6}},
      {GL_DEPTH_BITS, {16}},               {GL_STENCIL_BITS, {8}},
      {GL_RGBA_MODE, {1}},                 {GL_INDEX_MODE, {0}},
      {GL_DOUBLEBUFFER, {1}},              {GL_STEREO, {0}},
      {GL_DRAW_BUFFER, {GL_BACK}},         {GL_READ_BUFFER, {GL_BACK}},
      {GL_POLYGON_MODE, {GL_FILL, GL_FILL}}, {GL_RENDER_MODE, {GL_RENDER}},
      {GL_UNPACK_ALIGNMENT, {4}},          {GL_PIXEL_MAP_A_TO_A_SIZE, {1}},
      {GL_MAP2_GRID_SEGMENTS, {1, 1}},     {GL_DITHER, {1}},
      {GL_COLOR_WRITEMASK, {1, 1, 1, 1}},  {GL_STENCIL_WRITEMASK, {255}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.pname);
    // Filled with -9, which no row expects, so a value that was never written fails the
    // comparison.
    GLint out[4] = {-9, -9, -9, -9};
    glGetIntegerv(k.pname, out);
    EXPECT_EQ(sc->errorCode, 0u);
    // Compares as many elements as the row lists, so GL_POLYGON_MODE is checked for both faces and
    // GL_COLOR_WRITEMASK for its four channels.
    EXPECT_EQ(std::vector<GLint>(out, out + k.values.size()), k.values);
  }
  GLfloat floats[2];
  glGetFloatv(GL_POINT_SIZE_RANGE, floats);
  EXPECT_EQ(floats[0], 0.5f);
  EXPECT_EQ(floats[1], 10.0f);
  glGetFloatv(GL_LINE_WIDTH_GRANULARITY, floats);
  EXPECT_EQ(floats[0], 0.125f);
}

// Every name glGet answers.
const GLenum kStateNames[] = {
    GL_CURRENT_COLOR, GL_CURRENT_INDEX, GL_CURRENT_NORMAL, GL_CURRENT_TEXTURE_COORDS, GL_CURRENT_RASTER_COLOR,
    GL_CURRENT_RASTER_INDEX, GL_CURRENT_RASTER_TEXTURE_COORDS, GL_CURRENT_RASTER_POSITION,
    GL_CURRENT_RASTER_POSITION_VALID, GL_CURRENT_RASTER_DISTANCE, GL_POINT_SMOOTH, GL_POINT_SIZE, GL_POINT_SIZE_RANGE,
    GL_POINT_SIZE_GRANULARITY, GL_LINE_SMOOTH, GL_LINE_WIDTH, GL_LINE_WIDTH_RANGE, GL_LINE_WIDTH_GRANULARITY,
    GL_LINE_STIPPLE, GL_LINE_STIPPLE_PATTERN, GL_LINE_STIPPLE_REPEAT, GL_LIST_MODE, GL_MAX_LIST_NESTING, GL_LIST_BASE,
    GL_LIST_INDEX, GL_POLYGON_MODE, GL_POLYGON_SMOOTH, GL_POLYGON_STIPPLE, GL_EDGE_FLAG, GL_CULL_FACE,
    GL_CULL_FACE_MODE, GL_FRONT_FACE, GL_LIGHTING, GL_LIGHT_MODEL_LOCAL_VIEWER, GL_LIGHT_MODEL_TWO_SIDE,
    GL_LIGHT_MODEL_AMBIENT, GL_SHADE_MODEL, GL_COLOR_MATERIAL_FACE, GL_COLOR_MATERIAL_PARAMETER, GL_COLOR_MATERIAL,
    GL_FOG, GL_FOG_INDEX, GL_FOG_DENSITY, GL_FOG_START, GL_FOG_END, GL_FOG_MODE, GL_FOG_COLOR, GL_DEPTH_RANGE,
    GL_DEPTH_TEST, GL_DEPTH_WRITEMASK, GL_DEPTH_CLEAR_VALUE, GL_DEPTH_FUNC, GL_ACCUM_CLEAR_VALUE, GL_STENCIL_TEST,
    GL_STENCIL_CLEAR_VALUE, GL_STENCIL_FUNC, GL_STENCIL_VALUE_MASK, GL_STENCIL_FAIL, GL_STENCIL_PASS_DEPTH_FAIL,
    GL_STENCIL_PASS_DEPTH_PASS, GL_STENCIL_REF, GL_STENCIL_WRITEMASK, GL_MATRIX_MODE, GL_NORMALIZE, GL_VIEWPORT,
    GL_MODELVIEW_STACK_DEPTH, GL_PROJECTION_STACK_DEPTH, GL_TEXTURE_STACK_DEPTH, GL_MODELVIEW_MATRIX,
    GL_PROJECTION_MATRIX, GL_TEXTURE_MATRIX, GL_ATTRIB_STACK_DEPTH, GL_CLIENT_ATTRIB_STACK_DEPTH, GL_ALPHA_TEST,
    GL_ALPHA_TEST_FUNC, GL_ALPHA_TEST_REF, GL_DITHER, GL_BLEND_DST, GL_BLEND_SRC, GL_BLEND, GL_LOGIC_OP_MODE,
    GL_INDEX_LOGIC_OP, GL_COLOR_LOGIC_OP, GL_AUX_BUFFERS, GL_DRAW_BUFFER, GL_READ_BUFFER, GL_SCISSOR_BOX,
    GL_SCISSOR_TEST, GL_INDEX_CLEAR_VALUE, GL_INDEX_WRITEMASK, GL_COLOR_CLEAR_VALUE, GL_COLOR_WRITEMASK,
    GL_INDEX_MODE, GL_RGBA_MODE, GL_DOUBLEBUFFER, GL_STEREO, GL_RENDER_MODE, GL_PERSPECTIVE_CORRECTION_HINT,
    GL_POINT_SMOOTH_HINT, GL_LINE_SMOOTH_HINT, GL_POLYGON_SMOOTH_HINT, GL_FOG_HINT, GL_TEXTURE_GEN_S,
    GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q, GL_PIXEL_MAP_I_TO_I_SIZE, GL_PIXEL_MAP_S_TO_S_SIZE,
    GL_PIXEL_MAP_I_TO_R_SIZE, GL_PIXEL_MAP_I_TO_G_SIZE, GL_PIXEL_MAP_I_TO_B_SIZE, GL_PIXEL_MAP_I_TO_A_SIZE,
    GL_PIXEL_MAP_R_TO_R_SIZE, GL_PIXEL_MAP_G_TO_G_SIZE, GL_PIXEL_MAP_B_TO_B_SIZE, GL_PIXEL_MAP_A_TO_A_SIZE,
    GL_UNPACK_SWAP_BYTES, GL_UNPACK_LSB_FIRST, GL_UNPACK_ROW_LENGTH, GL_UNPACK_SKIP_ROWS, GL_UNPACK_SKIP_PIXELS,
    GL_UNPACK_ALIGNMENT, GL_PACK_SWAP_BYTES, GL_PACK_LSB_FIRST, GL_PACK_ROW_LENGTH, GL_PACK_SKIP_ROWS,
    GL_PACK_SKIP_PIXELS, GL_PACK_ALIGNMENT, GL_MAP_COLOR, GL_MAP_STENCIL, GL_INDEX_SHIFT, GL_INDEX_OFFSET,
    GL_RED_SCALE, GL_RED_BIAS, GL_ZOOM_X, GL_ZOOM_Y, GL_GREEN_SCALE, GL_GREEN_BIAS, GL_BLUE_SCALE, GL_BLUE_BIAS,
    GL_ALPHA_SCALE, GL_ALPHA_BIAS, GL_DEPTH_SCALE, GL_DEPTH_BIAS, GL_MAX_EVAL_ORDER, GL_MAX_LIGHTS,
    GL_MAX_CLIP_PLANES, GL_MAX_TEXTURE_SIZE, GL_MAX_PIXEL_MAP_TABLE, GL_MAX_ATTRIB_STACK_DEPTH,
    GL_MAX_MODELVIEW_STACK_DEPTH, GL_MAX_NAME_STACK_DEPTH, GL_MAX_PROJECTION_STACK_DEPTH,
    GL_MAX_TEXTURE_STACK_DEPTH, GL_MAX_VIEWPORT_DIMS, GL_MAX_CLIENT_ATTRIB_STACK_DEPTH, GL_SUBPIXEL_BITS,
    GL_INDEX_BITS, GL_RED_BITS, GL_GREEN_BITS, GL_BLUE_BITS, GL_ALPHA_BITS, GL_DEPTH_BITS, GL_STENCIL_BITS,
    GL_ACCUM_RED_BITS, GL_ACCUM_GREEN_BITS, GL_ACCUM_BLUE_BITS, GL_ACCUM_ALPHA_BITS, GL_NAME_STACK_DEPTH,
    GL_AUTO_NORMAL, GL_MAP1_COLOR_4, GL_MAP1_INDEX, GL_MAP1_NORMAL, GL_MAP1_TEXTURE_COORD_1,
    GL_MAP1_TEXTURE_COORD_2, GL_MAP1_TEXTURE_COORD_3, GL_MAP1_TEXTURE_COORD_4, GL_MAP1_VERTEX_3, GL_MAP1_VERTEX_4,
    GL_MAP2_COLOR_4, GL_MAP2_INDEX, GL_MAP2_NORMAL, GL_MAP2_TEXTURE_COORD_1, GL_MAP2_TEXTURE_COORD_2,
    GL_MAP2_TEXTURE_COORD_3, GL_MAP2_TEXTURE_COORD_4, GL_MAP2_VERTEX_3, GL_MAP2_VERTEX_4, GL_MAP1_GRID_DOMAIN,
    GL_MAP1_GRID_SEGMENTS, GL_MAP2_GRID_DOMAIN, GL_MAP2_GRID_SEGMENTS, GL_TEXTURE_1D, GL_TEXTURE_2D,
    GL_FEEDBACK_BUFFER_SIZE, GL_FEEDBACK_BUFFER_TYPE, GL_SELECTION_BUFFER_SIZE, GL_POLYGON_OFFSET_UNITS,
    GL_POLYGON_OFFSET_POINT, GL_POLYGON_OFFSET_LINE, GL_POLYGON_OFFSET_FILL, GL_POLYGON_OFFSET_FACTOR,
    GL_CLIP_PLANE0, GL_CLIP_PLANE1, GL_CLIP_PLANE2, GL_CLIP_PLANE3, GL_CLIP_PLANE4, GL_CLIP_PLANE5, GL_LIGHT0,
    GL_LIGHT1, GL_LIGHT2, GL_LIGHT3, GL_LIGHT4, GL_LIGHT5, GL_LIGHT6, GL_LIGHT7, GL_TEXTURE_BINDING_1D,
    GL_TEXTURE_BINDING_2D, GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_COLOR_ARRAY, GL_INDEX_ARRAY, GL_TEXTURE_COORD_ARRAY,
    GL_EDGE_FLAG_ARRAY, GL_VERTEX_ARRAY_SIZE, GL_VERTEX_ARRAY_TYPE, GL_VERTEX_ARRAY_STRIDE, GL_VERTEX_ARRAY_COUNT_EXT,
    GL_NORMAL_ARRAY_TYPE, GL_NORMAL_ARRAY_STRIDE, GL_NORMAL_ARRAY_COUNT_EXT, GL_COLOR_ARRAY_SIZE,
    GL_COLOR_ARRAY_TYPE, GL_COLOR_ARRAY_STRIDE, GL_COLOR_ARRAY_COUNT_EXT, GL_INDEX_ARRAY_TYPE, GL_INDEX_ARRAY_STRIDE,
    GL_INDEX_ARRAY_COUNT_EXT, GL_TEXTURE_COORD_ARRAY_SIZE, GL_TEXTURE_COORD_ARRAY_TYPE,
    GL_TEXTURE_COORD_ARRAY_STRIDE, GL_TEXTURE_COORD_ARRAY_COUNT_EXT, GL_EDGE_FLAG_ARRAY_STRIDE,
    GL_EDGE_FLAG_ARRAY_COUNT_EXT, GL_ARRAY_ELEMENT_LOCK_FIRST_EXT, GL_ARRAY_ELEMENT_LOCK_COUNT_EXT,
    GL_CULL_VERTEX_EXT, GL_CULL_VERTEX_EYE_POSITION_EXT, GL_CULL_VERTEX_OBJECT_POSITION_EXT, GL_ACTIVE_TEXTURE_ARB,
    GL_CLIENT_ACTIVE_TEXTURE_ARB, GL_MAX_TEXTURE_UNITS_ARB,
};

// Takes a raw copy of the context's memory, so a comparison covers each field without naming them.
std::vector<uint8_t> bytesOf(RenderingContext* ctx) {
  auto* b = reinterpret_cast<const uint8_t*>(ctx);
  return std::vector<uint8_t>(b, b + sizeof(RenderingContext));
}

TEST(StateQueries, EveryNameAnswersWithoutValidatingOrMarking) {
  // Counts distinct names, so replacing an entry with a duplicate or dropping one is noticed.
  // Adding a name to the list means raising this number.
  EXPECT_EQ(std::set<GLenum>(std::begin(kStateNames), std::end(kStateNames)).size(), 252u);
  StateContext sc;
  // Makes validation look pending, with a recognisable set of marks. A query that validated or
  // marked something would disturb these fields.
  sc->beginState = 2;
  sc->dirtyBits = 0x123;
  // Taken after the two fields are set, because the snapshot has to match the context as the
  // queries find it.
  std::vector<uint8_t> before = bytesOf(sc.get());
  for (GLenum pname : kStateNames) {
    SCOPED_TRACE(pname);
    // Sixteen elements are needed because the matrix states return a full 4 by 4 matrix.
    GLdouble d[16];
    GLfloat f[16];
    GLint i[16];
    GLboolean b[16];
    // Marker for the check below that the integer query wrote at least its first element.
    std::fill(std::begin(i), std::end(i), -77);
    glGetDoublev(pname, d);
    glGetFloatv(pname, f);
    glGetIntegerv(pname, i);
    glGetBooleanv(pname, b);
    EXPECT_EQ(sc->errorCode, 0u);
    EXPECT_NE(i[0], -77);
  }
  // Compared once, after each name has been read in four types, so one stray write by any of the
  // queries fails the test.
  EXPECT_TRUE(bytesOf(sc.get()) == before);
}

TEST(StateQueries, RefusalsWriteNothing) {
  StateContext sc;
  // The first two names are real but belong to other query commands. The next two lie one past the
  // end of the lights and of the pixel map sizes.
  for (GLenum pname : {GLenum(GL_FEEDBACK_BUFFER_POINTER), GLenum(GL_TEXTURE_ENV_MODE), GLenum(GL_LIGHT0 + 8),
                       GLenum(GL_PIXEL_MAP_A_TO_A_SIZE + 1), GLenum(0)}) {
    SCOPED_TRACE(pname);
    GLint out[4] = {-5, -5, -5, -5};
    // Cleared in each round, so that the error found belongs to this name and not to the one
    // before.
    sc->errorCode = 0;
    glGetIntegerv(pname, out);
    EXPECT_EQ(sc->errorCode, GLenum(GL_INVALID_ENUM));
    EXPECT_EQ(out[0], -5);
  }
  sc->errorCode = 0;
  sc->beginState = 1;
  // Between glBegin and glEnd even a valid name is refused, and the marker must survive.
  GLfloat f = -5.0f;
  glGetFloatv(GL_LINE_WIDTH, &f);
  EXPECT_EQ(sc->errorCode, GLenum(GL_INVALID_OPERATION));
  EXPECT_EQ(f, -5.0f);
}

TEST(StateQueries, ExecutedAtOnceWhileAListIsCompiled) {
  const ContextDispatchTable& immediate = ImmediatePrototypeTable;
  const ContextDispatchTable& compile = ListCompilePrototypeTable;
  // The immediate table holds the exported function, and the compile table must hold the same one,
  // so queries answer at once and are not stored in the list.
  EXPECT_EQ(immediate.slots.glGetBooleanv, &glGetBooleanv);
  EXPECT_EQ(compile.slots.glGetBooleanv, immediate.slots.glGetBooleanv);
  EXPECT_EQ(compile.slots.glGetIntegerv, immediate.slots.glGetIntegerv);
  EXPECT_EQ(compile.slots.glGetFloatv, immediate.slots.glGetFloatv);
  EXPECT_EQ(compile.slots.glGetDoublev, immediate.slots.glGetDoublev);
  EXPECT_EQ(compile.slots.glGetError, immediate.slots.glGetError);
  EXPECT_EQ(compile.slots.glGetString, immediate.slots.glGetString);
  EXPECT_EQ(compile.slots.glGetPointerv, immediate.slots.glGetPointerv);
  EXPECT_EQ(compile.slots.glGetPointervEXT, immediate.slots.glGetPointervEXT);
  EXPECT_EQ(immediate.slots.glGetPointervEXT, &__glGetPointervEXT);
}

TEST(ErrorQuery, FirstErrorThenNoError) {
  StateContext sc;
  // Two errors in a row: the invalid enum comes first and is kept, while the invalid value from
  // glLineWidth is dropped. Reading the error clears it, so the second read finds none.
  glDepthFunc(0);
  glLineWidth(-1.0f);
  EXPECT_EQ(glGetError(), GLenum(GL_INVALID_ENUM));
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  // Repeated with nothing pending, to show that glLineWidth does record an error of its own.
  glLineWidth(-1.0f);
  EXPECT_EQ(glGetError(), GLenum(GL_INVALID_VALUE));
}

TEST(ErrorQuery, InsideBeginEndRecordsInvalidOperation) {
  StateContext sc;
  sc->beginState = 1;
  // Inside glBegin the call reports no error but records GL_INVALID_OPERATION, which shows up once
  // beginState is back to 0.
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  sc->beginState = 0;
  EXPECT_EQ(glGetError(), GLenum(GL_INVALID_OPERATION));
  // A pending error is kept.
  glDepthFunc(0);
  sc->beginState = 1;
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  sc->beginState = 0;
  EXPECT_EQ(glGetError(), GLenum(GL_INVALID_ENUM));
}

TEST(StringQuery, StringsAndRefusals) {
  StateContext sc;
  EXPECT_STREQ(reinterpret_cast<const char*>(glGetString(GL_VENDOR)), "Generic");
  EXPECT_STREQ(reinterpret_cast<const char*>(glGetString(GL_VERSION)), "1.1.3 Generic");
  // Compares addresses, not text: the query hands out the context's own string.
  EXPECT_EQ(glGetString(GL_EXTENSIONS), reinterpret_cast<const GLubyte*>(sc->extensionsString));
  EXPECT_EQ(glGetString(GL_RENDERER), reinterpret_cast<const GLubyte*>(sc->rendererString));
  // One past the last string name gives a null pointer as well as an error.
  EXPECT_EQ(glGetString(GL_EXTENSIONS + 1), nullptr);
  EXPECT_EQ(glGetError(), GLenum(GL_INVALID_ENUM));
  sc->beginState = 1;
  EXPECT_EQ(glGetString(GL_VENDOR), nullptr);
  // Reads the field directly, since glGetError would answer GL_NO_ERROR while beginState is 1.
  EXPECT_EQ(sc->errorCode, GLenum(GL_INVALID_OPERATION));
}

TEST(PointerQuery, EachPointer) {
  StateContext sc;
  GLfloat feedback[4];
  GLuint select[4];
  // Supplies distinct addresses; the test does not read the integers.
  int arrays[6];
  sc->feedbackBuffer = feedback;
  sc->selectBuffer = select;
  sc->vertexArray.pointer = &arrays[0];
  sc->normalArray.pointer = &arrays[1];
  sc->colorArray.pointer = &arrays[2];
  sc->indexArray.pointer = &arrays[3];
  sc->edgeFlagArray.pointer = &arrays[4];
  sc->texCoordArrays.pointer[0] = &arrays[5];
  // Unit 1 gets a different pointer and is made the active client unit, yet the table below
  // expects the pointer of unit 0.
  sc->texCoordArrays.pointer[1] = &arrays[0];
  sc->clientActiveTexture = 1;
  const std::pair<GLenum, const void*> cases[] = {
      {GL_FEEDBACK_BUFFER_POINTER, feedback}, {GL_SELECTION_BUFFER_POINTER, select},
      {GL_VERTEX_ARRAY_POINTER, &arrays[0]},  {GL_NORMAL_ARRAY_POINTER, &arrays[1]},
      {GL_COLOR_ARRAY_POINTER, &arrays[2]},   {GL_INDEX_ARRAY_POINTER, &arrays[3]},
      {GL_EDGE_FLAG_ARRAY_POINTER, &arrays[4]}, {GL_TEXTURE_COORD_ARRAY_POINTER, &arrays[5]},
  };
  for (auto [pname, expected] : cases) {
    SCOPED_TRACE(pname);
    GLvoid* p = nullptr;
    glGetPointerv(pname, &p);
    EXPECT_EQ(p, expected);
    // Reset so that the EXT entry point has to write the result itself and cannot pass on what the
    // first call left.
    p = nullptr;
    __glGetPointervEXT(pname, &p);
    EXPECT_EQ(p, expected);
  }
  GLvoid* untouched = &arrays[0];
  // The name of an array switch, not of its pointer. It must be refused and leave the caller's
  // variable alone.
  glGetPointerv(GL_VERTEX_ARRAY, &untouched);
  EXPECT_EQ(glGetError(), GLenum(GL_INVALID_ENUM));
  EXPECT_EQ(untouched, &arrays[0]);
  sc->beginState = 1;
  glGetPointerv(GL_VERTEX_ARRAY_POINTER, &untouched);
  EXPECT_EQ(sc->errorCode, GLenum(GL_INVALID_OPERATION));
}
}  // namespace
