#pragma once

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <memory>

#include "pellumar/core/catalog/VerificationRecord.h"
#include "pellumar/core/catalog/VerifiedModelCatalog.h"
#include "pellumar/runtime/engine/whisper/WhisperTranscriber.h"
#include "pellumar/testing/fixtures/TestCatalogue.h"

// The generated model as the Whisper engine benchmark and the engine host it starts both see it.
namespace pellumar::bench {

// The record of verified models the application keeps beside its models folder, here beside the
// benchmark's model: the parent verifies the model once, as the application does after a
// download, and every child finds the untouched file in it, as each later run does.
inline QString verificationRecord(const QString& model) {
  return QFileInfo(model).dir().filePath(QStringLiteral("ModelVerifications.json"));
}

inline std::shared_ptr<VerifiedModelCatalog::VerificationCache> verificationsBesideModel(const QString& model) {
  return std::make_shared<VerifiedModelCatalog::VerificationCache>(
      std::make_shared<VerifiedModelCatalog::VerificationRecord>(verificationRecord(model)));
}

// The catalogue entry of the generated model, pinned with the digest the parent computed: the
// application's catalogue is built in, so a child computing it would do work no run of ours does.
inline WhisperTranscriber::ModelLookup catalogueLookup(const QString& model, const QString& sha256) {
  auto catalogue = testing::TestCatalogue::withPinnedFiles({{model, sha256}});
  return catalogue.lookup();
}

}  // namespace pellumar::bench
