/*
 * Maps sidebar icons to fixed names and back, lists them in order, and derives their artwork file
 * names from the same names.
 */
#include "pellumar/core/design/SidebarIcon.h"

#include "pellumar/core/base/EnumTable.h"

namespace pellumar::SidebarIcons {

namespace {
// Each string is also the base of the artwork file names, so renaming one means renaming its
// pictures.
constexpr auto table = makeEnumTable<SidebarIcon>({
    {SidebarIcon::general, "general"},
    {SidebarIcon::dictation, "dictation"},
    {SidebarIcon::keyboard, "keyboard"},
    {SidebarIcon::transcribe, "transcribe"},
    {SidebarIcon::models, "models"},
    {SidebarIcon::personalisation, "personalisation"},
    {SidebarIcon::insertions, "insertions"},
    {SidebarIcon::snippets, "snippets"},
    {SidebarIcon::history, "history"},
    {SidebarIcon::insights, "insights"},
    {SidebarIcon::permissions, "permissions"},
    {SidebarIcon::settings, "settings"},
    {SidebarIcon::help, "help"},
    {SidebarIcon::inputDevice, "input-device"},
});
}  // namespace

const std::array<SidebarIcon, 14>& allCases() {
  // Static, so the returned reference stays valid. The size is written by hand: with fewer than
  // fourteen entries the array would still compile, its tail filled with the zero value.
  static constexpr std::array<SidebarIcon, 14> cases = {
      SidebarIcon::general,  SidebarIcon::dictation,       SidebarIcon::keyboard,   SidebarIcon::transcribe,
      SidebarIcon::models,   SidebarIcon::personalisation, SidebarIcon::insertions, SidebarIcon::snippets,
      SidebarIcon::history,  SidebarIcon::insights,        SidebarIcon::permissions, SidebarIcon::settings,
      SidebarIcon::help,     SidebarIcon::inputDevice,
  };
  return cases;
}

QString toString(SidebarIcon icon) { return table.toString(icon); }

std::optional<SidebarIcon> fromString(const QString& rawValue) { return table.fromString(rawValue); }

QStringList artworkFileNames(SidebarIcon icon) {
  const QString base = toString(icon);
  return {base + QStringLiteral(".png"), base + QStringLiteral("@2x.png"), base + QStringLiteral("@3x.png")};
}

}  // namespace pellumar::SidebarIcons
