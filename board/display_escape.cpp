#include "hardware_access.h"

// The escape reaches the display driver the way ExtEscape on the desktop
// window's device context does.
int __glDisplayEscape(int escape, int inBytes, const void* in, int outBytes, void* out) {
  return HostDisplayDriverEscape(escape, inBytes, in, outBytes, out);
}
