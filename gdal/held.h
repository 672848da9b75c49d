// GDAL's reference-counted objects (spatial references, feature
// definitions) held by RAII: a Held<T> holds one reference and releases it
// when it goes.
#pragma once

#include <memory>

namespace quintaro::gdal {

struct ReleaseReference {
  template <class T>
  void operator()(T* object) const {
    object->Release();
  }
};

template <class T>
using Held = std::unique_ptr<T, ReleaseReference>;

// A reference of its own to `object` (nullptr holds nothing).
template <class T>
Held<T> Hold(T* object) {
  if (object != nullptr) object->Reference();
  return Held<T>(object);
}

}  // namespace quintaro::gdal
