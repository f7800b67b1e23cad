// Conversion of gathered state values to the type a glGet entry returns.
#pragma once
#include "rendering_context.h"

// What the gathered values are.
enum QuerySource : uint32_t {
  SourceFloat,
  SourceInteger,
  SourceBoolean,
  SourceNormalized,  // floats in [0, 1] or [-1, 1]
  SourceColor,       // four floats R, G, B, A in colour-buffer units
};

// What the caller receives.
enum QueryKind : uint32_t { KindFloat = 1, KindDouble = 2, KindInteger = 3, KindBoolean = 4 };

void __glConvertQueryValues(RenderingContext* ctx, QuerySource source, const void* values, QueryKind kind,
                            void* destination, int count);

// Gathers the values of a state name and converts them into params.
void __glGetStateValues(GLenum pname, void* params, QueryKind kind);
