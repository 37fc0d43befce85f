/*
 * Keeps the insertion settings in memory as a copy of the store and writes each change through
 * before announcing it. The switches write their own key, while rule changes alter appRules_ and
 * go through save. The application picker is a separate, temporary state: addApp fills the offered
 * list, togglePicked marks ids in it, and addPicked or cancelPicker ends it. Nothing picked
 * reaches the rules before addPicked.
 */
#include "screens/insertionspage/InsertionsScreen.h"

#include <QCoreApplication>
#include <QVariantMap>

#include "screens/historypage/TargetApplications.h"
#include "flow/dictation/shared/InsertionPreferences.h"

namespace pellumar::app {

InsertionsScreen::InsertionsScreen(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
  reload();
}

void InsertionsScreen::reload() {
  // An open picker is dropped with its choices, so coming back to the page starts without a
  // half-made selection.
  closePicker();
  restoreClipboard_ = InsertionPreferences::restoreClipboard(services_.defaults);
  copyOnly_ = InsertionPreferences::copyOnly(services_.defaults);
  reviewBeforeInsert_ = InsertionPreferences::reviewBeforeInsert(services_.defaults);
  appRules_ = InsertionPreferences::appRules(services_.defaults);
  emit valuesChanged();
}

void InsertionsScreen::setRestoreClipboard(bool on) {
  // Setting the value already held neither writes nor signals, which also stops a bound switch
  // from echoing its own change.
  if (on == restoreClipboard_) return;
  restoreClipboard_ = on;
  services_.defaults.setBool(InsertionPreferences::restoreClipboardKey, on);
  emit valuesChanged();
}

void InsertionsScreen::setCopyOnly(bool on) {
  if (on == copyOnly_) return;
  copyOnly_ = on;
  services_.defaults.setBool(InsertionPreferences::copyOnlyKey, on);
  emit valuesChanged();
}

void InsertionsScreen::setReviewBeforeInsert(bool on) {
  if (on == reviewBeforeInsert_) return;
  reviewBeforeInsert_ = on;
  services_.defaults.setBool(InsertionPreferences::reviewBeforeInsertKey, on);
  emit valuesChanged();
}

QString InsertionsScreen::restoreClipboardUnavailableReason() const {
  // Copy only never pastes, so nothing is put back: the switch keeps its value for when pasting
  // comes back, and the row says why it cannot be changed meanwhile.
  if (!copyOnly_) return QString();
  return QCoreApplication::translate("InsertionsPage", "Off while Copy only is on: the transcript stays on the clipboard.");
}

QVariantList InsertionsScreen::rules() const {
  QVariantList list;
  for (const auto& rule : appRules_.rules()) {
    list << QVariantMap{{QStringLiteral("id"), rule.id()},
                        {QStringLiteral("bundleIdentifier"), rule.bundleIdentifier},
                        {QStringLiteral("name"), rule.name},
                        {QStringLiteral("method"), InsertionMethods::toString(rule.method)}};
  }
  return list;
}

QStringList InsertionsScreen::methods() const {
  QStringList names;
  for (InsertionMethod method : InsertionMethods::allCases) names << InsertionMethods::toString(method);
  return names;
}

QString InsertionsScreen::methodTitle(const QString& method) const {
  const auto parsed = InsertionMethods::fromString(method);
  return parsed ? InsertionMethods::title(*parsed) : QString();
}

QString InsertionsScreen::method(const QString& bundleIdentifier) const {
  return InsertionMethods::toString(appRules_.method(bundleIdentifier));
}

void InsertionsScreen::setMethod(const QString& bundleIdentifier, const QString& method) {
  const auto parsed = InsertionMethods::fromString(method);
  if (!parsed) return;
  for (const auto& rule : appRules_.rules()) {
    // Rule ids are lower case, so the argument is lowered before comparing: "Org.Example" finds
    // the rule with id "org.example". An identifier without a rule falls out of the loop and
    // nothing is saved.
    if (rule.id() != bundleIdentifier.toLower()) continue;
    // The rule's own identifier and name are passed back, so just the method changes and the
    // caller's spelling is not stored.
    appRules_.set({rule.bundleIdentifier, rule.name, *parsed});
    save();
    return;
  }
}

void InsertionsScreen::remove(const QString& bundleIdentifier) {
  appRules_.remove(bundleIdentifier);
  save();
}

void InsertionsScreen::add(const std::vector<platform::InstalledApplication>& chosen) {
  for (const auto& application : chosen) {
    // A rule is keyed by its application's id, so an entry without one is passed over.
    if (application.id.isEmpty() || application.id == services_.ownApplicationId) continue;
    // The name is shown as the desktop entry gives it; nothing is cut out of it.
    appRules_.set({application.id, application.entry.name, appRules_.method(application.id)});
  }
  save();
}

void InsertionsScreen::addApp() {
  // The list is read once per opening and stays fixed while the picker is open. Without an
  // application source the picker still opens, with nothing to choose.
  offered_ = services_.applications ? services_.applications->installed() : std::vector<platform::InstalledApplication>{};
  // Filtered here so that this application is not offered; add checks again because it can be
  // called with a list that did not come from the picker.
  std::erase_if(offered_, [this](const auto& application) { return application.id == services_.ownApplicationId; });
  picked_.clear();
  pickerOpen_ = true;
  emit pickerChanged();
}

QVariantList InsertionsScreen::pickerApplications() const {
  QVariantList list;
  for (const auto& application : offered_) {
    const auto icon = TargetApplicationIcon::fromEntry(application.entry.icon);
    list << QVariantMap{{QStringLiteral("id"), application.id},
                        {QStringLiteral("name"), application.entry.name},
                        {QStringLiteral("iconSource"), icon.source},
                        {QStringLiteral("iconName"), icon.themeName},
                        {QStringLiteral("chosen"), picked_.contains(application.id)}};
  }
  return list;
}

void InsertionsScreen::togglePicked(const QString& id) {
  // QSet::remove tells whether the id was there, so one call both unpicks a chosen id and detects
  // one that must be inserted.
  if (!picked_.remove(id)) picked_.insert(id);
  emit pickerChanged();
}

void InsertionsScreen::addPicked() {
  if (!pickerOpen_) return;
  std::vector<platform::InstalledApplication> chosen;
  // Going through the offered list gives a stable order, which the unordered set of picked ids
  // cannot, and supplies the whole entries that add needs.
  for (const auto& application : offered_)
    if (picked_.contains(application.id)) chosen.push_back(application);
  // Closing clears both the offered list and the picks, so the chosen applications have to be
  // copied out before this.
  closePicker();
  add(chosen);
}

void InsertionsScreen::cancelPicker() { closePicker(); }

void InsertionsScreen::closePicker() {
  // Lets reload and cancelPicker call this at any time: with the picker closed, no signal goes
  // out.
  if (!pickerOpen_) return;
  pickerOpen_ = false;
  offered_.clear();
  picked_.clear();
  emit pickerChanged();
}

void InsertionsScreen::save() {
  InsertionPreferences::saveAppRules(appRules_, services_.defaults);
  emit valuesChanged();
}

}  // namespace pellumar::app
