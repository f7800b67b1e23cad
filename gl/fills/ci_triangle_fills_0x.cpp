// Members 0x00 to 0x0F.
#include "ci_triangle_fill_body.h"

INSTANTIATE_CI_TRIANGLE_FILL_GROUP(0x00)
