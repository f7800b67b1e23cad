// Tests of this program run again in a second process, with environment
// variables of their own: the rasterizer switches are read once per process.
#pragma once
#include <spawn.h>
#include <sys/wait.h>
#include <string>
#include <vector>

extern char** environ;

// Runs the tests `filter` selects with `variables` ("NAME=value") added to
// the environment; the second process's exit status, -1 when it did not run.
inline int runInSecondProcess(const std::string& filter, const std::vector<std::string>& variables) {
  std::string self = "/proc/self/exe";
  std::string filterArgument = "--gtest_filter=" + filter;
  char* argv[] = {self.data(), filterArgument.data(), nullptr};
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  for (const std::string& v : variables) env.push_back(v);
  env.push_back("KORVEL_SECOND_PROCESS=1");
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid;
  if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

inline bool inSecondProcess() { return std::getenv("KORVEL_SECOND_PROCESS") != nullptr; }
