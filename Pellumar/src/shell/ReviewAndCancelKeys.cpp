/*
 * Maps every dictation phase to a cancel watch, a review watch or none, and keeps at most one
 * key-down tap alive for it. The tap's callback only filters for Escape and Return and posts the
 * key to the main thread, where keyPressed() picks the action from the watch then in force. A
 * generation number travels with each posted key, tying it to the watch that saw it.
 */
#include "shell/ReviewAndCancelKeys.h"

#include <QLoggingCategory>
#include <QPointer>

#include "pellumar/core/base/Log.h"
#include "pellumar/platform/input/EventTapThread.h"
#include "trigger/TriggerEventTypes.h"

PELLUMAR_LOG_CATEGORY(reviewAndCancelKeysLog, "ReviewAndCancelKeys")

namespace pellumar::app {

ReviewAndCancelKeys::ReviewAndCancelKeys(std::shared_ptr<platform::EventTapService> taps, Actions actions,
                                         QObject* parent)
    : QObject(parent), taps_(std::move(taps)), actions_(std::move(actions)) {}

ReviewAndCancelKeys::~ReviewAndCancelKeys() {
  watch(Watch::none);
  // The tap thread may be inside the callback right now; nothing of this object may run there
  // once it is gone.
  if (taps_) platform::EventTapThread::shared().performAndWait([] {});
}

void ReviewAndCancelKeys::phaseChanged(const DictationPhase& to) {
  switch (to.kind) {
    case DictationPhase::Kind::listening: watch(Watch::cancel); break;
    case DictationPhase::Kind::reviewing: watch(Watch::review); break;
    default: watch(Watch::none); break;
  }
}

void ReviewAndCancelKeys::watch(Watch wanted) {
  if (wanted == watching_) return;
  // Counting up before the old tap goes makes keys already queued stale. Listening is generation
  // 1, say, and reviewing 2: an Escape posted under 1 arrives late and is dropped, instead of
  // discarding the transcript now in review.
  ++generation_;
  if (tap_) {
    tap_->invalidate();
    tap_.reset();
  }
  // Stays at none until a new tap is enabled, so after a failed creation the next call for the
  // same watch tries again instead of returning early.
  watching_ = Watch::none;
  if (wanted == Watch::none || !taps_) return;

  QPointer<ReviewAndCancelKeys> self(this);
  const quint64 generation = generation_;
  auto tap = taps_->createTap(platform::eventMaskBit(platform::TappedEventType::keyDown), std::nullopt,
                              [self, generation](const platform::TappedEvent& event) {
                                // Keystrokes this process posts itself are skipped, so they can
                                // neither confirm nor cancel anything.
                                if (event.type == platform::TappedEventType::keyDown && !event.postedByThisProcess &&
                                    (event.keyCode == escapeKeyCode || event.keyCode == returnKeyCode)) {
                                  onMainThread([self, generation, key = event.keyCode] {
                                    if (self) self->keyPressed(key, generation);
                                  });
                                }
                                return platform::TapVerdict::pass;
                              });
  if (!tap) {
    qCWarning(reviewAndCancelKeysLog, "Escape cannot cancel this dictation: %s", qUtf8Printable(tap.error().message));
    return;
  }
  tap_ = *tap;
  tap_->setEnabled(true);
  watching_ = wanted;
}

void ReviewAndCancelKeys::keyPressed(quint32 keyCode, quint64 generation) {
  if (generation != generation_) return;
  switch (watching_) {
    case Watch::cancel:
      if (keyCode == escapeKeyCode && actions_.cancelDictation) actions_.cancelDictation();
      break;
    case Watch::review:
      if (keyCode == returnKeyCode && actions_.confirmReview) actions_.confirmReview();
      if (keyCode == escapeKeyCode && actions_.discardReview) actions_.discardReview();
      break;
    case Watch::none: break;
  }
}

}  // namespace pellumar::app
