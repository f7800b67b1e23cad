// Read-only views of the board's process state for the test programs.
#include <cstring>
#include "ddraw_process.h"
#include "driver_export.h"
#include "hardware_access.h"

// The value of a named process variable; -1 for a name it does not know.
DRIVER_EXPORT int64_t __glTestBoardValue(const char* name) {
  struct Entry {
    const char* name;
    int64_t value;
  };
  const Entry entries[] = {
      {"hardwareAccessRefs", hardwareAccessRefs},
      {"deviceFlags", deviceFlags},
      {"driverDeviceByte", driverDeviceByte},
      {"localMemorySize", localMemorySize},
      {"nonLocalMemorySize", nonLocalMemorySize},
      {"chipBlockPagesHeld", chipBlockPages != nullptr},
      {"boardProcessCount", boardSharedSection ? boardSharedSection->boardProcessCount : -1},
      {"firstBlockDeviceWord", boardSharedSection ? boardSharedSection->primitiveBlockTable[0].deviceWord : -1},
      {"directDrawRefs", directDrawRefs},
  };
  for (const Entry& e : entries)
    if (std::strcmp(e.name, name) == 0) return e.value;
  return -1;
}
