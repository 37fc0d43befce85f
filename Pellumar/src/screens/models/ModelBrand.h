#pragma once

#include <QString>
#include <QVariantMap>
#include <array>
#include <optional>

#include "pellumar/core/design/VornColor.h"

namespace pellumar::app {

// The family a model comes from, drawn as a small mark beside it. Stored and looked up by its raw
// value, which is the case's own name.
enum class ModelBrand {
  // The operating system's own parts (its speech recogniser, its language model), made by no one
  // this application names.
  system,
  nvidia,
  whisper,
  cohere,
  qwen,
  mistral,
  meta,
  yarrik,
  morrin,
  ondrel,
  cavrel,
  hinglish,
  tavrino,
  nimbra,
};

namespace ModelBrands {

inline constexpr std::array<ModelBrand, 14> allCases{
    ModelBrand::system, ModelBrand::nvidia, ModelBrand::whisper, ModelBrand::cohere,   ModelBrand::qwen,
    ModelBrand::mistral, ModelBrand::meta,  ModelBrand::yarrik,  ModelBrand::morrin,   ModelBrand::ondrel,
    ModelBrand::cavrel, ModelBrand::hinglish, ModelBrand::tavrino, ModelBrand::nimbra};

QString toString(ModelBrand brand);
// Exact text only.
std::optional<ModelBrand> fromString(const QString& rawValue);

// The symbol drawn when the brand has no icon of its own.
QString symbol(ModelBrand brand);
// The colour token the symbol is drawn in.
AdaptiveColor hue(ModelBrand brand);

// The brand of an engine id: the glyph of its card, else the Whisper mark for a Whisper model of
// the catalogue, else none.
std::optional<ModelBrand> speechEngine(const std::optional<QString>& engineID);

// What a screen draws of the brand's mark is beside the brand artwork it reads
// (screens/brand/ModelBrandMark.h).

}  // namespace ModelBrands

}  // namespace pellumar::app
