#pragma once
#include "rendering_context.h"

// Installs the core matrix, vertex, primitive and viewport procedures.
void __glInstallCoreGeometryProcs(RenderingContext* ctx);
