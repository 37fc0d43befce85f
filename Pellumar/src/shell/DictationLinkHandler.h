#pragma once

#include <QString>
#include <vector>

#include "pellumar/core/identity/DictationURLAction.h"
#include "pellumar/core/settings/SettingsStore.h"

namespace pellumar::app {

// What a link may make the dictation controller do.
class DictationLinkControls {
 public:
  virtual ~DictationLinkControls() = default;
  virtual bool isCaptureRunning() const = 0;
  virtual void beginRecording(bool startedByHold) = 0;
  virtual void finishRecording() = 0;
  // Reviewing: confirm; recording: finish; otherwise begin.
  virtual void toggleRecording() = 0;
  virtual void cancelRecording(bool quietly) = 0;
  virtual void toggleEditSelection() = 0;
  // A short notice in the overlay.
  virtual void showNotice(const QString& title) = 0;
};

// Receives opened "pellumar:" links and the command-line program's commands. Any local program
// (a web page too) can open a link, so a link does something only while links are switched on,
// and only in the exact forms the parser knows. A command comes over the user's own socket from
// `pellumar start` and its siblings, which the user ran, so it needs no switch. What arrives
// before launching has finished waits, in order, until it has. Main thread only.
class DictationLinkHandler {
 public:
  DictationLinkHandler(DictationLinkControls& controls, SettingsStore& standardStore);

  void handleOpenedLink(const QString& link);
  void handleCommand(DictationURLAction action);
  // Launching has finished: the links that waited are handled now.
  void handlePendingOpenedItems();

  void handleDictationURL(const QString& link);
  void perform(DictationURLAction action);

  static QString linksOffNotice();

 private:
  DictationLinkControls& controls_;
  SettingsStore& standardStore_;
  bool launchFinished_ = false;
  // A link, or a command when the link is empty.
  struct Waiting {
    QString link;
    DictationURLAction command = DictationURLAction::toggle;
  };
  std::vector<Waiting> pending_;
};

}  // namespace pellumar::app
