#include "xdg/KdeGlobalsColorScheme.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "pellumar/core/base/BoundedFileRead.h"

namespace pellumar::platform {

namespace {
// kdeglobals is a few kilobytes; anything much larger is not it.
constexpr qint64 largestKdeGlobals = 1 << 20;
}  // namespace

KdeGlobalsColorScheme::KdeGlobalsColorScheme(QString path, QObject* parent) : QObject(parent), path_(std::move(path)) {
  const QString folder = QFileInfo(path_).absolutePath();
  if (QFileInfo(folder).isDir()) watcher_.addPath(folder);
  read();
  const auto reread = [this] {
    const auto before = value_;
    read();
    if (value_ != before) Q_EMIT changed();
  };
  connect(&watcher_, &QFileSystemWatcher::fileChanged, this, reread);
  connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, reread);
}

QString KdeGlobalsColorScheme::userFilePath() {
  QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (config.isEmpty() || !QDir::isAbsolutePath(config)) config = QDir::homePath() + QStringLiteral("/.config");
  return config + QStringLiteral("/kdeglobals");
}

void KdeGlobalsColorScheme::read() {
  // Read on the main thread: only a regular file is read, so a FIFO or a device another program
  // left in the file's place is no answer instead of a wait for a writer.
  const auto bytes = readBoundedRegularFile(path_, largestKdeGlobals);
  if (!bytes) {
    value_ = std::nullopt;
    return;
  }
  // A file replaced by a rename is a new file: watch the one now there.
  if (!watcher_.files().contains(path_)) watcher_.addPath(path_);
  value_ = DesktopColorSchemeReading::fromKdeGlobals(QString::fromUtf8(*bytes));
}

}  // namespace pellumar::platform

// The meta-object code is compiled with the class (platform/CMakeLists.txt says why).
#include "moc_KdeGlobalsColorScheme.cpp"
