#pragma once

#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUuid>
#include <optional>

#include "pellumar/core/text/snippets/VoiceSnippet.h"
#include "pellumar/testing/WaitFor.h"
#include "screens/snippets/SnippetsViewModel.h"

namespace pellumar::app::testing {

// A snippet whose id follows from its name, so that a test can find it again by name.
inline VoiceSnippet snippet(const QString& name, const QString& trigger, const QString& content,
                            QStringList aliases = {}, QStringList appBundleIDs = {}, bool enabled = true) {
  VoiceSnippet made;
  made.id = QUuid::createUuidV5(QUuid(), name);
  made.name = name;
  made.trigger = trigger;
  made.content = content;
  made.enabled = enabled;
  made.aliases = std::move(aliases);
  made.appBundleIDs = std::move(appBundleIDs);
  return made;
}

// Writes `bytes` to a file of the folder and answers its path.
inline QString writeFile(const QTemporaryDir& folder, const QString& name, const QByteArray& bytes) {
  const QString path = folder.filePath(name);
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) file.write(bytes);
  return path;
}

// The import and the export answer later, from the model's file queue: these wait for the answer
// (a minute, which no file of a test needs) and give it, or nothing when none came.
inline std::optional<bool> importAndWait(SnippetsViewModel& model, const QString& path) {
  std::optional<bool> answered;
  model.importSnippets(path, [&answered](bool ok) { answered = ok; });
  pellumar::testing::waitUntil([&answered] { return answered.has_value(); }, 60'000);
  return answered;
}

inline std::optional<bool> exportAndWait(SnippetsViewModel& model, const QString& path) {
  std::optional<bool> answered;
  model.exportSnippets(path, [&answered](bool ok) { answered = ok; });
  pellumar::testing::waitUntil([&answered] { return answered.has_value(); }, 60'000);
  return answered;
}

}  // namespace pellumar::app::testing
