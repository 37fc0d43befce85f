#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include "pellumar/testing/ProcessTemporaryFolder.h"

// The launch reads and writes the user's folders (autostart entries, file manager actions, the
// recovery folder), so the program names its own in XDG_CONFIG_HOME and XDG_DATA_HOME once,
// before any thread starts: setting them in a case, while Qt's and the application's threads may
// read the environment, is not safe with glibc.
PELLUMAR_TEST_PROGRAM_OWNS_ITS_USER_FOLDERS();

namespace pellumar::app::assembled {

// One case's home: the program's user folders (config and data below it), emptied when the case
// begins, so a case run after another in the same process finds nothing of it.
class CaseUserFolders {
 public:
  // Empties the folder and makes config and data again; false without the folders or when that fails.
  bool reset() const {
    if (path_.isEmpty()) return false;
    QDir folder(path_);
    for (const QString& entry : folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
      const QString inside = folder.filePath(entry);
      const bool removed = QFileInfo(inside).isDir() && !QFileInfo(inside).isSymLink() ? QDir(inside).removeRecursively()
                                                                                      : QFile::remove(inside);
      if (!removed) return false;
    }
    return folder.mkpath(QStringLiteral("config")) && folder.mkpath(QStringLiteral("data")) &&
           qEnvironmentVariable("XDG_CONFIG_HOME") == filePath(QStringLiteral("config")) &&
           qEnvironmentVariable("XDG_DATA_HOME") == filePath(QStringLiteral("data"));
  }
  bool isValid() const { return !path_.isEmpty() && QFileInfo(path_).isDir(); }
  QString path() const { return path_; }
  QString filePath(const QString& name) const { return path_ + QLatin1Char('/') + name; }

 private:
  QString path_ = pellumar::testing::ProcessTemporaryFolder::userHome();
};

}  // namespace pellumar::app::assembled
