#pragma once

#include <QJsonDocument>
#include <QString>
#include <memory>
#include <optional>

#include "pellumar/core/base/Expected.h"
#include "wayland/SwayLayout.h"

namespace pellumar::platform::wayland {

// A window sway manages.
struct SwayWindow {
  qint64 processId = 0;
  // Its Wayland app_id, or the X11 class of an Xwayland window; nothing when it has neither.
  std::optional<QString> applicationId;
  bool focused = false;
  // Where it is in sway's layout, in logical pixels.
  QRect rect;
};

// sway's IPC socket (SWAYSOCK): the window tree and commands. One request at a time; each
// request opens its own connection, so a restarted sway is found again.
class SwayIpc {
 public:
  // Nothing when SWAYSOCK is not set (not a sway session).
  static std::unique_ptr<SwayIpc> fromEnvironment();
  explicit SwayIpc(QString socketPath) : socketPath_(std::move(socketPath)) {}

  // Every window, in the tree's order.
  Expected<std::vector<SwayWindow>, QString> windows() const;
  std::optional<SwayWindow> focusedWindow() const;
  // The active outputs, where sway lays them out.
  Expected<std::vector<SwayOutput>, QString> outputs() const;
  // Runs sway commands ("[pid=42] focus"); answers whether each succeeded.
  Expected<bool, QString> run(const QString& command) const;

 private:
  Expected<QJsonDocument, QString> request(quint32 type, const QByteArray& payload) const;
  QString socketPath_;
};

}  // namespace pellumar::platform::wayland
