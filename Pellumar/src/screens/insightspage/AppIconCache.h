#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "screens/historypage/TargetApplications.h"
#include "pellumar/core/base/RequiredHook.h"
#include "pellumar/platform/desktop/DesktopApplications.h"

namespace pellumar::app {

// The icon of the application a dictation went to, by the id the history recorded for it: its
// desktop entry's icon, as a file or a name in the icon theme. Each id is looked up once for the
// life of the cache, a miss included, so a repeat costs a hash read even while a view redraws.
// Main thread only.
class AppIconCache {
 public:
  struct Services {
    // The installed applications' desktop entries; without them nothing is ever found.
    std::shared_ptr<const platform::DesktopApplications> applications;
    // Whether the icon theme has an icon of this name.
    RequiredHook<bool(const QString&)> hasThemeIcon{"AppIconCache.hasThemeIcon"};
    // Whether a file exists at this absolute path.
    RequiredHook<bool(const QString&)> fileExists{"AppIconCache.fileExists"};
    // The ids this application's own windows carry (its bundle identifier, the production one);
    // they show its own icon and are never looked up.
    QStringList ownIdentifiers = {};
    TargetApplicationIcon ownIcon = {};
  };

  explicit AppIconCache(Services services);

  // None when the application has no icon that can be drawn, or the id is not one to look up.
  std::optional<TargetApplicationIcon> icon(const QString& applicationId);

  // An id the history holds is outside input that names files: only the characters of a desktop
  // id (letters, digits, ".", "_", "-"), with no "..", are ever looked up.
  static bool isLookupSafe(const QString& applicationId);

  // Ids looked up so far (a refused id is not among them).
  qsizetype cachedCount() const { return icons_.size(); }

 private:
  std::optional<TargetApplicationIcon> lookUp(const QString& applicationId) const;

  Services services_;
  TargetApplications applications_;
  QHash<QString, std::optional<TargetApplicationIcon>> icons_;
};

// The cache over this desktop: its desktop entries, the current icon theme and the running
// application's own identifiers.
std::shared_ptr<AppIconCache> makeAppIconCache(std::shared_ptr<const platform::DesktopApplications> applications);

}  // namespace pellumar::app
