// Members 0x20 to 0x2F.
#include "ci_triangle_fill_body.h"

INSTANTIATE_CI_TRIANGLE_FILL_GROUP(0x20)
