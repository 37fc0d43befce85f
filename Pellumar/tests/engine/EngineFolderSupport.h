#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <vector>

#include "pellumar/core/engine/EngineRegistry.h"

// What the engine-listing tests put in a models folder, and how they read the list back.
namespace pellumar::app::enginefolders {

// A file of the given size (sparse, so that the multi-gigabyte sizes cost nothing).
inline void makeFile(const QString& path, qint64 size = 1) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  ASSERT_TRUE(file.resize(size));
}

inline QStringList idsOf(const std::vector<EngineRegistry::Engine>& engines) {
  QStringList ids;
  for (const auto& engine : engines) ids.append(engine->descriptor().id);
  return ids;
}

}  // namespace pellumar::app::enginefolders
