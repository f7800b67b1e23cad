// The message log switch and file, through the loader.
#include "driver_fixture.h"

namespace {
// Decides by experiment where a message ends up when the environment variable, the registry value
// or both set the log switch. Setup does not load the driver, because each test has to put its
// settings in place before load(). A lookup without a context then causes one known message, and
// the test compares OGLError.txt with the debugger output.
class LogTest : public DriverTest {
 protected:
  bool loadsAtSetUp() override { return false; }
  void load() { loadDriver(); }
  // A window-system error the loader can cause without a context.
  void causeSystemError() { wglGetProcAddress("glActiveTextureARB"); }
};

TEST_F(LogTest, WithLoggingOnTheMessageGoesToTheLogFileOnly) {
  setenv("__GL_ERROR_LOG", "1", 1);
  load();
  EXPECT_FALSE(scratch()->exists("OGLError.txt"));   // created at the first message
  causeSystemError();
  causeSystemError();
  // The second message is appended to the first; neither overwrites the other.
  EXPECT_EQ(scratch()->read("OGLError.txt"),
            "WGL Message:System Error: (6):wglGetProcAddress\n"
            "WGL Message:System Error: (6):wglGetProcAddress\n");
  EXPECT_EQ(HostTestDebugOutput(), "");
  // The code 6 sits in the low bits under 0xC0070000.
  EXPECT_EQ(HostGetLastError(), 0xC0070006u);
}

TEST_F(LogTest, EnvironmentZeroBeatsTheRegistry) {
  HostTestRegistrySet("Software\\Generic\\OpenGL", "ErrorLog", 1);
  setenv("__GL_ERROR_LOG", "0", 1);
  load();
  causeSystemError();
  EXPECT_FALSE(scratch()->exists("OGLError.txt"));
  EXPECT_EQ(HostTestDebugOutput(), "WGL Message:System Error: (6):wglGetProcAddress\n");
}

TEST_F(LogTest, TheRegistryTurnsLoggingOnWhenTheEnvironmentIsSilent) {
  HostTestRegistrySet("Software\\Generic\\OpenGL", "ErrorLog", 1);
  load();
  causeSystemError();
  EXPECT_EQ(scratch()->read("OGLError.txt"), "WGL Message:System Error: (6):wglGetProcAddress\n");
}

TEST_F(LogTest, ANonNumericEnvironmentValueIsZeroAndTheRegistryIsNotRead) {
  HostTestRegistrySet("Software\\Generic\\OpenGL", "ErrorLog", 1);
  // The text has no leading digits, so it reads as 0. Being set is enough to shut out the
  // registry's 1.
  setenv("__GL_ERROR_LOG", "yes", 1);
  load();
  causeSystemError();
  EXPECT_FALSE(scratch()->exists("OGLError.txt"));
}

TEST_F(LogTest, AFailedLogCreationFallsBackAndIsRetried) {
  // A nonzero value other than 1 turns logging on too.
  setenv("__GL_ERROR_LOG", "2", 1);
  load();
  HostTestFailFileCreate(TRUE);
  causeSystemError();
  EXPECT_FALSE(scratch()->exists("OGLError.txt"));
  EXPECT_EQ(HostTestDebugOutput(), "WGL Message:System Error: (6):wglGetProcAddress\n");
  HostTestFailFileCreate(FALSE);
  causeSystemError();
  // The file holds the second message alone; the one that went to the debugger is not written
  // again.
  EXPECT_EQ(scratch()->read("OGLError.txt"), "WGL Message:System Error: (6):wglGetProcAddress\n");
}

}  // namespace
