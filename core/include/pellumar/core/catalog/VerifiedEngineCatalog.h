#pragma once

#include <QString>
#include <QUrl>
#include <QtGlobal>
#include <optional>
#include <vector>

#include "pellumar/core/engine/EngineDescriptor.h"
#include "pellumar/core/language/SupportedLanguage.h"
#include "pellumar/core/catalog/VerifiedEngineFiles.h"
#include "pellumar/core/catalog/VerifiedModel.h"

namespace pellumar {

// A speech engine the application can offer, pinned to the model file it downloads.
struct VerifiedEngine {
  EngineDescriptor descriptor;
  // The dotted name of the model build that the runtime reports.
  QString runtimeIdentifier;
  // <hub>/<owner>/<name> of the model's repository.
  std::optional<QString> sourceRepository;
  // The revision of the repository the file is downloaded from (a conversion's own, where the file
  // is hosted elsewhere).
  std::optional<QString> sourceRevision;
  std::optional<QUrl> downloadURL;
  // The primary file's digest.
  std::optional<QString> sha256;
  // The primary file's size, or the whole bundle's for multi-file engines.
  std::optional<qint64> fileSizeBytes;

  // "<owner>/<name>" of a repository on the model hub; nothing for any other address.
  std::optional<QString> wrappedModelID() const;
  // The last path component of the download address.
  std::optional<QString> downloadFilename() const;

  friend bool operator==(const VerifiedEngine&, const VerifiedEngine&) = default;
};

// Every speech engine the application can offer, fixed at build time.
namespace VerifiedEngineCatalog {

// The fifteen fixed engines followed by one Whisper engine per current catalogue model; built once.
const std::vector<VerifiedEngine>& engines();
// Empty: no engine is held back at present.
const std::vector<VerifiedEngine>& reservedEngines();
const std::vector<VerifiedEngine>& allEngines();

// The engine that downloads and runs one Whisper model file of the catalogue (or of a test
// catalogue): the model's own id, name, source, revision, digest and size.
VerifiedEngine whisperEngine(const VerifiedModel& model);

// The engine with this identifier ("whisper" reads as "whisper-large-v3-turbo"); exact text.
std::optional<VerifiedEngine> engine(const QString& id);

// The fixed engines built over the given language list instead of the language catalogue, for the
// engines whose languages are "English only" or the Cohere list.
std::vector<VerifiedEngine> fixedEngines(const std::vector<SupportedLanguage>& languages);

}  // namespace VerifiedEngineCatalog

}  // namespace pellumar
