// The scalar forms of the attribute and vertex commands hand their arguments,
// packed as an array, to the vector form.
#pragma once

template <class T, class VectorForm, class... A>
inline void __glCallPacked(VectorForm vectorForm, A... args) {
  const T v[] = {T(args)...};
  vectorForm(v);
}
