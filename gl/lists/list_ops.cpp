// The compile routines and executors of the commands a list records as
// themselves, instantiated from the descriptor rows of list_op_rows.h.
#include "list_op_family.h"
#include "list_op_rows.h"

namespace {
// The array parameter of a multitexture vector form.
template <class F>
struct ListArrayArgOf;
// Only a slot taking a GLenum and one const array matches; any other signature finds the undefined
// primary template and stops the build.
template <class T>
struct ListArrayArgOf<void (*)(GLenum, const T*)> {
  using Type = const T*;
};
template <class F>
using ListArrayArg = typename ListArrayArgOf<F>::Type;
}  // namespace

// The packed scalars already form an array, so the slot with the v suffix can read them in place:
// three GLfloat arguments are 12 bytes read as a const GLfloat*.
#define KLR_EXEC_VALUES(name, Short, extra) \
  const void* __glPlay##Short(const void* p) { return __glPlayAsVector<PFN_##name, &DispatchSlots::name##v>(p); }
#define KLR_EXEC_FIELDS(name, Short, extra) \
  const void* __glPlay##Short(const void* p) { return __glPlayFields<&DispatchSlots::name>(p); }
// Here extra is the element count, which sets how far the executor advances.
#define KLR_EXEC_POINTER(name, Short, extra) \
  const void* __glPlay##Short(const void* p) { return __glPlayArray<&DispatchSlots::name, extra>(p); }
// Empty because an array row records with the executor of the scalar row named by extra; defining
// one here too would be a duplicate.
#define KLR_EXEC_ARRAY(name, Short, extra)
// Empty because a scalar row records through its vector form's compile routine and so replays as
// that op.
#define KLR_EXEC_SCALAR(name, Short, extra)
// Here extra is the function that gives the value count for a pname; recording and replay must use
// the same one to agree on the payload's length.
#define KLR_EXEC_COUNTED(name, Short, extra) \
  const void* __glPlay##Short(const void* p) { return __glPlayCounted<&DispatchSlots::name, extra>(p); }
#define KLR_EXEC_PAIRED KLR_EXEC_COUNTED
#define KLR_EXEC_MATERIAL KLR_EXEC_COUNTED
#define KLR_EXEC_RECT(name, Short, extra) \
  const void* __glPlay##Short(const void* p) { return __glPlayRect<&DispatchSlots::name##v>(p); }
#define KLR_EXEC_RECTV(name, Short, extra)
// Empty because the separate coordinates are stored in the layout of the vector row named by
// extra, which supplies the executor.
#define KLR_EXEC_MULTI(name, Short, extra)
#define KLR_EXEC_MULTIV(name, Short, extra) \
  const void* __glPlay##Short(const void* p) { return __glPlayMultiTexCoord<&DispatchSlots::name, extra>(p); }
#define KLR_EXEC_CAPABILITY KLR_EXEC_FIELDS
// Pastes the row's form onto KLR_EXEC_, so each form needs a macro of that suffix here and another
// under KLR_BODY_.
#define KLR_EXEC(n, R, name, Short, P, A, form, opcode, content, extra) KLR_EXEC_##form(name, Short, extra)

// A is the parenthesised argument list, so "fields A" becomes a call and the field types are
// deduced from the parameters.
#define KLR_BODY_VALUES(Short, A, opcode, content, extra) ListOpRecord<opcode, content, __glPlay##Short>::fields A;
#define KLR_BODY_FIELDS KLR_BODY_VALUES
#define KLR_BODY_POINTER(Short, A, opcode, content, extra) \
  ListOpRecord<opcode, content, __glPlay##Short>::array<extra> A;
// The element count is the arity of the scalar prototype: a scalar command with three parameters
// makes its array form copy three elements.
#define KLR_BODY_ARRAY(Short, A, opcode, content, extra) \
  ListOpRecord<opcode, content, __glPlay##extra>::array<ListProto<PFN_gl##extra>::kArity> A;
#define KLR_BODY_COUNTED(Short, A, opcode, content, extra) \
  ListVariableOp<opcode, content, __glPlay##Short, extra>::record A;
#define KLR_BODY_PAIRED KLR_BODY_COUNTED
#define KLR_BODY_MATERIAL(Short, A, opcode, content, extra) \
  ListVariableOp<opcode, content, __glPlay##Short, extra>::recordMaterial A;
#define KLR_BODY_SCALAR(Short, A, opcode, content, extra) __glRecordScalarParam<extra, __glCompile##Short##v> A;
#define KLR_BODY_RECT KLR_BODY_VALUES
#define KLR_BODY_RECTV(Short, A, opcode, content, extra) ListRectOp<opcode, content, __glPlay##extra>::record A;
// The element type comes from the vector slot's array parameter, and the count from the number of
// coordinates after the target.
#define KLR_BODY_MULTI(Short, A, opcode, content, extra) \
  __glRecordMultiTexCoordValues<opcode, __glPlay##extra, std::remove_cvref_t<decltype(*ListArrayArg<PFN_gl##extra>{})>> A;
#define KLR_BODY_MULTIV(Short, A, opcode, content, extra) \
  __glRecordMultiTexCoord<opcode, __glPlay##Short, std::remove_cvref_t<decltype(*ListArrayArg<PFN_gl##Short>{})>, extra> A;
// Here extra names the client-state slot, and content goes unused because __glRecordCapability
// records with no content flags.
#define KLR_BODY_CAPABILITY(Short, A, opcode, content, extra) \
  __glRecordCapability<opcode, __glPlay##Short, &DispatchSlots::extra> A;
#define KLR_COMPILE(n, R, name, Short, P, A, form, opcode, content, extra) \
  extern "C" void __glCompile##Short P { KLR_BODY_##form(Short, A, opcode, content, extra) }

// Declares the compile routines first, since a scalar body names its vector form's routine, which
// may be defined further down.
#define GL_SLOT(n, R, name, Short, P, A) extern "C" R __glCompile##Short P;
#include "gl_slots.def"
#undef GL_SLOT

#define GL_SLOT(n, R, name, Short, P, A) LIST_ROW_SELECT(KLR_EXEC, n, R, name, Short, P, A)
#include "gl_slots.def"
#undef GL_SLOT

// The last pass over the same slot list defines the compile routines; GL_SLOT is undefined after
// each pass so the next can give it a new meaning.
#define GL_SLOT(n, R, name, Short, P, A) LIST_ROW_SELECT(KLR_COMPILE, n, R, name, Short, P, A)
#include "gl_slots.def"
#undef GL_SLOT
