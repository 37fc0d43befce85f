#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <optional>

// The brand artwork shipped with the application's resources, as bitmaps of exactly the size a
// view draws them at. Main thread only.
namespace pellumar::app::BrandAssets {

// The file at `path` (relative to the resources folder, "Brand/VornLogoCircle.png") as a bitmap
// whose longer side is at most `pixels`, decoded at once; none when the file is missing or
// unreadable. Kept for the life of the process under the path and the size; a failed look-up is
// tried again next time.
std::optional<QImage> orbitRendition(const QString& path, int pixels);

// The folders the artwork is looked for in, in order; by default the application's resources
// folder found from the running executable (never the working directory). Clears the cache.
void useFolders(const QStringList& folders);

}  // namespace pellumar::app::BrandAssets
