#pragma once

#include <QObject>
#include <functional>
#include <memory>

#include "pellumar/core/dictation/DictationPhase.h"
#include "pellumar/platform/input/EventTap.h"

namespace pellumar::app {

// The keys that act on a running dictation whichever application has the focus: while it
// listens, Escape cancels it; while its transcript waits for review, Return inserts it and Escape
// drops it. The keys are watched only in those two phases; in every other phase nothing watches
// the keyboard. The keys still reach the focused application: this desktop offers no way to take
// a key from another application without grabbing it for good.
class ReviewAndCancelKeys final : public QObject {
 public:
  static constexpr quint32 escapeKeyCode = 53;
  static constexpr quint32 returnKeyCode = 36;

  struct Actions {
    std::function<void()> cancelDictation;
    std::function<void()> confirmReview;
    std::function<void()> discardReview;
  };

  ReviewAndCancelKeys(std::shared_ptr<platform::EventTapService> taps, Actions actions, QObject* parent = nullptr);
  ~ReviewAndCancelKeys() override;

  // Follows the phase: installs the watch for listening or reviewing, removes it otherwise.
  void phaseChanged(const DictationPhase& to);
  bool isWatching() const { return tap_ != nullptr; }

 private:
  enum class Watch { none, cancel, review };
  void watch(Watch watch);
  void keyPressed(quint32 keyCode, quint64 generation);

  std::shared_ptr<platform::EventTapService> taps_;
  Actions actions_;
  std::shared_ptr<platform::EventTap> tap_;
  Watch watching_ = Watch::none;
  // A key delivered for a watch that has since been removed or replaced acts no more.
  quint64 generation_ = 0;
};

}  // namespace pellumar::app
