#include "scratch.h"
#include "board_stand_ins.h"
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <filesystem>

void resetHostStandIns() {
  HostTestSetPlatform(kPlatformWinNT);
  HostTestFailVersionQuery(FALSE);
  HostTestSetNextTlsIndex(0);
  HostTestFailAllocationAfter(-1);
  HostTestRegistryClear();
  HostTestFailFileCreate(FALSE);
  HostTestSetExitHook(nullptr);
  HostTestSetSleepHook(nullptr);
  HostTestSetCpuFeatureWord(-1);
  HostTestSetCpuHasIdentification(-1);
  HostTestClearDebugOutput();
  unsetenv("__GL_ERROR_LOG");
  unsetenv("GLERRORABORT");
  resetBoardStandIns();
  // Comes last, so no error code set by the resets above remains.
  HostSetLastError(0);
}

ScratchFolder::ScratchFolder() {
  char buf[4096];
  previous_ = getcwd(buf, sizeof buf) ? buf : ".";
  char tmpl[] = "/tmp/korvel-test-XXXXXX";
  // mkdtemp fills in the X's in place, hence the writable array.
  path_ = mkdtemp(tmpl);
  if (chdir(path_.c_str()) != 0) std::abort();
}

ScratchFolder::~ScratchFolder() {
  // Leaves the folder before deleting it; the error_code overload keeps a failed removal from
  // throwing in a destructor.
  if (chdir(previous_.c_str()) != 0) std::abort();
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string ScratchFolder::read(const std::string& name) const {
  std::ifstream in(file(name), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool ScratchFolder::exists(const std::string& name) const {
  return std::filesystem::exists(file(name));
}

