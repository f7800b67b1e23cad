#pragma once
#include "context_types.h"
#include "dispatch_table.h"

struct ContextDispatchRegion {
  ContextDispatchTable* executeTable;   // the immediate table in use
  ContextDispatchTable listCompileTable;
  ContextDispatchTable dispatchTable;   // the table the loader and the trampolines call
  ContextDispatchTable savedImmediateTable;
};
