// Puts a generated Whisper model into a models folder and writes the owner-only test catalogue
// that pins it, for the desktop session the end-to-end tests run in.
//   WriteSessionModel <models folder> <catalogue file>
// With PELLUMAR_SESSION_MODEL_SHAPE=tiny the model has the real tiny model's widths, so that a
// benchmark pays a realistic decode cost.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <cstdio>

#include "pellumar/testing/fixtures/TestCatalogue.h"
#include "pellumar/testing/fixtures/TinyWhisperModel.h"
#include "support/SessionModel.h"

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  const QStringList arguments = QCoreApplication::arguments();
  if (arguments.size() != 3) {
    std::fputs("usage: WriteSessionModel <models folder> <catalogue file>\n", stderr);
    return 2;
  }
  const auto shape = qEnvironmentVariable("PELLUMAR_SESSION_MODEL_SHAPE") == QStringLiteral("tiny")
                         ? pellumar::testing::TinyWhisperShape::tiny()
                         : pellumar::testing::TinyWhisperShape{};
  const QString modelPath = QDir(arguments.at(1)).filePath(pellumar::endtoend::sessionModelFilename);
  if (!QDir().mkpath(arguments.at(1)) || !pellumar::testing::writeTinyWhisperModel(modelPath, shape)) {
    std::fprintf(stderr, "cannot write the model %s\n", qPrintable(modelPath));
    return 1;
  }
  const auto catalogue = pellumar::testing::TestCatalogue::withFiles({modelPath});
  QJsonArray models;
  for (const auto& model : catalogue.models) models.append(model.toJson());
  QSaveFile file(arguments.at(2));
  if (!file.open(QIODevice::WriteOnly) ||
      file.write(QJsonDocument(QJsonObject{{QStringLiteral("models"), models}}).toJson()) < 0 ||
      !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner) || !file.commit()) {
    std::fprintf(stderr, "cannot write the catalogue %s\n", qPrintable(arguments.at(2)));
    return 1;
  }
  return 0;
}
