/*
 * Turns the settings model's language rotation into rows, texts and positions for the page.
 * Nothing is cached: each getter asks the model again, and add and remove go straight to it, so
 * the card learns of a change only through the model's signals, which it passes on as its own. The
 * chip flow is measured by the page, which hands the sizes in and gets positions back.
 */
#include "screens/keyboardpage/LanguagesCard.h"

#include "screens/settings/SettingsViewModel.h"

namespace pellumar::app {

LanguagesCard::LanguagesCard(SettingsViewModel& settings, Shortcuts shortcuts, QObject* parent)
    : QObject(parent), settings_(settings), shortcuts_(shortcuts) {
  // Both signals lead to the one changed signal that every property here notifies with. The
  // shortcut signal is needed too, because the subtitle names the next-language shortcut.
  connect(&settings_, &SettingsViewModel::languageChanged, this, &LanguagesCard::changed);
  connect(&settings_, &SettingsViewModel::shortcutsChanged, this, &LanguagesCard::changed);
}

QVariantList LanguagesCard::chips() const {
  const auto rotation = settings_.displayedLanguageRotation();
  // Decided once for the whole rotation: with two languages each chip can be removed, and with one
  // left none can, so the page offers no way to empty the rotation.
  const bool removable = rotation.size() > 1;
  QVariantList rows;
  for (const LanguageProfile& profile : rotation) {
    const QString name = profile.displayName(std::nullopt);
    rows << QVariantMap{{QStringLiteral("id"), profile.id()},
                        {QStringLiteral("name"), name},
                        {QStringLiteral("shortLabel"), profile.shortLabel()},
                        {QStringLiteral("current"), profile == settings_.languageProfile()},
                        {QStringLiteral("needsModel"), !settings_.canUseLanguage(profile)},
                        {QStringLiteral("removable"), removable},
                        {QStringLiteral("removeAccessibleName"), tr("Remove ") + name}};
  }
  return rows;
}

QVariantList LanguagesCard::candidates() const {
  QVariantList rows;
  for (const LanguageProfile& profile : settings_.languageRotationCandidates()) {
    rows << QVariantMap{{QStringLiteral("id"), profile.id()}, {QStringLiteral("name"), profile.displayName(std::nullopt)}};
  }
  return rows;
}

QString LanguagesCard::subtitle() const {
  if (shortcuts_ == Shortcuts::desktopShortcuts) {
    // This desktop binds only the dictation shortcut, to our command; no key moves on here.
    const QString rest = tr("On this desktop no shortcut moves to the next one: choose it from the tray menu's "
                            "Language item. The HUD shows which you are on.");
    if (settings_.displayedLanguageRotation().size() < 2) return tr("Add a second language here. ") + rest;
    return rest;
  }
  // The sentence is joined from separately translated pieces, so the spaces at their edges matter:
  // the shortcut's name goes directly before a piece that starts with a space.
  const QString shortcut = settings_.nextLanguageShortcut().displayName();
  const QString rest = tr(" moves to the next one from anywhere. The HUD shows which you are on.");
  if (settings_.displayedLanguageRotation().size() < 2) return tr("Add a second language and ") + shortcut + rest;
  return shortcut + rest;
}

QString LanguagesCard::languageError() const { return settings_.languageErrorText(); }

bool LanguagesCard::canAdd() const { return !settings_.languageRotationCandidates().empty(); }

QString LanguagesCard::addHelp() const {
  return canAdd() ? QString() : tr("Download a multilingual model in Models to add more languages.");
}

void LanguagesCard::add(const QString& id) { settings_.addRotationLanguageById(id); }

void LanguagesCard::remove(const QString& id) { settings_.removeRotationLanguageById(id); }

// Sizes come in as maps from the page; a missing or non-numeric width or height counts as 0. The
// item order must be kept, since the page matches points to chips by position.
QVariantMap LanguagesCard::flow(double width, const QVariantList& sizes) const {
  std::vector<LanguageChipLayout::Size> items;
  items.reserve(static_cast<size_t>(sizes.size()));
  for (const QVariant& size : sizes) {
    const QVariantMap map = size.toMap();
    items.push_back({map.value(QStringLiteral("width")).toDouble(), map.value(QStringLiteral("height")).toDouble()});
  }
  const LanguageChipLayout layout{chipSpacing};
  QVariantList points;
  for (const auto& point : layout.place(0, 0, width, items)) {
    points << QVariantMap{{QStringLiteral("x"), point.x}, {QStringLiteral("y"), point.y}};
  }
  // Height and points are computed from the same width and items, so they describe the same lines.
  // At width 100, two items of 60 by 20 need 60 + 8 + 60 = 128, so they stack at y 0 and 28 and
  // the height is 48.
  return {{QStringLiteral("height"), layout.sizeThatFits(width, items).height}, {QStringLiteral("points"), points}};
}

}  // namespace pellumar::app
