#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>

#include "pellumar/core/trigger/HoldKeyChoice.h"
#include "pellumar/core/trigger/MouseTrigger.h"

namespace pellumar::app {

class SettingsViewModel;
class ShortcutSettingsModel;

// The Keyboard page's activation key card: the key held to dictate and the mouse button that
// does the same, each with its picker (the recommended ones, the current one when it is another,
// and an entry that records a new one by pressing it) and its switch, and the Accessibility
// warning while either trigger is on without it. Fn is not offered: an X11 client never receives
// it. Every value comes from the shortcut model, the permission from the settings model. Main
// thread.
class ActivationKeyCard final : public QObject {
  Q_OBJECT
  // {id, title}; id is a hold key's raw value or "record".
  Q_PROPERTY(QVariantList keyOptions READ keyOptions NOTIFY changed)
  Q_PROPERTY(QString keySelection READ keySelection NOTIFY changed)
  // {id, title}; id is a button number or "record".
  Q_PROPERTY(QVariantList buttonOptions READ buttonOptions NOTIFY changed)
  Q_PROPERTY(QString buttonSelection READ buttonSelection NOTIFY changed)
  Q_PROPERTY(QString lockText READ lockText NOTIFY changed)
  Q_PROPERTY(bool holdToDictateEnabled READ holdToDictateEnabled NOTIFY changed)
  Q_PROPERTY(bool mouseTriggerEnabled READ mouseTriggerEnabled NOTIFY changed)
  Q_PROPERTY(bool needsAccessibility READ needsAccessibility NOTIFY changed)
  Q_PROPERTY(QString accessibilityBannerText READ accessibilityBannerText NOTIFY changed)
  // Empty where the desktop lets the key and the button be watched; else why both stay off.
  Q_PROPERTY(QString inputWatchMessage READ inputWatchMessage NOTIFY changed)
  // Whether the key's switch can be turned on (the key is watched, or the desktop's shortcut is it).
  Q_PROPERTY(bool holdKeyAvailable READ holdKeyAvailable NOTIFY changed)

 public:
  static inline const QString recordOption = QStringLiteral("record");

  ActivationKeyCard(ShortcutSettingsModel& shortcuts, SettingsViewModel& settings, QObject* parent = nullptr);

  // The keys in picker order, the recording entry last.
  std::vector<HoldKeyChoice> keyChoices() const;
  std::vector<MouseTrigger> buttonChoices() const;
  QVariantList keyOptions() const;
  QString keySelection() const;
  QVariantList buttonOptions() const;
  QString buttonSelection() const;
  QString lockText() const;
  bool holdToDictateEnabled() const;
  bool mouseTriggerEnabled() const;
  bool needsAccessibility() const;
  QString inputWatchMessage() const;
  bool holdKeyAvailable() const;

  // A picked entry: a key (or button) ends any capture and becomes the trigger; "record" starts
  // a capture, which does nothing while another runs.
  Q_INVOKABLE void chooseKey(const QString& id);
  Q_INVOKABLE void chooseButton(const QString& id);
  Q_INVOKABLE void setHoldToDictateEnabled(bool enabled);
  Q_INVOKABLE void setMouseTriggerEnabled(bool enabled);
  Q_INVOKABLE void requestAccessibilityAccess();
  // What the Accessibility banner says: what it is for, and, once Allow Access could open
  // nothing, how to allow it on this desktop instead.
  QString accessibilityBannerText() const;

 signals:
  void changed();

 private:
  ShortcutSettingsModel& shortcuts_;
  SettingsViewModel& settings_;
  QString accessibilityHint_;
};

}  // namespace pellumar::app
