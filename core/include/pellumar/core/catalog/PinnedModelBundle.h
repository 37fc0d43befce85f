#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>
#include <vector>

#include "pellumar/core/base/Expected.h"
#include "pellumar/core/catalog/ModelArtifactVerifier.h"
#include "pellumar/core/catalog/PinnedModelSet.h"

namespace pellumar {

// A downloadable model folder whose every file is fixed by name, SHA-256 and size, taken from one
// model-hub repository at one revision. The taggers, the polish models and the Qwen text models are
// described this way. The same file name is the path in the repository and in the local folder; it
// may hold one folder level ("adapters/adapters.safetensors").
struct PinnedModelBundle {
  using File = ModelArtifactVerifier::BundleFile;

  QString modelID;        // the model's identifier in settings and screens
  QString directoryName;  // the bundle's folder inside the models folder
  QString repo;           // "<account>/<repository>" on the model hub
  QString revision;       // 40 lower-case hexadecimal digits
  std::vector<File> files;  // in their fixed order

  friend bool operator==(const PinnedModelBundle&, const PinnedModelBundle&) = default;

  // The sum of every file's size: download progress and size labels.
  qint64 bundleSizeBytes() const;
  // A file under "adapters/" means a low-rank adapter to apply after loading the base model; a file
  // of that name at the top level does not count.
  bool appliesAdapter() const;
  // The models folder joined with `directoryName`.
  QString folder(const QString& modelsFolder) const;

  // Every file, in order, reports exactly its pinned size; the first that does not (or whose size
  // cannot be read) ends the test. Nothing is hashed. No models folder: not installed.
  bool isInstalled(const std::optional<QString>& modelsFolder) const;
  // Before loading: each file a regular file of exactly its size whose digest matches, in order.
  Status<ModelArtifactVerifier::Failure> verify(const QString& modelsFolder) const;

  // The same folder as a set the model downloader fetches file by file.
  PinnedModelSet downloadSet() const;
};

}  // namespace pellumar
