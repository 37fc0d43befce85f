#include "screens/brand/ModelBrandMark.h"

#include <QColor>
#include <QUrl>
#include <vector>

#include "screens/brand/BrandAssets.h"
#include "pellumar/core/design/ContrastRatio.h"
#include "pellumar/core/design/VornDesign.h"

namespace pellumar::app::ModelBrands {

namespace {

QColor qColor(const VornColor& color) {
  return QColor::fromRgbF(static_cast<float>(color.red), static_cast<float>(color.green), static_cast<float>(color.blue),
                          static_cast<float>(color.opacity));
}

// The grounds a mark's chip sits on: a row of a flat group on the window (the Models page, the
// first run's cards) and a plain surface (the tray panel's rows).
std::vector<VornColor> chipGrounds(Appearance appearance) {
  const VornColor window = ContrastRatio::composited(VornDesign::Glass::windowTint.resolved(appearance),
                                                     VornDesign::Primitive::base.resolved(appearance));
  return {ContrastRatio::composited(VornDesign::Flat::groupFill.resolved(appearance), window),
          VornDesign::Semantic::surface.resolved(appearance)};
}

}  // namespace

VornColor initialInk(ModelBrand brand, Appearance appearance) {
  const VornColor hue = ModelBrands::hue(brand).resolved(appearance);
  VornColor ink = hue;
  // Deepened (or lightened) once per ground only where it does not yet read there, so the ink
  // reads on every one of them.
  for (const VornColor& ground : chipGrounds(appearance)) {
    const VornColor chip = ContrastRatio::composited(hue.withOpacity(chipTintOpacity), ground);
    ink = ContrastRatio::readableInk(ink, chip);
  }
  return ink;
}

QVariantMap mark(ModelBrand brand) {
  const auto icon = BrandAssets::modelIconFile(brand);
  const auto drawn = [brand](Appearance appearance) { return qColor(hue(brand).resolved(appearance)); };
  return {{QStringLiteral("glyph"), toString(brand)},
          {QStringLiteral("iconSource"), icon ? QUrl::fromLocalFile(*icon).toString() : QString()},
          {QStringLiteral("lightHue"), drawn(Appearance::light)},
          {QStringLiteral("darkHue"), drawn(Appearance::dark)},
          {QStringLiteral("lightInk"), qColor(initialInk(brand, Appearance::light))},
          {QStringLiteral("darkInk"), qColor(initialInk(brand, Appearance::dark))}};
}

}  // namespace pellumar::app::ModelBrands
