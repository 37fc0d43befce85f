#pragma once

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "pellumar/core/base/FileDigest.h"
#include "pellumar/parakeetruntime/folder/ParakeetV3FolderWriter.h"
#include "pellumar/testing/fixtures/TinyParakeetFolder.h"

namespace pellumar::parakeetruntime::testsupport {

// A generated model file, made once per test program, and folders around it, each a fresh
// temporary folder whose model file is a link to the shared one.
struct GeneratedModel {
  QString path;
  QString sha256;
};

inline const GeneratedModel& generatedModel(const char* name, const testing::TinyParakeetShape& shape) {
  static QTemporaryDir store;  // removed with its files when the program ends
  static std::map<std::string, GeneratedModel> models;
  auto found = models.find(name);
  if (found != models.end()) return found->second;
  GeneratedModel model{store.filePath(QString::fromLatin1(name)), {}};
  if (testing::writeTinyParakeetModel(model.path, shape)) model.sha256 = FileDigest::sha256Hex(model.path).valueOr(QString());
  return models.emplace(name, model).first->second;
}

inline const GeneratedModel& v3Model() { return generatedModel("ggml-tiny-v3.bin", testing::tinyV3Shape()); }
inline const GeneratedModel& unifiedModel() { return generatedModel("ggml-tiny-unified.bin", testing::tinyUnifiedShape()); }

// A folder holding the model (as a link) with config.json and vocab.json written from it.
class V3Folder {
 public:
  explicit V3Folder(const GeneratedModel& model, const QString& fileName = QStringLiteral("ggml-model.bin")) : name(fileName) {
    ok = !model.sha256.isEmpty() && QDir().mkpath(directory()) && QFile::link(model.path, QDir(directory()).filePath(name)) &&
         writeV3FolderFiles(directory(), name, model.sha256).hasValue();
  }
  QString directory() const { return dir.filePath("folder"); }
  QString cache() const { return dir.filePath("cache"); }
  QJsonObject config() const {
    QFile file(QDir(directory()).filePath("config.json"));
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
  }
  bool setConfig(const QJsonObject& config) const { return testing::writeJsonFile(directory(), "config.json", config); }

  QTemporaryDir dir;
  QString name;
  bool ok = false;
};

}  // namespace pellumar::parakeetruntime::testsupport
