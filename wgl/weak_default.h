// WEAK_DEFAULT_DEFINITION(return type, procedure, (parameters)) { body }
// defines a weak default: the body under the name <procedure>WeakDefault,
// and the procedure as a weak alias of it, so that a definition elsewhere in
// the driver replaces the procedure while the default stays reachable under
// its own name (the test build compares the two addresses). Every weak
// default is listed in include/weak_defaults.def.
#pragma once

#define WEAK_DEFAULT_DEFINITION(R, name, P)                   \
  extern "C" R name##WeakDefault P;                           \
  R name P __attribute__((weak, alias(#name "WeakDefault"))); \
  extern "C" R name##WeakDefault P
