#pragma once

#include <QVariantMap>

#include "pellumar/core/design/VornColor.h"
#include "screens/models/ModelBrand.h"

namespace pellumar::app::ModelBrands {

// The opacity of the brand's hue in the chip behind its initial.
inline constexpr double chipTintOpacity = 0.18;

// The colour of the brand's initial on its chip: the hue where it reads at 4.5:1 on the chip on
// every ground the chip is drawn on, else the hue deepened (lightened in the dark) just enough.
VornColor initialInk(ModelBrand brand, Appearance appearance);

// What a screen draws of the brand's mark: "glyph" (the raw value), "iconSource" (the shipped
// icon's URL, or empty), "lightHue" and "darkHue" (the symbol's and the chip's colour in the light
// and in the dark appearance, for the screen to draw the one its window is in), and "lightInk" and
// "darkInk" (the initial's colour on that chip, `initialInk`).
QVariantMap mark(ModelBrand brand);

}  // namespace pellumar::app::ModelBrands
