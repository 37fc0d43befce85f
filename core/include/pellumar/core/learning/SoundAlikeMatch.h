#pragma once

#include <QString>
#include <QtGlobal>

namespace pellumar {

// A stretch of a text that most likely stands for a Dictionary word.
struct SoundAlikeMatch {
  qsizetype start = 0;  // UTF-16 offsets into the text that was searched, end exclusive; a
  qsizetype end = 0;    // possessive ending is not part of the stretch
  QString term;         // the Dictionary word's text
  int score = 0;        // lower is better; 0 is a perfect sound and spelling match
  int words = 0;        // how many words of the text the stretch covers, 1 to 3

  friend bool operator==(const SoundAlikeMatch&, const SoundAlikeMatch&) = default;
};

}  // namespace pellumar
