// The colour buffer's channel layout when a lost back buffer is made again,
// until the buffer objects set it: __wglInitColorFormat, which leaves the
// layout as it was.
#include "ddraw_buffers.h"
#include "weak_default.h"

WEAK_DEFAULT_DEFINITION(void, __wglInitColorFormat, (ColorBuffer*, RenderingContext*)) {}
