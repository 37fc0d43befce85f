/*
 * Keeps settings in a map guarded by a mutex, both held in one shared block. Stores made by share
 * point to the same block, so a change through one is seen by the others.
 */
#include "pellumar/core/settings/InMemorySettingsStore.h"

namespace pellumar {

InMemorySettingsStore::InMemorySettingsStore() : values_(std::make_shared<Values>()) {}

InMemorySettingsStore::InMemorySettingsStore(std::shared_ptr<Values> values) : values_(std::move(values)) {}

std::shared_ptr<InMemorySettingsStore> InMemorySettingsStore::share() const {
  return std::shared_ptr<InMemorySettingsStore>(new InMemorySettingsStore(values_));
}

std::optional<QVariant> InMemorySettingsStore::object(const QString& key) const {
  std::lock_guard guard(values_->mutex);
  const auto it = values_->map.constFind(key);
  if (it == values_->map.constEnd()) return std::nullopt;
  return it.value();
}

void InMemorySettingsStore::setObject(const QString& key, const QVariant& value) {
  // A value of an unsupported type is dropped silently and the old entry stays.
  if (!isStorable(value)) return;
  std::lock_guard guard(values_->mutex);
  values_->map.insert(key, value);
}

void InMemorySettingsStore::removeObject(const QString& key) {
  std::lock_guard guard(values_->mutex);
  values_->map.remove(key);
}

void InMemorySettingsStore::updateObject(const QString& key, const ObjectChange& change) {
  std::lock_guard guard(values_->mutex);
  const auto it = values_->map.constFind(key);
  // The change runs under the lock, so no other writer can come between reading and storing. It
  // should be brief, as every sharing store waits. An empty result leaves the entry alone and does
  // not remove it.
  const auto updated = change(it == values_->map.constEnd() ? std::nullopt : std::optional<QVariant>(it.value()));
  if (updated && isStorable(*updated)) values_->map.insert(key, *updated);
}

QStringList InMemorySettingsStore::allKeys() const {
  std::lock_guard guard(values_->mutex);
  return values_->map.keys();
}

}  // namespace pellumar
