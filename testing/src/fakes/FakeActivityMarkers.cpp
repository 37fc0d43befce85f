/*
 * Keeps marker files and the holds on them in memory, keyed by cleaned folder path and name. A
 * hold adds the file and raises its count; destroying the hold lowers the count but leaves the
 * file, so a test sees the same leftover as after an owner that has gone. Holds and markers share
 * one state block and its mutex.
 */
#include "pellumar/testing/fakes/FakeActivityMarkers.h"

#include <QDir>
#include <QHash>

namespace pellumar::platform {

namespace {

// Cleaning makes "/a/b/" and "/a/b" yield the same key, "/a/b/name"; names() builds its prefix the
// same way and relies on that.
QString keyOf(const QString& folder, const QString& name) { return QDir::cleanPath(folder) + u'/' + name; }

}  // namespace

FakeActivityMarkers::FakeActivityMarkers() : state_(std::make_shared<State>()) {}

std::unique_ptr<ActivityMarkers::Hold> FakeActivityMarkers::hold(const QString& folder, const QString& name) {
  if (holdsFail) return nullptr;
  const QString key = keyOf(folder, name);
  std::lock_guard guard(state_->mutex);
  // The file is recorded before the count is checked, so it is listed even if the hold is then
  // refused; with holdsFail nothing is recorded.
  state_->files.insert(key);
  if (state_->holds.value(key) > 0) return nullptr;
  ++state_->holds[key];

  class Held final : public Hold {
   public:
    Held(std::shared_ptr<State> state, QString key) : state_(std::move(state)), key_(std::move(key)) {}
    ~Held() override {
      std::lock_guard guard(state_->mutex);
      --state_->holds[key_];
    }

   private:
    // Shared ownership keeps the mutex and counts alive for a hold that outlives the
    // FakeActivityMarkers it came from.
    std::shared_ptr<State> state_;
    QString key_;
  };
  return std::make_unique<Held>(state_, key);
}

QStringList FakeActivityMarkers::names(const QString& folder) const {
  const QString prefix = QDir::cleanPath(folder) + u'/';
  std::lock_guard guard(state_->mutex);
  QStringList result;
  for (const QString& key : state_->files) {
    // For the prefix "/a/", the key "/a/x" gives "x", while "/a/b/x" lies in a subfolder and is
    // skipped.
    if (key.startsWith(prefix) && !key.mid(prefix.size()).contains(u'/')) result.append(key.mid(prefix.size()));
  }
  return result;
}

bool FakeActivityMarkers::isHeld(const QString& folder, const QString& name) const {
  std::lock_guard guard(state_->mutex);
  return state_->holds.value(keyOf(folder, name)) > 0;
}

bool FakeActivityMarkers::removeUnheld(const QString& folder, const QString& name) {
  const QString key = keyOf(folder, name);
  std::lock_guard guard(state_->mutex);
  if (state_->holds.value(key) > 0) return false;
  // False also when there was no such file.
  return state_->files.remove(key);
}

void FakeActivityMarkers::addFile(const QString& folder, const QString& name) {
  std::lock_guard guard(state_->mutex);
  state_->files.insert(keyOf(folder, name));
}

int FakeActivityMarkers::holdsOn(const QString& folder, const QString& name) const {
  std::lock_guard guard(state_->mutex);
  return state_->holds.value(keyOf(folder, name));
}

}  // namespace pellumar::platform
