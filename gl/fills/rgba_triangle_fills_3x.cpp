// Members 0x30 to 0x3F.
#include "rgba_triangle_fill_body.h"

INSTANTIATE_RGBA_TRIANGLE_FILL_GROUP(0x30)
