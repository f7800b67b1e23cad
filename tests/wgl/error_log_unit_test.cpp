// GL errors, window-system errors and the message log, byte for byte.
#include <sys/wait.h>
#include <unistd.h>
#include <cstring>
#include <string>
#include "context_stand_in.h"
#include "scratch.h"
#include "error_log.h"
#include "gl_error.h"
#include "wgl_process.h"

namespace {

// Checks how GL errors are recorded and how log lines are formatted, calling the driver's routines
// directly. The error hook appends to hooked, which the test clears first. The abort case runs in
// a forked child that reports back through a pipe. The log tests write errorLogEnabled and
// errorLogFile themselves, and since these are process-wide, each test puts them in the state it
// needs.
std::vector<GLenum> hooked;
void recordHook(RenderingContext*, GLenum code) { hooked.push_back(code); }

TEST(GlErrors, OnlyTheFirstErrorIsKeptAndTheHookSeesEveryOne) {
  resetHostStandIns();
  ContextStandIn current;
  hooked.clear();
  current.ctx->errorHook = recordHook;
  __glSetError(GL_INVALID_ENUM);
  __glSetError(GL_INVALID_VALUE);
  EXPECT_EQ(current.ctx->errorCode, static_cast<GLenum>(GL_INVALID_ENUM));
  EXPECT_EQ(hooked, (std::vector<GLenum>{GL_INVALID_ENUM, GL_INVALID_VALUE}));
  current.ctx->errorCode = 0;   // what glGetError does
  __glSetError(GL_OUT_OF_MEMORY);
  EXPECT_EQ(current.ctx->errorCode, static_cast<GLenum>(GL_OUT_OF_MEMORY));
}

// Runs __glSetError in a child with GLERRORABORT set to `value`; gives the
// child's standard error and whether it aborted.
std::pair<std::string, bool> errorInChild(const char* value) {
  // SIGABRT would end the whole test program, so the error is raised in a child and its standard
  // error is read back here.
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return {"", false};
  pid_t pid = fork();
  if (pid == 0) {
    dup2(pipeFds[1], 2);
    close(pipeFds[0]);
    setenv("GLERRORABORT", value, 1);
    ContextStandIn current;
    __glSetError(GL_INVALID_OPERATION);
    // Reached only if the error did not abort. _exit skips the exit handlers and buffers inherited
    // from the parent.
    _exit(current.ctx->errorCode == GL_INVALID_OPERATION ? 7 : 8);
  }
  // The parent's copy of the write end has to go, or the read loop would never see the end of the
  // file.
  close(pipeFds[1]);
  std::string text;
  char buf[256];
  ssize_t n;
  while ((n = read(pipeFds[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
  close(pipeFds[0]);
  int status = 0;
  // Collected after the pipe is drained, so a child with much to say cannot block on a full pipe.
  waitpid(pid, &status, 0);
  return {text, WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT};
}

TEST(GlErrors, GlErrorAbortAbortsWithItsLineWhateverItsValue) {
  // Even the empty string and "0" abort: what counts is that the variable exists.
  for (const char* value : {"1", "", "0"}) {
    auto [text, aborted] = errorInChild(value);
    EXPECT_TRUE(aborted) << "value '" << value << "'";
    // The line is 44 characters long and 45 are taken, so the comparison also fails if anything
    // follows it.
    EXPECT_EQ(text.substr(0, 45), "__glSetError(): GLERRORABORT set, aborting.\n") << text;
  }
}

// The GL-error log lines, through the unit-test copy of the driver.
TEST(LogLines, GlErrorLinesAlwaysReachTheDebuggerAndTheOpenFile) {
  resetHostStandIns();
  ScratchFolder scratch;
  errorLogEnabled = 0;
  errorLogFile = INVALID_HANDLE_VALUE;
  __wglImportWarning(nullptr, "bitmap failed");
  EXPECT_EQ(HostTestDebugOutput(), "OGL ERR:bitmap failed\n");
  errorLogEnabled = 1;
  HostTestClearDebugOutput();
  __wglLogGlError("DIB section");
  // With logging on, a GL error line goes to the debugger as well as to the file.
  EXPECT_EQ(HostTestDebugOutput(), "OGL ERR:DIB section\n");
  EXPECT_EQ(scratch.read("OGLError.txt"), "OGL ERR:DIB section\n");
  // The file stays open between messages, so the handle is closed and reset here for the tests
  // that follow.
  HostCloseHandle(errorLogFile);
  errorLogFile = INVALID_HANDLE_VALUE;
  errorLogEnabled = 0;
}

TEST(LogLines, SystemErrorsFormatCodeAndRoutine) {
  resetHostStandIns();
  errorLogEnabled = 0;
  __wglReportSystemError("DrvCopyContext", 6);
  // The code is printed as a signed number, hence -1073741824. The last error keeps just its low
  // 16 bits, which are 0, and so becomes 0xC0070000.
  __wglReportSystemError("DrvCreateLayerContext", 0xC0000000u);
  EXPECT_EQ(HostTestDebugOutput(),
            "WGL Message:System Error: (6):DrvCopyContext\n"
            "WGL Message:System Error: (-1073741824):DrvCreateLayerContext\n");
  EXPECT_EQ(HostGetLastError(), 0xC0070000u);
}

TEST(LogLines, AnOverlongLineKeepsItsLineEnd) {
  resetHostStandIns();
  errorLogEnabled = 0;
  // 400 characters are cut so that the whole line, newline included, is 259.
  std::string longText(400, 'x');
  __wglLogMessage(longText.c_str());
  std::string out = HostTestDebugOutput();
  EXPECT_EQ(out.size(), 259u);
  EXPECT_EQ(out.back(), '\n');
}
}  // namespace
