// The fetch table: for each array kind, the immediate commands glArrayElement
// sends and the fetch procedures the batches call, by size and type.
#include "array_fetch.h"
#include "redispatch.h"

// Supplies the procedures that move one attribute of one element into a vertex record, and the
// table from which they are looked up. The copy-current procedures share the signature of the
// array fetches, so they can stand in a fetch slot and fill the record from the context instead of
// from memory. One builder per array kind files each supported pair of type and size through
// `put`, which stores the immediate command and the batch fetch under the same index.
// `ArrayFetchTable` collects the results.
void __glFetchEdgeFlag(RenderingContext*, const GLvoid* p, VertexRecord* v, int32_t) {
  // Only sets the bit and never clears it, so `vertexFlags` has to be assigned before this runs,
  // as the batch procedures do.
  if (*static_cast<const GLboolean*>(p)) v->vertexFlags |= kVertexEdgeFlag;
}

void __glCopyCurrentNormal(RenderingContext* ctx, const GLvoid*, VertexRecord* v, int32_t) {
  std::memcpy(v->normal, ctx->currentNormal, sizeof v->normal);
}
void __glCopyCurrentColor(RenderingContext* ctx, const GLvoid*, VertexRecord* v, int32_t) {
  // Copies the colour that is already scaled, so no conversion takes place per vertex.
  std::memcpy(v->frontColor, ctx->currentScaledColor, sizeof v->frontColor);
}
void __glCopyCurrentIndex(RenderingContext* ctx, const GLvoid*, VertexRecord* v, int32_t) {
  // In a record the colour index lives in the first colour component; the other three are left as
  // they were.
  v->frontColor[0] = ctx->currentIndex;
}
void __glCopyCurrentTexCoord(RenderingContext* ctx, const GLvoid*, VertexRecord* v, int32_t unit) {
  // The unit selects both source and destination, so one procedure serves both texture slots.
  std::memcpy(v->texCoords[unit], ctx->currentTexCoord[unit], sizeof v->texCoords[unit]);
}
void __glCopyCurrentEdgeFlag(RenderingContext* ctx, const GLvoid*, VertexRecord* v, int32_t) {
  // The value is ORed in as it stands, so the context must hold it as a `vertexFlags` bit pattern
  // and not as a plain boolean.
  v->vertexFlags |= ctx->currentEdgeFlag;
}

namespace {
// Entry of a pair the tables below name (every one of them is in range).
constexpr int slot(GLenum type, int size) {
  // Each type takes five consecutive entries, indexed by sizes 0 to 4. Type slot 2 with size 3
  // gives entry 13, and type slot 10 with size 4 gives 54, the last one.
  const int i = __glArrayTypeSlot(type) * 5 + size;
  // The clamp keeps the index inside the table, but a pair out of range would land on entry 0 or
  // 54 and overwrite it, so only valid pairs may be filed.
  return i < 0 ? 0 : i > 54 ? 54 : i;
}

template <class F>
constexpr ArrayEntryProc entry(F f) {
  // Erases the command's signature so that all kinds fit one table. Whoever calls an entry must
  // cast it back to the real type first, as `sendElement` does.
  return reinterpret_cast<ArrayEntryProc>(f);
}

#define CMD(name) entry(GL_REDISPATCH_ELEMENT(name))

void put(ArrayKindProcs& t, GLenum type, int size, ArrayEntryProc command, ArrayFetchProc fetch) {
  // Filing the same pair twice would silently replace the earlier entry.
  t.commands[slot(type, size)] = command;
  t.fetches[slot(type, size)] = fetch;
}

ArrayKindProcs vertexProcs() {
  // Pairs that no `put` names keep the initial value from `t{}`. The same holds in the other
  // builders.
  ArrayKindProcs t{};
  // The template arguments must repeat the type and size of the key, because they decide how the
  // fetch reads client memory. Nothing checks that the three parts of a line agree.
  put(t, GL_SHORT, 2, CMD(glVertex2sv), __glFetchVertex<GLshort, 2>);
  put(t, GL_SHORT, 3, CMD(glVertex3sv), __glFetchVertex<GLshort, 3>);
  put(t, GL_SHORT, 4, CMD(glVertex4sv), __glFetchVertex<GLshort, 4>);
  put(t, GL_INT, 2, CMD(glVertex2iv), __glFetchVertex<GLint, 2>);
  put(t, GL_INT, 3, CMD(glVertex3iv), __glFetchVertex<GLint, 3>);
  put(t, GL_INT, 4, CMD(glVertex4iv), __glFetchVertex<GLint, 4>);
  put(t, GL_FLOAT, 2, CMD(glVertex2fv), __glFetchVertex<GLfloat, 2>);
  put(t, GL_FLOAT, 3, CMD(glVertex3fv), __glFetchVertex<GLfloat, 3>);
  put(t, GL_FLOAT, 4, CMD(glVertex4fv), __glFetchVertex<GLfloat, 4>);
  put(t, GL_DOUBLE, 2, CMD(glVertex2dv), __glFetchVertex<GLdouble, 2>);
  put(t, GL_DOUBLE, 3, CMD(glVertex3dv), __glFetchVertex<GLdouble, 3>);
  put(t, GL_DOUBLE, 4, CMD(glVertex4dv), __glFetchVertex<GLdouble, 4>);
  return t;
}

ArrayKindProcs normalProcs() {
  ArrayKindProcs t{};
  // Normals have three components in every type, so the fetch takes no size argument, but the
  // entry is still filed under size 3.
  put(t, GL_BYTE, 3, CMD(glNormal3bv), __glFetchNormal<GLbyte>);
  put(t, GL_SHORT, 3, CMD(glNormal3sv), __glFetchNormal<GLshort>);
  put(t, GL_INT, 3, CMD(glNormal3iv), __glFetchNormal<GLint>);
  put(t, GL_FLOAT, 3, CMD(glNormal3fv), __glFetchNormal<GLfloat>);
  put(t, GL_DOUBLE, 3, CMD(glNormal3dv), __glFetchNormal<GLdouble>);
  return t;
}

ArrayKindProcs colorProcs() {
  ArrayKindProcs t{};
  // Colours come in sizes 3 and 4 for eight types. Signed and unsigned variants need separate
  // entries, as the same bytes stand for different values.
  put(t, GL_BYTE, 3, CMD(glColor3bv), __glFetchColor<GLbyte, 3>);
  put(t, GL_BYTE, 4, CMD(glColor4bv), __glFetchColor<GLbyte, 4>);
  put(t, GL_UNSIGNED_BYTE, 3, CMD(glColor3ubv), __glFetchColor<GLubyte, 3>);
  put(t, GL_UNSIGNED_BYTE, 4, CMD(glColor4ubv), __glFetchColor<GLubyte, 4>);
  put(t, GL_SHORT, 3, CMD(glColor3sv), __glFetchColor<GLshort, 3>);
  put(t, GL_SHORT, 4, CMD(glColor4sv), __glFetchColor<GLshort, 4>);
  put(t, GL_UNSIGNED_SHORT, 3, CMD(glColor3usv), __glFetchColor<GLushort, 3>);
  put(t, GL_UNSIGNED_SHORT, 4, CMD(glColor4usv), __glFetchColor<GLushort, 4>);
  put(t, GL_INT, 3, CMD(glColor3iv), __glFetchColor<GLint, 3>);
  put(t, GL_INT, 4, CMD(glColor4iv), __glFetchColor<GLint, 4>);
  put(t, GL_UNSIGNED_INT, 3, CMD(glColor3uiv), __glFetchColor<GLuint, 3>);
  put(t, GL_UNSIGNED_INT, 4, CMD(glColor4uiv), __glFetchColor<GLuint, 4>);
  put(t, GL_FLOAT, 3, CMD(glColor3fv), __glFetchColor<GLfloat, 3>);
  put(t, GL_FLOAT, 4, CMD(glColor4fv), __glFetchColor<GLfloat, 4>);
  put(t, GL_DOUBLE, 3, CMD(glColor3dv), __glFetchColor<GLdouble, 3>);
  put(t, GL_DOUBLE, 4, CMD(glColor4dv), __glFetchColor<GLdouble, 4>);
  return t;
}

ArrayKindProcs indexProcs() {
  ArrayKindProcs t{};
  // An index is a single value, so every entry has size 1.
  put(t, GL_UNSIGNED_BYTE, 1, CMD(glIndexubv), __glFetchIndex<GLubyte>);
  put(t, GL_SHORT, 1, CMD(glIndexsv), __glFetchIndex<GLshort>);
  put(t, GL_INT, 1, CMD(glIndexiv), __glFetchIndex<GLint>);
  put(t, GL_FLOAT, 1, CMD(glIndexfv), __glFetchIndex<GLfloat>);
  put(t, GL_DOUBLE, 1, CMD(glIndexdv), __glFetchIndex<GLdouble>);
  return t;
}

ArrayKindProcs texCoordProcs() {
  ArrayKindProcs t{};
  // The multitexture commands are used because they take the unit as their first argument, which
  // is how `sendElement` calls them. A plain glTexCoord command would not match that call.
  put(t, GL_SHORT, 1, CMD(glMultiTexCoord1svARB), __glFetchTexCoord<GLshort, 1>);
  put(t, GL_SHORT, 2, CMD(glMultiTexCoord2svARB), __glFetchTexCoord<GLshort, 2>);
  put(t, GL_SHORT, 3, CMD(glMultiTexCoord3svARB), __glFetchTexCoord<GLshort, 3>);
  put(t, GL_SHORT, 4, CMD(glMultiTexCoord4svARB), __glFetchTexCoord<GLshort, 4>);
  put(t, GL_INT, 1, CMD(glMultiTexCoord1ivARB), __glFetchTexCoord<GLint, 1>);
  put(t, GL_INT, 2, CMD(glMultiTexCoord2ivARB), __glFetchTexCoord<GLint, 2>);
  put(t, GL_INT, 3, CMD(glMultiTexCoord3ivARB), __glFetchTexCoord<GLint, 3>);
  put(t, GL_INT, 4, CMD(glMultiTexCoord4ivARB), __glFetchTexCoord<GLint, 4>);
  put(t, GL_FLOAT, 1, CMD(glMultiTexCoord1fvARB), __glFetchTexCoord<GLfloat, 1>);
  put(t, GL_FLOAT, 2, CMD(glMultiTexCoord2fvARB), __glFetchTexCoord<GLfloat, 2>);
  put(t, GL_FLOAT, 3, CMD(glMultiTexCoord3fvARB), __glFetchTexCoord<GLfloat, 3>);
  put(t, GL_FLOAT, 4, CMD(glMultiTexCoord4fvARB), __glFetchTexCoord<GLfloat, 4>);
  put(t, GL_DOUBLE, 1, CMD(glMultiTexCoord1dvARB), __glFetchTexCoord<GLdouble, 1>);
  put(t, GL_DOUBLE, 2, CMD(glMultiTexCoord2dvARB), __glFetchTexCoord<GLdouble, 2>);
  put(t, GL_DOUBLE, 3, CMD(glMultiTexCoord3dvARB), __glFetchTexCoord<GLdouble, 3>);
  put(t, GL_DOUBLE, 4, CMD(glMultiTexCoord4dvARB), __glFetchTexCoord<GLdouble, 4>);
  return t;
}

// Edge flags are bytes of any of the byte types; the table keeps them at
// GL_UNSIGNED_BYTE, size 1.
ArrayKindProcs edgeFlagProcs() {
  ArrayKindProcs t{};
  // A lookup for edge flags must therefore use GL_UNSIGNED_BYTE and size 1, whichever byte type
  // the array has.
  put(t, GL_UNSIGNED_BYTE, 1, CMD(glEdgeFlagv), __glFetchEdgeFlag);
  return t;
}
#undef CMD
}  // namespace

// The position in this list is the array kind, so the order must not change. It differs from the
// slots of `arrayFetchProcs`: texture coordinates are one kind here but two slots there, which
// puts edge flags at 5 here and at 6 there. The builders are ordinary functions, so static
// initialisers in other files must not count on the table being filled.
const ArrayKindProcs ArrayFetchTable[kArrayKinds] = {vertexProcs(), normalProcs(),   colorProcs(),
                                                     indexProcs(),  texCoordProcs(), edgeFlagProcs()};
