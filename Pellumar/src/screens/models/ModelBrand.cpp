/*
 * Keeps one constant row per brand, with its stored text, symbol name and colour, and answers the
 * lookups from that table. Lookups by brand use the enum value as the row index, while the lookup
 * by text scans the rows. An engine id is put in canonical form, then matched against the picker's
 * cards and, failing that, the model catalogue.
 */
#include "screens/models/ModelBrand.h"

#include "screens/models/EngineCardSpec.h"
#include "pellumar/core/catalog/VerifiedModelCatalog.h"
#include "pellumar/core/design/VornDesign.h"
#include "pellumar/core/engine/EngineIdentifiers.h"

namespace pellumar::app::ModelBrands {

namespace {

struct Row {
  ModelBrand brand;
  const char* rawValue;
  const char* symbol;
  AdaptiveColor hue;
};

namespace Insights = VornDesign::Insights;

// In declaration order.
const std::array<Row, 14>& rows() {
  // The order is a rule, not a style: ModelBrand::whisper has the value 2 and so reads the third
  // row. A missing row would still compile and leave an empty one at the end, so a new brand needs
  // its row, and the size 14 raised here and in allCases.
  static const std::array<Row, 14> table{{
      {ModelBrand::system, "system", "laptopcomputer", VornDesign::Semantic::textSecondary},
      {ModelBrand::nvidia, "nvidia", "eye.fill", Insights::green},
      {ModelBrand::whisper, "whisper", "sparkles", VornDesign::Semantic::textSecondary},
      {ModelBrand::cohere, "cohere", "waveform", Insights::blueBright},
      {ModelBrand::qwen, "qwen", "globe.asia.australia.fill", Insights::violet},
      {ModelBrand::mistral, "mistral", "wind", Insights::amber},
      {ModelBrand::meta, "meta", "globe", Insights::blueDeep},
      {ModelBrand::yarrik, "yarrik", "brain", Insights::orange},
      {ModelBrand::morrin, "morrin", "brain", Insights::violet},
      {ModelBrand::ondrel, "ondrel", "brain", Insights::green},
      {ModelBrand::cavrel, "cavrel", "brain", Insights::orange},
      {ModelBrand::hinglish, "hinglish", "character.bubble", Insights::orange},
      {ModelBrand::tavrino, "tavrino", "bubble.left.fill", Insights::amber},
      {ModelBrand::nimbra, "nimbra", "bubble.left.fill", Insights::amber},
  }};
  return table;
}

const Row& rowOf(ModelBrand brand) { return rows()[static_cast<size_t>(brand)]; }

}  // namespace

QString toString(ModelBrand brand) { return QString::fromLatin1(rowOf(brand).rawValue); }

std::optional<ModelBrand> fromString(const QString& rawValue) {
  for (const Row& row : rows()) {
    // The comparison is case-sensitive: "qwen" gives a brand, "Qwen" gives none.
    if (rawValue == QLatin1String(row.rawValue)) return row.brand;
  }
  return std::nullopt;
}

QString symbol(ModelBrand brand) { return QString::fromLatin1(rowOf(brand).symbol); }

AdaptiveColor hue(ModelBrand brand) { return rowOf(brand).hue; }

std::optional<ModelBrand> speechEngine(const std::optional<QString>& engineID) {
  if (!engineID) return std::nullopt;
  const QString id = EngineIdentifiers::canonical(*engineID);
  for (const auto& card : EngineCardSpec::picker()) {
    // Both ids are compared in canonical form, so two spellings of one engine still meet; the
    // first matching card decides.
    if (EngineIdentifiers::canonical(card.id) == id) return card.glyph;
  }
  if (VerifiedModelCatalog::model(id)) return ModelBrand::whisper;
  return std::nullopt;
}

}  // namespace pellumar::app::ModelBrands
