#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

// The pictures of the settings pages, the first-run steps and the menu-bar panel's header. The
// raw value is also the base name of the icon's artwork files.
namespace pellumar {

enum class SidebarIcon {
  general,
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
  help,
  inputDevice,
};

namespace SidebarIcons {

// Every case, in declaration order.
const std::array<SidebarIcon, 14>& allCases();

QString toString(SidebarIcon icon);
// Only an exact raw value ("input-device") makes an icon; a case name or other casing does not.
std::optional<SidebarIcon> fromString(const QString& rawValue);

// The folder of the artwork among the application's data.
inline constexpr const char* artworkFolder = "SidebarIcons";
// The artwork files of an icon, at 1×, 2× and 3× ("general.png", "general@2x.png", ...).
QStringList artworkFileNames(SidebarIcon icon);

}  // namespace SidebarIcons
}  // namespace pellumar
