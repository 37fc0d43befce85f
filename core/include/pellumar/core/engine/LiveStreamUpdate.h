#pragma once

#include <QString>

namespace pellumar {

// What a live stream answers after each piece of audio: the words that became final since its
// previous answer (appended by the caller, never revised; empty when nothing new was committed)
// and the current unstable tail after the committed text (it replaces the previous tail; empty
// after the stream finished).
struct LiveStreamUpdate {
  QString newWords;
  QString tentative;

  friend bool operator==(const LiveStreamUpdate&, const LiveStreamUpdate&) = default;
};

}  // namespace pellumar
