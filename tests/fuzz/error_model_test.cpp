// GL's error model over every built command: a command that sets an error
// (other than GL_OUT_OF_MEMORY) has no other effect. For each invalid call
// (the table below, and every command of the call table that is not allowed
// between glBegin and glEnd, called there) the whole queryable state and the
// frame buffer are snapshotted before and after: they must be equal, and
// glGetError must give the expected error, once. The commands that change
// state on an error on purpose are listed in kExceptions with the reason.
#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>
#include "call_table.h"
#include "gl_context_fixture.h"
#include "gl_enum_sets.h"
#include "object_state.h"
#include "invalid_call.h"
#include "../../include/dispatch_table.h"

namespace {
using fuzz::hex;
// Serves as the side of the square drawable and as the length of the arrays that state queries
// write into. A matrix query writes 16 values, so a smaller number would let the probe and the
// snapshot overrun their arrays.
constexpr int kSize = 16;

// Every state name glGetIntegerv answers and every capability glIsEnabled
// answers, found by asking for each enum value once.
struct QueryableNames {
  // Ascending, as the probe counts upwards. The snapshot writes its entries in this order, which
  // is what lets two snapshots be compared position by position.
  std::vector<GLenum> values;
  // May share names with the list above: GL_DEPTH_TEST, for one, is answered by both queries.
  std::vector<GLenum> capabilities;
};

// Needs a current context and no pending error, because a name counts as known when glGetError
// reports nothing after the query. An old error would wrongly drop the first name.
QueryableNames probeNames() {
  QueryableNames names;
  // Receives answers that are thrown away; it has to hold the longest of them, a matrix of 16
  // values.
  GLint sink[kSize];
  // Stops at 0xFFFF, which also keeps each name within the two bytes that the snapshot prints of
  // it.
  for (GLenum e = 0; e < 0x10000; ++e) {
    glGetIntegerv(e, sink);
    // Reading the error also clears it, so a refused name does not spoil the glIsEnabled probe
    // that comes next.
    if (glGetError() == GL_NO_ERROR) names.values.push_back(e);
    glIsEnabled(e);
    if (glGetError() == GL_NO_ERROR) names.capabilities.push_back(e);
  }
  return names;
}

// The observable state as text. Two snapshots are matched by index, so both must come from the
// same sequence of additions; the name at the front of an entry tells a reader, and the exception
// check, what the value belongs to.
struct Snapshot {
  std::vector<std::string> entries;   // one per value, named
};

// Rows refer to these elements by address and by index, so a new exception belongs at the end.
// Each lists the state names that may differ after the call; everything else in the snapshot is
// still compared.
const Exception kExceptions[] = {
    {"glRenderMode", "entering feedback or selection mode without a buffer reports GL_INVALID_OPERATION, and the mode "
                     "stays switched (leaving it returns 0)",
     {GL_RENDER_MODE, GL_NAME_STACK_DEPTH}},
};

// Handed to GL as the feedback buffer and also part of the snapshot, so that a rejected command
// which writes into it is noticed.
GLfloat feedback[64];
// Like the feedback array, this is both a buffer given to GL and a snapshot entry.
GLuint selection[64];
// Client memory of the invalid calls, larger than any of them could touch.
constexpr GLuint kTexture = 7;
// The 4 by 4 RGBA uploads need 64 of these 256 bytes. The leading bytes are nonzero so that an
// uploaded image differs from an empty one; the rest are zero.
const GLubyte texels[4 * 4 * 4 * 4] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
// Starts with the texture that withTexture creates, so a delete or prioritize call that ignored
// its negative count would hit an existing object.
GLuint names[4] = {kTexture, 2, 3, 4};
GLboolean residences[4];
// A new texture has priority 1, so a wrongly applied 0.5 would be a real change.
const GLclampf priorities[4] = {0.5f, 0.5f, 0.5f, 0.5f};
// Exactly the size of the 2 by 2 texture read as RGBA floats: 2 * 2 * 4 components * 4 bytes = 64.
GLubyte readBack[64];
GLfloat readFloats[16];
GLint readInts[16];
GLdouble readDoubles[16];

// Builds the rows without calling GL, since it runs at test registration, when no context is
// current. Setups and calls run later, inside the test, long after this function has returned; the
// arrays they use are therefore static or at namespace scope.
std::vector<InvalidCall> invalidCalls() {
  const auto none = [] {};
  // The buffer has to be given first: switching to feedback mode without one is itself an error.
  // The mode is left on, which is what makes a second glFeedbackBuffer invalid.
  const auto inFeedback = [] {
    glFeedbackBuffer(64, GL_3D, feedback);
    glRenderMode(GL_FEEDBACK);
  };
  // Same order as for feedback: buffer, then mode.
  const auto inSelection = [] {
    glSelectBuffer(64, selection);
    glRenderMode(GL_SELECT);
    // Has to follow the mode switch, because GL ignores name stack commands outside selection
    // mode. It leaves the stack empty, which the glLoadName and glPopName rows rely on.
    glInitNames();
  };
  // Passed by the two rows that switch to a mode without having given it a buffer. The index must
  // keep pointing at the glRenderMode entry.
  const Exception* renderMode = &kExceptions[0];
  // Static, so that the lambda can use it without a capture and after this function has returned.
  // Zero is not a fog mode.
  static const GLint badFogMode[4] = {0, 0, 0, 0};
  static const GLfloat cullVertex[4] = {0, 0, 0, 1};
  static const GLubyte image[8] = {};
  static const GLfloat lightValues[4] = {0.5f, 0.25f, 1, 1};
  // Four points of three components, enough for a 2 by 2 patch with strides 3 and 6: the last
  // value read is at 1 * 3 + 1 * 6 + 2 = 11.
  static const GLfloat mapPoints[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
  static const GLdouble mapDoubles[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
  static const GLfloat pixelMap[2] = {0.25f, 0.75f};
  // Leaves texture 7 bound with a 2 by 2 level 0, which takes 16 bytes of texels. Rows use it when
  // the call needs an existing level, or when there should be an object for a rejected call to
  // damage.
  const auto withTexture = [] {
    glBindTexture(GL_TEXTURE_2D, kTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
  };
  // Most rows break a single argument, often by stepping just past a valid enum or limit, so the
  // expected error has one cause. The FullStack setups push 64 times, more than the stack holds,
  // and then clear the overflow with one glGetError. FullNameStack has no such call: its 128
  // pushes must all succeed and the next must overflow, so it passes only with a name stack of
  // exactly 128 entries.
  return {
      {"glBegin", "BadMode", none, [] { glBegin(GL_POLYGON + 1); }, GL_INVALID_ENUM},
      {"glBegin", "InsideBegin", none, [] { glBegin(GL_POINTS); glBegin(GL_POINTS); glEnd(); }, GL_INVALID_OPERATION},
      {"glEnd", "OutsideBegin", none, [] { glEnd(); }, GL_INVALID_OPERATION},
      {"glEnable", "NotACapability", none, [] { glEnable(0); }, GL_INVALID_ENUM},
      {"glEnable", "PastTheLastLight", none, [] { glEnable(GL_LIGHT0 + 8); }, GL_INVALID_ENUM},
      {"glEnable", "PastTheLastClipPlane", none, [] { glEnable(GL_CLIP_PLANE0 + 6); }, GL_INVALID_ENUM},
      {"glDisable", "NotACapability", none, [] { glDisable(GL_FRONT); }, GL_INVALID_ENUM},
      {"glIsEnabled", "NotACapability", none, [] { glIsEnabled(GL_FRONT); }, GL_INVALID_ENUM},
      {"glEnableClientState", "NotAnArray", none, [] { glEnableClientState(GL_DEPTH_TEST); }, GL_INVALID_ENUM},
      {"glDisableClientState", "NotAnArray", none, [] { glDisableClientState(0); }, GL_INVALID_ENUM},
      {"glClipPlane", "PastTheLastPlane", none, [] {
         // A usable equation, so the plane index is what fails: with six planes, GL_CLIP_PLANE0 +
         // 5 is the last.
         static const GLdouble eq[4] = {1, 2, 3, 4};
         glClipPlane(GL_CLIP_PLANE0 + 6, eq);
       }, GL_INVALID_ENUM},
      {"glCullFace", "NotAFace", none, [] { glCullFace(GL_CW); }, GL_INVALID_ENUM},
      {"glFrontFace", "NotAnOrientation", none, [] { glFrontFace(GL_FRONT); }, GL_INVALID_ENUM},
      {"glPolygonMode", "NotAFace", none, [] { glPolygonMode(GL_LEFT, GL_LINE); }, GL_INVALID_ENUM},
      {"glPolygonMode", "NotAMode", none, [] { glPolygonMode(GL_FRONT, GL_FILL + 1); }, GL_INVALID_ENUM},
      {"glShadeModel", "NotAModel", none, [] { glShadeModel(GL_SMOOTH + 1); }, GL_INVALID_ENUM},
      {"glFogf", "NotAName", none, [] { glFogf(GL_FOG_COLOR + 1, 1.0f); }, GL_INVALID_ENUM},
      {"glFogf", "NotAMode", none, [] { glFogf(GL_FOG_MODE, 0.0f); }, GL_INVALID_ENUM},
      {"glFogf", "NegativeDensity", none, [] { glFogf(GL_FOG_DENSITY, -1.0f); }, GL_INVALID_VALUE},
      {"glFogi", "NotAMode", none, [] { glFogi(GL_FOG_MODE, GL_LINEAR + 1); }, GL_INVALID_ENUM},
      {"glFogiv", "NotAMode", none, [] { glFogiv(GL_FOG_MODE, badFogMode); }, GL_INVALID_ENUM},
      {"glFogfv", "NotAName", none, [] {
         static const GLfloat v[4] = {1, 1, 1, 1};
         glFogfv(0, v);
       }, GL_INVALID_ENUM},
      {"glHint", "NotATarget", none, [] { glHint(GL_FOG_HINT + 1, GL_NICEST); }, GL_INVALID_ENUM},
      {"glHint", "NotAMode", none, [] { glHint(GL_FOG_HINT, GL_NICEST + 1); }, GL_INVALID_ENUM},
      {"glLineWidth", "Zero", none, [] { glLineWidth(0.0f); }, GL_INVALID_VALUE},
      {"glLineWidth", "Negative", none, [] { glLineWidth(-2.0f); }, GL_INVALID_VALUE},
      {"glPointSize", "Zero", none, [] { glPointSize(0.0f); }, GL_INVALID_VALUE},
      {"glPointSize", "Negative", none, [] { glPointSize(-1e30f); }, GL_INVALID_VALUE},
      {"glScissor", "NegativeWidth", none, [] { glScissor(1, 2, -1, 4); }, GL_INVALID_VALUE},
      {"glScissor", "NegativeHeight", none, [] { glScissor(1, 2, 3, INT_MIN); }, GL_INVALID_VALUE},
      {"glViewport", "NegativeWidth", none, [] { glViewport(1, 2, INT_MIN, 4); }, GL_INVALID_VALUE},
      {"glViewport", "NegativeHeight", none, [] { glViewport(1, 2, 3, -1); }, GL_INVALID_VALUE},
      {"glMatrixMode", "NotAMode", none, [] { glMatrixMode(GL_TEXTURE + 1); }, GL_INVALID_ENUM},
      {"glPopMatrix", "EmptyStack", none, [] { glPopMatrix(); }, GL_STACK_UNDERFLOW},
      {"glPushMatrix", "FullStack", [] { for (int k = 0; k < 64; ++k) glPushMatrix(); glGetError(); },
       [] { glPushMatrix(); }, GL_STACK_OVERFLOW},
      {"glFrustum", "EqualLeftAndRight", none, [] { glFrustum(1, 1, -1, 1, 1, 2); }, GL_INVALID_VALUE},
      {"glFrustum", "NearAtZero", none, [] { glFrustum(-1, 1, -1, 1, 0, 2); }, GL_INVALID_VALUE},
      {"glFrustum", "FarBeforeNear", none, [] { glFrustum(-1, 1, -1, 1, 2, 2); }, GL_INVALID_VALUE},
      {"glOrtho", "EqualBottomAndTop", none, [] { glOrtho(-1, 1, 3, 3, -1, 1); }, GL_INVALID_VALUE},
      {"glOrtho", "EqualNearAndFar", none, [] { glOrtho(-1, 1, -1, 1, 5, 5); }, GL_INVALID_VALUE},
      {"glAlphaFunc", "NotAFunction", none, [] { glAlphaFunc(GL_ALWAYS + 1, 0.5f); }, GL_INVALID_ENUM},
      {"glBlendFunc", "NotASource", none, [] { glBlendFunc(GL_SRC_COLOR, GL_ZERO); }, GL_INVALID_ENUM},
      {"glBlendFunc", "NotADestination", none, [] { glBlendFunc(GL_ONE, GL_SRC_ALPHA_SATURATE); }, GL_INVALID_ENUM},
      {"glLogicOp", "NotAnOperation", none, [] { glLogicOp(GL_SET + 1); }, GL_INVALID_ENUM},
      {"glStencilFunc", "NotAFunction", none, [] { glStencilFunc(GL_NEVER - 1, 0, 0xFF); }, GL_INVALID_ENUM},
      {"glStencilOp", "NotAnOperation", none, [] { glStencilOp(GL_KEEP, GL_INCR + 2, GL_KEEP); }, GL_INVALID_ENUM},
      {"glDepthFunc", "NotAFunction", none, [] { glDepthFunc(0); }, GL_INVALID_ENUM},
      {"glDrawBuffer", "NotABuffer", none, [] { glDrawBuffer(GL_DEPTH_TEST); }, GL_INVALID_ENUM},
      {"glDrawBuffer", "NoAuxiliaryBuffer", none, [] { glDrawBuffer(GL_AUX0); }, GL_INVALID_OPERATION},
      {"glDrawBuffer", "NoBackBufferOnABitmap", none, [] { glDrawBuffer(GL_BACK); }, GL_INVALID_OPERATION},
      {"glClear", "UnknownBits", none, [] { glClear(GL_COLOR_BUFFER_BIT | 0x1); }, GL_INVALID_VALUE},
      {"glAccum", "NotAnOperation", none, [] { glAccum(GL_ADD + 1, 1.0f); }, GL_INVALID_ENUM},
      {"glBitmap", "NegativeWidth", none, [] { glBitmap(-1, 1, 0, 0, 1, 1, image); }, GL_INVALID_VALUE},
      {"glBitmap", "NegativeHeight", none, [] { glBitmap(8, INT_MIN, 0, 0, 1, 1, image); }, GL_INVALID_VALUE},
      {"glFeedbackBuffer", "NotAType", none, [] { glFeedbackBuffer(64, GL_4D_COLOR_TEXTURE + 1, feedback); },
       GL_INVALID_ENUM},
      {"glFeedbackBuffer", "NegativeSize", none, [] { glFeedbackBuffer(-1, GL_2D, feedback); }, GL_INVALID_VALUE},
      {"glFeedbackBuffer", "InFeedbackMode", inFeedback, [] { glFeedbackBuffer(8, GL_2D, feedback + 8); },
       GL_INVALID_OPERATION},
      {"glSelectBuffer", "NegativeSize", none, [] { glSelectBuffer(INT_MIN, selection); }, GL_INVALID_VALUE},
      {"glSelectBuffer", "InSelectionMode", inSelection, [] { glSelectBuffer(8, selection + 8); },
       GL_INVALID_OPERATION},
      {"glRenderMode", "NotAMode", none, [] { glRenderMode(GL_SELECT + 1); }, GL_INVALID_ENUM},
      {"glRenderMode", "FeedbackWithoutABuffer", none, [] { glRenderMode(GL_FEEDBACK); }, GL_INVALID_OPERATION,
       renderMode},
      {"glRenderMode", "SelectionWithoutABuffer", none, [] { glRenderMode(GL_SELECT); }, GL_INVALID_OPERATION,
       renderMode},
      {"glLoadName", "EmptyNameStack", inSelection, [] { glLoadName(7); }, GL_INVALID_OPERATION},
      {"glPopName", "EmptyNameStack", inSelection, [] { glPopName(); }, GL_STACK_UNDERFLOW},
      {"glPushName", "FullNameStack", [=] { inSelection(); for (int k = 0; k < 128; ++k) glPushName(GLuint(k)); },
       [] { glPushName(1000); }, GL_STACK_OVERFLOW},
      {"glGetIntegerv", "NotAName", none, [] { GLint v[kSize]; glGetIntegerv(0, v); }, GL_INVALID_ENUM},
      {"glGetFloatv", "NotAName", none, [] { GLfloat v[kSize]; glGetFloatv(GL_FRONT, v); }, GL_INVALID_ENUM},
      {"glGetDoublev", "NotAName", none, [] { GLdouble v[kSize]; glGetDoublev(0xFFFF, v); }, GL_INVALID_ENUM},
      {"glGetBooleanv", "NotAName", none, [] { GLboolean v[kSize]; glGetBooleanv(1, v); }, GL_INVALID_ENUM},
      {"glGetPointerv", "NotAName", none, [] { GLvoid* p; glGetPointerv(GL_VERTEX_ARRAY, &p); }, GL_INVALID_ENUM},
      {"glGetString", "NotAName", none, [] { glGetString(GL_EXTENSIONS + 1); }, GL_INVALID_ENUM},
      // Lighting.
      {"glColorMaterial", "NotAFace", none, [] { glColorMaterial(GL_LEFT, GL_DIFFUSE); }, GL_INVALID_ENUM},
      {"glColorMaterial", "NotAMode", none, [] { glColorMaterial(GL_FRONT, GL_SHININESS); }, GL_INVALID_ENUM},
      {"glLightf", "PastTheLastLight", none, [] { glLightf(GL_LIGHT0 + 8, GL_SPOT_EXPONENT, 1); }, GL_INVALID_ENUM},
      {"glLightf", "AVectorName", none, [] { glLightf(GL_LIGHT0, GL_AMBIENT, 1); }, GL_INVALID_ENUM},
      {"glLightf", "SpotExponentPast128", none, [] { glLightf(GL_LIGHT1, GL_SPOT_EXPONENT, 128.5f); },
       GL_INVALID_VALUE},
      {"glLighti", "SpotCutoffPast90", none, [] { glLighti(GL_LIGHT2, GL_SPOT_CUTOFF, 91); }, GL_INVALID_VALUE},
      {"glLightf", "NegativeAttenuation", none, [] { glLightf(GL_LIGHT3, GL_LINEAR_ATTENUATION, -1); },
       GL_INVALID_VALUE},
      {"glLightfv", "NotAName", none, [] { glLightfv(GL_LIGHT0, GL_SHININESS, lightValues); }, GL_INVALID_ENUM},
      {"glLightiv", "NegativeSpotExponent", none, [] {
         // A spot exponent must lie from 0 to 128. GL reads just the first value for this name.
         static const GLint v[4] = {-1, 0, 0, 0};
         glLightiv(GL_LIGHT4, GL_SPOT_EXPONENT, v);
       }, GL_INVALID_VALUE},
      {"glLightModeli", "NotAName", none, [] { glLightModeli(GL_LIGHT_MODEL_TWO_SIDE + 1, 1); }, GL_INVALID_ENUM},
      {"glLightModelf", "AVectorName", none, [] { glLightModelf(GL_LIGHT_MODEL_AMBIENT, 1); }, GL_INVALID_ENUM},
      {"glLightModelfv", "NotAName", none, [] { glLightModelfv(0, lightValues); }, GL_INVALID_ENUM},
      {"glMaterialf", "ShininessPast128", none, [] { glMaterialf(GL_FRONT, GL_SHININESS, 129); }, GL_INVALID_VALUE},
      {"glMaterialf", "AVectorName", none, [] { glMaterialf(GL_FRONT, GL_DIFFUSE, 1); }, GL_INVALID_ENUM},
      {"glMaterialfv", "NotAFace", none, [] { glMaterialfv(GL_LEFT, GL_AMBIENT, lightValues); }, GL_INVALID_ENUM},
      {"glMaterialiv", "NotAName", none, [] {
         static const GLint v[4] = {1, 1, 1, 1};
         // GL_SPOT_DIRECTION belongs to lights, so it is a real enum but no material parameter.
         glMaterialiv(GL_BACK, GL_SPOT_DIRECTION, v);
       }, GL_INVALID_ENUM},
      // Textures.
      {"glTexParameteri", "NotATarget", none, [] { glTexParameteri(GL_TEXTURE_ENV, GL_TEXTURE_MIN_FILTER, GL_LINEAR); },
       GL_INVALID_ENUM},
      {"glTexParameteri", "NotAName", none, [] { glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WIDTH, 4); },
       GL_INVALID_ENUM},
      {"glTexParameteri", "NotAMinFilter", none, [] { glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_CLAMP); },
       GL_INVALID_ENUM},
      {"glTexParameteri", "MipmapMagFilter", none, [] {
         // Mipmap filters are valid for minification alone; magnification takes GL_NEAREST or
         // GL_LINEAR.
         glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MAG_FILTER, GL_LINEAR_MIPMAP_LINEAR);
       }, GL_INVALID_ENUM},
      {"glTexParameterf", "NotAWrap", none, [] { glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_NEAREST); },
       GL_INVALID_ENUM},
      {"glTexParameterf", "ABorderColourName", none, [] { glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, 1); },
       GL_INVALID_ENUM},
      {"glTexImage2D", "NotATarget", none, [] {
         glTexImage2D(GL_TEXTURE_1D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
       }, GL_INVALID_ENUM},
      {"glTexImage2D", "NegativeLevel", none, [] {
         glTexImage2D(GL_TEXTURE_2D, -1, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
       }, GL_INVALID_VALUE},
      {"glTexImage2D", "WidthNotAPowerOfTwo", none, [] {
         // The width without its border must be a power of two, and 3 - 2 * 0 = 3 is not.
         glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 3, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
       }, GL_INVALID_VALUE},
      {"glTexImage2D", "BorderTwo", none, [] {
         // The border may be 0 or 1. The width and height of 4 would be fine without it.
         glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 2, GL_RGBA, GL_UNSIGNED_BYTE, texels);
       }, GL_INVALID_VALUE},
      {"glTexImage2D", "NotAType", none, [] {
         // The value after GL_FLOAT is GL_2_BYTES, a type for list names and not for pixels.
         glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_FLOAT + 1, texels);
       }, GL_INVALID_ENUM},
      {"glTexImage2D", "ReplacingALevelBadly", withTexture, [] {
         // The height of 3 is refused, and the 2 by 2 level from the setup must come through
         // unharmed, which fails if the old image is dropped before the arguments are checked.
         glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 3, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
       }, GL_INVALID_VALUE},
      {"glTexImage1D", "NotATarget", none, [] {
         glTexImage1D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
       }, GL_INVALID_ENUM},
      {"glTexImage1D", "NotAFormat", none, [] {
         // Everything but the format is valid; a depth image is not accepted as texture data here.
         glTexImage1D(GL_TEXTURE_1D, 0, GL_RGBA, 1, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_BYTE, texels);
       }, GL_INVALID_ENUM},
      {"glTexEnvi", "NotATarget", none, [] { glTexEnvi(GL_TEXTURE_2D, GL_TEXTURE_ENV_MODE, GL_DECAL); },
       GL_INVALID_ENUM},
      {"glTexEnvi", "NotAMode", none, [] { glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_ONE); },
       GL_INVALID_ENUM},
      {"glTexEnvf", "AColourName", none, [] { glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, 1); },
       GL_INVALID_ENUM},
      {"glTexEnvfv", "NotAName", none, [] { glTexEnvfv(GL_TEXTURE_ENV, 0, lightValues); }, GL_INVALID_ENUM},
      {"glTexGeni", "SphereMapForR", none, [] { glTexGeni(GL_R, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP); },
       GL_INVALID_ENUM},
      {"glTexGeni", "NotACoordinate", none, [] { glTexGeni(GL_Q + 1, GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR); },
       GL_INVALID_ENUM},
      {"glTexGend", "APlaneName", none, [] { glTexGend(GL_S, GL_EYE_PLANE, 1); }, GL_INVALID_ENUM},
      {"glTexGenfv", "NotAName", none, [] { glTexGenfv(GL_T, GL_TEXTURE_GEN_MODE + 7, lightValues); },
       GL_INVALID_ENUM},
      {"glBindTexture", "NotATarget", none, [] { glBindTexture(GL_TEXTURE_ENV, 3); }, GL_INVALID_ENUM},
      {"glBindTexture", "ANameOfTheOtherDimension", [] { glBindTexture(GL_TEXTURE_1D, 5); glBindTexture(GL_TEXTURE_1D, 0); },
       [] { glBindTexture(GL_TEXTURE_2D, 5); }, GL_INVALID_OPERATION},
      {"glGenTextures", "NegativeCount", none, [] { glGenTextures(-1, names); }, GL_INVALID_VALUE},
      {"glDeleteTextures", "NegativeCount", withTexture, [] { glDeleteTextures(INT_MIN, names); }, GL_INVALID_VALUE},
      {"glAreTexturesResident", "NegativeCount", none, [] { glAreTexturesResident(-1, names, residences); },
       GL_INVALID_VALUE},
      {"glAreTexturesResident", "NameZero", withTexture, [] {
         // The first name is a live texture and the second is not, so the error depends on every
         // name being looked at and not just the first.
         static const GLuint zero[2] = {kTexture, 0};
         glAreTexturesResident(2, zero, residences);
       }, GL_INVALID_VALUE},
      {"glPrioritizeTextures", "NegativeCount", withTexture, [] { glPrioritizeTextures(-1, names, priorities); },
       GL_INVALID_VALUE},
      // Attribute stacks.
      {"glPopAttrib", "EmptyStack", none, [] { glPopAttrib(); }, GL_STACK_UNDERFLOW},
      {"glPushAttrib", "FullStack", [] { for (int k = 0; k < 64; ++k) glPushAttrib(GL_ALL_ATTRIB_BITS); glGetError(); },
       [] { glPushAttrib(GL_ALL_ATTRIB_BITS); }, GL_STACK_OVERFLOW},
      {"glPopClientAttrib", "EmptyStack", none, [] { glPopClientAttrib(); }, GL_STACK_UNDERFLOW},
      {"glPushClientAttrib", "FullStack",
       [] { for (int k = 0; k < 64; ++k) glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS); glGetError(); },
       [] { glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS); }, GL_STACK_OVERFLOW},
      // Evaluators.
      {"glMap1f", "NotATarget", none, [] { glMap1f(GL_MAP2_VERTEX_3, 0, 1, 3, 2, mapPoints); }, GL_INVALID_ENUM},
      {"glMap1f", "EqualDomainEnds", none, [] { glMap1f(GL_MAP1_VERTEX_3, 1, 1, 3, 2, mapPoints); }, GL_INVALID_VALUE},
      {"glMap1f", "OrderZero", none, [] { glMap1f(GL_MAP1_VERTEX_3, 0, 1, 3, 0, mapPoints); }, GL_INVALID_VALUE},
      {"glMap1d", "OrderPastTheLimit", none, [] { glMap1d(GL_MAP1_INDEX, 0, 1, 1, 1000, mapDoubles); },
       GL_INVALID_VALUE},
      {"glMap1d", "StrideTooShort", none, [] { glMap1d(GL_MAP1_COLOR_4, 0, 1, 3, 2, mapDoubles); }, GL_INVALID_VALUE},
      {"glMap2f", "NotATarget", none, [] { glMap2f(GL_MAP1_VERTEX_3, 0, 1, 3, 2, 0, 1, 6, 2, mapPoints); },
       GL_INVALID_ENUM},
      {"glMap2f", "EqualDomainEnds", none, [] { glMap2f(GL_MAP2_VERTEX_3, 0, 1, 3, 2, 2, 2, 6, 2, mapPoints); },
       GL_INVALID_VALUE},
      {"glMap2d", "VStrideTooShort", none, [] { glMap2d(GL_MAP2_VERTEX_3, 0, 1, 3, 2, 0, 1, 2, 2, mapDoubles); },
       GL_INVALID_VALUE},
      {"glMapGrid1f", "ZeroSegments", none, [] { glMapGrid1f(0, 0, 1); }, GL_INVALID_VALUE},
      {"glMapGrid2d", "NegativeSegments", none, [] { glMapGrid2d(2, 0, 1, -1, 0, 1); }, GL_INVALID_VALUE},
      {"glEvalMesh1", "NotAMode", none, [] { glEvalMesh1(GL_FILL, 0, 1); }, GL_INVALID_ENUM},
      {"glEvalMesh2", "NotAMode", none, [] { glEvalMesh2(GL_POINTS, 0, 1, 0, 1); }, GL_INVALID_ENUM},
      // Pixels.
      {"glPixelTransferf", "NotAName", none, [] { glPixelTransferf(GL_DEPTH_BIAS + 1, 1); }, GL_INVALID_ENUM},
      {"glPixelStorei", "NotAName", none, [] { glPixelStorei(GL_PACK_ALIGNMENT + 1, 1); }, GL_INVALID_ENUM},
      {"glPixelStorei", "NegativeRowLength", none, [] { glPixelStorei(GL_UNPACK_ROW_LENGTH, -1); }, GL_INVALID_VALUE},
      {"glPixelStoref", "AlignmentThree", none, [] { glPixelStoref(GL_PACK_ALIGNMENT, 3); }, GL_INVALID_VALUE},
      {"glPixelMapfv", "NotAMap", none, [] { glPixelMapfv(GL_PIXEL_MAP_A_TO_A + 1, 2, pixelMap); }, GL_INVALID_ENUM},
      {"glPixelMapuiv", "IndexMapSizeNotAPowerOfTwo", none, [] {
         // Maps that are indexed by colour or stencil index need a power of two as their size; 3
         // has enough data behind it but is refused.
         static const GLuint v[3] = {1, 2, 3};
         glPixelMapuiv(GL_PIXEL_MAP_I_TO_I, 3, v);
       }, GL_INVALID_VALUE},
      {"glPixelMapusv", "NegativeSize", none, [] {
         static const GLushort v[1] = {1};
         glPixelMapusv(GL_PIXEL_MAP_R_TO_R, -1, v);
       }, GL_INVALID_VALUE},
      {"glPixelMapfv", "SizePastTheLimit", none, [] {
         // 1 << 17 is 131072 entries, above the map size limit. The memory is real and as long as
         // the size claims; being static, it is allocated once, when the row first runs.
         static std::vector<GLfloat> v(1 << 17, 0.5f);
         glPixelMapfv(GL_PIXEL_MAP_G_TO_G, GLsizei(v.size()), v.data());
       }, GL_INVALID_VALUE},
      {"glReadBuffer", "NotABuffer", none, [] { glReadBuffer(GL_NONE); }, GL_INVALID_ENUM},
      {"glReadBuffer", "NoAuxiliaryBuffer", none, [] { glReadBuffer(GL_AUX1); }, GL_INVALID_OPERATION},
      {"glReadBuffer", "NoBackBufferOnABitmap", none, [] { glReadBuffer(GL_BACK_LEFT); }, GL_INVALID_OPERATION},
      {"glCopyPixels", "NotAType", none, [] { glCopyPixels(0, 0, 4, 4, GL_COLOR + 3); }, GL_INVALID_ENUM},
      {"glCopyPixels", "NegativeWidth", none, [] { glCopyPixels(0, 0, -1, 4, GL_COLOR); }, GL_INVALID_VALUE},
      {"glReadPixels", "NegativeHeight", none, [] { glReadPixels(0, 0, 1, -1, GL_RGBA, GL_UNSIGNED_BYTE, readBack); },
       GL_INVALID_VALUE},
      {"glReadPixels", "NotAFormat", none, [] { glReadPixels(0, 0, 1, 1, GL_RGBA + 100, GL_UNSIGNED_BYTE, readBack); },
       GL_INVALID_ENUM},
      {"glReadPixels", "BitmapOfRgba", none, [] { glReadPixels(0, 0, 1, 1, GL_RGBA, GL_BITMAP, readBack); },
       GL_INVALID_OPERATION},
      {"glReadPixels", "ColourIndexOfAnRgbaBuffer", none, [] {
         // The drawable holds RGBA colours, so there are no colour indices to read. The format is
         // a valid enum, hence an invalid operation and not an invalid enum.
         glReadPixels(0, 0, 1, 1, GL_COLOR_INDEX, GL_UNSIGNED_BYTE, readBack);
       }, GL_INVALID_OPERATION},
      {"glDrawPixels", "NegativeWidth", none, [] { glDrawPixels(-1, 1, GL_RGBA, GL_UNSIGNED_BYTE, texels); },
       GL_INVALID_VALUE},
      {"glDrawPixels", "NotAType", none, [] { glDrawPixels(1, 1, GL_RGBA, GL_BYTE - 1, texels); },
       GL_INVALID_ENUM},
      {"glDrawPixels", "BitmapOfRgba", none, [] { glDrawPixels(1, 1, GL_RGBA, GL_BITMAP, texels); }, GL_INVALID_ENUM},
      // Queries of the objects.
      {"glGetClipPlane", "PastTheLastPlane", none, [] { glGetClipPlane(GL_CLIP_PLANE0 + 6, readDoubles); },
       GL_INVALID_ENUM},
      {"glGetLightfv", "PastTheLastLight", none, [] { glGetLightfv(GL_LIGHT0 + 8, GL_AMBIENT, readFloats); },
       GL_INVALID_ENUM},
      {"glGetLightiv", "NotAName", none, [] { glGetLightiv(GL_LIGHT0, GL_SHININESS, readInts); }, GL_INVALID_ENUM},
      {"glGetMaterialfv", "BothFaces", none, [] { glGetMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, readFloats); },
       GL_INVALID_ENUM},
      {"glGetMaterialiv", "NotAName", none, [] { glGetMaterialiv(GL_FRONT, GL_POSITION, readInts); }, GL_INVALID_ENUM},
      {"glGetMapfv", "NotATarget", none, [] { glGetMapfv(GL_MAP1_VERTEX_4 + 1, GL_ORDER, readFloats); },
       GL_INVALID_ENUM},
      {"glGetMapiv", "NotAQuery", none, [] { glGetMapiv(GL_MAP2_VERTEX_3, GL_DOMAIN + 1, readInts); }, GL_INVALID_ENUM},
      {"glGetPixelMapfv", "NotAMap", none, [] { glGetPixelMapfv(GL_PIXEL_MAP_I_TO_I - 1, readFloats); },
       GL_INVALID_ENUM},
      {"glGetTexEnvfv", "NotATarget", none, [] { glGetTexEnvfv(GL_TEXTURE_2D, GL_TEXTURE_ENV_MODE, readFloats); },
       GL_INVALID_ENUM},
      {"glGetTexGeniv", "NotACoordinate", none, [] { glGetTexGeniv(GL_S - 1, GL_TEXTURE_GEN_MODE, readInts); },
       GL_INVALID_ENUM},
      {"glGetTexParameterfv", "NotAName", none, [] { glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_WIDTH, readFloats); },
       GL_INVALID_ENUM},
      {"glGetTexLevelParameteriv", "NegativeLevel", none, [] {
         glGetTexLevelParameteriv(GL_TEXTURE_2D, -1, GL_TEXTURE_WIDTH, readInts);
       }, GL_INVALID_VALUE},
      {"glGetTexLevelParameterfv", "NotAName", none, [] {
         // The minification filter belongs to the whole texture, not to one level, so the level
         // query refuses it.
         glGetTexLevelParameterfv(GL_TEXTURE_1D, 0, GL_TEXTURE_MIN_FILTER, readFloats);
       }, GL_INVALID_ENUM},
      {"glGetTexImage", "NotATarget", none, [] { glGetTexImage(GL_PROXY_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, readBack); },
       GL_INVALID_ENUM},
      {"glGetTexImage", "NegativeLevel", withTexture, [] { glGetTexImage(GL_TEXTURE_2D, -1, GL_RGBA, GL_FLOAT, readBack); },
       GL_INVALID_VALUE},
      {"glGetTexImage", "AnIndexFormat", withTexture, [] {
         // The setup provides level 0, which leaves the format as the reason for the error.
         glGetTexImage(GL_TEXTURE_2D, 0, GL_COLOR_INDEX, GL_UNSIGNED_BYTE, readBack);
       }, GL_INVALID_ENUM},
      {"__glSetCullVertexPositionfv", "NotAName", none, [] {
         // Looked up when the row runs, since it needs the context that the fixture has made
         // current.
         auto* table = static_cast<const ContextDispatchTable*>(loaderCurrentTable());
         // GL_CULL_VERTEX_EXT is the capability to enable; the command itself takes the eye or
         // object position names.
         table->slots.__glSetCullVertexPositionfv(GL_CULL_VERTEX_EXT, cullVertex);
       }, GL_INVALID_ENUM},
  };
}

// Shared base of the tests: SetUp makes a context with distinctive state, snapshot() turns all
// that can be observed into text, differences() compares two such texts, and expectOnlyTheError()
// wraps one call in the pair. Each test gets a new fixture, so an invalid call cannot influence
// the next row.
class ErrorModel : public GlContextTest {
 protected:
  void SetUp() override {
    GlContextTest::SetUp();
    DrawableSpec spec;
    // A memory drawable lets the snapshot read the colour pixels straight from the bitmap.
    spec.kind = Drawable::MemoryDc;
    spec.width = spec.height = kSize;
    ASSERT_TRUE(makeCurrent(spec));
    // The probe makes two queries for each of 65536 values, so it runs once per process and later
    // tests reuse the result. It must come after makeCurrent, as it asks the current context.
    static const QueryableNames probed = probeNames();
    names_ = &probed;
    // State away from its defaults, and a picture.
    glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    // Gives all three planes known contents before they are first compared.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    // Without the depth test the triangle would leave the depth plane at its cleared value.
    glEnable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    // Maps -2..2 onto the 16 pixels. Before rotation, x = -1 lands at (-1 + 2) / 4 * 16 = 4 and x
    // = 1 at 12, so the triangle leaves background around it and a stray clear or draw is visible.
    glOrtho(-2, 2, -2, 2, -1, 1);
    // Back to the modelview matrix, for the rotation below and for the rows that push or pop
    // whichever stack is current.
    glMatrixMode(GL_MODELVIEW);
    glRotatef(30.0f, 0, 0, 1);
    glColor4f(1.0f, 0.5f, 0.0f, 1.0f);
    glBegin(GL_TRIANGLES);
    glVertex2f(-1, -1);
    glVertex2f(1, -1);
    glVertex2f(0, 1);
    glEnd();
    // Set after the triangle, purely as state away from its default; its length is 1, since 0.36 +
    // 0.64 = 1.
    glNormal3f(0.0f, 0.6f, 0.8f);
    glLineStipple(3, 0xF0F0);
    glScissor(1, 2, 3, 4);
    // The bitmap is read directly and not through GL, so drawing has to be complete first.
    glFinish();
    // An error left over from here would otherwise be blamed on the call under test.
    ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  }

  // Must run outside glBegin and glEnd, where queries are allowed, and must leave the state as it
  // found it, since it runs on both sides of the tested call. It also consumes any pending error,
  // so callers read theirs beforehand.
  Snapshot snapshot() {
    Snapshot s;
    for (GLenum e : names_->values) {
      GLdouble d[kSize];
      GLint n[kSize];
      // Most names write fewer than 16 values. The fixed fill makes the untouched rest equal in
      // both snapshots, where stack leftovers would show up as false differences.
      std::memset(d, 0xA5, sizeof d);
      std::memset(n, 0xA5, sizeof n);
      // Doubles keep fractions that the integer query rounds away, such as a line width going from
      // 1 to 1.25; the integers add GL's own conversion of the same state.
      glGetDoublev(e, d);
      glGetIntegerv(e, n);
      // The text up to the name is what differences() rebuilds to recognise an excused entry, so
      // the two places must keep the same form.
      s.entries.push_back("state 0x" + hex(&e, 2) + ": " + hex(d, sizeof d) + " " + hex(n, sizeof n));
    }
    for (GLenum e : names_->capabilities) s.entries.push_back("enable 0x" + hex(&e, 2) + ": " + std::to_string(glIsEnabled(e)));
    for (size_t k = 0; k < fuzz::kPointerNames.count; ++k) {
      // Cleared first, so that a query that writes nothing still gives a repeatable entry.
      GLvoid* p = nullptr;
      glGetPointerv(fuzz::kPointerNames.values[k], &p);
      s.entries.push_back("pointer " + std::to_string(k) + ": " + hex(&p, sizeof p));
    }
    // The stipple is 32 by 32 bits, which is 128 bytes. It needs its own query because glGet does
    // not return it.
    GLubyte stipple[128] = {};
    glGetPolygonStipple(stipple);
    s.entries.push_back("polygon stipple: " + hex(stipple, sizeof stipple));
    // Adds entries to the same list; they too must come in the same order each time.
    fuzz::appendObjectState(s.entries);
    // 16 * 16 pixels of 4 bytes are 1024 bytes, taken from the bitmap itself, so pixel store and
    // transfer settings have no influence on them.
    s.entries.push_back("pixels: " + hex(dibBits(), kSize * kSize * 4));
    // Depth and stencil are fetched element by element through a test entry point, which avoids
    // glReadPixels and the state it depends on.
    auto stored = entry<uint32_t (*)(uint32_t, int32_t, int32_t)>("__glTestStoredElement");
    std::string depth, stencil;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const uint32_t dv = stored(0x20, x, y), sv = stored(0x40, x, y);
        depth += hex(&dv, 4);
        // One byte of the stencil value is kept, against all four of the depth value.
        stencil += hex(&sv, 1);
      }
    // The whole plane is a single entry, so one changed element reports the plane as changed
    // without saying where.
    s.entries.push_back("depth: " + depth);
    s.entries.push_back("stencil: " + stencil);
    s.entries.push_back("feedback buffer: " + hex(feedback, sizeof feedback));
    s.entries.push_back("selection buffer: " + hex(selection, sizeof selection));
    // Reading the error clears it for the code that follows. If this happens in just one of two
    // snapshots, the extra entry makes their lengths differ and the test fails.
    if (glGetError() != GL_NO_ERROR) s.entries.push_back("the snapshot itself set an error");
    return s;
  }

  // The entries that differ, except those the exception allows.
  static std::vector<std::string> differences(const Snapshot& before, const Snapshot& after, const Exception* allowed) {
    std::vector<std::string> out;
    // Stops at the shorter list; a surplus on either side is reported after the loop.
    for (size_t k = 0; k < before.entries.size() && k < after.entries.size(); ++k) {
      if (before.entries[k] == after.entries[k]) continue;
      // An exception can excuse entries that begin with "state" and one of its names.
      // Capabilities, pointers, pixels and buffers start differently, so a change in those is
      // reported even for an excepted row.
      bool excused = false;
      if (allowed)
        for (GLenum e : allowed->changes) excused |= before.entries[k].rfind("state 0x" + hex(&e, 2), 0) == 0;
      // Cut short because a plane or a pixel dump runs to thousands of characters; the start is
      // enough to name the entry.
      if (!excused) out.push_back(before.entries[k].substr(0, 40) + "... became " + after.entries[k].substr(0, 80));
    }
    if (before.entries.size() != after.entries.size()) out.push_back("the snapshot changed length");
    return out;
  }

  // The order matters: snapshot, call, both error reads, second snapshot. Since snapshot() clears
  // the error, taking the second one earlier would hide the error being tested.
  void expectOnlyTheError(const std::function<void()>& call, GLenum error, const Exception* allowed) {
    const Snapshot before = snapshot();
    call();
    EXPECT_EQ(glGetError(), error);
    // The first read cleared the flag, so anything found now is a further error recorded by the
    // same call.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "a second error";
    const std::vector<std::string> changed = differences(before, snapshot(), allowed);
    EXPECT_TRUE(changed.empty()) << ::testing::PrintToString(changed);
  }

  // Points at the static list in SetUp and owns nothing. It stays null if SetUp stops before the
  // probe.
  const QueryableNames* names_ = nullptr;
};

// The check itself: the probe finds the state names, and a valid call of
// each kind shows in the snapshot.
TEST_F(ErrorModel, TheSnapshotSeesEveryKindOfChange) {
  // Lower bounds that catch a probe which found next to nothing; with empty lists the comparisons
  // would pass while checking very little.
  EXPECT_GT(names_->values.size(), 150u);
  EXPECT_GT(names_->capabilities.size(), 40u);
  // The changes pile up in one context, each compared with the state its predecessor left. A new
  // one must therefore differ from that state and not merely from GL's defaults.
  const std::function<void()> changes[] = {
      [] { glLineWidth(3.0f); },
      [] { glEnable(GL_BLEND); },
      [] { glTranslatef(1, 0, 0); },
      [] { glColor3f(0, 0, 1); },
      [] { glClearColor(1, 1, 1, 1); glClear(GL_COLOR_BUFFER_BIT); },
      [] { glClearDepth(0.5); glClear(GL_DEPTH_BUFFER_BIT); },
      [] { glClearStencil(3); glClear(GL_STENCIL_BUFFER_BIT); },
      [] { glSelectBuffer(64, selection); glRenderMode(GL_SELECT); glBegin(GL_POINTS); glVertex2f(0, 0); glEnd(); glRenderMode(GL_RENDER); },
      [] { glLightf(GL_LIGHT5, GL_SPOT_CUTOFF, 30); },
      [] { glMaterialf(GL_BACK, GL_SHININESS, 7); },
      [] { glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_WRAP_S, GL_CLAMP); },
      [] { glTexImage1D(GL_TEXTURE_1D, 0, GL_RGBA, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels); },
      [] {
        glBindTexture(GL_TEXTURE_2D, kTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
        // With the binding back at 0, the current binding is the same as before and the difference
        // has to come from texture 7 itself. The snapshot must thus look into objects that are not
        // bound.
        glBindTexture(GL_TEXTURE_2D, 0);
      },
      [] { glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL); },
      [] { glTexGeni(GL_Q, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR); },
      [] {
        static const GLfloat points[4] = {0, 0, 1, 1};
        // Order 2 with stride 2 reads two points of two coordinates, the four values above.
        glMap1f(GL_MAP1_TEXTURE_COORD_2, 0, 1, 2, 2, points);
      },
      [] {
        static const GLushort values[2] = {1, 2};
        // Two entries are a valid power of two and differ from the initial map, which has a single
        // entry of zero.
        glPixelMapusv(GL_PIXEL_MAP_I_TO_A, 2, values);
      },
      [] {
        static const GLdouble plane[4] = {1, 0, 0, 0};
        // The plane is defined but not enabled, so its stored equation has to show the change.
        glClipPlane(GL_CLIP_PLANE4, plane);
      },
  };
  for (size_t k = 0; k < std::size(changes); ++k) {
    const Snapshot before = snapshot();
    changes[k]();
    // Some changes draw or clear, and their pixels must have reached the bitmap before it is read.
    glFinish();
    // The reverse of the other tests: no difference means that the snapshot is blind to this kind
    // of change. No exception is passed, so nothing is filtered out.
    EXPECT_FALSE(differences(before, snapshot(), nullptr).empty()) << "change " << k;
  }
}

// Runs once per row of the joined table, each time on a context prepared anew by SetUp.
class InvalidCalls : public ErrorModel, public ::testing::WithParamInterface<InvalidCall> {};

TEST_P(InvalidCalls, SetTheirErrorAndChangeNothingElse) {
  const InvalidCall& c = GetParam();
  // Runs before the first snapshot, so whatever it changes counts as the starting state and not as
  // an effect of the call.
  c.setUp();
  // A setup that fails would leave the call without its precondition, so the test stops here
  // instead of reporting a misleading error.
  ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  expectOnlyTheError(c.call, c.error, c.exception);
}

// Joins the rows of both source files into one suite.
INSTANTIATE_TEST_SUITE_P(Table, InvalidCalls, ::testing::ValuesIn(withLaterInvalidCalls(invalidCalls())), [](const auto& info) {
  // The test framework wants unique names made of letters, digits and underscores, which is why
  // case names are written as one word.
  return std::string(info.param.command) + "_" + info.param.name;
});

// Every command of the call table that is not allowed between glBegin and
// glEnd, called there with ordinary arguments.
std::vector<const CallRow*> outsideBeginRows() {
  // Holds pointers into the call table, which therefore has to outlive the tests. Rows without a
  // dispatch slot are left out, as the test compares slots, and glBegin is left out because the
  // invalid-call table has its own row for it.
  std::vector<const CallRow*> rows;
  for (const CallRow& r : callTable())
    if (!r.insideBegin && slotOfCommand(r.name) >= 0 && std::strcmp(r.name, "glBegin") != 0) rows.push_back(&r);
  return rows;
}

// The parameter is a pointer to a table row; the row itself is not copied.
class InsideBegin : public ErrorModel, public ::testing::WithParamInterface<const CallRow*> {};

TEST_P(InsideBegin, IsAnInvalidOperationThatChangesNothing) {
  const CallRow& row = *GetParam();
  auto* table = static_cast<const ContextDispatchTable*>(loaderCurrentTable());
  // entry() yields the function and the trailing parentheses call it at once, giving a table
  // filled with stubs to compare against.
  auto* stubs = entry<const ContextDispatchTable* (*)()>("__wglGetStubDispatchTable")();
  // Not negative here, because outsideBeginRows() has dropped the commands without a slot; it can
  // index both arrays directly.
  const int slot = slotOfCommand(row.name);
  // Equal pointers mean that the current context still has the stub for this command, so there is
  // no error behaviour to check.
  if (dispatchSlotArray(table)[slot] == dispatchSlotArray(stubs)[slot])
    GTEST_SKIP() << row.name << " is not built: its slot holds the stub";
  // Both snapshots fall outside the glBegin and glEnd pair, since the pair is opened and closed
  // within the lambda.
  expectOnlyTheError(
      [&] {
        CallStream ordinary(nullptr, 0);   // every argument its first, ordinary value
        // No vertex follows, so the pair draws nothing and the frame buffer must stay equal.
        glBegin(GL_POINTS);
        row.call(ordinary);
        // Has to come before the error is read: glGetError is itself not allowed between glBegin
        // and glEnd.
        glEnd();
      },
      GL_INVALID_OPERATION, nullptr);
}

// The command name alone is the test name, so a command may appear only once among the selected
// rows.
INSTANTIATE_TEST_SUITE_P(CallTable, InsideBegin, ::testing::ValuesIn(outsideBeginRows()),
                         [](const auto& info) { return std::string(info.param->name); });
}  // namespace
