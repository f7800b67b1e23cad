// Members 0x60 to 0x6F.
#include "rgba_triangle_fill_body.h"

INSTANTIATE_RGBA_TRIANGLE_FILL_GROUP(0x60)
