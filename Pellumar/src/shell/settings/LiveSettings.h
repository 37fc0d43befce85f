#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QVariant>
#include <functional>
#include <vector>

#include "pellumar/core/base/RequiredHook.h"

namespace pellumar::app {

// Applies settings edited while the application runs (by hand, or by another process writing the
// same files) without a restart. The settings files are replaced by a rename on every write, so
// their folders are watched rather than the files; a burst of changes is read once it has settled.
// Each reaction reads its own value and runs only when that value differs from the one it last
// saw, so the application's own writes (which change nothing a reaction has not already applied)
// never set off a loop. Main thread.
class LiveSettings final : public QObject {
 public:
  struct Reaction {
    RequiredHook<QVariant()> read{"LiveSettings.Reaction.read"};
    // Makes the running application follow the new value; it must not write what `read` reads.
    RequiredHook<void()> apply{"LiveSettings.Reaction.apply"};
  };

  static constexpr int settleMilliseconds = 250;

  LiveSettings(QStringList files, std::vector<Reaction> reactions, QObject* parent = nullptr);

  // Notes every current value and starts watching.
  void start();
  bool isWatching() const { return !watcher_.directories().isEmpty(); }
  // Reads every value and applies the ones that changed.
  void reread();

 private:
  QStringList files_;
  std::vector<Reaction> reactions_;
  std::vector<QVariant> seen_;
  QFileSystemWatcher watcher_;
  QTimer settle_;
};

}  // namespace pellumar::app
