/*
 * Turns files on disk into catalogue entries and offers them through the lookup type that
 * `WhisperTranscriber` declares.
 */
#pragma once

#include <QFileInfo>
#include <QString>
#include <vector>

#include "pellumar/core/VerifiedModel.h"
#include "pellumar/core/VerifiedModelCatalog.h"
#include "pellumar/runtime/WhisperTranscriber.h"

namespace pellumar::testing {

// A catalogue of files a test made itself, pinned with their real size and SHA-256.
struct TestCatalogue {
  std::vector<VerifiedModel> models;

  static TestCatalogue withFiles(const std::vector<QString>& paths) {
    TestCatalogue catalogue;
    for (const QString& path : paths) {
      VerifiedModel model;
      const QFileInfo info(path);
      model.id = info.completeBaseName();
      model.displayName = QStringLiteral("Generated ") + info.completeBaseName();
      model.filename = info.fileName();
      model.sourceRevision = QStringLiteral("0123456789abcdef0123456789abcdef01234567");
      // A file that cannot be hashed still gets its entry, with an empty hash, so the failure
      // shows up when the entry is used and not here.
      model.sha256 = VerifiedModelCatalog::sha256Hex(path).valueOr(QString());
      model.fileSizeBytes = info.size();
      model.format = QStringLiteral("generated GGML");
      catalogue.models.push_back(model);
    }
    return catalogue;
  }

  WhisperTranscriber::ModelLookup lookup() const {
    // The list is copied into the closure, so the lookup may outlive the catalogue and does not
    // see models added later.
    return [models = models](const QString& filename) -> std::optional<VerifiedModel> {
      for (const auto& model : models) {
        // Compares the bare file name without its folder; with duplicates the first entry wins.
        if (model.filename == filename) return model;
      }
      return std::nullopt;
    };
  }
};

}  // namespace pellumar::testing
