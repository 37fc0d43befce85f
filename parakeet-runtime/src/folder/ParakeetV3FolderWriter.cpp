/*
 * Derives vocab.json and config.json from a model file that already lies in the folder. The model
 * is described first and matched against two accepted contracts, and only a match lets anything be
 * written. The vocabulary goes before the config because the config records the hash of its bytes,
 * and a failed vocabulary write leaves config.json untouched.
 */
#include "pellumar/parakeetruntime/folder/ParakeetV3FolderWriter.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "pellumar/core/base/FolderFileReplace.h"
#include "pellumar/parakeetruntime/folder/ModelManifest.h"
#include "pellumar/platform/parakeet/ParakeetModelFile.h"

namespace pellumar::parakeetruntime {

namespace v3folderwriter {

// A piece that is punctuation alone, as the detokeniser attaches it to the word before.
bool isPunctuation(const QString& piece) {
  // all_of is true for an empty range, so without this line an empty piece would count as
  // punctuation.
  if (piece.isEmpty()) return false;
  return std::all_of(piece.begin(), piece.end(), [](QChar c) { return c.isPunct(); });
}

}  // namespace v3folderwriter

Status<ParakeetFailure> writeV3FolderFiles(const QString& directory, const QString& modelFileName, const QString& modelSha256) {
  // The model is a file of the folder; the derived files are written beside it and nowhere else.
  if (modelFileName.isEmpty() || modelFileName.contains(u'/') || modelFileName == QLatin1String("..") ||
      modelFileName == QLatin1String(".")) {
    return unexpected(ParakeetFailure(ParakeetError::missingModel(modelFileName)));
  }
  const QDir folder(directory);
  auto description = parakeetcapi::describeParakeetModelFile(folder.filePath(modelFileName));
  if (!description) return unexpected(ParakeetFailure(ParakeetLibraryError{QString::fromStdString(description.error())}));
  const auto& model = description.value();
  // Size and duration list must match together: 8192 with the durations 0 to 4, or 1024 with the
  // single duration 0. A model of 8192 with only duration 0 fits neither and is refused below.
  const bool tdt = model.header.vocabularySize == 8192 && model.durations == std::vector<int32_t>{0, 1, 2, 3, 4};
  const bool unified = model.header.vocabularySize == 1024 && model.durations == std::vector<int32_t>{0};
  if (!tdt && !unified) {
    return unexpected(ParakeetFailure(ParakeetError::badConfig(QStringLiteral("Unsupported v3 tensor/decoder contract"))));
  }

  QJsonArray vocabulary;
  QJsonArray punctuation;
  for (const std::string& piece : model.pieces) {
    const QString text = QString::fromStdString(piece);
    vocabulary.append(text);
    if (v3folderwriter::isPunctuation(text)) punctuation.append(text);
  }
  // The same bytes are written and hashed, so the hash in the config fits the file; serialising
  // again in another format would break that.
  const QByteArray vocabularyBytes = QJsonDocument(vocabulary).toJson(QJsonDocument::Compact);
  // Replaced, never written through: a link planted at either name is removed, its target kept.
  auto written = replaceFileInFolder(directory, QStringLiteral("vocab.json"), vocabularyBytes);
  if (!written) return unexpected(ParakeetFailure(written.error()));

  QJsonObject config;
  config[QStringLiteral("architecture")] = tdt ? QStringLiteral("parakeet-tdt-0.6b-v3") : QStringLiteral("parakeet-unified-en-0.6b");
  if (unified) config[QStringLiteral("decoder")] = QStringLiteral("rnnt");
  if (tdt) config[QStringLiteral("durations")] = QJsonArray{0, 1, 2, 3, 4};
  // ggml weight type 1 is 16-bit float; every other type computes in 32-bit floats.
  config[QStringLiteral("precision")] = model.header.fileType == 1 ? QStringLiteral("fp16") : QStringLiteral("fp32");
  config[QStringLiteral("sample_rate")] = 16000;
  config[QStringLiteral("window_samples")] = 240000;
  // The blank's id equals the vocabulary size, one past the last id when pieces are counted from
  // 0: pieces 0 to 8191 give blank 8192.
  config[QStringLiteral("blank_id")] = model.header.vocabularySize;
  config[QStringLiteral("vocabulary_size")] = model.header.vocabularySize;
  config[QStringLiteral("max_symbols")] = model.header.maxTokensPerStep;
  config[QStringLiteral("punctuation")] = punctuation;
  config[QStringLiteral("model")] = modelFileName;
  // Only the vocabulary is hashed here. The model's hash is recorded as the caller passed it, so
  // it must belong to this same file.
  config[QStringLiteral("files")] = QJsonObject{{QStringLiteral("vocab.json"), ModelManifest::sha256Hex(vocabularyBytes)},
                                                {modelFileName, modelSha256}};
  written = replaceFileInFolder(directory, QStringLiteral("config.json"), QJsonDocument(config).toJson());
  if (!written) return unexpected(ParakeetFailure(written.error()));
  return Done{};
}

}  // namespace pellumar::parakeetruntime
