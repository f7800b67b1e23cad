// The call table of the fuzzer and the error-model check: one row for every
// GL command the driver has built, and a few window-system steps. A command
// joins by adding its row to call_table.cpp.
#pragma once
#include <cstdint>
#include <span>
#include <vector>
#include "call_stream.h"

struct CallRow {
  const char* name;   // the GL command (its procedure-table slot), or a window-system step
  uint8_t weight;     // how often a stream picks it, relative to the others
  bool insideBegin;   // allowed between glBegin and glEnd
  void (*call)(CallStream& stream);
};

std::span<const CallRow> callTable();
// The rows of call_table_later.cpp, and the rows given followed by them.
std::span<const CallRow> laterCallRows();
std::vector<CallRow> followedByLaterRows(std::span<const CallRow> rows);
// The procedure-table slot of a GL command, -1 for a window-system step.
int slotOfCommand(const char* name);
