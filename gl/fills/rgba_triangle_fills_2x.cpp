// Members 0x20 to 0x2F.
#include "rgba_triangle_fill_body.h"

INSTANTIATE_RGBA_TRIANGLE_FILL_GROUP(0x20)
