/*
 * Turns Escape and Return into dictation actions while a dictation listens or waits for review. A
 * phase change selects a watch, which replaces the event tap; the tap's callback only filters
 * presses and passes them to the main thread, where the generation and the current watch decide
 * which action runs. Hot-key registrations stand beside the tap just to keep the keys from the
 * application in front, so they exist only while a tap does and no own window has the focus.
 */
#include "shell/triggers/ReviewAndCancelKeys.h"

#include <QLoggingCategory>
#include <QPointer>
#include <utility>

#include "pellumar/core/base/Log.h"
#include "pellumar/platform/input/EventTapThread.h"
#include "flow/trigger/TriggerEventTypes.h"

PELLUMAR_LOG_CATEGORY(reviewAndCancelKeysLog, "ReviewAndCancelKeys")

namespace pellumar::app {

namespace {

// The registrations that take the keys; the presses they bring are the tap's to act on.
constexpr quint32 takenKeySignature = platform::fourCharCode("PLrk");

}  // namespace

ReviewAndCancelKeys::ReviewAndCancelKeys(std::shared_ptr<platform::EventTapService> taps,
                                         std::shared_ptr<platform::GlobalHotKeys> grabs, Actions actions,
                                         QObject* parent)
    : QObject(parent), taps_(std::move(taps)), grabs_(std::move(grabs)), actions_(std::move(actions)) {
  // Leaves grabHandler_ unset, which updateTakenKeys() checks before it uses grabs_, so a null
  // service is never called.
  if (!grabs_) return;
  // The tap sees every press, taken or not, and acts on it; a taken press only needs a taker.
  auto handler = grabs_->installHandler([](const platform::HotKeyPress& press) {
    return press.identity && press.identity->signature == takenKeySignature ? platform::hotKeyEventTaken
                                                                             : platform::hotKeyEventNotHandled;
  });
  if (handler) {
    grabHandler_ = *handler;
  } else {
    qCWarning(reviewAndCancelKeysLog, "Escape and Return will only be watched: %s",
              qUtf8Printable(handler.error().message));
  }
}

ReviewAndCancelKeys::~ReviewAndCancelKeys() {
  // Drops the tap and gives back the taken keys first; the handler that answers for those keys
  // goes only after them.
  watch(Watch::none);
  if (grabHandler_) grabs_->removeHandler(*grabHandler_);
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

void ReviewAndCancelKeys::setOwnWindowFocused(bool focused) {
  if (focused == ownWindowFocused_) return;
  ownWindowFocused_ = focused;
  updateTakenKeys();
}

void ReviewAndCancelKeys::watch(Watch wanted) {
  // The phase's keys count for the desktop's cancel shortcut even when no tap could be made.
  wanted_ = wanted;
  // The same phase announced again keeps its tap. After a failed createTap watching_ stays none,
  // so the next announcement tries once more.
  if (wanted == watching_) return;
  // A press queued under generation 4 finds 5 here by the time it reaches keyPressed(), and is
  // dropped.
  ++generation_;
  // Cancel takes Escape alone, review takes Return too. updateTakenKeys() leaves a non-empty set
  // as it is, so the old set has to go first.
  releaseTakenKeys();
  if (tap_) {
    tap_->invalidate();
    tap_.reset();
  }
  watching_ = Watch::none;
  if (wanted == Watch::none || !taps_) return;

  QPointer<ReviewAndCancelKeys> self(this);
  const quint64 generation = generation_;
  auto tap = taps_->createTap(platform::eventMaskBit(platform::TappedEventType::keyDown), std::nullopt,
                              [self, generation](const platform::TappedEvent& event) {
                                // Presses this process posts itself are skipped, so a Return it
                                // types can't confirm a review. The QPointer is tested only inside
                                // the queued call, on the main thread.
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
    if (wanted == Watch::cancel) {
      actions_.showCancelHint(desktopCancelShortcut_ ? desktopShortcutCancelHint : commandCancelHint);
    }
    return;
  }
  tap_ = *tap;
  tap_->setEnabled(true);
  // Set before updateTakenKeys(), which reads it to decide whether Return is taken as well.
  watching_ = wanted;
  updateTakenKeys();
}

void ReviewAndCancelKeys::updateTakenKeys() {
  // Only while the tap watches: a key taken but not watched would do nothing anywhere.
  const bool takes = grabHandler_ && tap_ && !ownWindowFocused_;
  if (!takes) return releaseTakenKeys();
  if (!taken_.empty()) return;
  std::vector<quint32> keys{escapeKeyCode};
  if (watching_ == Watch::review) keys.push_back(returnKeyCode);
  for (const quint32 key : keys) {
    auto registration = grabs_->registerHotKey(key, 0, platform::HotKeyIdentity{takenKeySignature, key});
    if (registration) {
      taken_.push_back(*registration);
    } else {
      qCWarning(reviewAndCancelKeysLog, "%s also reaches the application in front, it could not be taken: %s",
                key == escapeKeyCode ? "Escape" : "Return", qUtf8Printable(registration.error().message));
    }
  }
}

void ReviewAndCancelKeys::desktopCancelPressed() {
  switch (wanted_) {
    case Watch::cancel: actions_.cancelDictation(); break;
    case Watch::review: actions_.discardReview(); break;
    case Watch::none: break;
  }
}

void ReviewAndCancelKeys::releaseTakenKeys() {
  // The list is emptied before the first registration is given back; when it is already empty,
  // grabs_ is not touched and may be null.
  for (const auto registration : std::exchange(taken_, {})) grabs_->unregisterHotKey(registration);
}

void ReviewAndCancelKeys::keyPressed(quint32 keyCode, quint64 generation) {
  if (generation != generation_) return;
  // The tap reports both keys in both phases, so a Return pressed while listening arrives here and
  // ends without an action.
  switch (watching_) {
    case Watch::cancel:
      if (keyCode == escapeKeyCode) actions_.cancelDictation();
      break;
    case Watch::review:
      if (keyCode == returnKeyCode) actions_.confirmReview();
      if (keyCode == escapeKeyCode) actions_.discardReview();
      break;
    case Watch::none: break;
  }
}

}  // namespace pellumar::app
