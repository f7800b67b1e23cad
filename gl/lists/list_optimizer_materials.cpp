// Merged material changes: each run of recorded glMaterial ops becomes one op
// that stores every changed value and updates the lighting products once.
// Payload: per face changed (GL_FRONT, then GL_BACK) the face, its change
// bits and the values in bit order (shininess followed by a referenced
// specular table), ended by a zero word.
#include <cstring>
#include "gl/geometry/color_helpers.h"
#include "gl/geometry/lighting.h"
#include "gl/geometry/specular_tables.h"
#include "list_param_counts.h"
#include "vertex_block.h"
#include "wgl_process.h"

namespace {
// Collects the last value given for each parameter of one face across a run. A slot means
// something only when its bit is set in `bits`; `mergeRun` starts both faces zeroed, so an
// untouched face ends with no bits and gets no record.
struct FaceAccumulator {
  uint32_t bits;
  GLfloat colors[4][4];   // ambient, diffuse, specular, emission
  GLfloat shininess;
  GLfloat indexes[3];     // ambient, specular, diffuse
};

// Indexed like `FaceAccumulator::colors`. The writer, the size computation and both readers step
// through the colours in this order, so changing it in one place alone would misread payloads.
constexpr uint32_t kColorBits[4] = {MaterialAmbient, MaterialDiffuse, MaterialSpecular, MaterialEmission};

void mergeParam(FaceAccumulator* face, GLenum pname, const GLfloat* v) {
  auto color = [&](int slot) { std::memcpy(face->colors[slot], v, sizeof face->colors[slot]); };
  switch (pname) {
    case GL_AMBIENT: color(0); face->bits |= MaterialAmbient; return;
    case GL_DIFFUSE: color(1); face->bits |= MaterialDiffuse; return;
    case GL_SPECULAR: color(2); face->bits |= MaterialSpecular; return;
    case GL_EMISSION: color(3); face->bits |= MaterialEmission; return;
    case GL_AMBIENT_AND_DIFFUSE:
      color(0);
      color(1);
      face->bits |= MaterialAmbient | MaterialDiffuse;
      return;
    case GL_SHININESS: face->shininess = v[0]; face->bits |= MaterialShininess; return;
    case GL_COLOR_INDEXES:
      // glMaterial passes the indexes as ambient, diffuse, specular, while the record holds
      // ambient, specular, diffuse, the order `playRecord` copies into `colorIndexes`. Input 1, 2,
      // 3 is therefore stored as 1, 3, 2.
      face->indexes[0] = v[0];
      face->indexes[1] = v[2];
      face->indexes[2] = v[1];
      face->bits |= MaterialIndexes;
      return;
    default: return;
  }
}

bool isColorParam(GLenum pname) {
  return pname == GL_AMBIENT || pname == GL_DIFFUSE || pname == GL_SPECULAR || pname == GL_EMISSION ||
         pname == GL_AMBIENT_AND_DIFFUSE;
}

// The op's values as floats, converted as glMaterialiv converts them.
void opValues(RenderingContext* ctx, const ListOp* op, GLenum pname, GLfloat out[4]) {
  // An unknown name gives -1, so the loop does not run and `out` keeps the zeros of the caller;
  // `mergeParam` then ignores the name as well.
  const GLint n = __glMaterialfvParamCount(pname);
  const uint8_t* values = op->payload + 8;
  for (GLint i = 0; i < n && i < 4; ++i) {
    if (op->listOpcode == kOpMaterialfv) {
      std::memcpy(&out[i], values + 4 * i, 4);
      continue;
    }
    GLint c;
    std::memcpy(&c, values + 4 * i, 4);
    // In floating point: 2c + 1 does not fit 32 bits.
    out[i] = isColorParam(pname) ? (2.0f * GLfloat(c) + 1.0f) * ctx->uintMaxInverse : GLfloat(c);
  }
}

// Size of one face's record: 8 bytes of face and change bits, then the values. With 8-byte
// pointers, diffuse plus shininess takes 8 + 16 + 12 = 36 bytes. It must agree with what
// `writeRecord` puts, because `walkRecords` finds the next record by this size.
uint32_t recordBytes(uint32_t bits) {
  if (!bits) return 0;
  uint32_t bytes = 8;
  for (uint32_t b : kColorBits)
    if (bits & b) bytes += 16;
  if (bits & MaterialShininess) bytes += 4 + sizeof(SpecularTable*);
  if (bits & MaterialIndexes) bytes += 12;
  return bytes;
}

struct Writer {
  uint8_t* at;
  void put(const void* v, size_t n) {
    std::memcpy(at, v, n);
    at += n;
  }
};

// Writes exactly `recordBytes(a.bits)` bytes, or none for an unchanged face. The result tells
// whether the record now holds a specular table, which the op must release when it is freed.
bool writeRecord(RenderingContext* ctx, Writer& w, GLenum face, const FaceAccumulator& a) {
  if (!a.bits) return false;
  w.put(&face, 4);
  w.put(&a.bits, 4);
  for (int c = 0; c < 4; ++c)
    if (a.bits & kColorBits[c]) w.put(a.colors[c], 16);
  bool heldTable = false;
  if (a.bits & MaterialShininess) {
    SpecularTable* table = __glFindSpecularTable(ctx, a.shininess);
    heldTable = table != nullptr;
    w.put(&a.shininess, 4);
    w.put(&table, sizeof table);
  }
  if (a.bits & MaterialIndexes) w.put(a.indexes, 12);
  return heldTable;
}

// The merged op of the run [first, end); null when it cannot be had.
ListOp* mergeRun(RenderingContext* ctx, ListOp* first, ListOp* end) {
  FaceAccumulator faces[2] = {};
  // Ops are applied in list order, so a later value of the same parameter overwrites an earlier
  // one: shininess 10 and then 20 leaves only 20.
  for (ListOp* op = first; op != end; op = op->opNext) {
    GLenum face, pname;
    std::memcpy(&face, op->payload, 4);
    std::memcpy(&pname, op->payload + 4, 4);
    GLfloat v[4] = {};
    opValues(ctx, op, pname, v);
    // GL_FRONT_AND_BACK passes both tests and so reaches both accumulators.
    if (face != GL_BACK) mergeParam(&faces[0], pname, v);
    if (face != GL_FRONT) mergeParam(&faces[1], pname, v);
  }
  // The last 4 bytes are the zero word that ends the walk. A run that changed nothing still gets
  // an op, holding that word alone.
  ListOp* merged = __glAllocListOp(ctx, recordBytes(faces[0].bits) + recordBytes(faces[1].bits) + 4);
  if (!merged) return nullptr;
  merged->listOpcode = kOpMergedMaterial;
  Writer w{merged->payload};
  const bool frontTable = writeRecord(ctx, w, GL_FRONT, faces[0]);
  const bool backTable = writeRecord(ctx, w, GL_BACK, faces[1]);
  const uint32_t endWord = 0;
  w.put(&endWord, 4);
  // Without a table there is nothing in the payload to release, so the op gets no free procedure.
  if (frontTable || backTable) merged->opFreeProc = __glFreeMaterialOp;
  return merged;
}

bool isMaterialOp(const ListOp* op) {
  return op && (op->listOpcode == kOpMaterialfv || op->listOpcode == kOpMaterialiv);
}

// Calls `visit` with the face, bits and values of each record until the face word is zero, and
// returns the address just past that word. Playback uses this address as the end of the payload.
template <class Visit>
const uint8_t* walkRecords(const uint8_t* p, Visit visit) {
  GLenum face;
  while (std::memcpy(&face, p, 4), face != 0) {
    uint32_t bits;
    std::memcpy(&bits, p + 4, 4);
    visit(face, bits, p + 8);
    p += recordBytes(bits);
  }
  return p + 4;
}

// The table pointer of a record with shininess.
SpecularTable* recordTable(uint32_t bits, const uint8_t* values) {
  const uint8_t* at = values;
  for (uint32_t b : kColorBits)
    if (bits & b) at += 16;
  SpecularTable* table;
  // Copied bytewise because the pointer follows a 4-byte shininess and need not lie on a pointer
  // boundary.
  std::memcpy(&table, at + 4, sizeof table);
  return table;
}

// Makes `table` the face's current specular table. The material state takes a reference of its
// own, apart from the one the op holds, and takes it before giving up the old table, which may be
// the same one.
void installShininess(RenderingContext* ctx, MaterialState* m, MaterialDerivedState* d, GLfloat shininess,
                      SpecularTable* table) {
  m->shininess = shininess;
  if (!table) return;   // the product update finds one
  __atomic_add_fetch(&table->refCount, 1, __ATOMIC_RELAXED);   // lists may be shared across threads
  __glReleaseSpecularTable(ctx, d->specularTableRef);
  d->specularTableRef = table;
  // Recorded together with the table, so that the cached shininess names the value the installed
  // table was found for.
  d->shininessCached = shininess;
  d->specularValues = table->values;
  d->specularMinimum = table->minimum;
  d->specularScale = table->scale;
}

void playRecord(RenderingContext* ctx, GLenum face, uint32_t bits, const uint8_t* values, uint32_t totals[2]) {
  const bool front = face == GL_FRONT;
  MaterialState* m = front ? &ctx->frontMaterial : &ctx->backMaterial;
  MaterialDerivedState* d = front ? &ctx->frontMaterialDerived : &ctx->backMaterialDerived;
  // Slot 0 gathers front bits and slot 1 back bits, for the single product update after the walk.
  totals[front ? 0 : 1] |= bits;
  // The null entry marks emission, which is stored through `__glScaleColor` and not copied as it
  // stands.
  GLfloat* colors[4] = {m->ambient, m->diffuse, m->specular, nullptr};
  for (int c = 0; c < 4; ++c) {
    if (!(bits & kColorBits[c])) continue;
    GLfloat v[4];
    std::memcpy(v, values, 16);
    values += 16;
    if (colors[c]) std::memcpy(colors[c], v, 16);
    else __glScaleColor(ctx, m->emission, v);
  }
  if (bits & MaterialShininess) {
    GLfloat shininess;
    SpecularTable* table;
    std::memcpy(&shininess, values, 4);
    std::memcpy(&table, values + 4, sizeof table);
    values += 4 + sizeof table;
    installShininess(ctx, m, d, shininess, table);
  }
  if (bits & MaterialIndexes) std::memcpy(m->colorIndexes, values, 12);
}
}  // namespace

void __glMergeMaterialOps(RenderingContext* ctx) {
  if (!(ctx->listContentFlags & kListHasMaterials)) return;
  ListOp** link = &ctx->listOpHead;
  while (ListOp* op = *link) {
    if (!isMaterialOp(op)) {
      link = &op->opNext;
      continue;
    }
    // Only adjacent material ops are joined: a vertex or any other op between them may depend on
    // the material in force at that point. A single op counts as a run too.
    ListOp* end = op;
    while (isMaterialOp(end)) end = end->opNext;
    ListOp* merged = mergeRun(ctx, op, end);
    // Runs merged so far stay linked, and this run and the rest of the list keep their separate
    // ops, so the list still plays the same changes.
    if (!merged) return;
    merged->opNext = end;
    *link = merged;
    // The run reached the end of the list, so the tail has to move to the merged op or later
    // appends would follow an unlinked one.
    if (!end) ctx->listOpTail = merged;
    link = &merged->opNext;
  }
}

void __glFreeMaterialOp(RenderingContext* ctx, void* payload) {
  walkRecords(static_cast<const uint8_t*>(payload), [ctx](GLenum, uint32_t bits, const uint8_t* values) {
    if (bits & MaterialShininess) __glReleaseSpecularTable(ctx, recordTable(bits, values));
  });
}

const void* __glPlayMaterialChange(const void* payload) {
  RenderingContext* ctx = __glGetCurrentContext();
  // Vertices still pending were issued under the old material, so they are completed before any
  // value changes.
  if (ctx->beginState == 1 && ctx->vertexNeeds[3]) ctx->completePendingVertices(ctx);
  uint32_t totals[2] = {0, 0};
  const uint8_t* next = walkRecords(static_cast<const uint8_t*>(payload),
                                    [ctx, &totals](GLenum face, uint32_t bits, const uint8_t* values) {
                                      playRecord(ctx, face, bits, values, totals);
                                    });
  if (totals[0] | totals[1]) {
    __glUpdateMaterialProducts(ctx, totals[0], totals[1]);
    // As glMaterial: the colour material puts the current colour back.
    if ((ctx->enables & EnableColorMaterial) && ctx->colorApplyProc) ctx->colorApplyProc(ctx);
  }
  return next;
}
