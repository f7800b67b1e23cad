// How a row of the call table is written: a GL command with the generators
// of its arguments, an extension command called through its slot, or a step.
#pragma once
#include "arguments.h"
#include "call_table.h"
#include "../../include/dispatch_table.h"

#define ROW(command, weight, insideBegin, ...) \
  CallRow{#command, weight, insideBegin, &fuzz::call<&command __VA_OPT__(, ) __VA_ARGS__>}
#define EXTENSION_ROW(command, weight, insideBegin, ...)                                    \
  CallRow{#command, weight, insideBegin,                                                   \
          &fuzz::callSlot<kSlot_##command, PFN_##command __VA_OPT__(, ) __VA_ARGS__>}
#define STEP(name, weight, insideBegin, procedure) CallRow{name, weight, insideBegin, procedure}
