#pragma once

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <memory>

#include "pellumar/parakeetruntime/encoder/ParakeetEncoderModel.h"
#include "pellumar/parakeetruntime/folder/ParakeetTdtCtc110M.h"
#include "pellumar/testing/fixtures/TinyParakeetFolder.h"

namespace pellumar::parakeetruntime::testsupport {

// The generated 110M folder, written once per test program, and its model loaded once.
inline const QString& tiny110MFolder() {
  static QTemporaryDir store;  // removed with its files when the program ends
  static const QString folder = [] {
    const QString path = store.filePath("110m");
    QDir().mkpath(path);
    return testing::writeTiny110MFolder(path) ? path : QString();
  }();
  return folder;
}

inline QString tiny110MModelPath() { return QDir(tiny110MFolder()).filePath(testing::tiny110MModelFile); }

inline std::shared_ptr<ParakeetEncoderModel> tiny110MModel() {
  static const auto model = [] {
    auto loaded = ParakeetEncoderModel::load(tiny110MModelPath());
    return loaded ? loaded.value() : nullptr;
  }();
  return model;
}

// Windows of these lengths, named "w<seconds>".
inline std::vector<ParakeetTdtCtc110M::Window> windowsOf(std::initializer_list<int64_t> samples) {
  std::vector<ParakeetTdtCtc110M::Window> windows;
  for (const int64_t count : samples) {
    windows.push_back({QStringLiteral("w%1").arg(count / 16000), static_cast<double>(count) / 16000.0, count});
  }
  return windows;
}

// A copy of the 110M folder (links to its files) whose config.json holds these windows.
inline bool write110MFolderWithWindows(const QString& directory, std::initializer_list<int64_t> samples,
                                       const QString& longAudioFunction) {
  QDir().mkpath(directory);
  for (const QString& name : {testing::tiny110MModelFile, testing::tiny110MCtcHeadFile, QStringLiteral("vocab.json")}) {
    if (!QFile::link(QDir(tiny110MFolder()).filePath(name), QDir(directory).filePath(name))) return false;
  }
  QJsonObject config = testing::tiny110MConfig();
  QJsonArray windows;
  for (const auto& window : windowsOf(samples)) {
    windows.append(QJsonObject{{"function", window.function}, {"seconds", window.seconds}, {"samples", static_cast<qint64>(window.samples)}});
  }
  config["windows"] = windows;
  config["long_audio"] = QJsonObject{{"window_function", longAudioFunction}, {"overlap_seconds", 2.0}};
  return testing::writeJsonFile(directory, "config.json", config);
}

}  // namespace pellumar::parakeetruntime::testsupport
