// The invalid calls of the error-model check: a call, the error it must set,
// and the state changes an error makes on purpose, if any.
#pragma once
#include <GL/gl.h>
#include <functional>
#include <vector>

// A state change an error makes on purpose, and the names it may change.
struct Exception {
  const char* command;
  const char* reason;
  std::vector<GLenum> changes;
};

struct InvalidCall {
  const char* command;
  const char* name;
  std::function<void()> setUp;   // before the first snapshot
  std::function<void()> call;
  GLenum error;
  const Exception* exception = nullptr;
};

// The calls given, followed by those of display lists, vertex arrays,
// texture sub-images and copies, and colour tables.
std::vector<InvalidCall> withLaterInvalidCalls(std::vector<InvalidCall> calls);
