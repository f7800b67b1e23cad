// The three prototype tables and the installation of tables into contexts.
#include "dispatch.h"
#include "wgl_process.h"

// A command's immediate entry bears its GL name (extension slots: "__" before
// it, since the GL name is the trampoline the loader is given) and its list
// compile routine is __glCompile<command>. Commands whose entries are not in
// the driver yet have weak references that stay null and get the stub.
#define GL_SLOT(n, R, name, Short, P, A)              \
  extern "C" R name P __attribute__((weak, visibility("hidden")));          \
  extern "C" R __##name P __attribute__((weak, visibility("hidden")));      \
  extern "C" R __glCompile##Short P __attribute__((weak, visibility("hidden")));
#include "gl_slots.def"
#undef GL_SLOT

namespace {
template <class F>
void* orStub(F entry) {
  return entry ? reinterpret_cast<void*>(entry) : reinterpret_cast<void*>(StubOf<F>::value);
}

ContextDispatchTable emptyTable() {
  ContextDispatchTable t{};
  t.count = kGlCoreSlotCount;
  return t;
}

constexpr bool namedLikeCommand(uint32_t n) { return n < kGlCoreSlotCount || n == 353 || n == 354; }

ContextDispatchTable buildImmediateTable() {
  ContextDispatchTable t = emptyTable();
  void** s = dispatchSlotArray(&t);
#define GL_SLOT(n, R, name, Short, P, A)                   \
  if constexpr (namedLikeCommand(n)) s[n] = orStub<PFN_##name>(&name); \
  else s[n] = orStub<PFN_##name>(&__##name);
#include "gl_slots.def"
#undef GL_SLOT
  return t;
}

ContextDispatchTable buildListCompileTable() {
  ContextDispatchTable t = emptyTable();
  void** s = dispatchSlotArray(&t);
#define GL_SLOT(n, R, name, Short, P, A) s[n] = orStub<PFN_##name>(&__glCompile##Short);
#include "gl_slots.def"
#undef GL_SLOT
  return t;
}

constexpr ContextDispatchTable stubTableStorage = makeStubDispatchTable();
const ContextDispatchTable immediateTableStorage = buildImmediateTable();
const ContextDispatchTable listCompileTableStorage = buildListCompileTable();
}  // namespace

const ContextDispatchTable& StubDispatchTable = stubTableStorage;
const ContextDispatchTable& ImmediatePrototypeTable = immediateTableStorage;
const ContextDispatchTable& ListCompilePrototypeTable = listCompileTableStorage;

// The null context, shared by every thread without a context of its own,
// holds the stubs from its creation and is never written again.
void __wglInstallStubDispatch() {
  RenderingContext* ctx = __glGetCurrentContext();
  if (ctx != NullContext) ctx->dispatchTable = StubDispatchTable;
}

void __wglNotifyDispatchChange(RenderingContext* ctx, const ContextDispatchTable* table) {
  WglContextRecord* owner = ctx->imports.ownerRecord;
  if (owner && owner->loaderCallback) owner->loaderCallback(table);
}

void __wglInstallDispatchTable(const ContextDispatchTable* source, ContextDispatchTable* destination) {
  if (source && destination && source != destination) *destination = *source;
  RenderingContext* ctx = __glGetCurrentContext();
  if (ctx && destination == &ctx->dispatchTable) __wglNotifyDispatchChange(ctx, source);
}

ContextDispatchTable* __wglGetCurrentDispatch() { return &__glGetCurrentContext()->dispatchTable; }
ContextDispatchTable* __wglGetContextDispatch(RenderingContext* ctx) { return &ctx->dispatchTable; }

void __glEmptyProc(RenderingContext*) {}
void __glPointNoOp(void*, void*, void*, void*) {}
