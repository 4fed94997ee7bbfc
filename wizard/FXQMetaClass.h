// What FOX 1.6 does not tell about a metaclass: whether it can make objects.
#ifndef WIZARD_FXQMETACLASS_H
#define WIZARD_FXQMETACLASS_H

#include <fx.h>

// False for a class declared abstract (no manufacture function), whose
// makeInstance would jump through a null pointer.
bool fxqCanManufacture(const FX::FXMetaClass* metaClass);

#endif
