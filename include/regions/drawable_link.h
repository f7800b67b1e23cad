#pragma once
#include "context_types.h"

struct DrawableLinkRegion {
  DrawableBuffers* drawable;   // the bound drawable, null while unbound
};
