#pragma once

#include <QMap>
#include <QString>
#include <optional>
#include <vector>

#include "pellumar/core/base/Expected.h"
#include "pellumar/core/base/FileSystemError.h"
#include "pellumar/core/catalog/VerifiedModel.h"

// The model files a launch of the application may load: the built-in catalogue, and, in a build
// configured to accept one, the entries of a test catalogue file that the end-to-end tests write
// for the model they generate. A build without that switch has no code that reads such a file, so
// whatever its environment says, it loads only what the built-in catalogue pins.
namespace pellumar::LaunchModelCatalogue {

// The variable that names a test catalogue file.
inline const QString testCatalogueVariable = QStringLiteral("PELLUMAR_TEST_CATALOGUE");

// Whether this build reads a test catalogue at all (fixed when it is configured).
bool acceptsTestCatalogue();

struct Catalogue {
  // The built-in entries (current, then retired), then any accepted test entries.
  std::vector<VerifiedModel> models;
  // How many of `models`, from the end, came from a test catalogue.
  size_t testEntryCount = 0;

  // The entry of this exact file name, first match in `models`.
  std::optional<VerifiedModel> modelWithFilename(const QString& filename) const;
};

// The entries of a test catalogue file: a JSON object {"models": [<VerifiedModel>, ...]}. The file
// widens what the application will load, so it is refused unless it is a regular file (not a
// link) owned by this user and writable by no one else. Every entry must be complete and pinned
// (a 64-digit lower-case SHA-256, a revision, a size above zero), and none may take the id or the
// file name of a built-in entry: a test catalogue adds files, it never re-pins a shipped one.
Expected<std::vector<VerifiedModel>, FileSystemError> readTestCatalogue(const QString& path);

// The built-in catalogue followed by the test catalogue the environment names, when this build
// accepts one. A named file that is refused leaves the built-in catalogue alone and its reason in
// `refusal`, for the caller to log.
Catalogue forLaunch(const QMap<QString, QString>& environment, QString* refusal = nullptr);

}  // namespace pellumar::LaunchModelCatalogue
