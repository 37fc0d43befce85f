/*
 * Maps sections and home page destinations to their texts, symbols, icons and target sections, and
 * turns texts back into enum values. Everything is a constant table or a switch, so the functions
 * hold no state and can be called in any order. A section has its entries in three separate
 * places, the raw values, the symbols and the sidebar icons, and a new one has to be added to
 * each.
 */
#include "screens/settingswindow/SettingsSection.h"

#include "pellumar/core/base/EnumTable.h"

namespace pellumar::app::SettingsSections {

namespace {
// These texts serve both as the sidebar's titles and as the identifiers that select, the
// notification and the stored open section are matched against. Rewording one therefore changes
// what callers must send: home is reached by "General", not by "home".
constexpr auto rawValues = makeEnumTable<SettingsSection>({
    {SettingsSection::home, "General"},
    {SettingsSection::dictation, "Dictation"},
    {SettingsSection::keyboard, "Keyboard"},
    {SettingsSection::transcribe, "Transcribe"},
    {SettingsSection::models, "Models"},
    {SettingsSection::personalisation, "Personalisation"},
    {SettingsSection::insertions, "Insertions"},
    {SettingsSection::snippets, "Snippets"},
    {SettingsSection::history, "History"},
    {SettingsSection::insights, "Insights"},
    {SettingsSection::permissions, "Permissions"},
    {SettingsSection::settings, "Settings"},
    {SettingsSection::about, "About"},
});

struct Symbols {
  SettingsSection section;
  const char* named;
  // The design system draws few filled variants: the outline of the same picture stands in.
  const char* drawn;
};

// The first row doubles as the fallback of symbolsOf, so home has to stay on top.
constexpr Symbols symbolTable[] = {
    {SettingsSection::home, "gearshape.fill", "gearshape"},
    {SettingsSection::dictation, "mic.fill", "mic"},
    {SettingsSection::keyboard, "keyboard.fill", "keyboard"},
    {SettingsSection::transcribe, "doc.text.fill", "doc.text"},
    {SettingsSection::models, "waveform", "waveform"},
    {SettingsSection::personalisation, "character.book.closed.fill", "book.closed"},
    {SettingsSection::insertions, "character.cursor.ibeam", "character.cursor.ibeam"},
    {SettingsSection::snippets, "bolt.fill", "bolt"},
    {SettingsSection::history, "clock.fill", "clock"},
    {SettingsSection::insights, "chart.bar.fill", "chart.bar"},
    {SettingsSection::permissions, "hand.raised.fill", "hand.raised"},
    {SettingsSection::settings, "slider.horizontal.3", "slider.horizontal.3"},
    {SettingsSection::about, "info", "info.circle"},
};

// A linear search, which makes the order of the other rows irrelevant. A section without a row
// gets home's symbols instead of failing.
const Symbols& symbolsOf(SettingsSection section) {
  for (const Symbols& row : symbolTable) {
    if (row.section == section) return row;
  }
  return symbolTable[0];
}

// A separate vocabulary from the section names: "history" is a destination, while "History" is a
// section's raw value.
constexpr auto destinations = makeEnumTable<OverviewDestination>({
    {OverviewDestination::audio, "audio"},
    {OverviewDestination::models, "models"},
    {OverviewDestination::history, "history"},
    {OverviewDestination::insights, "insights"},
    {OverviewDestination::shortcuts, "shortcuts"},
    {OverviewDestination::help, "help"},
});
}  // namespace

QString toString(SettingsSection section) { return rawValues.toString(section); }

std::optional<SettingsSection> fromString(const QString& rawValue) { return rawValues.fromString(rawValue); }

// The filled name where one exists, such as "mic.fill" for dictation, for which drawnSymbol gives
// "mic".
QString symbol(SettingsSection section) { return QString::fromLatin1(symbolsOf(section).named); }

QString drawnSymbol(SettingsSection section) { return QString::fromLatin1(symbolsOf(section).drawn); }

SidebarIcon sidebarIcon(SettingsSection section) {
  // Without a default case, compilers that check enum switches can point out a section left
  // unhandled. The return after the switch covers values outside the enumerators.
  switch (section) {
    case SettingsSection::home: return SidebarIcon::general;
    case SettingsSection::dictation: return SidebarIcon::dictation;
    case SettingsSection::keyboard: return SidebarIcon::keyboard;
    case SettingsSection::transcribe: return SidebarIcon::transcribe;
    case SettingsSection::models: return SidebarIcon::models;
    case SettingsSection::personalisation: return SidebarIcon::personalisation;
    case SettingsSection::insertions: return SidebarIcon::insertions;
    case SettingsSection::snippets: return SidebarIcon::snippets;
    case SettingsSection::history: return SidebarIcon::history;
    case SettingsSection::insights: return SidebarIcon::insights;
    case SettingsSection::permissions: return SidebarIcon::permissions;
    case SettingsSection::settings: return SidebarIcon::settings;
    case SettingsSection::about: return SidebarIcon::help;
  }
  return SidebarIcon::general;
}

// Destinations need not share their section's name: "audio" opens Dictation, "shortcuts" opens
// Keyboard and "help" opens Settings, not About.
SettingsSection destinationSection(OverviewDestination destination) {
  switch (destination) {
    case OverviewDestination::audio: return SettingsSection::dictation;
    case OverviewDestination::models: return SettingsSection::models;
    case OverviewDestination::history: return SettingsSection::history;
    case OverviewDestination::insights: return SettingsSection::insights;
    case OverviewDestination::shortcuts: return SettingsSection::keyboard;
    case OverviewDestination::help: return SettingsSection::settings;
  }
  return SettingsSection::home;
}

// An unknown text gives no value, on which SettingsRootModel::navigate leaves the tab and the
// selection untouched.
std::optional<OverviewDestination> destinationFromString(const QString& rawValue) {
  return destinations.fromString(rawValue);
}

QString toString(OverviewDestination destination) { return destinations.toString(destination); }

}  // namespace pellumar::app::SettingsSections
