/*
 * Stands in for the app behind the hold handlers: requests are logged in public fields, and the
 * state queries answer from fields that a test can set directly. Beginning, finishing and
 * cancelling a recording also update the capture state, so a handler sees the effect of its own
 * earlier calls.
 */
#pragma once

#include <optional>
#include <vector>

#include "flow/trigger/HoldTriggerHandler.h"

namespace pellumar::app {

// A host for the hold handlers that counts what they ask for.
class RecordingHost final : public HoldDictationControls, public HoldAppState {
 public:
  bool isCaptureRunning() const override { return capturing; }
  bool holdStartedRecording() const override { return holdStarted; }
  void beginRecording(bool startedByHold) override {
    begins.push_back(startedByHold);
    capturing = true;
    holdStarted = startedByHold;
  }
  // Ends the capture at once and never defers. holdStarted keeps its value until the next
  // beginRecording, here and on cancel.
  void finishHoldRecordingOrDefer() override {
    ++finishes;
    capturing = false;
  }
  void cancelRecording(bool quietly) override {
    cancels.push_back(quietly);
    capturing = false;
  }
  void warmUpEngines() override { ++warmUps; }
  // Every source other than the mouse gets the Right Alt text.
  std::optional<QString> lockedHint(HoldSource source) override {
    return source == HoldSource::mouse ? QStringLiteral("Locked \u00b7 press the middle button to finish")
                                       : QStringLiteral("Locked \u00b7 tap Right Alt to finish");
  }
  void revealHUDNow() override { ++reveals; }
  bool isBusy() const override { return busy; }
  bool isCapturingAnyShortcut() const override { return capturingShortcut; }
  void setListeningHint(const std::optional<QString>& value) override { hint = value; }
  void closeNotchPeek() override { ++peeksClosed; }
  void setHUDRevealNotBefore(std::optional<double> at) override { revealNotBefore = at; }

  bool capturing = false, holdStarted = false, busy = false, capturingShortcut = false;
  std::vector<bool> begins, cancels;
  int finishes = 0, warmUps = 0, reveals = 0, peeksClosed = 0;
  // Holds only the last value set; a cleared hint looks the same as one never set.
  std::optional<QString> hint;
  std::optional<double> revealNotBefore;
};

}  // namespace pellumar::app
