#pragma once

#include <QObject>
#include <memory>

#include "screens/keyboardpage/ActivationKeyCard.h"
#include "screens/keyboardpage/DictationLinksCard.h"
#include "screens/keyboardpage/LanguagesCard.h"

namespace pellumar::app {

class SettingsViewModel;
class ShortcutSettingsModel;

// The Keyboard page's models: the activation key card, the shortcuts (the shortcut model's own),
// the languages card and the links card. No capture outlives the page. Main thread.
class KeyboardScreen final : public QObject {
  Q_OBJECT
  Q_PROPERTY(QObject* shortcuts READ shortcutsObject CONSTANT)
  Q_PROPERTY(QObject* activationKey READ activationKeyObject CONSTANT)
  Q_PROPERTY(QObject* languages READ languagesObject CONSTANT)
  Q_PROPERTY(QObject* links READ linksObject CONSTANT)

 public:
  KeyboardScreen(ShortcutSettingsModel& shortcuts, SettingsViewModel& settings, DictationLinksCard::Services links,
                 QObject* parent = nullptr);

  ShortcutSettingsModel& shortcuts() { return shortcuts_; }
  ActivationKeyCard& activationKey() { return activationKey_; }
  LanguagesCard& languages() { return languages_; }
  DictationLinksCard& links() { return links_; }

  Q_INVOKABLE void appeared();
  Q_INVOKABLE void disappeared();

 private:
  QObject* shortcutsObject() const;
  QObject* activationKeyObject() { return &activationKey_; }
  QObject* languagesObject() { return &languages_; }
  QObject* linksObject() { return &links_; }

  ShortcutSettingsModel& shortcuts_;
  ActivationKeyCard activationKey_;
  LanguagesCard languages_;
  DictationLinksCard links_;
};

}  // namespace pellumar::app
