#pragma once

#include <QDateTime>
#include <optional>

#include "pellumar/core/dictation/DictationPhase.h"

namespace pellumar::app::OverlayVisibility {

// What decides whether the recording overlay is on screen.
struct Inputs {
  DictationPhase::Kind phase = DictationPhase::Kind::idle;
  bool showsAtAllTimes = false;
  bool notchPeekVisible = false;
  bool hasNotice = false;
  // The overlay is kept up for a moment to preview a new bar size.
  bool sizePreviewShown = false;
  // While listening the overlay does not appear before this instant (a hold key's short tap).
  std::optional<QDateTime> revealNotBefore;
  QDateTime now;
};

struct Decision {
  enum class Kind {
    show,
    hide,
    // Leave the overlay as it is and decide again in `revealInSeconds`.
    waitForReveal,
  };
  Kind kind = Kind::hide;
  double revealInSeconds = 0;
  // The reveal instant is spent (the phase is back at rest): it is forgotten.
  bool clearsReveal = false;

  friend bool operator==(const Decision&, const Decision&) = default;
};

// At rest the overlay shows only for a reason of its own (the peek, a notice, the user's choice,
// a size preview); in every other phase it shows, except while listening before the reveal.
Decision decide(const Inputs& inputs);

}  // namespace pellumar::app::OverlayVisibility
