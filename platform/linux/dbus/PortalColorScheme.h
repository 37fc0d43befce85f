#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <optional>

#include "pellumar/platform/desktop/DesktopAppearance.h"

namespace pellumar::platform {

// The appearance portal's "color-scheme" (org.freedesktop.portal.Settings, namespace
// "org.freedesktop.appearance"), read once when made and followed by the portal's
// SettingChanged signal. None until the portal answers, and when the bus has no portal or the
// portal has no such setting; its answer is signalled as a change.
class PortalColorScheme final : public QObject {
  Q_OBJECT

 public:
  explicit PortalColorScheme(QDBusConnection bus, QObject* parent = nullptr);

  std::optional<DesktopColorScheme> value() const { return value_; }

 Q_SIGNALS:
  void changed();

 private Q_SLOTS:
  void settingChanged(const QDBusMessage& message);

 private:
  QDBusConnection bus_;
  std::optional<DesktopColorScheme> value_;
  bool answered_ = false;
};

}  // namespace pellumar::platform
