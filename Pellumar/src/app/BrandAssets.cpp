/*
 * Finds artwork files by relative path, decodes them reduced to a pixel limit and keeps the
 * bitmaps in a static store keyed by path and size. orbitRendition() looks in the cache first,
 * then tries the folders in order until one file decodes; useFolders() replaces the folders and
 * empties the cache.
 */
#include "app/BrandAssets.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>

#include "pellumar/platform/files/ResourceLocations.h"

namespace pellumar::app::BrandAssets {

namespace {

struct Store {
  std::optional<QStringList> folders;
  QHash<QString, QImage> renditions;
};

Store& store() {
  static Store shared;
  return shared;
}

const QStringList& folders() {
  auto& folders = store().folders;
  if (!folders) {
    const auto resources = platform::ResourceLocations::resourcesDirectory();
    folders = resources ? QStringList{*resources} : QStringList{};
  }
  return *folders;
}

std::optional<QImage> decode(const QString& file, int pixels) {
  QImageReader reader(file);
  reader.setAutoTransform(true);
  const QSize full = reader.size();
  // Asks the reader to reduce while decoding. Fitting into a square keeps the limit true for a
  // picture that is turned afterwards: 800 x 400 at 100 becomes 100 x 50, or 50 x 100 once turned.
  if (full.isValid() && (full.width() > pixels || full.height() > pixels))
    reader.setScaledSize(full.scaled(pixels, pixels, Qt::KeepAspectRatio));
  QImage image = reader.read();
  if (image.isNull()) return std::nullopt;
  // A reader that cannot scale while decoding gives the full picture: scale it here.
  if (image.width() > pixels || image.height() > pixels)
    image = image.scaled(pixels, pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace

std::optional<QImage> orbitRendition(const QString& path, int pixels) {
  if (pixels <= 0 || path.isEmpty() || QDir::isAbsolutePath(path) || path.contains(QLatin1String(".."))) return std::nullopt;
  const QString key = path + QLatin1Char('@') + QString::number(pixels);
  auto& renditions = store().renditions;
  if (const auto found = renditions.constFind(key); found != renditions.constEnd()) return *found;
  for (const QString& folder : folders()) {
    const QString file = QDir(folder).filePath(path);
    if (!QFileInfo(file).isFile()) continue;
    if (auto image = decode(file, pixels)) {
      renditions.insert(key, *image);
      return image;
    }
  }
  return std::nullopt;
}

void useFolders(const QStringList& folders) {
  // The cache key holds no folder, so pictures from the old folders would still be found if the
  // cache were kept.
  store().folders = folders;
  store().renditions.clear();
}

}  // namespace pellumar::app::BrandAssets
