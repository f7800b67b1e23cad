/*
 * Answers from the process environment; an unset name gives null.
 */
#include <cstdlib>
#include "host/kernel.h"

extern "C" const char* HostGetEnvironmentVariable(const char* name) { return std::getenv(name); }
