#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "flow/state/AppState.h"
#include "flow/state/HUDNotice.h"
#include "pellumar/core/base/Expected.h"
#include "pellumar/core/base/RequiredHook.h"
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
    RequiredHook<bool()> isCaptureRunning{"LanguageSwitcher::Services.isCaptureRunning"};
    // Whether a profile may be offered by the rotation.
    RequiredHook<bool(const LanguageProfile&)> isReady{"LanguageSwitcher::Services.isReady"};
    // Makes the profile the current one; nothing when it did, else the failure's text, which is shown.
    RequiredHook<std::optional<QString>(const LanguageProfile&)> applyLanguageProfile{
        "LanguageSwitcher::Services.applyLanguageProfile"};
    RequiredHook<void(const QString& message)> showError{"LanguageSwitcher::Services.showError"};
    // The overlay shows the notice for that many seconds.
    RequiredHook<void(HUDNotice notice, double seconds)> showHUDNotice{"LanguageSwitcher::Services.showHUDNotice"};
    // The settings' status lines name the language in use.
    RequiredHook<void()> refreshSystemStatus{"LanguageSwitcher::Services.refreshSystemStatus"};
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
