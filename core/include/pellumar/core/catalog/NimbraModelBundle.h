#pragma once

#include <QString>
#include <QtGlobal>
#include <vector>

#include "pellumar/core/base/Expected.h"
#include "pellumar/core/settings/FileLocations.h"
#include "pellumar/core/base/FileSystemError.h"
#include "pellumar/core/catalog/VerifiedModel.h"

// Our multilingual Core ML speech model, file by file. Its installer checks each file inside
// directory() and downloads only those that do not pass, from
// <hub>/<repository>/resolve/<revision>/<path>?download=true.
namespace pellumar::NimbraModelBundle {

struct File {
  QString path;  // relative to the bundle folder
  qint64 sizeBytes = 0;
  QString sha256;
  friend bool operator==(const File&, const File&) = default;
};

// A repository path on the model hub.
inline const QString repository = QStringLiteral("Tidewright/Tavrino-Nimbra-Multilingual-CoreML");
// No published revision or digests are known for this bundle yet: it verifies and downloads nothing.
inline const QString revision = notYetPinned;

const std::vector<File>& files();
// The sum of the file sizes, computed once.
qint64 totalBytes();
// The digest of "config.json", looked up once.
QString configSHA256();

// <models folder>/tavrino-nimbra-multilingual-coreml; fails with the models folder's error.
Expected<QString, FileSystemError> directory(const FileLocations& locations);

}  // namespace pellumar::NimbraModelBundle
