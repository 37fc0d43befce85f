#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtGlobal>
#include <map>
#include <optional>
#include <vector>

#include "pellumar/core/catalog/ModelDownloadSource.h"
#include "pellumar/core/catalog/VerifiedModel.h"
#include "pellumar/core/catalog/VornPolishModelChoice.h"

namespace pellumar {

// One file of a model that comes as several: its path inside the set's folder (the same path as in
// the repository), its exact size and its SHA-256.
struct PinnedModelFile {
  QString name;
  qint64 sizeBytes = 0;
  QString sha256;
  friend bool operator==(const PinnedModelFile&, const PinnedModelFile&) = default;
};

// A model made of several pinned files fetched one after another from one repository at one
// revision. A set is installed only when every one of its files is present at its exact size.
struct PinnedModelSet {
  // The engine id or the formatting model's id.
  QString id;
  // "<owner>/<name>" on the model hub.
  QString repository;
  QString revision;
  // The set's own folder inside the models folder; empty for a set that lives in the models folder itself.
  QString directoryName;
  // In download order: the small files first, the large weights last.
  std::vector<PinnedModelFile> files;
  // Files that the runtime derives from the downloaded ones; removed before every download so that
  // a new set never meets a stale derivation.
  QStringList derivedFiles;

  qint64 bundleSizeBytes() const;
  // Every revision, digest and owner is known: only then can the set be fetched and verified.
  bool isPinned() const;
  // https://<hub>/<repository>/resolve/<revision>/<file>?download=true
  QUrl fileAddress(const PinnedModelFile& file, const ModelDownloadSource::ModelHubAddress& hub) const;
  QString folder(const QString& modelsFolder) const;
  // Every file present at its exact size; no digest is computed.
  bool isInstalled(const QString& modelsFolder) const;

  friend bool operator==(const PinnedModelSet&, const PinnedModelSet&) = default;
};

namespace PinnedModelSets {

// The personal account that publishes the three Velloc Yarrik and Morrin repositories; not yet confirmed.
inline const QString vornPolishRepositoryOwner = notYetPinned;
// No published revision or digest is known for any formatting bundle yet: each carries the marker,
// so nothing of them downloads until it is pinned.
inline const QString formattingBundleRevision = notYetPinned;

// Progress over a whole set, weighted by bytes: `completedBytes` of finished files plus `fraction`
// of the file of `fileSizeBytes` now arriving, over `totalBytes`.
double overallProgress(qint64 completedBytes, double fraction, qint64 fileSizeBytes, qint64 totalBytes);

// The speech engines that download a set: Cohere Transcribe, Qwen3-ASR and Omnilingual ASR.
std::optional<PinnedModelSet> engineSet(const QString& canonicalEngineID);
// The bundle a formatting choice downloads; nothing for the system model and the rules.
std::optional<PinnedModelSet> formattingBundle(VornPolishModelChoice choice);

// What a run downloads, by engine id and by formatting choice; tests replace it with small sets.
struct Catalogue {
  std::map<QString, PinnedModelSet> engines;
  std::map<VornPolishModelChoice, PinnedModelSet> formatting;
  static Catalogue builtIn();
};

}  // namespace PinnedModelSets

}  // namespace pellumar
