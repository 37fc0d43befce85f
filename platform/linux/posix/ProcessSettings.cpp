/*
 * Hands out settings stores, each backed by a JSON file in the settings directory or by memory
 * when no file can be used. File stores are remembered through weak pointers, so the waiting
 * methods can reach those still in use without keeping them alive.
 */
#include "pellumar/platform/settings/ProcessSettings.h"

#include <algorithm>

#include "posix/SettingsLog.h"
#include "pellumar/platform/files/AppPaths.h"
#include "pellumar/platform/files/BundleIdentity.h"
#include "pellumar/platform/settings/JsonFileSettingsStore.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"

namespace pellumar::platform {

// The name becomes part of a path. Without a slash or a leading dot it can't leave the settings
// folder, and "." and ".." are ruled out.
bool isValidSettingsStoreName(const QString& name) {
  if (name.isEmpty() || name.size() > 200 || name.startsWith(u'.')) return false;
  for (const QChar c : name) {
    const bool allowed = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                         c == u'.' || c == u'-' || c == u'_';
    if (!allowed) return false;
  }
  return true;
}

std::optional<QString> ProcessSettings::mainBundleIdentifier() const { return platform::mainBundleIdentifier(); }

// Makes a new store object on every call, even for a name opened before.
std::shared_ptr<SettingsStore> ProcessSettings::openStore(const QString& name) {
  auto folder = AppPaths::settingsDirectory();
  if (!folder || !isValidSettingsStoreName(name)) {
    // Settings never fail: without a usable file the values live for this run only.
    qCWarning(settingsLog, "Settings for \"%s\" are kept in memory only: %s", qUtf8Printable(name),
              folder ? "the name can't be used as a file name" : qUtf8Printable(folder.error().message));
    return std::make_shared<InMemorySettingsStore>();
  }
  auto store = std::make_shared<JsonFileSettingsStore>(*folder + u'/' + name + QStringLiteral(".json"));
  std::lock_guard guard(openedMutex_);
  std::erase_if(opened_, [](const std::weak_ptr<JsonFileSettingsStore>& opened) { return opened.expired(); });
  opened_.push_back(store);
  return store;
}

// Takes strong references under the lock and returns them, so the waiting is done with the lock
// released and other threads can open stores meanwhile.
std::vector<std::shared_ptr<JsonFileSettingsStore>> ProcessSettings::openFileStores() {
  std::lock_guard guard(openedMutex_);
  std::vector<std::shared_ptr<JsonFileSettingsStore>> stores;
  for (const auto& opened : opened_) {
    if (auto store = opened.lock()) stores.push_back(std::move(store));
  }
  return stores;
}

void ProcessSettings::waitUntilWritten() {
  for (const auto& store : openFileStores()) store->waitUntilWritten();
}

bool ProcessSettings::waitUntilWritten(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  bool written = true;
  for (const auto& store : openFileStores()) {
    // The stores share one deadline: with a limit of 500 ms, a first store that takes 300 leaves
    // 200 for the second.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // The wait stands before "&& written" so that one late store does not make the loop skip the
    // others.
    written = store->waitUntilWritten(std::max(left, std::chrono::milliseconds(0))) && written;
  }
  return written;
}

std::shared_ptr<SettingsStore> ProcessSettings::standardStore() {
  // openStore takes openedMutex_ while this lock is held, so code holding openedMutex_ must not
  // call in here.
  std::lock_guard guard(mutex_);
  if (!standard_) standard_ = openStore(mainBundleIdentifier().value_or(QStringLiteral("pellumar")));
  return standard_;
}

std::shared_ptr<SettingsStore> ProcessSettings::suiteStore(const QString& suiteName) { return openStore(suiteName); }

ProcessSettings& ProcessSettings::shared() {
  static ProcessSettings settings;
  return settings;
}

}  // namespace pellumar::platform
