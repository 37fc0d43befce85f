#pragma once

#include <QStringList>
#include <optional>

#include "pellumar/core/text/tone/TranscriptTone.h"

namespace pellumar {

// What the window that receives a dictation tells about it: names seen in it (best first), the
// file names of the project open in it, and the tone of the conversation it shows.
struct DictationContext {
  // How many project file names, and how many hints in all, reach the speech engines.
  static constexpr qsizetype hintedFileNames = 40;
  static constexpr qsizetype mostHints = 60;

  QStringList names;
  QStringList fileNames;
  std::optional<TranscriptTone> threadTone;

  static const DictationContext& empty();

  // The names, then the first file names, at most 60 in all; order and duplicates kept.
  QStringList recognizerHints() const;

  friend bool operator==(const DictationContext&, const DictationContext&) = default;
};

}  // namespace pellumar
