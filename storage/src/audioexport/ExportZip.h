#pragma once

#include <QString>
#include <QStringList>

#include "pellumar/core/base/Expected.h"

namespace pellumar::storage::ExportZip {

// Writes a zip at `zipPath` whose one top-level folder `folderName` holds `fileNames` of the
// folder `sourceFolder`, in that order. Files are read while the archive is written, one at a
// time, never all in memory. The zip is owner-only. Fails with libzip's message.
Expected<Done, QString> write(const QString& sourceFolder, const QString& folderName, const QStringList& fileNames,
                              const QString& zipPath);

}  // namespace pellumar::storage::ExportZip
