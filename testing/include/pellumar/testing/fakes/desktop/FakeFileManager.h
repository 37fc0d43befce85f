#pragma once

#include <QStringList>
#include <optional>

#include "pellumar/platform/desktop/FileManager.h"

namespace pellumar::platform {

// A file manager that shows nothing: it remembers the files it was asked to show and answers at
// once, with `failure` when one is set.
class FakeFileManager final : public FileManager {
 public:
  void showItem(const QString& path, std::function<void(std::optional<QString>)> answer) override {
    shown.append(path);
    answer(failure);
  }

  QStringList shown;
  std::optional<QString> failure;
};

}  // namespace pellumar::platform
