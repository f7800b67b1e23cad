// The one family behind the compile routines and executors of the commands a
// list records as themselves: a payload is the arguments packed in prototype
// order, each in the type called, rounded up to 4 bytes.
#pragma once
#include <cstring>
#include <tuple>
#include <type_traits>
#include "compile_arena.h"
#include "dispatch.h"
#include "wgl_process.h"
#include "list_executors.h"
#include "list_param_counts.h"
#include "gl/geometry/lighting.h"

template <class F>
struct ListProto;
template <class... A>
struct ListProto<void (*)(A...)> {
  using Args = std::tuple<A...>;
  static constexpr uint32_t kArity = sizeof...(A);
  static constexpr uint32_t kBytes = (0u + ... + uint32_t(sizeof(A)));
  static constexpr uint32_t kPayloadBytes = (kBytes + 3u) & ~3u;
  static constexpr bool kHasDoubles = (false || ... || std::is_same_v<A, GLdouble>);
  template <size_t I>
  static constexpr uint32_t offsetOf() {
    return []<size_t... J>(std::index_sequence<J...>) {
      return (0u + ... + uint32_t(sizeof(std::tuple_element_t<J, Args>)));
    }(std::make_index_sequence<I>{});
  }
};

// The element type of a slot that takes one array.
template <class F>
struct ListArrayProto;
template <class T>
struct ListArrayProto<void (*)(const T*)> {
  using Element = T;
};

template <int16_t kOpcode, uint32_t kContent, ListExecutorProc kExecutor>
struct ListOpRecord {
  static ListOp* open(RenderingContext* ctx, uint32_t bytes, bool doubles) {
    ListOp* op = __glAllocListOp(ctx, bytes);
    if (!op) return nullptr;
    op->listOpcode = kOpcode;
    op->payloadHasDoubles = doubles;
    return op;
  }
  static void close(RenderingContext* ctx, ListOp* op) {
    ctx->listContentFlags |= kContent;
    __glAppendListOp(ctx, op, kExecutor);
  }

  template <class... A>
  static void fields(A... args) {
    using Proto = ListProto<void (*)(A...)>;
    RenderingContext* ctx = __glGetCurrentContext();
    ListOp* op = open(ctx, Proto::kPayloadBytes, Proto::kHasDoubles);
    if (!op) return;
    uint32_t at = 0;
    ((std::memcpy(op->payload + at, &args, sizeof(A)), at += uint32_t(sizeof(A))), ...);
    (void)at;
    close(ctx, op);
  }

  template <uint32_t kCount, class T>
  static void array(const T* v) {
    constexpr uint32_t bytes = (uint32_t(sizeof(T)) * kCount + 3u) & ~3u;
    RenderingContext* ctx = __glGetCurrentContext();
    ListOp* op = open(ctx, bytes, std::is_same_v<T, GLdouble>);
    if (!op) return;
    std::memcpy(op->payload, v, sizeof(T) * kCount);
    close(ctx, op);
  }
};

// Replays a scalar command's payload through the slot of its vector form.
template <class Scalar, auto kVectorSlot>
const void* __glPlayAsVector(const void* payload) {
  using Element = typename ListArrayProto<std::remove_cvref_t<decltype(DispatchSlots{}.*kVectorSlot)>>::Element;
  (__glGetCurrentContext()->dispatchTable.slots.*kVectorSlot)(static_cast<const Element*>(payload));
  return static_cast<const uint8_t*>(payload) + ListProto<Scalar>::kPayloadBytes;
}

// Replays a fixed array (a matrix) through its slot.
template <auto kSlot, uint32_t kCount>
const void* __glPlayArray(const void* payload) {
  using Element = typename ListArrayProto<std::remove_cvref_t<decltype(DispatchSlots{}.*kSlot)>>::Element;
  (__glGetCurrentContext()->dispatchTable.slots.*kSlot)(static_cast<const Element*>(payload));
  return static_cast<const uint8_t*>(payload) + ((sizeof(Element) * kCount + 3u) & ~3u);
}

// Field I of a packed payload, read by copy: a payload may sit 4 mod 8.
template <class Proto, size_t I>
std::tuple_element_t<I, typename Proto::Args> __glPayloadField(const uint8_t* p) {
  std::tuple_element_t<I, typename Proto::Args> v;
  std::memcpy(&v, p + Proto::template offsetOf<I>(), sizeof v);
  return v;
}

// Replays a command with its payload's fields as arguments.
template <auto kSlot>
const void* __glPlayFields(const void* payload) {
  using Proto = ListProto<std::remove_cvref_t<decltype(DispatchSlots{}.*kSlot)>>;
  const auto* p = static_cast<const uint8_t*>(payload);
  [p]<size_t... I>(std::index_sequence<I...>) {
    (__glGetCurrentContext()->dispatchTable.slots.*kSlot)(__glPayloadField<Proto, I>(p)...);
  }(std::make_index_sequence<Proto::kArity>{});
  return p + Proto::kPayloadBytes;
}

// The commands whose values a parameter name counts: leading enums (target,
// light, face or coord, then pname; pname alone for glFog and glLightModel)
// and n values from the caller's array.
template <int16_t kOpcode, uint32_t kContent, ListExecutorProc kExecutor, GLint (*kCount)(GLenum)>
struct ListVariableOp {
  template <class T, size_t L>
  static void recordValues(const GLenum (&lead)[L], const T* values) {
    RenderingContext* ctx = __glGetCurrentContext();
    const GLint n = kCount(lead[L - 1]);
    if (n < 0) return __glRecordInvalidEnum(ctx);
    ListOp* op = ListOpRecord<kOpcode, kContent, kExecutor>::open(ctx, sizeof lead + sizeof(T) * uint32_t(n),
                                                                  std::is_same_v<T, GLdouble>);
    if (!op) return;
    std::memcpy(op->payload, lead, sizeof lead);
    std::memcpy(op->payload + sizeof lead, values, sizeof(T) * uint32_t(n));
    ListOpRecord<kOpcode, kContent, kExecutor>::close(ctx, op);
  }
  template <class T>
  static void record(GLenum pname, const T* values) {
    recordValues({pname}, values);
  }
  template <class T>
  static void record(GLenum target, GLenum pname, const T* values) {
    recordValues({target, pname}, values);
  }
  // glMaterialfv and glMaterialiv check face, name and shininess first.
  template <class T>
  static void recordMaterial(GLenum face, GLenum pname, const T* values) {
    if (GLenum e = __glCheckMaterialParam(face, pname, GLfloat(values[0])))
      return __glRecordListError(__glGetCurrentContext(), e);
    recordValues({face, pname}, values);
  }
};

// The scalar form of a counted command: a name that takes exactly one value,
// recorded as the vector form's op.
template <GLint (*kCount)(GLenum), auto kVector, class T>
void __glRecordScalarParam(GLenum pname, T value) {
  if (kCount(pname) != 1) return __glRecordInvalidEnum(__glGetCurrentContext());
  kVector(pname, &value);
}
template <GLint (*kCount)(GLenum), auto kVector, class T>
void __glRecordScalarParam(GLenum target, GLenum pname, T value) {
  if (kCount(pname) != 1) return __glRecordInvalidEnum(__glGetCurrentContext());
  kVector(target, pname, &value);
}

// Replays a counted command: the values follow the leading enums.
template <auto kSlot, GLint (*kCount)(GLenum)>
const void* __glPlayCounted(const void* payload) {
  using Proto = ListProto<std::remove_cvref_t<decltype(DispatchSlots{}.*kSlot)>>;
  using Values = std::tuple_element_t<Proto::kArity - 1, typename Proto::Args>;
  constexpr uint32_t lead = 4 * (Proto::kArity - 1);
  const auto* p = static_cast<const uint8_t*>(payload);
  GLenum e[2];
  std::memcpy(e, p, lead);
  const GLenum pname = e[lead / 4 - 1];
  auto& slot = __glGetCurrentContext()->dispatchTable.slots.*kSlot;
  if constexpr (Proto::kArity == 3) slot(e[0], e[1], reinterpret_cast<Values>(p + lead));
  else slot(e[0], reinterpret_cast<Values>(p + lead));
  return p + lead + sizeof(*Values{}) * uint32_t(kCount(pname));
}

// glRect's vector form: two arrays, stored as glRect stores its four values.
template <int16_t kOpcode, uint32_t kContent, ListExecutorProc kExecutor>
struct ListRectOp {
  template <class T>
  static void record(const T* v1, const T* v2) {
    RenderingContext* ctx = __glGetCurrentContext();
    ListOp* op = ListOpRecord<kOpcode, kContent, kExecutor>::open(ctx, (4 * sizeof(T) + 3) & ~size_t(3),
                                                                  std::is_same_v<T, GLdouble>);
    if (!op) return;
    std::memcpy(op->payload, v1, 2 * sizeof(T));
    std::memcpy(op->payload + 2 * sizeof(T), v2, 2 * sizeof(T));
    ListOpRecord<kOpcode, kContent, kExecutor>::close(ctx, op);
  }
};

template <auto kVectorSlot>
const void* __glPlayRect(const void* payload) {
  using Element = std::remove_pointer_t<
      std::tuple_element_t<0, typename ListProto<std::remove_cvref_t<decltype(DispatchSlots{}.*kVectorSlot)>>::Args>>;
  const auto* v = static_cast<const Element*>(payload);
  (__glGetCurrentContext()->dispatchTable.slots.*kVectorSlot)(v, v + 2);
  return static_cast<const uint8_t*>(payload) + ((4 * sizeof(Element) + 3) & ~size_t(3));
}

// The multitexture coordinates: target, one unused word before doubles (the
// payload need not lie on 8 bytes, so the executor copies them out), then
// the coordinates.
template <class T, uint32_t kCount>
struct ListMultiTexLayout {
  static constexpr uint32_t kAt = std::is_same_v<T, GLdouble> ? 8 : 4;
  static constexpr uint32_t kBytes = (kAt + uint32_t(sizeof(T)) * kCount + 3u) & ~3u;
};

template <int16_t kOpcode, ListExecutorProc kExecutor, class T, uint32_t kCount>
void __glRecordMultiTexCoord(GLenum target, const T* v) {
  using Layout = ListMultiTexLayout<T, kCount>;
  RenderingContext* ctx = __glGetCurrentContext();
  ListOp* op = ListOpRecord<kOpcode, 0x8, kExecutor>::open(ctx, Layout::kBytes, false);
  if (!op) return;
  std::memset(op->payload, 0, Layout::kAt);
  std::memcpy(op->payload, &target, 4);
  std::memcpy(op->payload + Layout::kAt, v, sizeof(T) * kCount);
  ListOpRecord<kOpcode, 0x8, kExecutor>::close(ctx, op);
}

template <int16_t kOpcode, ListExecutorProc kExecutor, class T, class... C>
void __glRecordMultiTexCoordValues(GLenum target, C... coords) {
  const T v[] = {coords...};
  __glRecordMultiTexCoord<kOpcode, kExecutor, T, sizeof...(C)>(target, v);
}

template <auto kVectorSlot, uint32_t kCount>
const void* __glPlayMultiTexCoord(const void* payload) {
  using Element = std::remove_cvref_t<std::remove_pointer_t<
      std::tuple_element_t<1, typename ListProto<std::remove_cvref_t<decltype(DispatchSlots{}.*kVectorSlot)>>::Args>>>;
  using Layout = ListMultiTexLayout<Element, kCount>;
  const auto* p = static_cast<const uint8_t*>(payload);
  GLenum target;
  Element v[kCount];
  std::memcpy(&target, p, 4);
  std::memcpy(v, p + Layout::kAt, sizeof v);
  (__glGetCurrentContext()->dispatchTable.slots.*kVectorSlot)(target, v);
  return p + Layout::kBytes;
}

// glEnable and glDisable act at once on the client array capabilities (as
// glEnableClientState and glDisableClientState) and record every other one.
bool __glIsClientArrayCap(GLenum cap);
template <int16_t kOpcode, ListExecutorProc kExecutor, auto kClientSlot>
void __glRecordCapability(GLenum cap) {
  RenderingContext* ctx = __glGetCurrentContext();
  if (__glIsClientArrayCap(cap)) return (ctx->executeTable->slots.*kClientSlot)(cap);
  ListOpRecord<kOpcode, 0, kExecutor>::fields(cap);
}
