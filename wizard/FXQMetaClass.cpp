#include "wizard/FXQMetaClass.h"

#include <cstddef>
#include <cstring>

using namespace FX;

namespace {

// FXMetaClass's private members as FOX 1.6's header declares them.
struct MetaClassLayout {
  const FXchar* className;
  FXObject* (*manufacture)();
  const FXMetaClass* baseClass;
  const void* assoc;
  FXuint nassocs;
  FXuint assocsz;
};
static_assert(sizeof(MetaClassLayout) == sizeof(FXMetaClass), "FOX's FXMetaClass changed");

template <class T> T memberAt(const FXMetaClass* metaClass, std::size_t offset) {
  T value;
  std::memcpy(&value, reinterpret_cast<const char*>(metaClass) + offset, sizeof value);
  return value;
}

} // namespace

// The class name, which has a public getter, vouches for the layout; a
// layout that does not match is taken as no manufacture function.
bool fxqCanManufacture(const FXMetaClass* metaClass) {
  if (!metaClass || memberAt<const FXchar*>(metaClass, offsetof(MetaClassLayout, className)) !=
                        metaClass->getClassName())
    return false;
  return memberAt<FXObject* (*)()>(metaClass, offsetof(MetaClassLayout, manufacture)) != nullptr;
}
