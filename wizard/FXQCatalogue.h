// Catalogue texts are UTF-16; FOX keeps UTF-8. Texts cross here.
#ifndef WIZARD_FXQCATALOGUE_H
#define WIZARD_FXQCATALOGUE_H

#include <fx.h>

// A UTF-16 text as a FOX string; null gives the empty string.
FX::FXString fxqWideText(const char16_t* text);

// Catalogue entry index (a UTF-16 entry) as a FOX string.
FX::FXString fxqCatalogueText(FX::FXint index);

#endif
