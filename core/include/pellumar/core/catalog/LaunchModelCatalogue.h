#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <optional>
#include <vector>

#include "pellumar/core/catalog/PinnedModelSet.h"
#include "pellumar/core/catalog/VerifiedEngineCatalog.h"
#include "pellumar/core/catalog/VerifiedModel.h"

// The model files a launch of the application may load: the built-in catalogue, and, in the test
// hosts and test programs, the entries of a test catalogue file that the end-to-end tests write for
// the model they generate. Which of the two a program has is chosen when it is linked: the programs
// a user runs link PellumarLaunchCatalogue (core/launch/), which has no code that reads such a
// file, so whatever their environment says, they load only what the built-in catalogue pins; the
// test-only PellumarTestLaunchCatalogue (testing/src/catalog/) reads it.
namespace pellumar::LaunchModelCatalogue {

// Whether this program reads a test catalogue at all (fixed when it is linked).
bool acceptsTestCatalogue();

// The loopback model server a test catalogue may name, with the certificate it presents: downloads
// of that run go to it and trust only that certificate. Only a loopback host is ever accepted.
struct TestModelHub {
  QString host;
  int port = 0;
  QByteArray certificatePEM;
};

// A test catalogue's pin of a built-in engine's single file: the file a test generated, under the
// name the engine looks for in the models folder, pinned in place of the published one.
struct TestEngineFile {
  QString engineID;
  QString filename;
  QString sha256;
  qint64 sizeBytes = 0;
};

// A test catalogue's pin of a built-in formatting model's single file (the choice by its stored
// name, as "qwen3-1.7b"): a text model a test generated, in place of the published file, under the
// name and folder the built-in model has.
struct TestFormattingFile {
  QString choice;
  QString sha256;
  qint64 sizeBytes = 0;
};

// Where a pinned formatting file is fetched from the test hub: the repository
// "pellumar-tests/<choice>" at this revision.
inline const QString testFormattingRevision = QStringLiteral("0123456789abcdef0123456789abcdef01234567");
QString testFormattingRepository(const QString& choice);

struct Catalogue {
  // The built-in entries (current, then retired), then any accepted test entries.
  std::vector<VerifiedModel> models;
  // How many of `models`, from the end, came from a test catalogue.
  size_t testEntryCount = 0;
  // The test catalogue's model server, when it names one.
  std::optional<TestModelHub> testHub;
  // The test catalogue's engine file pins, when it has any.
  std::vector<TestEngineFile> testEngineFiles;
  // The test catalogue's formatting model pins, when it has any.
  std::vector<TestFormattingFile> testFormattingFiles;

  // The entry of this exact file name, first match in `models`.
  std::optional<VerifiedModel> modelWithFilename(const QString& filename) const;
  // The verified engine catalogue's entry of `engineID`, with a test engine file pin's size and
  // digest in place of the published ones (the file the Models list checks against the same pin),
  // so that an engine loads the file a test generated. Without a pin, the built-in entry.
  std::optional<VerifiedEngine> engineWithPins(const QString& engineID) const;
  // The sets this run downloads and checks its model folders against: the built-in ones, with
  // each formatting pin's file in place of the published one (fetched from the test repository).
  PinnedModelSets::Catalogue modelSets() const;
};

// The built-in catalogue followed by the test catalogue the environment names, when this program
// accepts one. A named file that is refused leaves the built-in catalogue alone and its reason in
// `refusal`, for the caller to log.
Catalogue forLaunch(const QMap<QString, QString>& environment, QString* refusal = nullptr);

}  // namespace pellumar::LaunchModelCatalogue
