#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "screens/models/ModelBrand.h"

namespace pellumar::app {

// One model the Models page can offer: what the user reads about it, its brand mark, and the flags
// that decide how the page treats it. Identified by `id` alone; several cards share a glyph.
struct EngineCardSpec {
  QString id;
  QString title;
  QString summary;
  ModelBrand glyph = ModelBrand::whisper;
  std::optional<QString> badge;
  QString languages;
  // The user's words appear while speaking.
  bool realtime = false;
  // Part of the operating system: nothing to download.
  bool builtIn = false;
  // Shown but not obtainable.
  bool comingSoon = false;
  // A retired formatting model, listed only while it is the chosen one and installed.
  bool legacy = false;

  // Every card, the formatting models first (the first eight), then the speech engines. Built once,
  // on first use, in the interface language of that moment.
  static const std::vector<EngineCardSpec>& picker();
  static constexpr size_t formattingCardCount = 8;
};

}  // namespace pellumar::app
