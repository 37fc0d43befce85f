#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <optional>

#include "pellumar/platform/desktop/DesktopAppearance.h"

namespace pellumar::platform {

// KDE's preference, read from its kdeglobals file and read again whenever the file or its folder
// changes (KDE replaces the file when a colour scheme is applied). None while the file is missing.
class KdeGlobalsColorScheme final : public QObject {
  Q_OBJECT

 public:
  explicit KdeGlobalsColorScheme(QString path, QObject* parent = nullptr);

  // kdeglobals in the user's configuration folder (XDG_CONFIG_HOME, else ~/.config).
  static QString userFilePath();

  std::optional<DesktopColorScheme> value() const { return value_; }

 Q_SIGNALS:
  void changed();

 private:
  void read();

  QString path_;
  QFileSystemWatcher watcher_;
  std::optional<DesktopColorScheme> value_;
};

}  // namespace pellumar::platform
