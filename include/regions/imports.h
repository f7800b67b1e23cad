/*
 * Embeds the imports record by value, so its full definition must be included.
 */
#pragma once
#include "context_types.h"
#include "context_imports.h"

struct ContextImportsRegion {
  ContextImports imports;
};
