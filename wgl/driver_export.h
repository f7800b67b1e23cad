#pragma once
// Entry points the loader reaches by name.
#define DRIVER_EXPORT extern "C" __attribute__((visibility("default")))
