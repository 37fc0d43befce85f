/*
 * Makes the function that finds an application's icon as an image, from the icon theme or else a
 * local file, and remembers each answer. The cache is held by a shared pointer, so copies of the
 * returned function use the same one.
 */
#include "screens/sharesheet/ShareCardIcons.h"

#include <QHash>
#include <QIcon>
#include <QUrl>

#include "screens/historypage/TargetApplications.h"

namespace pellumar::app {

std::function<std::optional<QImage>(const QString&)> shareCardIcons(
    std::shared_ptr<const platform::DesktopApplications> applications, int pixels) {
  auto found = std::make_shared<QHash<QString, std::optional<QImage>>>();
  return [targets = TargetApplications(std::move(applications)), found, pixels](const QString& bundleIdentifier) {
    // A remembered "no icon" counts as an answer too, so an application without one is not looked
    // up again.
    if (const auto known = found->constFind(bundleIdentifier); known != found->constEnd()) return *known;
    const TargetApplicationIcon icon = targets.icon(bundleIdentifier);
    QImage image;
    if (!icon.themeName.isEmpty()) {
      image = QIcon::fromTheme(icon.themeName).pixmap(pixels, pixels).toImage();
    } else if (!icon.source.isEmpty()) {
      image = QIcon(QUrl(icon.source).toLocalFile()).pixmap(pixels, pixels).toImage();
    }
    std::optional<QImage> answer = image.isNull() ? std::nullopt : std::optional<QImage>(image);
    found->insert(bundleIdentifier, answer);
    return answer;
  };
}

}  // namespace pellumar::app
