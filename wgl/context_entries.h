// Context records: the handles the loader holds and the release, destroy
// and lookup steps the Drv entries share.
#pragma once
#include "wgl_process.h"

extern uint32_t nextHandleId;

BOOL __wglCreateRenderingContext(WglContextRecord* record);
BOOL __wglDestroyRenderingContext(WglContextRecord* record);
// Releases the context current on the calling thread: lose-current, then
// unbinding from the drawable; the NullContext becomes current. FALSE when
// the context refuses (inside glBegin/glEnd).
BOOL __wglReleaseCurrentContext(RenderingContext* ctx);
// Unbinds a current record from its drawable and marks it not current.
void __wglUnbindCurrentRecord(WglContextRecord* record);
// The record of a handle given by the loader; never the list head.
WglContextRecord* __wglFindHandle(DHGLRC handle);
void __wglReleaseDyingThreadContext();
// Process-wide state of the context and drawable layer back to its start.
void __wglResetProcessContextState();
void __wglResetDisplayModeSeen();
void __wglResetCpuFeatureProbe();
