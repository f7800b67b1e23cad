// Members 0x70 to 0x7F.
#include "rgba_triangle_fill_body.h"

INSTANTIATE_RGBA_TRIANGLE_FILL_GROUP(0x70)
