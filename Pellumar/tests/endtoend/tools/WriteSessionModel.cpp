// Puts a generated Whisper model into a models folder and writes the owner-only test catalogue
// that pins it, for the desktop session the end-to-end tests run in.
//   WriteSessionModel <models folder> <catalogue file>
// PELLUMAR_SESSION_MODEL_SHAPE chooses the model:
//   (unset)        small widths, random weights: loads and decodes fast, writes random words;
//   tiny           the real tiny model's widths, random weights: a realistic encoder cost, but a
//                  random decoder seldom ends and runs into the engine's decode deadline;
//   sentence       small widths, with a decoder that writes sessionModelSentence and ends, as a
//                  real model does for that sentence: a dictation that decodes fast on a busy
//                  machine and whose text is known;
//   tiny-sentence  the same decoder at the tiny widths: what a benchmark of a whole decode needs.
//   parakeet-v3    a generated Parakeet v3 model (random weights, so random words) under the file
//                  name the Parakeet engines look for, pinned as the recogniser engine's file.
// PELLUMAR_SESSION_MODEL_SENTENCE, when set, is what the sentence decoders write instead: a
// scripted engine for a test that needs other words (a spoken instruction).
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <cstdio>
#include <string>
#include <utility>

#include "pellumar/core/engine/EngineIdentifiers.h"
#include "pellumar/runtime/engine/parakeetrecognizer/ParakeetRecognizerConfiguration.h"
#include "pellumar/testing/catalog/TestCatalogueReader.h"
#include "pellumar/testing/fixtures/TestCatalogue.h"
#include "pellumar/testing/fixtures/TinyParakeetFolder.h"
#include "pellumar/testing/fixtures/TinyParakeetModel.h"
#include "pellumar/testing/fixtures/TinyWhisperModel.h"
#include "support/SessionModel.h"

namespace sessionmodel {

// The catalogue file, owner-only as the test catalogue's reader demands.
int writeCatalogue(const QString& path, const QJsonObject& contents) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(contents).toJson()) < 0 ||
      !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner) || !file.commit()) {
    std::fprintf(stderr, "cannot write the catalogue %s\n", qPrintable(path));
    return 1;
  }
  return 0;
}

// The v3 file both Parakeet engines read, pinned for the recogniser engine; no Whisper model, so
// the engines the application offers are those the models folder holds.
int writeParakeetSession(const QString& modelsFolder, const QString& cataloguePath) {
  const auto& file = pellumar::ParakeetRecognizerConfiguration::v3().model.files.front();
  const QString modelPath = QDir(modelsFolder).filePath(file.path);
  if (!QDir().mkpath(modelsFolder) ||
      !pellumar::testing::writeTinyParakeetModel(modelPath, pellumar::testing::tinyV3Shape())) {
    std::fprintf(stderr, "cannot write the model %s\n", qPrintable(modelPath));
    return 1;
  }
  const auto digest = pellumar::VerifiedModelCatalog::sha256Hex(modelPath);
  if (!digest) {
    std::fprintf(stderr, "cannot read the model %s\n", qPrintable(modelPath));
    return 1;
  }
  const pellumar::LaunchModelCatalogue::TestEngineFile pin{pellumar::EngineIdentifiers::parakeetTDTv3CoreML, file.path,
                                                           *digest, QFileInfo(modelPath).size()};
  return writeCatalogue(cataloguePath,
                        QJsonObject{{QStringLiteral("models"), QJsonArray()},
                                    {QStringLiteral("engineFiles"),
                                     QJsonArray{pellumar::LaunchModelCatalogue::testEngineFileJson(pin)}}});
}

}  // namespace sessionmodel

int main(int argc, char** argv) {
  using sessionmodel::writeCatalogue;
  using sessionmodel::writeParakeetSession;
  QCoreApplication application(argc, argv);
  const QStringList arguments = QCoreApplication::arguments();
  if (arguments.size() != 3) {
    std::fputs("usage: WriteSessionModel <models folder> <catalogue file>\n", stderr);
    return 2;
  }
  const QString shapeName = qEnvironmentVariable("PELLUMAR_SESSION_MODEL_SHAPE");
  if (shapeName == QStringLiteral("parakeet-v3")) return writeParakeetSession(arguments.at(1), arguments.at(2));
  pellumar::testing::TinyWhisperShape shape;
  if (shapeName == QStringLiteral("tiny") || shapeName == QStringLiteral("tiny-sentence")) {
    shape = pellumar::testing::TinyWhisperShape::tiny();
  } else if (!shapeName.isEmpty() && shapeName != QStringLiteral("sentence")) {
    std::fprintf(stderr, "unknown model shape %s (tiny, sentence, tiny-sentence, parakeet-v3)\n", qPrintable(shapeName));
    return 2;
  }
  if (shapeName == QStringLiteral("sentence") || shapeName == QStringLiteral("tiny-sentence")) {
    // One token a word, each with the space before it, as the vocabulary of a real model has them.
    const QString scripted = qEnvironmentVariable("PELLUMAR_SESSION_MODEL_SENTENCE");
    const QString& sentence = scripted.isEmpty() ? pellumar::endtoend::sessionModelSentence : scripted;
    for (const QString& word : sentence.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
      // Appended rather than `" " + word`: GCC 12 at -O3 takes that operator+ for overlapping
      // copies (-Wrestrict) where there are none.
      std::string token(1, ' ');
      token += word.toStdString();
      shape.vocabularyTokens.push_back(std::move(token));
    }
    shape.decodedTokens = static_cast<int32_t>(shape.vocabularyTokens.size());
  }
  const QString modelPath = QDir(arguments.at(1)).filePath(pellumar::endtoend::sessionModelFilename);
  if (!QDir().mkpath(arguments.at(1)) || !pellumar::testing::writeTinyWhisperModel(modelPath, shape)) {
    std::fprintf(stderr, "cannot write the model %s\n", qPrintable(modelPath));
    return 1;
  }
  const auto catalogue = pellumar::testing::TestCatalogue::withFiles({modelPath});
  QJsonArray models;
  for (const auto& model : catalogue.models) models.append(model.toJson());
  return writeCatalogue(arguments.at(2), QJsonObject{{QStringLiteral("models"), models}});
}
