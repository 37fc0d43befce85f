#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace pellumar::platform {

// The desktop's file manager, asked to show a file.
class FileManager {
 public:
  virtual ~FileManager() = default;
  // Opens a file manager window on the file's folder with the file selected. `answer` runs once
  // on the calling thread: nothing when the file manager took the request, else why not, in
  // words for the user.
  virtual void showItem(const QString& path, std::function<void(std::optional<QString> failure)> answer) = 0;
};

// The file manager that serves org.freedesktop.FileManager1 on the session bus.
std::unique_ptr<FileManager> createFreedesktopFileManager();

}  // namespace pellumar::platform
