// Members 0x50 to 0x5F.
#include "rgba_triangle_fill_body.h"

INSTANTIATE_RGBA_TRIANGLE_FILL_GROUP(0x50)
