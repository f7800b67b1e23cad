// Members 0x10 to 0x1F.
#include "ci_triangle_fill_body.h"

INSTANTIATE_CI_TRIANGLE_FILL_GROUP(0x10)
