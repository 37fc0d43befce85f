#pragma once

#include <QStringList>

namespace pellumar {

// One subtitle: one or two lines shown from `startSeconds` to `endSeconds` of the media.
struct SubtitleCue {
  double startSeconds;
  double endSeconds;
  QStringList lines;

  friend bool operator==(const SubtitleCue&, const SubtitleCue&) = default;
};

}  // namespace pellumar
