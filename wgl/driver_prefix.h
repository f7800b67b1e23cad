// Included before every driver source: the GL entry points the driver
// defines are its own and never bind to the system library's.
#pragma once
#define GLAPI extern __attribute__((visibility("hidden")))
