/*
 * Finds brand pictures in an ordered list of resource folders, decodes them at a useful size and
 * keeps the results for the life of the program. Lookups share one store, filled on first use, and
 * earlier folders win over later ones. Changing the folders empties that store, so pictures from
 * the old folders are not served again.
 */
#include "screens/brand/BrandAssets.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>

#include "pellumar/platform/files/ResourceLocations.h"

#ifndef PELLUMAR_BUILD_RESOURCES
#define PELLUMAR_BUILD_RESOURCES ""
#endif

namespace pellumar::app::BrandAssets {

namespace {

// For the logos, the outer optional says whether the lookup was made and the inner one whether it
// found a picture, so a missing logo is not searched for again.
struct Store {
  std::optional<QStringList> folders;
  QHash<QString, QImage> renditions;
  QHash<QString, QImage> modelIcons;
  std::optional<std::map<SidebarIcon, BrandImage>> sidebarIcons;
  std::optional<std::optional<QImage>> logo;
  std::optional<std::optional<QImage>> interfaceLogo;
};

Store& store() {
  static Store shared;
  return shared;
}

// The installed resources come first and so win over those of the build tree.
QStringList defaultFolders() {
  QStringList folders;
  if (const auto installed = platform::ResourceLocations::resourcesDirectory()) folders << *installed;
  // The resources of the tree this program was built in, for a run from the build tree.
  const QString built = QStringLiteral(PELLUMAR_BUILD_RESOURCES);
  if (!built.isEmpty() && !folders.contains(QDir::cleanPath(built))) folders << QDir::cleanPath(built);
  return folders;
}

// The first folder's file at `path` that exists.
std::optional<QString> locate(const QString& path) {
  for (const QString& folder : folders()) {
    const QString file = QDir(folder).filePath(path);
    if (QFileInfo(file).isFile()) return file;
  }
  return std::nullopt;
}

QStringList modelIconCandidates(ModelBrand brand) {
  QStringList files;
  const QString name = QStringLiteral("Brand/Models/Icons/") + ModelBrands::toString(brand) + QStringLiteral("-dark.png");
  for (const QString& folder : folders()) files << QDir(folder).filePath(name);
  return files;
}

// Accepts only relative paths with no `..` segment, which keeps a lookup below the resource
// folders. Whole segments are compared: `a/../b.png` is refused, while `a..b.png` passes.
bool isInside(const QString& path) {
  return !path.isEmpty() && !QDir::isAbsolutePath(path) && !path.split(u'/').contains(QStringLiteral(".."));
}

}  // namespace

const QStringList& folders() {
  auto& folders = store().folders;
  if (!folders) folders = defaultFolders();
  return *folders;
}

// Everything cached is dropped along with the folders, so references obtained earlier from
// `folders()` or `sidebarIcons()` must not be used afterwards. An empty list counts as set and
// does not bring the defaults back.
void useFolders(const QStringList& folders) {
  Store& shared = store();
  shared = Store{};
  shared.folders = folders;
}

void useDefaultFolders() { store() = Store{}; }

QStringList cachedRenditionKeys() {
  QStringList keys = store().renditions.keys();
  keys.sort();
  return keys;
}

// Fits the picture into a square of `pixels`, keeping its proportions and never enlarging it: 1000
// × 500 at 200 becomes 200 × 100, and 100 × 50 stays as it is. Because the bound is square, a
// rotation applied by the auto transform still fits.
std::optional<QImage> rendition(const QString& file, int pixels) {
  if (pixels <= 0) return std::nullopt;
  QImageReader reader(file);
  reader.setAutoTransform(true);
  const QSize full = reader.size();
  // Decoded at the size it is drawn at, not at full size.
  if (full.isValid() && (full.width() > pixels || full.height() > pixels))
    reader.setScaledSize(full.scaled(pixels, pixels, Qt::KeepAspectRatio));
  QImage image = reader.read();
  if (image.isNull()) return std::nullopt;
  // A reader that cannot scale while decoding gives the full picture: scale it here.
  if (image.width() > pixels || image.height() > pixels)
    image = image.scaled(pixels, pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

std::optional<QImage> orbitRendition(const QString& path, int pixels) {
  if (pixels <= 0 || !isInside(path)) return std::nullopt;
  // The size is part of the key, as in `a/b.png@64`, so each size of one picture is cached
  // separately.
  const QString key = path + u'@' + QString::number(pixels);
  auto& renditions = store().renditions;
  if (const auto found = renditions.constFind(key); found != renditions.constEnd()) return *found;
  const auto file = locate(path);
  if (!file) return std::nullopt;
  auto image = rendition(*file, pixels);
  // Only successes are cached; a file that is missing or unreadable is tried again at the next
  // call.
  if (image) renditions.insert(key, *image);
  return image;
}

// An unreadable file does not end the search, so a damaged icon in one folder can be replaced by a
// good one in a later folder.
std::optional<QImage> modelIcon(ModelBrand brand) {
  const QString key = ModelBrands::toString(brand) + QStringLiteral("-dark");
  auto& icons = store().modelIcons;
  if (const auto found = icons.constFind(key); found != icons.constEnd()) return *found;
  for (const QString& file : modelIconCandidates(brand)) {
    QImage image(file);
    if (image.isNull()) continue;
    icons.insert(key, image);
    return image;
  }
  return std::nullopt;
}

std::optional<QString> modelIconFile(ModelBrand brand) {
  for (const QString& file : modelIconCandidates(brand)) {
    // The header is enough to tell a picture; the view decodes it at the size it draws.
    if (QFileInfo(file).isFile() && QImageReader(file).canRead()) return file;
  }
  return std::nullopt;
}

std::optional<QImage> vornLogo() {
  auto& logo = store().logo;
  if (!logo) {
    const auto file = locate(QStringLiteral("Brand/VornLogo.png"));
    QImage image = file ? QImage(*file) : QImage();
    logo = image.isNull() ? std::nullopt : std::optional<QImage>(image);
  }
  return *logo;
}

// Keeps its own reduced copy, at most 256 pixels on a side, and falls back to the full logo when
// that cannot be made.
std::optional<QImage> vornLogoForInterface() {
  auto& interfaceLogo = store().interfaceLogo;
  if (!interfaceLogo) {
    const auto file = locate(QStringLiteral("Brand/VornLogo.png"));
    auto image = file ? rendition(*file, 256) : std::nullopt;
    interfaceLogo = image ? image : vornLogo();
  }
  return *interfaceLogo;
}

// Collects the scales that can be read into one image and skips the others. A picture 60 pixels
// wide gets a ratio of 60 / 30 = 2, one 30 wide gets 1. Nothing is returned only when no scale
// could be read.
std::optional<BrandImage> sidebarIcon(const QString& folder, SidebarIcon icon) {
  BrandImage image;
  for (const QString& name : SidebarIcons::artworkFileNames(icon)) {
    QImage scale(QDir(folder).filePath(name));
    if (scale.isNull()) continue;
    // Whatever its pixels, each scale stands for the same 30 × 30 points.
    scale.setDevicePixelRatio(static_cast<double>(scale.width()) / sidebarIconPoints);
    image.representations << scale;
  }
  if (image.representations.isEmpty()) return std::nullopt;
  return image;
}

// Each icon is taken whole from the first folder that has at least one of its scales; scales from
// different folders are not mixed. An icon with no artwork has no entry, so callers must allow for
// a missing key.
const std::map<SidebarIcon, BrandImage>& sidebarIcons() {
  auto& icons = store().sidebarIcons;
  if (!icons) {
    // The map is created before the search, so even an empty result counts as loaded and the
    // folders are not searched again.
    icons.emplace();
    for (SidebarIcon icon : SidebarIcons::allCases()) {
      for (const QString& folder : folders()) {
        if (auto image = sidebarIcon(QDir(folder).filePath(QString::fromLatin1(SidebarIcons::artworkFolder)), icon)) {
          icons->emplace(icon, *image);
          break;
        }
      }
    }
  }
  return *icons;
}

}  // namespace pellumar::app::BrandAssets
