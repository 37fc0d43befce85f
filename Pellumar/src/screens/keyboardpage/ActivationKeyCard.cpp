/*
 * Offers the hold key and the mouse button as option lists with a current selection, and passes
 * the user's pick on to the shortcut model. Apart from the accessibility hint, the card stores no
 * state: it reads both models afresh, and their signals are relayed as one changed signal. Picking
 * the record option starts a capture, and while it runs that option is the selection. Picking a
 * concrete key or button cancels a running capture before the choice is stored.
 */
#include "screens/keyboardpage/ActivationKeyCard.h"

#include <QVariantMap>
#include <algorithm>

#include "screens/settings/SettingsViewModel.h"
#include "screens/shortcuts/ShortcutSettingsModel.h"

namespace pellumar::app {

namespace {
QVariantMap option(const QString& id, const QString& title) {
  return {{QStringLiteral("id"), id}, {QStringLiteral("title"), title}};
}
}  // namespace

// Both models are held by reference and not owned, so they must outlive the card.
ActivationKeyCard::ActivationKeyCard(ShortcutSettingsModel& shortcuts, SettingsViewModel& settings, QObject* parent)
    : QObject(parent), shortcuts_(shortcuts), settings_(settings) {
  // Both sources end in the same signal, because needsAccessibility() depends on the shortcuts as
  // well as on the permission.
  connect(&shortcuts_, &ShortcutSettingsModel::changed, this, &ActivationKeyCard::changed);
  connect(&settings_, &SettingsViewModel::permissionsChanged, this, &ActivationKeyCard::changed);
}

// The function key is left out of the recommended ones, but the current key is added at the end
// when it is not listed. So the selection has an entry in the list even for a recorded key, or for
// the function key itself.
std::vector<HoldKeyChoice> ActivationKeyCard::keyChoices() const {
  std::vector<HoldKeyChoice> keys;
  for (const HoldKeyChoice key : HoldKeyChoices::recommended) {
    if (key != HoldKeyChoice::function) keys.push_back(key);
  }
  if (std::find(keys.begin(), keys.end(), shortcuts_.holdKey()) == keys.end()) keys.push_back(shortcuts_.holdKey());
  return keys;
}

std::vector<MouseTrigger> ActivationKeyCard::buttonChoices() const {
  // Kept in a local so that begin() and end() belong to the same container.
  const auto recommended = MouseTrigger::recommended();
  std::vector<MouseTrigger> buttons(recommended.begin(), recommended.end());
  // Follows the rule of keyChoices(): a recorded button outside the recommended ones is added, so
  // that buttonSelection() finds its number among the options.
  if (std::find(buttons.begin(), buttons.end(), shortcuts_.mouseTrigger()) == buttons.end())
    buttons.push_back(shortcuts_.mouseTrigger());
  return buttons;
}

QVariantList ActivationKeyCard::keyOptions() const {
  QVariantList options;
  for (const HoldKeyChoice key : keyChoices()) options << option(HoldKeyChoices::toString(key), HoldKeyChoices::displayName(key));
  // The id stays the same during a capture while the title turns into the prompt, so the selected
  // entry itself tells the user what to do.
  options << option(recordOption, shortcuts_.isCapturingHoldKey() ? tr("Press the key…") : tr("Record another key…"));
  return options;
}

QString ActivationKeyCard::keySelection() const {
  // While a capture runs, the record option is shown as selected in place of the stored key, which
  // is still the one in the model.
  return shortcuts_.isCapturingHoldKey() ? recordOption : HoldKeyChoices::toString(shortcuts_.holdKey());
}

QVariantList ActivationKeyCard::buttonOptions() const {
  QVariantList options;
  for (const MouseTrigger& button : buttonChoices()) options << option(QString::number(button.buttonNumber), button.displayName());
  options << option(recordOption,
                    shortcuts_.isCapturingMouseButton() ? tr("Press the button…") : tr("Record another button…"));
  return options;
}

QString ActivationKeyCard::buttonSelection() const {
  // The decimal number is the id that buttonOptions() writes and chooseButton() parses, so the
  // three must keep the same form.
  return shortcuts_.isCapturingMouseButton() ? recordOption : QString::number(shortcuts_.mouseTrigger().buttonNumber);
}

QString ActivationKeyCard::lockText() const {
  // This desktop has no Fn/globe setting to read.
  return HoldKeyChoices::lockStyle(shortcuts_.holdKey(), std::nullopt) == HoldKeyLockStyle::singleTap
             ? tr("Tap to lock it on, tap again to finish.")
             : tr("Double-tap to lock it on, tap again to finish.");
}

bool ActivationKeyCard::holdToDictateEnabled() const { return shortcuts_.holdToDictateEnabled(); }

bool ActivationKeyCard::mouseTriggerEnabled() const { return shortcuts_.mouseTriggerEnabled(); }

bool ActivationKeyCard::needsAccessibility() const {
  // The desktop's own hold shortcut watches nothing of other windows.
  const bool watchesHoldKey = shortcuts_.holdToDictateEnabled() && shortcuts_.inputWatchAvailable();
  // The hold key counts when input watching is available, the mouse trigger whenever it is on.
  // With hold to dictate on, no input watch and the mouse trigger off, the result is false
  // whatever the permission.
  return (watchesHoldKey || shortcuts_.mouseTriggerEnabled()) &&
         settings_.accessibilityStatus() != PermissionStatus::allowed;
}

void ActivationKeyCard::chooseKey(const QString& id) {
  if (id == recordOption) {
    shortcuts_.beginHoldKeyCapture();
    return;
  }
  const auto key = HoldKeyChoices::fromString(id);
  // An unknown id returns before the cancel below, so it changes neither the stored key nor a
  // running capture.
  if (!key) return;
  // Ends the capture first, so that it does not go on waiting for a key after one was picked from
  // the list.
  shortcuts_.cancelShortcutCapture();
  shortcuts_.setHoldKey(*key);
}

void ActivationKeyCard::chooseButton(const QString& id) {
  if (id == recordOption) {
    shortcuts_.beginMouseButtonCapture();
    return;
  }
  bool isNumber = false;
  const auto button = MouseTrigger::make(id.toInt(&isNumber));
  // toInt() gives 0 for text that is no number, so the flag is checked as well; the result of
  // make() alone could not tell such text from a real 0.
  if (!isNumber || !button) return;
  shortcuts_.cancelShortcutCapture();
  shortcuts_.setMouseTrigger(*button);
}

// No signal is emitted here or in the setter below: the card announces a change when the model
// sends its own.
void ActivationKeyCard::setHoldToDictateEnabled(bool enabled) { shortcuts_.setHoldToDictateEnabled(enabled); }

void ActivationKeyCard::setMouseTriggerEnabled(bool enabled) { shortcuts_.setMouseTriggerEnabled(enabled); }

void ActivationKeyCard::requestAccessibilityAccess() {
  settings_.requestAccessibilityAccess();
  // The hint is the answer to this press: one the microphone's request left is not about it.
  accessibilityHint_ = settings_.permissionsHint();
  // The copied hint belongs to the card and to neither model's signals, so its change has to be
  // announced here.
  emit changed();
}

// Before the first request the stored hint is empty and the purpose stands alone. Afterwards the
// text shows the hint as it was copied at the press, even if the settings' own hint has changed
// since.
QString ActivationKeyCard::accessibilityBannerText() const {
  const QString purpose = tr("Allow Accessibility so these work in every app.");
  return accessibilityHint_.isEmpty() ? purpose : purpose + QLatin1Char(' ') + accessibilityHint_;
}

QString ActivationKeyCard::inputWatchMessage() const { return shortcuts_.inputWatchMessage(); }

bool ActivationKeyCard::holdKeyAvailable() const { return shortcuts_.holdKeyAvailable(); }

}  // namespace pellumar::app
