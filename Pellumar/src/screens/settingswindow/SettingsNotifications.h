#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

namespace pellumar::app {

// The in-process announcements about the settings window. Signals are emitted on the calling
// thread and reach receivers connected without a queue before the post returns.
class SettingsNotifications final : public QObject {
  Q_OBJECT

 public:
  static inline const QString showSettingsSectionName = QStringLiteral("PellumarShowSettingsSection");
  static inline const QString didEraseEverythingName = QStringLiteral("PellumarDidEraseEverything");

  using QObject::QObject;

  // `object` is meant to be a section's raw value; whoever listens ignores anything else.
  void postShowSettingsSection(const QVariant& object);
  void postDidEraseEverything();

 signals:
  // "PellumarShowSettingsSection": open the section named by `object`.
  void showSettingsSection(const QVariant& object);
  // "PellumarDidEraseEverything": all local data was erased.
  void didEraseEverything();
};

}  // namespace pellumar::app
