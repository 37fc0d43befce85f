#pragma once

#include <QString>
#include <array>

#include "pellumar/core/text/TranscriptFormattingMode.h"

namespace pellumar::app {

// One card of the formatting level picker: how a spoken sentence would be typed at that level,
// the level's name and a one-line tagline.
struct FormattingLevelCard {
  TranscriptFormattingMode mode;
  QString title;
  // The symbol beside the title.
  QString icon;
  QString tagline;
  // The sample sentence as typed at this level.
  QString sample;
  // The words as they were said are shown small and muted; the tidied ones as the text would read.
  bool sampleIsVerbatim = false;
  bool sampleIsStrong = false;

  // "Clean: Fillers out, times and numbers fixed".
  QString accessibleName() const { return title + QStringLiteral(": ") + tagline; }

  static FormattingLevelCard of(TranscriptFormattingMode mode);
  // Verbatim, Clean, Polished.
  static std::array<FormattingLevelCard, 3> all();
};

}  // namespace pellumar::app
