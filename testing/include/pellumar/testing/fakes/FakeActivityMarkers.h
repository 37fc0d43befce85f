#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <memory>
#include <mutex>

#include "pellumar/core/dictation/ActivityMarkers.h"

namespace pellumar::platform {

// Markers kept in memory: a test sees which files exist and which are held, can hold a marker as
// another process would, and can make every hold fail as a read-only disk would.
class FakeActivityMarkers final : public ActivityMarkers {
 public:
  FakeActivityMarkers();

  qint64 processIdentifier() const override { return pid; }
  std::unique_ptr<Hold> hold(const QString& folder, const QString& name) override;
  QStringList names(const QString& folder) const override;
  bool isHeld(const QString& folder, const QString& name) const override;
  bool removeUnheld(const QString& folder, const QString& name) override;

  // A file that exists without being held (another process's released marker, or a stray file).
  void addFile(const QString& folder, const QString& name);
  // How many holds are open on the file right now.
  int holdsOn(const QString& folder, const QString& name) const;

  qint64 pid = 4242;
  bool holdsFail = false;

 private:
  struct State {
    mutable std::mutex mutex;
    QSet<QString> files;  // "folder/name"
    QHash<QString, int> holds;
  };
  std::shared_ptr<State> state_;
};

}  // namespace pellumar::platform
