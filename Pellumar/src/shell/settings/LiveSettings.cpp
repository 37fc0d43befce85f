/*
 * Polls a list of reactions whenever a settings folder changes. The constructor wires folder
 * events to a timer and the timer to reread; start records the baseline values and then adds the
 * watches. Values in seen_ pair with reactions_ by index, so before start a reread applies
 * nothing.
 */
#include "shell/settings/LiveSettings.h"

#include <QFileInfo>

#include "pellumar/core/base/Log.h"
#include "pellumar/platform/files/AppPaths.h"

PELLUMAR_LOG_CATEGORY(liveSettingsLog, "Settings")

namespace pellumar::app {

LiveSettings::LiveSettings(QStringList files, std::vector<Reaction> reactions, QObject* parent)
    : QObject(parent), files_(std::move(files)), reactions_(std::move(reactions)) {
  settle_.setSingleShot(true);
  settle_.setInterval(settleMilliseconds);
  connect(&settle_, &QTimer::timeout, this, [this] { reread(); });
  // Each event restarts the countdown: changes at 0, 100 and 200 ms lead to one reread at about
  // 450 ms.
  connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { settle_.start(); });
}

void LiveSettings::start() {
  seen_.clear();
  for (const auto& reaction : reactions_) seen_.push_back(reaction.read());
  for (const QString& file : files_) {
    const QString folder = QFileInfo(file).absolutePath();
    // Files sharing a folder need only one watch.
    if (watcher_.directories().contains(folder)) continue;
    // A first run may not have written any setting yet; the folder is the store's own.
    if (auto made = platform::AppPaths::ensurePrivateDirectory(folder); !made) {
      qCWarning(liveSettingsLog, "Edited settings apply only after a restart: %s", qUtf8Printable(made.error().message));
      continue;
    }
    if (!watcher_.addPath(folder)) qCWarning(liveSettingsLog, "Cannot watch the settings folder %s", qUtf8Printable(folder));
  }
}

void LiveSettings::reread() {
  for (std::size_t index = 0; index < reactions_.size() && index < seen_.size(); ++index) {
    QVariant current = reactions_[index].read();
    if (current == seen_[index]) continue;
    // Stored before apply runs, so a reread triggered from inside apply does not run this reaction
    // again for the same value.
    seen_[index] = std::move(current);
    qCInfo(liveSettingsLog, "An edited setting applies now");
    reactions_[index].apply();
  }
}

}  // namespace pellumar::app
