// Extension entry points by name.
#include <cstring>
#include "context_stand_in.h"
#include "scratch.h"
#include "extension_procs.h"
#include "redispatch.h"
#include "wgl_process.h"

namespace {

int lastSlot;
void recordSlot358(GLenum, GLdouble) { lastSlot = 358; }
void recordSlot360(GLenum, GLfloat) { lastSlot = 360; }

TEST(ExtensionTableSearch, MultitextureNamesJumpThroughTheirSlots) {
  ContextStandIn fake;
  fake.ctx->dispatchTable.slots.glMultiTexCoord1dARB = recordSlot358;
  fake.ctx->dispatchTable.slots.glMultiTexCoord1fARB = recordSlot360;
  // The lookup returns a shared entry, not the recorder itself; the call reaches the recorder
  // through the current context's table.
  auto d = reinterpret_cast<PFN_glMultiTexCoord1dARB>(__wglLookupExtensionProc("glMultiTexCoord1dARB"));
  auto f = reinterpret_cast<PFN_glMultiTexCoord1fARB>(__wglLookupExtensionProc("glMultiTexCoord1fARB"));
  ASSERT_NE(d, nullptr);
  ASSERT_NE(f, nullptr);
  d(GL_TEXTURE0_ARB, 1.0);
  EXPECT_EQ(lastSlot, 358);
  f(GL_TEXTURE0_ARB, 1.0f);
  EXPECT_EQ(lastSlot, 360);
}

TEST(ExtensionTableSearch, AliasesCaseAndUnknownNames) {
  ContextStandIn fake;
  HostSetLastError(0);
  EXPECT_EQ(__wglLookupExtensionProc("glSelectTextureSGIS"), __wglLookupExtensionProc("glActiveTextureARB"));
  EXPECT_EQ(__wglLookupExtensionProc("glMTexCoord2fvSGIS"), __wglLookupExtensionProc("glMultiTexCoord2fvARB"));
  // Matching is case-sensitive, and a core function such as glVertex3f is not served here either.
  EXPECT_EQ(__wglLookupExtensionProc("glMultiTexCoord1DARB"), nullptr);
  EXPECT_EQ(__wglLookupExtensionProc("glVertex3f"), nullptr);
  // With a context current, an unknown name yields null and reports no error.
  EXPECT_EQ(HostGetLastError(), 0u);
  // The cull-vertex slots have no name.
  EXPECT_EQ(__wglLookupExtensionProc("__glSetCullVertexPositionfv"), nullptr);
}

TEST(ExtensionTableSearch, EveryNameIsFoundAtItsOwnEntry) {
  ContextStandIn fake;
  for (const ExtensionProc& e : ExtensionProcTable) {
    // Two rows with the same name but different entries would fail here.
    EXPECT_EQ(__wglLookupExtensionProc(e.name), e.entry) << e.name;
    EXPECT_NE(e.entry, nullptr) << e.name;
  }
  EXPECT_STREQ(ExtensionProcTable[0].name, "glArrayElementEXT");
  EXPECT_STREQ(ExtensionProcTable[60].name, "glMTexCoord4fvSGIS");
}

}  // namespace
