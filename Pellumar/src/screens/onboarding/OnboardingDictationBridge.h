#pragma once

#include <QObject>
#include <QString>

#include "flow/dictation/transcript/DictationEngineHost.h"
#include "pellumar/core/base/RequiredHook.h"
#include "flow/dictation/controller/OnboardingTestStart.h"
#include "screens/onboarding/OnboardingViewModel.h"
#include "pellumar/core/settings/SettingsStore.h"

namespace pellumar::app {

// Where the first-run flow meets the dictation machinery: it decides whether a dictation that
// begins is the flow's test, and whether that test may start with the engine the flow prepared.
// Main thread.
class OnboardingDictationBridge final : public QObject {
 public:
  struct Services {
    OnboardingViewModel& onboarding;
    DictationEngineHost& engines;
    // The running identity's settings store: the saved language profile and engine choice.
    SettingsStore& defaults;
    // Whether this application's own window is in front; a dictation begun elsewhere is ordinary.
    RequiredHook<bool()> isOwnApplicationFrontmost{"OnboardingDictationBridge.Services.isOwnApplicationFrontmost"};
  };

  static inline const QString unpreparedMessage =
      QStringLiteral("Prepare your selected speech engine before trying dictation.");

  explicit OnboardingDictationBridge(Services services, QObject* parent = nullptr);

  // Asked as a dictation begins.
  OnboardingTestStart beginDictation();

 private:
  bool preparedEngineIsTheSavedChoice() const;

  Services services_;
};

}  // namespace pellumar::app
