#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace pellumar::platform::wayland {

// SWAYSOCK names a test's sway for the object's life, as a sway session names its own.
class SwaySocketNamed {
 public:
  explicit SwaySocketNamed(const QString& path) : old_(qgetenv("SWAYSOCK")), had_(qEnvironmentVariableIsSet("SWAYSOCK")) {
    qputenv("SWAYSOCK", QFile::encodeName(path));
  }
  ~SwaySocketNamed() {
    if (had_) {
      qputenv("SWAYSOCK", old_);
    } else {
      qunsetenv("SWAYSOCK");
    }
  }
  SwaySocketNamed(const SwaySocketNamed&) = delete;
  SwaySocketNamed& operator=(const SwaySocketNamed&) = delete;

 private:
  QByteArray old_;
  bool had_;
};

}  // namespace pellumar::platform::wayland
