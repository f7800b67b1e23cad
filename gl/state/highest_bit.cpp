// The index of the highest set bit, 0 for 0 and 1: the log2 of texture sizes
// and of bytes per element.
#include "neighbour_procs.h"

int32_t __glFindHighestBit(uint32_t n) { return n <= 1 ? 0 : 31 - __builtin_clz(n); }
