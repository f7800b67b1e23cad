// Invalid calls of display lists, vertex arrays, texture sub-images and
// copies and colour tables. glMultiTexCoord takes the unit from the lowest
// bit of any target, so it has no invalid call.
#include <climits>
#include "invalid_call.h"
#include "loader/loader.h"
#include "../../include/dispatch_table.h"

namespace {
// Reads the calling thread's current dispatch table afresh on each use, so it needs a current
// context. The rows below therefore call it from inside their lambdas, which run in the test body;
// the list itself is built while the tests are being registered, before a context exists.
const DispatchSlots& slots() { return static_cast<const ContextDispatchTable*>(loaderCurrentTable())->slots; }

// Zero-filled source for uploads and target of the array pointers. The valid setup uploads take at
// most 4 * 4 * 4 = 64 bytes of it, and the alignment suits every component type passed with it.
alignas(8) GLubyte clientBytes[4096];
// One byte per name, matching the GL_UNSIGNED_BYTE that the negative-count row passes.
const GLubyte listNames[4] = {1, 2, 3, 4};
const GLubyte indices[4] = {0, 1, 2, 3};

// Gives the 2D target a 4 by 4 level 0, so that the sub-image rows fail for the reason they name
// and not for lack of an image. A region at x offset 2 with width 4 ends at 6, past the width of
// 4.
void texture2D() {
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, clientBytes);
}
// Gives the 1D target a level 0 of width 4. Its border is 0, which makes an x offset of -1 fall
// outside the image.
void texture1D() { glTexImage1D(GL_TEXTURE_1D, 0, GL_RGBA, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, clientBytes); }
// Installs a table of 4 entries, the size that the sub-table row overruns: start 2 plus count 4
// ends at 6.
void colorTable2D() {
  slots().glColorTableEXT(GL_TEXTURE_2D, GL_RGBA, 4, GL_RGBA, GL_UNSIGNED_BYTE, clientBytes);
}
}  // namespace

// Takes the earlier rows by value, adds its own behind them and hands back the joined list, from
// which one test per row is made. No GL command runs here; the lambdas are merely stored.
std::vector<InvalidCall> withLaterInvalidCalls(std::vector<InvalidCall> calls) {
  const auto none = [] {};
  // Each row holds the command, a case name, the setup, the invalid call and the expected error.
  // Command and case name are joined into the test name, as in glNewList_NameZero, so a pair must
  // not occur twice. A setup must leave no error behind, but it may leave state open:
  // WhileCompiling starts list 1 and AlreadyLocked keeps a range locked for the call that follows.
  const InvalidCall later[] = {
      // Display lists.
      {"glNewList", "NameZero", none, [] { glNewList(0, GL_COMPILE); }, GL_INVALID_VALUE},
      {"glNewList", "NotAMode", none, [] { glNewList(1, GL_COMPILE_AND_EXECUTE + 1); }, GL_INVALID_ENUM},
      {"glNewList", "WhileCompiling", [] { glNewList(1, GL_COMPILE); }, [] { glNewList(2, GL_COMPILE); },
       GL_INVALID_OPERATION},
      {"glEndList", "OutsideAList", none, [] { glEndList(); }, GL_INVALID_OPERATION},
      {"glDeleteLists", "NegativeRange", none, [] { glDeleteLists(1, -1); }, GL_INVALID_VALUE},
      {"glGenLists", "NegativeRange", none, [] { glGenLists(-1); }, GL_INVALID_VALUE},
      {"glCallLists", "NegativeCount", none, [] { glCallLists(-1, GL_UNSIGNED_BYTE, listNames); }, GL_INVALID_VALUE},
      {"glCallLists", "NotAType", none, [] { glCallLists(4, GL_DOUBLE, listNames); }, GL_INVALID_ENUM},
      // Vertex arrays.
      {"glVertexPointer", "OneComponent", none, [] { glVertexPointer(1, GL_FLOAT, 0, clientBytes); },
       GL_INVALID_VALUE},
      {"glVertexPointer", "NotAType", none, [] { glVertexPointer(3, GL_BYTE, 0, clientBytes); }, GL_INVALID_ENUM},
      {"glVertexPointer", "NegativeStride", none, [] { glVertexPointer(3, GL_FLOAT, -4, clientBytes); },
       GL_INVALID_VALUE},
      {"glColorPointer", "TwoComponents", none, [] { glColorPointer(2, GL_FLOAT, 0, clientBytes); },
       GL_INVALID_VALUE},
      {"glNormalPointer", "NotAType", none, [] { glNormalPointer(GL_UNSIGNED_BYTE, 0, clientBytes); },
       GL_INVALID_ENUM},
      {"glIndexPointer", "NotAType", none, [] { glIndexPointer(GL_BYTE, 0, clientBytes); }, GL_INVALID_ENUM},
      {"glTexCoordPointer", "FiveComponents", none, [] { glTexCoordPointer(5, GL_FLOAT, 0, clientBytes); },
       GL_INVALID_VALUE},
      {"glEdgeFlagPointer", "NegativeStride", none, [] { glEdgeFlagPointer(INT_MIN, clientBytes); },
       GL_INVALID_VALUE},
      {"glInterleavedArrays", "NotAFormat", none, [] { glInterleavedArrays(GL_T4F_C4F_N3F_V4F + 1, 0, clientBytes); },
       GL_INVALID_ENUM},
      {"glDrawArrays", "NegativeCount", none, [] { glDrawArrays(GL_POINTS, 0, -1); }, GL_INVALID_VALUE},
      {"glDrawArrays", "NotAMode", none, [] { glDrawArrays(GL_POLYGON + 1, 0, 4); }, GL_INVALID_ENUM},
      {"glDrawElements", "NotAType", none, [] { glDrawElements(GL_POINTS, 4, GL_INT, indices); }, GL_INVALID_ENUM},
      {"glDrawElements", "NegativeCount", none, [] { glDrawElements(GL_POINTS, -1, GL_UNSIGNED_BYTE, indices); },
       GL_INVALID_VALUE},
      {"glVertexPointerEXT", "NegativeCount", none,
       [] { slots().glVertexPointerEXT(3, GL_FLOAT, 0, -1, clientBytes); }, GL_INVALID_VALUE},
      {"glLockArraysEXT", "NegativeCount", none, [] { slots().glLockArraysEXT(0, -1); }, GL_INVALID_VALUE},
      {"glLockArraysEXT", "AlreadyLocked", [] { slots().glLockArraysEXT(0, 4); },
       [] { slots().glLockArraysEXT(0, 8); }, GL_INVALID_OPERATION},
      {"glUnlockArraysEXT", "NotLocked", none, [] { slots().glUnlockArraysEXT(); }, GL_INVALID_OPERATION},
      // Texture sub-images and copies.
      {"glTexSubImage2D", "OutsideTheImage", texture2D,
       [] { glTexSubImage2D(GL_TEXTURE_2D, 0, 2, 2, 4, 1, GL_RGBA, GL_UNSIGNED_BYTE, clientBytes); },
       GL_INVALID_VALUE},
      {"glTexSubImage2D", "NotATarget", texture2D,
       [] { glTexSubImage2D(GL_TEXTURE_1D, 0, 0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, clientBytes); },
       GL_INVALID_ENUM},
      {"glTexSubImage1D", "NotAFormat", texture1D,
       [] { glTexSubImage1D(GL_TEXTURE_1D, 0, 0, 2, GL_RGBA + 0x100, GL_UNSIGNED_BYTE, clientBytes); },
       GL_INVALID_ENUM},
      {"glTexSubImage1D", "NegativeOffset", texture1D,
       [] { glTexSubImage1D(GL_TEXTURE_1D, 0, -1, 2, GL_RGBA, GL_UNSIGNED_BYTE, clientBytes); }, GL_INVALID_VALUE},
      {"glCopyTexImage1D", "MostNegativeWidthWithABorder", none,
       [] { glCopyTexImage1D(GL_TEXTURE_1D, 0, GL_RGB, 0, 0, INT_MIN, 1); }, GL_INVALID_VALUE},
      {"glCopyTexImage1D", "NotAPowerOfTwo", none, [] { glCopyTexImage1D(GL_TEXTURE_1D, 0, GL_RGB, 0, 0, 3, 0); },
       GL_INVALID_VALUE},
      {"glCopyTexImage2D", "BorderTwo", none, [] { glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 0, 0, 4, 4, 2); },
       GL_INVALID_VALUE},
      {"glCopyTexImage2D", "NotATarget", none,
       [] { glCopyTexImage2D(GL_PROXY_TEXTURE_2D, 0, GL_RGB, 0, 0, 4, 4, 0); }, GL_INVALID_ENUM},
      {"glCopyTexSubImage2D", "OutsideTheImage", texture2D,
       [] { glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 3, 0, 0, 0, 2, 2); }, GL_INVALID_VALUE},
      {"glCopyTexSubImage1D", "NegativeLevel", texture1D, [] { glCopyTexSubImage1D(GL_TEXTURE_1D, -1, 0, 0, 0, 2); },
       GL_INVALID_VALUE},
      // Colour tables.
      {"glColorTableEXT", "NotAPowerOfTwo", none,
       [] { slots().glColorTableEXT(GL_TEXTURE_2D, GL_RGBA, 3, GL_RGBA, GL_UNSIGNED_BYTE, clientBytes); },
       GL_INVALID_VALUE},
      {"glColorTableEXT", "NotATarget", none,
       [] { slots().glColorTableEXT(GL_TEXTURE_2D + 1, GL_RGBA, 4, GL_RGBA, GL_UNSIGNED_BYTE, clientBytes); },
       GL_INVALID_ENUM},
      {"glColorTableEXT", "TooLarge", none,
       [] { slots().glColorTableEXT(GL_TEXTURE_1D, GL_RGBA, 65536, GL_RGBA, GL_FLOAT, clientBytes); },
       GL_TABLE_TOO_LARGE_EXT},
      {"glColorSubTableEXT", "PastTheEnd", colorTable2D,
       [] { slots().glColorSubTableEXT(GL_TEXTURE_2D, 2, 4, GL_RGBA, GL_UNSIGNED_BYTE, clientBytes); },
       GL_INVALID_VALUE},
      {"glCopyColorTableEXT", "ProxyTarget", none,
       [] { slots().glCopyColorTableEXT(GL_PROXY_TEXTURE_2D, GL_RGBA, 0, 0, 4); }, GL_INVALID_ENUM},
      {"glGetColorTableParameterivEXT", "NotAName", colorTable2D, [] {
         GLint v[4];
         // The colour table exists by now, so the parameter name is the one invalid argument: the
         // value just below GL_COLOR_TABLE_FORMAT_EXT is not a name this query accepts.
         slots().glGetColorTableParameterivEXT(GL_TEXTURE_2D, GL_COLOR_TABLE_FORMAT_EXT - 1, v);
       }, GL_INVALID_ENUM},
  };
  // Copies the rows, since the local array ends with this function while the tests keep their
  // parameters until they run.
  calls.insert(calls.end(), std::begin(later), std::end(later));
  return calls;
}
