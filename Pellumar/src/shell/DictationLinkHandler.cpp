/*
 * Turns opened links and direct commands into calls on the dictation controls. Both wait in one
 * list until handlePendingOpenedItems runs, then are replayed in order of arrival. A link must
 * parse and links must be switched on before it reaches perform; a command goes there directly.
 */
#include "shell/DictationLinkHandler.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#include "pellumar/core/identity/DictationURLPreferences.h"
#include "pellumar/core/base/Log.h"

PELLUMAR_LOG_CATEGORY(linkLog, "DictationLinks")

namespace pellumar::app {

DictationLinkHandler::DictationLinkHandler(DictationLinkControls& controls, SettingsStore& standardStore)
    : controls_(controls), standardStore_(standardStore) {}

QString DictationLinkHandler::linksOffNotice() {
  return QCoreApplication::translate("DictationLinks", "Links are off \u2014 turn on in Keyboard");
}

void DictationLinkHandler::handleOpenedLink(const QString& link) {
  if (!launchFinished_) {
    pending_.push_back({link});
    return;
  }
  handleDictationURL(link);
}

void DictationLinkHandler::handleCommand(DictationURLAction action) {
  if (!launchFinished_) {
    pending_.push_back({QString(), action});
    return;
  }
  qCInfo(linkLog, "Command %s", qPrintable(DictationURLActions::toString(action)));
  perform(action);
}

void DictationLinkHandler::handlePendingOpenedItems() {
  // Set before the replay: handleCommand checks this flag and would otherwise put each waiting
  // command back in the list.
  launchFinished_ = true;
  // Taking the list out leaves the member empty, so a second call replays nothing.
  const std::vector<Waiting> waiting = std::exchange(pending_, {});
  for (const auto& item : waiting) {
    if (item.link.isEmpty()) {
      handleCommand(item.command);
    } else {
      handleDictationURL(item.link);
    }
  }
}

void DictationLinkHandler::handleDictationURL(const QString& link) {
  // Parsing comes before the switch, so an unknown link is only logged and shows no notice, even
  // with links off.
  const auto action = DictationURLActions::fromURL(link);
  if (!action) {
    qCInfo(linkLog, "Ignored a link that is not a dictation link");
    return;
  }
  // Read for each link as it is handled, so one that waited is judged by the setting at replay.
  if (!DictationURLPreferences::isEnabled(standardStore_)) {
    qCInfo(linkLog, "Refused the link action %s: links are off", qPrintable(DictationURLActions::toString(*action)));
    controls_.showNotice(linksOffNotice());
    return;
  }
  qCInfo(linkLog, "Link action %s", qPrintable(DictationURLActions::toString(*action)));
  perform(*action);
}

void DictationLinkHandler::perform(DictationURLAction action) {
  switch (action) {
    case DictationURLAction::start:
      // A start during a capture does nothing, so repeating it neither restarts nor ends the
      // recording; stop is guarded the opposite way.
      if (!controls_.isCaptureRunning()) controls_.beginRecording(false);
      break;
    case DictationURLAction::stop:
      if (controls_.isCaptureRunning()) controls_.finishRecording();
      break;
    case DictationURLAction::toggle:
    case DictationURLAction::handsFree:
      controls_.toggleRecording();
      break;
    case DictationURLAction::cancel:
      controls_.cancelRecording(false);
      break;
    case DictationURLAction::editSelection:
      controls_.toggleEditSelection();
      break;
  }
}

}  // namespace pellumar::app
