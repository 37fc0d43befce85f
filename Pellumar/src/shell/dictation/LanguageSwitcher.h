#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "shell/app/AppState.h"
#include "shell/app/HUDNotice.h"
#include "pellumar/core/base/Expected.h"
#include "pellumar/core/language/LanguageProfile.h"
#include "pellumar/core/settings/SettingsStore.h"

namespace pellumar::app {

// The language actions of the shortcuts and the tray menu: the next language of the user's
// rotation (put off while a dictation runs, applied once it is idle again), the quick languages
// of the menu, and the short notices they ask the overlay to show. Main thread only.
class LanguageSwitcher {
 public:
  struct Services {
    AppState& state;
    // The running identity's store: the rotation and the stored language.
    SettingsStore& defaults;
    std::function<bool()> isCaptureRunning;
    // Whether a profile may be offered by the rotation.
    std::function<bool(const LanguageProfile&)> isReady;
    // Makes the profile the current one; the error's text is shown.
    std::function<Status<QString>(const LanguageProfile&)> applyLanguageProfile;
    std::function<void(const QString& message)> showError;
    // The overlay shows the notice for that many seconds.
    std::function<void(HUDNotice notice, double seconds)> showHUDNotice;
    std::function<void()> refreshSystemStatus = [] {};
  };

  static constexpr double noticeSeconds = 1.6;
  static constexpr double failedSwitchNoticeSeconds = 3.0;

  explicit LanguageSwitcher(Services services);
  ~LanguageSwitcher();

  void selectNextLanguage();
  void applyRotationLanguage(const LanguageProfile& profile);
  // The menu's languages, each item's index into this list.
  std::vector<LanguageProfile> quickLanguageProfiles() const;
  void selectQuickLanguage(int index);
  // The phase became idle: a language chosen during the dictation is applied now.
  void applyDeferredLanguage();

 private:
  bool dictationUnderWay() const;

  Services services_;
};

}  // namespace pellumar::app
