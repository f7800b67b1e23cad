// The rows of the call table. A row names its command and how each argument
// is drawn; the generators are in arguments.h. Rows whose command is not
// built yet (its slot holds the stub) are left out of a stream at run time,
// and a test checks that every built command has its row.
#include "call_table.h"
#include "call_rows.h"
#include <cstring>
#include <vector>
#include "arguments.h"
#include "call_steps.h"
#include "host/gdi.h"
#include "host/window_manager.h"
#include "loader/loader.h"
#include "window_stand_ins.h"
#include "../../include/dispatch_table.h"

using namespace fuzz;

namespace {

// These are the four buffers that GL 1.1 lets glClear name. GL answers a mask holding some other
// bit with GL_INVALID_VALUE and clears nothing. The constant is a template argument of the glClear
// row, so it has to stay a compile-time value.
constexpr GLbitfield kClearBits =
    GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_ACCUM_BUFFER_BIT;
// The low twenty bits, one for each attribute group of GL 1.1. Some GL headers define
// GL_ALL_ATTRIB_BITS as all thirty-two bits, which would also cover bits that name no group.
constexpr GLbitfield kAttribBits = 0x000FFFFF;   // every group of glPushAttrib
// The client side has two groups and a stack of its own, apart from that of glPushAttrib. The
// pixel store group matters to the image steps: they query the pack and unpack state to size their
// memory, so a pop that restores another state changes how many bytes the next image needs.
constexpr GLbitfield kClientAttribBits = GL_CLIENT_PIXEL_STORE_BIT | GL_CLIENT_VERTEX_ARRAY_BIT;

// Feedback and selection buffers: none, tiny, small or large, kept until the
// stream's context is gone (the driver writes to them later).
GLsizei bufferSize(CallStream& s) {
  // The small sizes end inside or just after a record. A selection hit takes three values plus one
  // for each name on the stack, so 3 holds a hit without names, 4 holds one with a single name,
  // and 1 or 2 cut the first hit short. In feedback a GL_2D point takes 3 values (token, x, y) and
  // a GL_2D triangle takes 8 (token, count, three pairs). The two negative sizes must be refused
  // with GL_INVALID_VALUE.
  static constexpr GLsizei sizes[] = {0, 1, 2, 3, 4, 5, 7, 8, 11, 16, 64, 4096, -1, INT_MIN};
  return s.pick(sizes);
}
// The call only registers the memory; values arrive when glRenderMode has switched to GL_FEEDBACK
// and later rows draw. GL refuses a new feedback buffer with GL_INVALID_OPERATION while feedback
// mode is on, and refuses to enter that mode before a buffer was given, so what this step does
// depends on the glRenderMode rows around it.
void feedbackBuffer(CallStream& s) {
  // The size is drawn in a statement of its own because both the command and the storage need the
  // same value, and C++ leaves the order in which arguments are evaluated open.
  const GLsizei n = bufferSize(s);
  // A negative size still reaches the command, but the storage request becomes zero elements.
  // Converted straight to size_t, -1 would ask for the largest size there is.
  glFeedbackBuffer(n, e<kFeedbackTypes>(s), s.hold<GLfloat>(n > 0 ? size_t(n) : 0));
}
// This is the counterpart for GL_SELECT mode, with the same rule: GL refuses a new selection
// buffer while that mode is on. The elements are GLuint because a hit record is made of unsigned
// integers: the number of names, the smallest and largest depth, then the names themselves.
void selectBuffer(CallStream& s) {
  const GLsizei n = bufferSize(s);
  // The driver is told n and may write that many values, so the storage must never be shorter than
  // a positive n. For n = 11 that is room for eleven GLuint, or 44 bytes.
  glSelectBuffer(n, s.hold<GLuint>(n > 0 ? size_t(n) : 0));
}

// The string is read to its end.
void getString(CallStream& s) {
  // A null result is a normal outcome here. GL returns it after recording an error, for a name it
  // does not know or for a call between glBegin and glEnd.
  const GLubyte* text = glGetString(e<kStringNames>(s));
  // The check must come first, since strlen may not be given null. The length itself has no use,
  // hence the cast to void; the other cast is needed because GL strings are made of unsigned
  // bytes.
  if (text) (void)std::strlen(reinterpret_cast<const char*>(text));
}

// Window-system steps.
void swapBuffers(CallStream& s) { wglSwapBuffers(s.dc); }
// A release inside glBegin fails and keeps the context. A failed make-current
// of the thread's own context makes the loader forget it while the driver
// keeps it current inside the primitive, out of the stream's reach: the
// primitive is ended before that.
void makeCurrentAgain(CallStream& s) {
  // One byte steers both optional releases: bit 0 asks for one before glEnd and bit 1 for one
  // after it, while the other bits are ignored. So 4 only ends the primitive and makes the context
  // current again, 5 releases before glEnd, 6 releases after it, and 7 does both.
  const uint8_t k = s.byte();
  // With a primitive open this exercises the refused release. With none open the release can
  // succeed, and the glEnd that follows is then called without a current context.
  if (k & 1) wglMakeCurrent(nullptr, 0);
  // This runs whether or not a primitive is open. If none is, and the context is still current, GL
  // records GL_INVALID_OPERATION, so a later glGetError in the stream can report an error that
  // this step caused.
  glEnd();
  // By now no primitive stands in the way, so this release can go through. The call below then
  // starts from no context at all, where without bit 1 it may find the same context still current.
  if (k & 2) wglMakeCurrent(nullptr, 0);
  // Each of the four paths ends here, asking for the stream's own DC and context, because the
  // steps that follow issue GL commands and rely on having them current. Leaving this out after a
  // successful release would turn the rest of the stream into calls without a context.
  wglMakeCurrent(s.dc, s.context);
}
// A window is moved and resized; a memory DC gets another bitmap (sometimes
// of another layout), and the one the stream selected before is deleted.
void changeDrawable(CallStream& s) {
  // Both values lie in 0 to 95 and are drawn before the kind of drawable is looked at, so a window
  // and a memory DC use up the same first two bytes of this step.
  const int w = s.byte() % 96, h = s.byte() % 96;
  // A stream that has a window draws to that window; otherwise its DC is a memory DC, whose size
  // can only change by selecting another bitmap.
  if (s.window) {
    // Width and height are passed on as drawn, zero included, so the driver also has to cope with
    // a window that has no area. The position stays within 0 to 63 on both axes.
    HostMoveWindow(s.window, s.byte() % 64, s.byte() % 64, w, h);
    // The bitmap part must be skipped for a window, because GDI selects bitmaps into memory DCs
    // only.
    return;
  }
  // In 200 of 256 draws the depth stays that of the stream. In the other 56 it changes: 32 becomes
  // 16, and any other depth becomes 32. Since dibBits is not updated here, the choice is measured
  // from the same depth each time; a 32-bit stream that just received a 16-bit bitmap goes back to
  // 32 in most of its next changes.
  const int bits = s.byte() < 200 ? s.dibBits : (s.dibBits == 32 ? 16 : 32);
  // Adding one moves the range from 0..95 to 1..96, because a bitmap needs at least one pixel each
  // way. Drawn values of 0 and 95 give a bitmap of 1 by 96.
  HBITMAP next = makeDib(bits, w + 1, h + 1, s.byte() & 1, bits == 16);
  // The new bitmap has to be selected before the old one is deleted, as GDI does not delete a
  // bitmap while it is selected into a DC. For a bitmap, the value returned is the one that was
  // selected until now.
  HBITMAP previous = static_cast<HBITMAP>(HostSelectObject(s.dc, next));
  // The bitmap the DC started with does not belong to this step, so it is left alone on the first
  // change that finds it selected. From then on the bitmap replaced is one made for the stream,
  // and without the deletion a long stream would pile up GDI handles.
  if (previous && previous != s.originalBitmap) HostDeleteObject(previous);
  // The record has to follow the selection, since the handle it held may have been deleted just
  // above and must not be used again.
  s.selectedBitmap = next;
}

// After the command come its weight, whether it may stand between glBegin and glEnd, and one
// generator per argument. Weights are relative: glBegin at 12 is picked twelve times as often as
// glColor3b, and the 24 glVertex rows at 3 add up to 72, which lets primitives collect vertices. A
// vec must supply as many elements as the command can read for any name: 16 for a matrix, 4 for
// glLightfv even where a name needs one. STEP takes over where arguments depend on each other; its
// string must match the command's spelling, as slotOfCommand compares text.
const CallRow kRows[] = {
    // Primitives and the attributes of vertices.
    ROW(glBegin, 12, false, e<kPrimitives>),
    ROW(glEnd, 12, true),
    ROW(glEdgeFlag, 1, true, flag),
    ROW(glEdgeFlagv, 1, true, vec<GLboolean, 1, flag>),
    ROW(glColor3b, 1, true, b, b, b),
    ROW(glColor3bv, 1, true, vec<GLbyte, 3, b>),
    ROW(glColor3d, 1, true, d, d, d),
    ROW(glColor3dv, 1, true, vec<GLdouble, 3, d>),
    ROW(glColor3f, 1, true, f, f, f),
    ROW(glColor3fv, 1, true, vec<GLfloat, 3, f>),
    ROW(glColor3i, 1, true, i, i, i),
    ROW(glColor3iv, 1, true, vec<GLint, 3, i>),
    ROW(glColor3s, 1, true, sh, sh, sh),
    ROW(glColor3sv, 1, true, vec<GLshort, 3, sh>),
    ROW(glColor3ub, 1, true, ub, ub, ub),
    ROW(glColor3ubv, 1, true, vec<GLubyte, 3, ub>),
    ROW(glColor3ui, 1, true, ui, ui, ui),
    ROW(glColor3uiv, 1, true, vec<GLuint, 3, ui>),
    ROW(glColor3us, 1, true, us, us, us),
    ROW(glColor3usv, 1, true, vec<GLushort, 3, us>),
    ROW(glColor4b, 1, true, b, b, b, b),
    ROW(glColor4bv, 1, true, vec<GLbyte, 4, b>),
    ROW(glColor4d, 1, true, d, d, d, d),
    ROW(glColor4dv, 1, true, vec<GLdouble, 4, d>),
    ROW(glColor4f, 1, true, f, f, f, f),
    ROW(glColor4fv, 1, true, vec<GLfloat, 4, f>),
    ROW(glColor4i, 1, true, i, i, i, i),
    ROW(glColor4iv, 1, true, vec<GLint, 4, i>),
    ROW(glColor4s, 1, true, sh, sh, sh, sh),
    ROW(glColor4sv, 1, true, vec<GLshort, 4, sh>),
    ROW(glColor4ub, 1, true, ub, ub, ub, ub),
    ROW(glColor4ubv, 1, true, vec<GLubyte, 4, ub>),
    ROW(glColor4ui, 1, true, ui, ui, ui, ui),
    ROW(glColor4uiv, 1, true, vec<GLuint, 4, ui>),
    ROW(glColor4us, 1, true, us, us, us, us),
    ROW(glColor4usv, 1, true, vec<GLushort, 4, us>),
    ROW(glIndexd, 1, true, d),
    ROW(glIndexdv, 1, true, vec<GLdouble, 1, d>),
    ROW(glIndexf, 1, true, f),
    ROW(glIndexfv, 1, true, vec<GLfloat, 1, f>),
    ROW(glIndexi, 1, true, i),
    ROW(glIndexiv, 1, true, vec<GLint, 1, i>),
    ROW(glIndexs, 1, true, sh),
    ROW(glIndexsv, 1, true, vec<GLshort, 1, sh>),
    ROW(glIndexub, 1, true, ub),
    ROW(glIndexubv, 1, true, vec<GLubyte, 1, ub>),
    ROW(glNormal3b, 1, true, b, b, b),
    ROW(glNormal3bv, 1, true, vec<GLbyte, 3, b>),
    ROW(glNormal3d, 1, true, d, d, d),
    ROW(glNormal3dv, 1, true, vec<GLdouble, 3, d>),
    ROW(glNormal3f, 1, true, f, f, f),
    ROW(glNormal3fv, 1, true, vec<GLfloat, 3, f>),
    ROW(glNormal3i, 1, true, i, i, i),
    ROW(glNormal3iv, 1, true, vec<GLint, 3, i>),
    ROW(glNormal3s, 1, true, sh, sh, sh),
    ROW(glNormal3sv, 1, true, vec<GLshort, 3, sh>),
    ROW(glTexCoord1d, 1, true, d),
    ROW(glTexCoord1dv, 1, true, vec<GLdouble, 1, d>),
    ROW(glTexCoord1f, 1, true, f),
    ROW(glTexCoord1fv, 1, true, vec<GLfloat, 1, f>),
    ROW(glTexCoord1i, 1, true, i),
    ROW(glTexCoord1iv, 1, true, vec<GLint, 1, i>),
    ROW(glTexCoord1s, 1, true, sh),
    ROW(glTexCoord1sv, 1, true, vec<GLshort, 1, sh>),
    ROW(glTexCoord2d, 1, true, d, d),
    ROW(glTexCoord2dv, 1, true, vec<GLdouble, 2, d>),
    ROW(glTexCoord2f, 1, true, f, f),
    ROW(glTexCoord2fv, 1, true, vec<GLfloat, 2, f>),
    ROW(glTexCoord2i, 1, true, i, i),
    ROW(glTexCoord2iv, 1, true, vec<GLint, 2, i>),
    ROW(glTexCoord2s, 1, true, sh, sh),
    ROW(glTexCoord2sv, 1, true, vec<GLshort, 2, sh>),
    ROW(glTexCoord3d, 1, true, d, d, d),
    ROW(glTexCoord3dv, 1, true, vec<GLdouble, 3, d>),
    ROW(glTexCoord3f, 1, true, f, f, f),
    ROW(glTexCoord3fv, 1, true, vec<GLfloat, 3, f>),
    ROW(glTexCoord3i, 1, true, i, i, i),
    ROW(glTexCoord3iv, 1, true, vec<GLint, 3, i>),
    ROW(glTexCoord3s, 1, true, sh, sh, sh),
    ROW(glTexCoord3sv, 1, true, vec<GLshort, 3, sh>),
    ROW(glTexCoord4d, 1, true, d, d, d, d),
    ROW(glTexCoord4dv, 1, true, vec<GLdouble, 4, d>),
    ROW(glTexCoord4f, 1, true, f, f, f, f),
    ROW(glTexCoord4fv, 1, true, vec<GLfloat, 4, f>),
    ROW(glTexCoord4i, 1, true, i, i, i, i),
    ROW(glTexCoord4iv, 1, true, vec<GLint, 4, i>),
    ROW(glTexCoord4s, 1, true, sh, sh, sh, sh),
    ROW(glTexCoord4sv, 1, true, vec<GLshort, 4, sh>),
    ROW(glVertex2d, 3, true, d, d),
    ROW(glVertex2dv, 3, true, vec<GLdouble, 2, d>),
    ROW(glVertex2f, 3, true, f, f),
    ROW(glVertex2fv, 3, true, vec<GLfloat, 2, f>),
    ROW(glVertex2i, 3, true, i, i),
    ROW(glVertex2iv, 3, true, vec<GLint, 2, i>),
    ROW(glVertex2s, 3, true, sh, sh),
    ROW(glVertex2sv, 3, true, vec<GLshort, 2, sh>),
    ROW(glVertex3d, 3, true, d, d, d),
    ROW(glVertex3dv, 3, true, vec<GLdouble, 3, d>),
    ROW(glVertex3f, 3, true, f, f, f),
    ROW(glVertex3fv, 3, true, vec<GLfloat, 3, f>),
    ROW(glVertex3i, 3, true, i, i, i),
    ROW(glVertex3iv, 3, true, vec<GLint, 3, i>),
    ROW(glVertex3s, 3, true, sh, sh, sh),
    ROW(glVertex3sv, 3, true, vec<GLshort, 3, sh>),
    ROW(glVertex4d, 3, true, d, d, d, d),
    ROW(glVertex4dv, 3, true, vec<GLdouble, 4, d>),
    ROW(glVertex4f, 3, true, f, f, f, f),
    ROW(glVertex4fv, 3, true, vec<GLfloat, 4, f>),
    ROW(glVertex4i, 3, true, i, i, i, i),
    ROW(glVertex4iv, 3, true, vec<GLint, 4, i>),
    ROW(glVertex4s, 3, true, sh, sh, sh, sh),
    ROW(glVertex4sv, 3, true, vec<GLshort, 4, sh>),
    // Transformation.
    ROW(glMatrixMode, 2, false, e<kMatrixModes>),
    ROW(glLoadIdentity, 2, false),
    ROW(glLoadMatrixf, 1, false, vec<GLfloat, 16, f>),
    ROW(glLoadMatrixd, 1, false, vec<GLdouble, 16, d>),
    ROW(glMultMatrixf, 1, false, vec<GLfloat, 16, f>),
    ROW(glMultMatrixd, 1, false, vec<GLdouble, 16, d>),
    ROW(glPushMatrix, 2, false),
    ROW(glPopMatrix, 2, false),
    ROW(glRotated, 1, false, d, d, d, d),
    ROW(glRotatef, 1, false, f, f, f, f),
    ROW(glScaled, 1, false, d, d, d),
    ROW(glScalef, 1, false, f, f, f),
    ROW(glTranslated, 1, false, d, d, d),
    ROW(glTranslatef, 1, false, f, f, f),
    ROW(glFrustum, 1, false, d, d, d, d, d, d),
    ROW(glOrtho, 1, false, d, d, d, d, d, d),
    ROW(glViewport, 2, false, coord, coord, size, size),
    ROW(glDepthRange, 1, false, d, d),
    ROW(glClipPlane, 1, false, e<kClipPlanes>, vec<GLdouble, 4, d>),
    // Rasterization.
    ROW(glCullFace, 1, false, e<kFaces>),
    ROW(glFrontFace, 1, false, e<kFrontFaces>),
    ROW(glPolygonMode, 2, false, e<kFaces>, e<kPolygonModes>),
    ROW(glPolygonOffset, 1, false, f, f),
    STEP("glPolygonStipple", 1, false, polygonStipple),
    ROW(glLineStipple, 1, false, i, us),
    ROW(glLineWidth, 1, false, f),
    ROW(glPointSize, 1, false, f),
    ROW(glShadeModel, 1, false, e<kShadeModels>),
    ROW(glScissor, 2, false, coord, coord, size, size),
    ROW(glHint, 1, false, e<kHintTargets>, e<kHintModes>),
    ROW(glFogf, 1, false, e<kFogNames>, enumOr<kFogModes, GLfloat>),
    ROW(glFogi, 1, false, e<kFogNames>, enumOr<kFogModes, GLint>),
    ROW(glFogfv, 1, false, e<kFogNames>, vec<GLfloat, 4, enumOr<kFogModes, GLfloat>>),
    ROW(glFogiv, 1, false, e<kFogNames>, vec<GLint, 4, enumOr<kFogModes, GLint>>),
    ROW(glEnable, 4, false, e<kCapabilities>),
    ROW(glDisable, 3, false, e<kCapabilities>),
    ROW(glEnableClientState, 1, false, e<kClientArrays>),
    ROW(glDisableClientState, 1, false, e<kClientArrays>),
    // Fragments and the frame buffer.
    ROW(glAlphaFunc, 1, false, e<kCompareFunctions>, f),
    ROW(glBlendFunc, 2, false, e<kBlendSources>, e<kBlendDestinations>),
    ROW(glLogicOp, 1, false, e<kLogicOps>),
    ROW(glStencilFunc, 1, false, e<kCompareFunctions>, i, ui),
    ROW(glStencilOp, 1, false, e<kStencilOps>, e<kStencilOps>, e<kStencilOps>),
    ROW(glDepthFunc, 1, false, e<kCompareFunctions>),
    ROW(glDrawBuffer, 1, false, e<kDrawBuffers>),
    ROW(glColorMask, 1, false, flag, flag, flag, flag),
    ROW(glDepthMask, 1, false, flag),
    ROW(glIndexMask, 1, false, ui),
    ROW(glStencilMask, 1, false, ui),
    ROW(glClearColor, 1, false, f, f, f, f),
    ROW(glClearIndex, 1, false, f),
    ROW(glClearDepth, 1, false, d),
    ROW(glClearStencil, 1, false, i),
    ROW(glClearAccum, 1, false, f, f, f, f),
    ROW(glClear, 3, false, bits<kClearBits>),
    ROW(glAccum, 1, false, e<kAccumOps>, f),
    STEP("glBitmap", 2, false, bitmap),
    ROW(glFlush, 1, false),
    ROW(glFinish, 1, false),
    // The raster position and rectangles.
    ROW(glRasterPos2d, 1, false, d, d),
    ROW(glRasterPos2dv, 1, false, vec<GLdouble, 2, d>),
    ROW(glRasterPos2f, 1, false, f, f),
    ROW(glRasterPos2fv, 1, false, vec<GLfloat, 2, f>),
    ROW(glRasterPos2i, 1, false, i, i),
    ROW(glRasterPos2iv, 1, false, vec<GLint, 2, i>),
    ROW(glRasterPos2s, 1, false, sh, sh),
    ROW(glRasterPos2sv, 1, false, vec<GLshort, 2, sh>),
    ROW(glRasterPos3d, 1, false, d, d, d),
    ROW(glRasterPos3dv, 1, false, vec<GLdouble, 3, d>),
    ROW(glRasterPos3f, 1, false, f, f, f),
    ROW(glRasterPos3fv, 1, false, vec<GLfloat, 3, f>),
    ROW(glRasterPos3i, 1, false, i, i, i),
    ROW(glRasterPos3iv, 1, false, vec<GLint, 3, i>),
    ROW(glRasterPos3s, 1, false, sh, sh, sh),
    ROW(glRasterPos3sv, 1, false, vec<GLshort, 3, sh>),
    ROW(glRasterPos4d, 1, false, d, d, d, d),
    ROW(glRasterPos4dv, 1, false, vec<GLdouble, 4, d>),
    ROW(glRasterPos4f, 1, false, f, f, f, f),
    ROW(glRasterPos4fv, 1, false, vec<GLfloat, 4, f>),
    ROW(glRasterPos4i, 1, false, i, i, i, i),
    ROW(glRasterPos4iv, 1, false, vec<GLint, 4, i>),
    ROW(glRasterPos4s, 1, false, sh, sh, sh, sh),
    ROW(glRasterPos4sv, 1, false, vec<GLshort, 4, sh>),
    ROW(glRectd, 1, false, d, d, d, d),
    ROW(glRectdv, 1, false, vec<GLdouble, 2, d>, vec<GLdouble, 2, d>),
    ROW(glRectf, 1, false, f, f, f, f),
    ROW(glRectfv, 1, false, vec<GLfloat, 2, f>, vec<GLfloat, 2, f>),
    ROW(glRecti, 1, false, i, i, i, i),
    ROW(glRectiv, 1, false, vec<GLint, 2, i>, vec<GLint, 2, i>),
    ROW(glRects, 1, false, sh, sh, sh, sh),
    ROW(glRectsv, 1, false, vec<GLshort, 2, sh>, vec<GLshort, 2, sh>),
    // Lighting.
    ROW(glColorMaterial, 1, false, e<kFaces>, e<kColorMaterialModes>),
    ROW(glLightf, 1, false, e<kLights>, e<kLightScalarNames>, lightValue<GLfloat>),
    ROW(glLightfv, 1, false, e<kLights>, e<kLightNames>, vec<GLfloat, 4, lightValue<GLfloat>>),
    ROW(glLighti, 1, false, e<kLights>, e<kLightScalarNames>, lightValue<GLint>),
    ROW(glLightiv, 1, false, e<kLights>, e<kLightNames>, vec<GLint, 4, lightValue<GLint>>),
    ROW(glLightModelf, 1, false, e<kLightModelScalarNames>, lightValue<GLfloat>),
    ROW(glLightModelfv, 1, false, e<kLightModelNames>, vec<GLfloat, 4, lightValue<GLfloat>>),
    ROW(glLightModeli, 1, false, e<kLightModelScalarNames>, lightValue<GLint>),
    ROW(glLightModeliv, 1, false, e<kLightModelNames>, vec<GLint, 4, lightValue<GLint>>),
    ROW(glMaterialf, 1, true, e<kFaces>, e<kMaterialScalarNames>, lightValue<GLfloat>),
    ROW(glMaterialfv, 1, true, e<kFaces>, e<kMaterialNames>, vec<GLfloat, 4, lightValue<GLfloat>>),
    ROW(glMateriali, 1, true, e<kFaces>, e<kMaterialScalarNames>, lightValue<GLint>),
    ROW(glMaterialiv, 1, true, e<kFaces>, e<kMaterialNames>, vec<GLint, 4, lightValue<GLint>>),
    // Textures.
    ROW(glTexParameterf, 1, false, e<kTexTargets>, e<kTexParameterNames>, enumOr<kTexParameterValues, GLfloat>),
    ROW(glTexParameterfv, 1, false, e<kTexTargets>, e<kTexParameterNames>,
        vec<GLfloat, 4, enumOr<kTexParameterValues, GLfloat>>),
    ROW(glTexParameteri, 1, false, e<kTexTargets>, e<kTexParameterNames>, enumOr<kTexParameterValues, GLint>),
    ROW(glTexParameteriv, 1, false, e<kTexTargets>, e<kTexParameterNames>,
        vec<GLint, 4, enumOr<kTexParameterValues, GLint>>),
    STEP("glTexImage1D", 2, false, texImage1D),
    STEP("glTexImage2D", 3, false, texImage2D),
    ROW(glTexEnvf, 1, false, e<kTexEnvTargets>, e<kTexEnvNames>, enumOr<kTexEnvModes, GLfloat>),
    ROW(glTexEnvfv, 1, false, e<kTexEnvTargets>, e<kTexEnvNames>, vec<GLfloat, 4, enumOr<kTexEnvModes, GLfloat>>),
    ROW(glTexEnvi, 1, false, e<kTexEnvTargets>, e<kTexEnvNames>, enumOr<kTexEnvModes, GLint>),
    ROW(glTexEnviv, 1, false, e<kTexEnvTargets>, e<kTexEnvNames>, vec<GLint, 4, enumOr<kTexEnvModes, GLint>>),
    ROW(glTexGend, 1, false, e<kTexGenCoords>, e<kTexGenNames>, enumOr<kTexGenModes, GLdouble>),
    ROW(glTexGendv, 1, false, e<kTexGenCoords>, e<kTexGenNames>, vec<GLdouble, 4, enumOr<kTexGenModes, GLdouble>>),
    ROW(glTexGenf, 1, false, e<kTexGenCoords>, e<kTexGenNames>, enumOr<kTexGenModes, GLfloat>),
    ROW(glTexGenfv, 1, false, e<kTexGenCoords>, e<kTexGenNames>, vec<GLfloat, 4, enumOr<kTexGenModes, GLfloat>>),
    ROW(glTexGeni, 1, false, e<kTexGenCoords>, e<kTexGenNames>, enumOr<kTexGenModes, GLint>),
    ROW(glTexGeniv, 1, false, e<kTexGenCoords>, e<kTexGenNames>, vec<GLint, 4, enumOr<kTexGenModes, GLint>>),
    ROW(glBindTexture, 2, false, e<kTexTargets>, textureName),
    STEP("glGenTextures", 1, false, genTextures),
    STEP("glDeleteTextures", 1, false, deleteTextures),
    STEP("glAreTexturesResident", 1, false, areTexturesResident),
    STEP("glPrioritizeTextures", 1, false, prioritizeTextures),
    ROW(glIsTexture, 1, false, textureName),
    // The unit selections take effect anywhere, even between glBegin and
    // glEnd and while a list is compiled, and record no error.
    EXTENSION_ROW(glActiveTextureARB, 1, true, e<kTextureUnits>),
    EXTENSION_ROW(glClientActiveTextureARB, 1, true, e<kTextureUnits>),
    // Attribute stacks.
    ROW(glPushAttrib, 2, false, bits<kAttribBits>),
    ROW(glPopAttrib, 2, false),
    ROW(glPushClientAttrib, 1, false, bits<kClientAttribBits>),
    ROW(glPopClientAttrib, 1, false),
    // Evaluators.
    STEP("glMap1d", 1, false, map1<GLdouble>),
    STEP("glMap1f", 1, false, map1<GLfloat>),
    STEP("glMap2d", 1, false, map2<GLdouble>),
    STEP("glMap2f", 1, false, map2<GLfloat>),
    ROW(glMapGrid1d, 1, false, segments, d, d),
    ROW(glMapGrid1f, 1, false, segments, f, f),
    ROW(glMapGrid2d, 1, false, segments, d, d, segments, d, d),
    ROW(glMapGrid2f, 1, false, segments, f, f, segments, f, f),
    ROW(glEvalCoord1d, 1, true, d),
    ROW(glEvalCoord1dv, 1, true, vec<GLdouble, 1, d>),
    ROW(glEvalCoord1f, 1, true, f),
    ROW(glEvalCoord1fv, 1, true, vec<GLfloat, 1, f>),
    ROW(glEvalCoord2d, 1, true, d, d),
    ROW(glEvalCoord2dv, 1, true, vec<GLdouble, 2, d>),
    ROW(glEvalCoord2f, 1, true, f, f),
    ROW(glEvalCoord2fv, 1, true, vec<GLfloat, 2, f>),
    STEP("glEvalMesh1", 1, false, evalMesh1),
    STEP("glEvalMesh2", 1, false, evalMesh2),
    ROW(glEvalPoint1, 1, true, meshIndex),
    ROW(glEvalPoint2, 1, true, meshIndex, meshIndex),
    // Pixels.
    ROW(glPixelZoom, 1, false, f, f),
    ROW(glPixelTransferf, 1, false, e<kPixelTransferNames>, f),
    ROW(glPixelTransferi, 1, false, e<kPixelTransferNames>, i),
    ROW(glPixelStoref, 1, false, e<kPixelStoreNames>, storeValue<GLfloat>),
    ROW(glPixelStorei, 2, false, e<kPixelStoreNames>, storeValue<GLint>),
    STEP("glPixelMapfv", 1, false, pixelMap<GLfloat>),
    STEP("glPixelMapuiv", 1, false, pixelMap<GLuint>),
    STEP("glPixelMapusv", 1, false, pixelMap<GLushort>),
    ROW(glReadBuffer, 1, false, e<kReadBuffers>),
    ROW(glCopyPixels, 2, false, coord, coord, size, size, e<kCopyTypes>),
    STEP("glReadPixels", 2, false, readPixels),
    STEP("glDrawPixels", 2, false, drawPixels),
    // Feedback and selection.
    STEP("glFeedbackBuffer", 2, false, feedbackBuffer),
    STEP("glSelectBuffer", 2, false, selectBuffer),
    ROW(glRenderMode, 3, false, e<kRenderModes>),
    ROW(glPassThrough, 1, false, f),
    ROW(glInitNames, 1, false),
    ROW(glLoadName, 1, false, ui),
    ROW(glPushName, 2, false, ui),
    ROW(glPopName, 2, false),
    // Queries.
    ROW(glGetError, 2, false),
    ROW(glGetBooleanv, 1, false, e<kStateNames>, out<GLboolean>),
    ROW(glGetIntegerv, 1, false, e<kStateNames>, out<GLint>),
    ROW(glGetFloatv, 1, false, e<kStateNames>, out<GLfloat>),
    ROW(glGetDoublev, 1, false, e<kStateNames>, out<GLdouble>),
    ROW(glGetPointerv, 1, false, e<kPointerNames>, out<GLvoid*>),
    ROW(glIsEnabled, 1, false, e<kCapabilities>),
    STEP("glGetString", 1, false, getString),
    ROW(glGetClipPlane, 1, false, e<kClipPlanes>, out<GLdouble>),
    ROW(glGetLightfv, 1, false, e<kLights>, e<kLightNames>, out<GLfloat>),
    ROW(glGetLightiv, 1, false, e<kLights>, e<kLightNames>, out<GLint>),
    STEP("glGetMapdv", 1, false, getMap<GLdouble>),
    STEP("glGetMapfv", 1, false, getMap<GLfloat>),
    STEP("glGetMapiv", 1, false, getMap<GLint>),
    ROW(glGetMaterialfv, 1, false, e<kFaces>, e<kMaterialNames>, out<GLfloat>),
    ROW(glGetMaterialiv, 1, false, e<kFaces>, e<kMaterialNames>, out<GLint>),
    STEP("glGetPixelMapfv", 1, false, getPixelMap<GLfloat>),
    STEP("glGetPixelMapuiv", 1, false, getPixelMap<GLuint>),
    STEP("glGetPixelMapusv", 1, false, getPixelMap<GLushort>),
    STEP("glGetPolygonStipple", 1, false, getPolygonStipple),
    ROW(glGetTexEnvfv, 1, false, e<kTexEnvTargets>, e<kTexEnvNames>, out<GLfloat>),
    ROW(glGetTexEnviv, 1, false, e<kTexEnvTargets>, e<kTexEnvNames>, out<GLint>),
    ROW(glGetTexGendv, 1, false, e<kTexGenCoords>, e<kTexGenNames>, out<GLdouble>),
    ROW(glGetTexGenfv, 1, false, e<kTexGenCoords>, e<kTexGenNames>, out<GLfloat>),
    ROW(glGetTexGeniv, 1, false, e<kTexGenCoords>, e<kTexGenNames>, out<GLint>),
    STEP("glGetTexImage", 1, false, getTexImage),
    ROW(glGetTexParameterfv, 1, false, e<kTexTargets>, e<kTexParameterNames>, out<GLfloat>),
    ROW(glGetTexParameteriv, 1, false, e<kTexTargets>, e<kTexParameterNames>, out<GLint>),
    ROW(glGetTexLevelParameterfv, 1, false, e<kTexImageTargets>, level, e<kTexLevelNames>, out<GLfloat>),
    ROW(glGetTexLevelParameteriv, 1, false, e<kTexImageTargets>, level, e<kTexLevelNames>, out<GLint>),
    // Extension slots.
    EXTENSION_ROW(glGetPointervEXT, 1, false, e<kPointerNames>, out<GLvoid*>),
    EXTENSION_ROW(__glSetCullVertexPositionfv, 1, false, e<kCullVertexNames>, vec<GLfloat, 4, f>),
    EXTENSION_ROW(__glSetCullVertexPositiondv, 1, false, e<kCullVertexNames>, vec<GLdouble, 4, d>),
    EXTENSION_ROW(glAddSwapHintRectWIN, 1, false, coord, coord, size, size),
    // Window-system steps.
    STEP("swap buffers", 2, false, swapBuffers),
    STEP("make current again", 1, false, makeCurrentAgain),
    STEP("change the drawable", 1, false, changeDrawable),
};

// A command's spelling with its index in the procedure table. The name is a bare pointer and
// nothing has to free it, because the entries below fill it with string literals, which live as
// long as the program.
struct SlotName {
  const char* name;
  int slot;
};
// The slot list is included with GL_SLOT defined to keep just the number and the command, whose
// spelling the # operator turns into a string; the other fields are dropped. Names and numbers
// therefore come from the same list as the one included here and need no upkeep by hand. The macro
// is undefined again so that the list can be included elsewhere with another meaning.
constexpr SlotName kSlots[] = {
#define GL_SLOT(n, R, command, Short, P, A) {#command, n},
#include "../../include/gl_slots.def"
#undef GL_SLOT
};
}  // namespace

// The joined table is built on the first call and kept in a function-local static, which C++
// initializes once even if several threads arrive together. It must be static because the caller
// receives only a span: over a local vector that span would dangle on return. The rows of kRows
// come first, so their indices do not move when the later table grows, whereas a row added to
// kRows shifts all those behind it.
std::span<const CallRow> callTable() { static const std::vector<CallRow> rows = followedByLaterRows(kRows); return rows; }

// Searches the slot list from the front for an exact, case-sensitive match. The name must not be
// null, because it goes straight to strcmp.
int slotOfCommand(const char* name) {
  // The text is compared and not the pointers, since equal string literals in a row and in this
  // list need not share one address. The scan is linear over the whole list when nothing matches.
  for (const SlotName& s : kSlots)
    if (std::strcmp(s.name, name) == 0) return s.slot;
  // A misspelt command in a STEP row ends up here too and looks just like a window-system step.
  // Callers must test for -1 before they use the result as an index.
  return -1;
}
