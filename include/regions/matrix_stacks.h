#pragma once
#include "context_types.h"

struct MatrixStacksRegion {};
