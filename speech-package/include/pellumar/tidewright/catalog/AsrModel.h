#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "pellumar/tidewright/types/AsrArchitecture.h"
#include "pellumar/tidewright/types/AsrCapabilities.h"
#include "pellumar/tidewright/types/CtcConfiguration.h"

namespace pellumar::TidewrightAudio {

// One model of the package's catalogue: a repository of the model hub pinned at one commit, with
// every file of the installed model by its exact size and SHA-256. An entry with an empty
// repository or revision is local-only: its folder is the caller's and nothing is downloaded.
struct AsrModel {
  struct File {
    QString path;            // inside the installed folder, "/"-separated
    QString repositoryPath;  // inside the repository at the revision
    qint64 size = 0;         // bytes
    QString sha256;          // 64 lower-case hexadecimal digits
    friend bool operator==(const File&, const File&) = default;
  };

  QString id;
  QString repository;  // "owner/name"; empty for a local-only entry
  QString version;
  QString revision;  // 40 lower-case hexadecimal digits; empty for a local-only entry
  std::optional<QString> variant;
  AsrArchitecture architecture;
  QStringList supportedLanguages;
  AsrCapabilities capabilities;
  std::optional<CtcConfiguration> ctcConfiguration;
  std::vector<File> files;  // in download order
  // Why the entry can't be downloaded although the package names it: no file of it is published
  // in a form the Parakeet library built here reads.
  std::optional<QString> unpublishedReason;

  qint64 totalBytes() const;
  bool decodesTdt() const { return capabilities.contains(AsrCapabilities(AsrCapabilities::tdt)); }
  // The repository (or the id when there is none), a space and the version.
  QString description() const;
  // No entry limits the length of a request.
  std::optional<double> maxRequestDuration() const { return std::nullopt; }
  bool isLocalOnly() const { return repository.isEmpty() || revision.isEmpty(); }

  static const AsrModel& parakeetTdtCtc110M();
  static const AsrModel& parakeetCtc110M();
  static const AsrModel& parakeetTdtV3();
  static const AsrModel& tavrinoQuenbyEn();
  static const AsrModel& parakeetUnifiedEn();
  static const AsrModel& parakeetUnifiedEnInt8();
  static const AsrModel& experimentalParakeetV3();
  static const AsrModel& experimentalParakeetUnifiedEn();

  // The six downloadable entries, then the two local-only ones.
  static const std::vector<AsrModel>& all();
  static const std::vector<AsrModel>& local();
  // The entry of all() with exactly this id.
  static std::optional<AsrModel> named(const QString& id);

  friend bool operator==(const AsrModel&, const AsrModel&) = default;
};

}  // namespace pellumar::TidewrightAudio
