// Members 0x30 to 0x3F.
#include "ci_triangle_fill_body.h"

INSTANTIATE_CI_TRIANGLE_FILL_GROUP(0x30)
