#pragma once

#include "pellumar/app/shell/DictationLinkHandler.h"

namespace pellumar::app {

// Link controls for a build without a dictation controller: each action is logged, nothing more.
class LoggingLinkControls final : public DictationLinkControls {
 public:
  bool isCaptureRunning() const override { return false; }
  void beginRecording(bool startedByHold) override;
  void finishRecording() override;
  void toggleRecording() override;
  void cancelRecording(bool quietly) override;
  void toggleEditSelection() override;
  void showNotice(const QString& title) override;
};

}  // namespace pellumar::app
