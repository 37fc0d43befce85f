#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <optional>

#include "flow/trigger/TriggerClock.h"
#include "pellumar/core/base/RequiredHook.h"
#include "pellumar/core/trigger/HoldKeyGesture.h"
#include "pellumar/core/trigger/HotKeyModifiers.h"
#include "pellumar/core/settings/SettingsStore.h"

namespace pellumar::app {

// Which trigger owns the current hold.
enum class HoldSource { key, mouse };

// What the hold handlers ask of the dictation controller.
class HoldDictationControls {
 public:
  virtual ~HoldDictationControls() = default;
  // The recorder's capture session exists and runs.
  virtual bool isCaptureRunning() const = 0;
  // The running recording was started by a hold.
  virtual bool holdStartedRecording() const = 0;
  virtual void beginRecording(bool startedByHold) = 0;
  virtual void finishHoldRecordingOrDefer() = 0;
  virtual void cancelRecording(bool quietly) = 0;
  virtual void warmUpEngines() = 0;
  // The overlay's hint while a hold is locked; nothing when the trigger has none.
  virtual std::optional<QString> lockedHint(HoldSource source) = 0;
  virtual void revealHUDNow() = 0;
};

// What the hold handlers read and set of the application state and its screens.
class HoldAppState {
 public:
  virtual ~HoldAppState() = default;
  virtual bool isBusy() const = 0;
  // A shortcut, hold-key or mouse-button capture runs in the settings.
  virtual bool isCapturingAnyShortcut() const = 0;
  virtual void setListeningHint(const std::optional<QString>& hint) = 0;
  virtual void closeNotchPeek() = 0;
  // The overlay is not revealed before this time (seconds on the trigger clock).
  virtual void setHUDRevealNotBefore(std::optional<double> at) = 0;
};

// The application delegate's hold handlers: one hold at a time, from the hold key or the mouse
// button, run through the hold gesture and turned into dictation steps. Main thread only.
class HoldTriggerHandler final : public QObject {
 public:
  struct Options {
    TriggerClock clock = monotonicSeconds;
    // Tells the hold key's watcher whether to report other input while the key is up.
    RequiredHook<void(bool)> setWatchesOtherInput{"HoldTriggerHandler::Options.setWatchesOtherInput"};
    // The modifiers of the dictation shortcut, for the warm-up rule.
    RequiredHook<HotKeyModifiers()> dictationModifiers{"HoldTriggerHandler::Options.dictationModifiers"};
  };

  HoldTriggerHandler(HoldDictationControls& dictation, HoldAppState& state, SettingsStore& standardStore, Options options,
                     QObject* parent = nullptr);

  void holdTriggerPressed(HoldSource source, double at);
  void holdTriggerReleased(HoldSource source, double at);
  void cancelHoldGesture(HoldSource source);
  void holdKeyOtherInput();
  void resetHoldGesture();
  // A shortcut capture begins: a dictation a hold trigger started is finished (a first tap that
  // awaits its second is dropped), and the gesture starts over.
  void endForShortcutCapture();

  // The anticipatory warm-up: a modifier change (key code and flags of a flags-changed event).
  void anticipatoryWarmUp(quint32 keyCode, quint64 flags);

  const HoldKeyGesture& holdGesture() const { return holdGesture_; }
  std::optional<HoldSource> holdSource() const { return holdSource_; }
  std::optional<double> holdStartedAt() const { return holdStartedAt_; }
  bool isDoubleTapExpiryPending() const { return doubleTapExpiry_.isActive(); }

  static constexpr double hudRevealDelay = 0.2;
  static constexpr double quietCancelLimit = 1.0;

 private:
  void finishHold();
  void lock(HoldSource source);
  void expireDoubleTap();

  HoldDictationControls& dictation_;
  HoldAppState& state_;
  SettingsStore& standardStore_;
  Options options_;
  HoldKeyGesture holdGesture_;
  std::optional<HoldSource> holdSource_;
  std::optional<double> holdStartedAt_;
  QTimer doubleTapExpiry_;
};

}  // namespace pellumar::app
