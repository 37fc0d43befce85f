#include "screens/brand/ModelBrandMark.h"

#include <QColor>
#include <QUrl>

#include "screens/brand/BrandAssets.h"
#include "pellumar/core/design/VornDesign.h"

namespace pellumar::app::ModelBrands {

QVariantMap mark(ModelBrand brand) {
  const auto icon = BrandAssets::modelIconFile(brand);
  const auto drawn = [brand](Appearance appearance) {
    const VornColor color = hue(brand).resolved(appearance);
    return QColor::fromRgbF(static_cast<float>(color.red), static_cast<float>(color.green), static_cast<float>(color.blue),
                            static_cast<float>(color.opacity));
  };
  return {{QStringLiteral("glyph"), toString(brand)},
          {QStringLiteral("iconSource"), icon ? QUrl::fromLocalFile(*icon).toString() : QString()},
          {QStringLiteral("lightHue"), drawn(Appearance::light)},
          {QStringLiteral("darkHue"), drawn(Appearance::dark)}};
}

}  // namespace pellumar::app::ModelBrands
