#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>

#include "screens/models/ModelBrand.h"
#include "pellumar/core/design/SidebarIcon.h"

// The brand artwork shipped with the application's resources: the page icons, the logo, the
// model brands' icons and renditions of exactly the size a view draws them at. Looked up in the
// installed data folder and then in the build tree, never in the working directory, so that the
// folder the program is started in cannot choose its pictures. A missing file is no error: the
// caller draws something else. Main thread only.
namespace pellumar::app::BrandAssets {

// An image at several scales, each of the same size in points.
struct BrandImage {
  QList<QImage> representations;
};

inline constexpr int sidebarIconPoints = 30;

// The page icons that have at least one readable file (1×, 2× or 3×), each scale 30 × 30 points;
// read once.
const std::map<SidebarIcon, BrandImage>& sidebarIcons();
// The application's logo at full size, and rendered at 256 pixels for the interface (the full
// size when that rendition fails); read once.
std::optional<QImage> vornLogo();
std::optional<QImage> vornLogoForInterface();

// The file at `path` (relative to the resources folder, "Brand/VornLogoCircle.png") as a bitmap
// whose longer side is at most `pixels`, decoded at once; none when the file is missing or
// unreadable. Kept for the life of the process under "<path>@<pixels>"; a failed look-up is
// tried again next time.
std::optional<QImage> orbitRendition(const QString& path, int pixels);
// The dark icon of a model brand; kept once read, looked for again each time while missing.
std::optional<QImage> modelIcon(ModelBrand brand);
// The file `modelIcon` reads, for a view that loads it itself: the first folder's that holds a
// picture; nothing when none does.
std::optional<QString> modelIconFile(ModelBrand brand);

// The folders the artwork is looked for in, in order.
const QStringList& folders();
// Replaces the folders (by default the installed data folder, then the build tree's) and forgets
// everything read so far.
void useFolders(const QStringList& folders);
// Back to the default folders, everything read so far forgotten.
void useDefaultFolders();
// The keys of the renditions kept so far, for the tests of the cache.
QStringList cachedRenditionKeys();

// The rendition of a file at `pixels` (none when it cannot be decoded), the step the logo and
// the orbit's artwork share.
std::optional<QImage> rendition(const QString& file, int pixels);
// The page icon named `rawValue` from the files in `folder`, none when none reads.
std::optional<BrandImage> sidebarIcon(const QString& folder, SidebarIcon icon);

}  // namespace pellumar::app::BrandAssets
