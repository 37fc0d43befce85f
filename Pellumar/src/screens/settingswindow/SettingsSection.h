#pragma once

#include <QString>
#include <array>
#include <optional>

#include "screens/overviewpage/OverviewDestination.h"
#include "pellumar/core/design/SidebarIcon.h"

namespace pellumar::app {

// The sections of the settings window, in the order the sidebar lists them. The raw value is
// also the section's identifier and its sidebar title.
enum class SettingsSection {
  home,
  dictation,
  keyboard,
  transcribe,
  models,
  personalisation,
  insertions,
  snippets,
  history,
  insights,
  permissions,
  settings,
  about,
};

namespace SettingsSections {

inline constexpr std::array<SettingsSection, 13> allCases{
    SettingsSection::home,       SettingsSection::dictation,   SettingsSection::keyboard,
    SettingsSection::transcribe, SettingsSection::models,      SettingsSection::personalisation,
    SettingsSection::insertions, SettingsSection::snippets,    SettingsSection::history,
    SettingsSection::insights,   SettingsSection::permissions, SettingsSection::settings,
    SettingsSection::about,
};

// "General", "Dictation", ... "About".
QString toString(SettingsSection section);
// Exactly a raw value (case-sensitive, the whole text); any other text gives no section.
std::optional<SettingsSection> fromString(const QString& rawValue);

// The symbol the row names ("gearshape.fill"), and the design system's drawing shown for it.
QString symbol(SettingsSection section);
QString drawnSymbol(SettingsSection section);
// The page picture of the row and of the page header.
SidebarIcon sidebarIcon(SettingsSection section);

// The section a home-page destination opens.
SettingsSection destinationSection(OverviewDestination destination);
std::optional<OverviewDestination> destinationFromString(const QString& rawValue);
QString toString(OverviewDestination destination);

}  // namespace SettingsSections

}  // namespace pellumar::app
