#include "wizard/FXQCatalogue.h"

#include "payload/catalogue.h"

using namespace FX;

FXString fxqWideText(const char16_t* text) {
  if (!text)
    return FXString();
  // FXnchar is FOX's UTF-16 code unit; FOX does the conversion, surrogates included.
  return FXString(reinterpret_cast<const FXnchar*>(text));
}

FXString fxqCatalogueText(FXint index) {
  return fxqWideText(catalogue_text(index));
}
