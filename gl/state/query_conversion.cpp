/*
 * Converts gathered state values one by one to the type the caller receives. Each element is first
 * read by its source type into either a float or an integer, and a second switch then writes it in
 * the requested kind. Source and destination are untyped pointers, so the two tags alone decide
 * how memory is read and written.
 */
#include "query_conversion.h"
#include "float_conversion.h"

namespace {
constexpr ColorConstantIndex kChannelConstant[4] = {ConstRed, ConstGreen, ConstBlue, ConstAlpha};

// A normalised value as an integer: the full range maps to the full
// signed range through uintMax.
GLint normalizedToInt(const RenderingContext* ctx, GLfloat v) {
  // The product is formed in double because a float's 24-bit mantissa would drop the low bits of a
  // large uintMax.
  return __glFloorToInt(double(v) * double(ctx->uintMax) * 0.5);
}

template <class T>
void store(void* destination, int i, T value) {
  static_cast<T*>(destination)[i] = value;
}

void convertOne(const RenderingContext* ctx, QuerySource source, const void* values, int i, QueryKind kind,
                void* destination) {
  GLfloat f = 0.0f;
  GLint n = 0;
  switch (source) {
    case SourceFloat:
    case SourceNormalized:
      f = static_cast<const GLfloat*>(values)[i];
      break;
    case SourceColor:
      f = static_cast<const GLfloat*>(values)[i];
      // Brings the channel back from buffer units to the normalised range. A boolean only asks
      // whether the value is zero, so it skips the scaling.
      if (kind != KindBoolean) f *= ctx->colorMaxInverse[kChannelConstant[i & 3]];
      break;
    case SourceInteger:
      n = static_cast<const GLint*>(values)[i];
      break;
    case SourceBoolean:
      n = static_cast<const GLboolean*>(values)[i];
      break;
  }
  const bool integral = source == SourceInteger || source == SourceBoolean;
  switch (kind) {
    case KindFloat:
      store<GLfloat>(destination, i, integral ? static_cast<GLfloat>(n) : f);
      break;
    case KindDouble:
      store<GLdouble>(destination, i, integral ? static_cast<GLdouble>(n) : static_cast<GLdouble>(f));
      break;
    case KindInteger:
      // A plain float such as a width of 3.0 becomes 3, while normalised and colour values are
      // spread over the integer range.
      if (integral)
        store<GLint>(destination, i, n);
      else if (source == SourceFloat)
        store<GLint>(destination, i, __glRoundToInt(f));
      else
        store<GLint>(destination, i, normalizedToInt(ctx, f));
      break;
    case KindBoolean:
      store<GLboolean>(destination, i, (integral ? n != 0 : f != 0.0f) ? GL_TRUE : GL_FALSE);
      break;
  }
}
}  // namespace

void __glConvertQueryValues(RenderingContext* ctx, QuerySource source, const void* values, QueryKind kind,
                            void* destination, int count) {
  for (int i = 0; i < count; ++i) convertOne(ctx, source, values, i, kind, destination);
}
