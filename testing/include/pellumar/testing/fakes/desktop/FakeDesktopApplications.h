#pragma once

#include <QMap>

#include "pellumar/platform/desktop/DesktopApplications.h"

namespace pellumar::platform {

// Desktop entries listed by a test, each found by one identity (ignoring case, as the real
// lookup does).
class FakeDesktopApplications final : public DesktopApplications {
 public:
  FakeDesktopApplications() = default;
  explicit FakeDesktopApplications(const QMap<QString, DesktopApplication>& entries) {
    for (auto it = entries.begin(); it != entries.end(); ++it) add(it.key(), it.value());
  }

  void add(const QString& applicationId, DesktopApplication entry) { entries_[applicationId.toLower()] = std::move(entry); }

  std::optional<DesktopApplication> find(const QString& applicationId) const override {
    const auto found = entries_.find(applicationId.toLower());
    if (found == entries_.end()) return std::nullopt;
    return *found;
  }
  // What a test lists as installed, in its order.
  std::vector<InstalledApplication> installedApplications;
  std::vector<InstalledApplication> installed() const override { return installedApplications; }
  // The window names a test gives an application's id (lower-cased keys).
  QMap<QString, QStringList> windowNamesOf;
  QStringList windowNames(const QString& id) const override { return windowNamesOf.value(id.toLower()); }

 private:
  QMap<QString, DesktopApplication> entries_;
};

}  // namespace pellumar::platform
