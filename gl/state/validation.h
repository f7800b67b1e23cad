// Validation: the core validate procedure, its two halves and the pickers of
// this subsystem.
#pragma once
#include "rendering_context.h"

// Called with the name of each validation step as it runs (slot names for
// the pickers, procedure names for direct calls); null in normal operation.
using ValidationTraceHook = void (*)(RenderingContext* ctx, const char* step);
extern ValidationTraceHook __glValidationTraceHook;

inline void __glTraceValidation(RenderingContext* ctx, const char* step) {
  if (__glValidationTraceHook) __glValidationTraceHook(ctx, step);
}

void __glValidateCore(RenderingContext* ctx);
// The texture group: select the current textures, refresh RasterMipmap and
// run the texture picker.
void __glValidateTextureGroup(RenderingContext* ctx);
uint8_t __glValidateState(RenderingContext* ctx);
void __glRunPickProcs(RenderingContext* ctx);

uint32_t __glComputeRasterModeFlags(const RenderingContext* ctx);
void __glComputeVertexNeeds(RenderingContext* ctx);

void __glChooseMatrixProcs(RenderingContext* ctx);
void __glChooseBufferProcs(RenderingContext* ctx);
void __glConvertPolygonStipple(RenderingContext* ctx);

// Installs the core validation and the core picker in every picker slot:
// the form of contexts without board access.
void __glInstallCoreValidation(RenderingContext* ctx);
