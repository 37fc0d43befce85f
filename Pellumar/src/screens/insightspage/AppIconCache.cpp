/*
 * Turns the application id recorded for a dictation into an icon that can be drawn, or into
 * nothing. A lookup first compares the id with the application's own identifiers, then checks its
 * characters, then consults the hash, and only then reads the desktop entries. Both hits and
 * misses that reach the desktop entries are stored, so a later change of theme or installed
 * applications does not alter an answer already given. The factory at the end wires the hooks to
 * Qt's icon theme and file system.
 */
#include "screens/insightspage/AppIconCache.h"

#include <QFileInfo>
#include <QIcon>
#include <QUrl>

#include "pellumar/core/identity/RuntimeIdentity.h"
#include "pellumar/platform/files/BundleIdentity.h"

namespace pellumar::app {

// applications_ is built from the already moved-in services_, which works because services_ is
// declared before it in the class.
AppIconCache::AppIconCache(Services services)
    : services_(std::move(services)), applications_(services_.applications) {}

bool AppIconCache::isLookupSafe(const QString& applicationId) {
  if (applicationId.isEmpty() || applicationId.contains(QLatin1String(".."))) return false;
  for (const QChar c : applicationId) {
    const char16_t u = c.unicode();
    const bool allowed = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
                         u == u'.' || u == u'_' || u == u'-';
    if (!allowed) return false;
  }
  return true;
}

std::optional<TargetApplicationIcon> AppIconCache::icon(const QString& applicationId) {
  // The application's own windows, whichever identity runs; never kept, so never stale.
  if (!applicationId.isEmpty() && services_.ownIdentifiers.contains(applicationId)) {
    if (services_.ownIcon.isEmpty()) return std::nullopt;
    return services_.ownIcon;
  }
  if (!isLookupSafe(applicationId)) return std::nullopt;
  // The stored value is itself an optional: an end iterator means never looked up, while a stored
  // nullopt is a remembered miss.
  const auto cached = icons_.constFind(applicationId);
  if (cached != icons_.constEnd()) return *cached;
  auto found = lookUp(applicationId);
  icons_.insert(applicationId, found);
  return found;
}

std::optional<TargetApplicationIcon> AppIconCache::lookUp(const QString& applicationId) const {
  const TargetApplicationIcon icon = applications_.icon(applicationId);
  // A theme name takes precedence over a file: when the theme lacks it the result is a miss, and
  // the source is not tried.
  if (!icon.themeName.isEmpty()) {
    if (!services_.hasThemeIcon(icon.themeName)) return std::nullopt;
    return icon;
  }
  if (!icon.source.isEmpty()) {
    // The entry names a file; one that is gone draws nothing.
    const QString path = QUrl(icon.source).toLocalFile();
    if (!services_.fileExists(path)) return std::nullopt;
    return icon;
  }
  return std::nullopt;
}

std::shared_ptr<AppIconCache> makeAppIconCache(std::shared_ptr<const platform::DesktopApplications> applications) {
  AppIconCache::Services services;
  services.applications = std::move(applications);
  services.hasThemeIcon = [](const QString& name) { return !QIcon::fromTheme(name).isNull(); };
  services.fileExists = [](const QString& path) { return QFileInfo(path).isFile(); };
  if (const auto own = platform::mainBundleIdentifier()) services.ownIdentifiers.append(*own);
  // Avoids a duplicate entry when the running bundle already carries the production id.
  if (!services.ownIdentifiers.contains(RuntimeIdentity::productionBundleID))
    services.ownIdentifiers.append(RuntimeIdentity::productionBundleID);
  // The icon the application installs into the theme under its own name.
  services.ownIcon.themeName = QStringLiteral("pellumar");
  return std::make_shared<AppIconCache>(std::move(services));
}

}  // namespace pellumar::app
