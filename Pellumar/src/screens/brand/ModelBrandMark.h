#pragma once

#include <QVariantMap>

#include "screens/models/ModelBrand.h"

namespace pellumar::app::ModelBrands {

// What a screen draws of the brand's mark: "glyph" (the raw value), "iconSource" (the shipped
// icon's URL, or empty), and "lightHue" and "darkHue" (the symbol's colour in the light and in the
// dark appearance, for the screen to draw the one its window is in).
QVariantMap mark(ModelBrand brand);

}  // namespace pellumar::app::ModelBrands
