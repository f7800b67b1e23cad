// Loads the driver through the system library's stand-in and reports what a
// GL program sees.
#include <cstdio>
#include "loader/loader.h"

int main() {
  if (!loaderLoadDriver()) {
    std::fprintf(stderr, "demo: the driver did not load\n");
    return 1;
  }
  const GLubyte* vendor = glGetString(GL_VENDOR);
  std::printf("driver loaded; without a current context glGetString(GL_VENDOR) gives %s\n",
              vendor ? reinterpret_cast<const char*>(vendor) : "(null)");
  std::printf("glGetError() = 0x%x\n", glGetError());
  loaderUnloadDriver();
  return 0;
}
