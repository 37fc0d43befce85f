/*
 * Describes the Core ML bundle as a fixed table of relative paths and byte sizes, from which the
 * total size and the digest of config.json are derived. Table, total and digest are each built on
 * first use and then kept; C++ makes that first use of a local static thread-safe.
 */
#include "pellumar/core/catalog/NimbraModelBundle.h"

#include "pellumar/core/catalog/VerifiedModelCatalog.h"

namespace pellumar::NimbraModelBundle {

const std::vector<File>& files() {
  static const std::vector<File> list = [] {
    const std::pair<const char*, qint64> rows[] = {
        {"Encoder.mlpackage/Data/com.apple.CoreML/model.mlmodel", 581731},
        {"Encoder.mlpackage/Data/com.apple.CoreML/weights/weight.bin", 615729280},
        {"Encoder.mlpackage/Manifest.json", 617},
        {"EncoderTail.mlpackage/Data/com.apple.CoreML/model.mlmodel", 557772},
        {"EncoderTail.mlpackage/Data/com.apple.CoreML/weights/weight.bin", 607061824},
        {"EncoderTail.mlpackage/Manifest.json", 617},
        {"Joint.mlpackage/Data/com.apple.CoreML/model.mlmodel", 4647},
        {"Joint.mlpackage/Data/com.apple.CoreML/weights/weight.bin", 12642764},
        {"Joint.mlpackage/Manifest.json", 617},
        {"Predictor.mlpackage/Data/com.apple.CoreML/model.mlmodel", 12045},
        {"Predictor.mlpackage/Data/com.apple.CoreML/weights/weight.bin", 23604992},
        {"Predictor.mlpackage/Manifest.json", 617},
        {"Preprocessor.mlpackage/Data/com.apple.CoreML/model.mlmodel", 37760},
        {"Preprocessor.mlpackage/Data/com.apple.CoreML/weights/weight.bin", 7348032},
        {"Preprocessor.mlpackage/Manifest.json", 617},
        {"config.json", 2917},
        {"vocab.json", 95041},
    };
    std::vector<File> result;
    // Each row gets the notYetPinned marker as its digest, so configSHA256 returns that marker too
    // until a row carries a digest of its own.
    for (const auto& [path, size] : rows) result.push_back(File{QString::fromLatin1(path), size, notYetPinned});
    return result;
  }();
  return list;
}

// The 17 rows add up to 1,267,681,890 bytes, which tavrinoNimbra shows as the size of the Core ML
// engine.
qint64 totalBytes() {
  static const qint64 total = [] {
    qint64 sum = 0;
    for (const File& file : files()) sum += file.sizeBytes;
    return sum;
  }();
  return total;
}

QString configSHA256() {
  static const QString digest = [] {
    for (const File& file : files()) {
      if (file.path == QStringLiteral("config.json")) return file.sha256;
    }
    // Reached if the table loses its config.json row; the caller then gets a null string.
    return QString();
  }();
  return digest;
}

Expected<QString, FileSystemError> directory(const FileLocations& locations) {
  auto models = VerifiedModelCatalog::modelsDirectory(locations);
  // A failed lookup of the models folder is handed on with its own error.
  if (!models) return models;
  return *models + QStringLiteral("/tavrino-nimbra-multilingual-coreml");
}

}  // namespace pellumar::NimbraModelBundle
