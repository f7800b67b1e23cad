#pragma once
#include "context_types.h"

struct AttribRecord;
struct ClientAttribRecord;

struct AttributeStackRegion {
  AttribRecord** attribStack;               // maxAttribStackDepth entries
  AttribRecord** attribStackPointer;        // next free entry
  ClientAttribRecord** clientAttribStack;   // maxClientAttribStackDepth entries
  ClientAttribRecord** clientAttribStackPointer;
};
