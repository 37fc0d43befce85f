#pragma once

namespace pellumar {
class SettingsStore;
}

namespace pellumar::app::SettingsMigrations {

// The one-time rewrites of settings an older build left, run once when the application starts,
// before anything reads them: the bar's shown-at-all-times default, the formatting mode derived
// from the older levels, and the first-run inference for a user who set up before the completion
// key existed. Each records that it ran and does nothing the next time. (Invalid shortcuts are
// replaced when the shortcuts load, legacy engine choices when the engines are configured, and
// the keys of removed features go in the launch's clean-up step.)
void runAtStart(SettingsStore& identityDefaults, SettingsStore& standardStore);

}  // namespace pellumar::app::SettingsMigrations
