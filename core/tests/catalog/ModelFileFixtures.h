#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include "pellumar/core/catalog/VerifiedModel.h"

namespace pellumar::testing {

// Writes a file and answers its path.
inline QString writeFile(const QString& path, const QByteArray& contents) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  EXPECT_EQ(file.write(contents), contents.size());
  file.close();
  return path;
}

// The digest computed independently of the code under test.
inline QString independentSha256(const QByteArray& contents) {
  return QString::fromLatin1(QCryptographicHash::hash(contents, QCryptographicHash::Sha256).toHex());
}

// A catalogue-shaped entry pinned to the given contents.
inline VerifiedModel modelFor(const QString& filename, const QByteArray& contents, const QString& id = "test-model") {
  VerifiedModel model;
  model.id = id;
  model.displayName = QStringLiteral("Test Model");
  model.filename = filename;
  model.sourceRevision = QString(40, u'a');
  model.sha256 = independentSha256(contents);
  model.fileSizeBytes = contents.size();
  return model;
}

// Watches one file through the kernel for opens and reads, so that a test can tell a check that
// looked only at the attributes from one that read the contents.
class ReadWatch {
 public:
  explicit ReadWatch(const QString& path) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    EXPECT_GE(fd_, 0);
    EXPECT_GE(::inotify_add_watch(fd_, QFile::encodeName(path).constData(), IN_OPEN | IN_ACCESS), 0);
  }
  ~ReadWatch() { ::close(fd_); }
  ReadWatch(const ReadWatch&) = delete;
  ReadWatch& operator=(const ReadWatch&) = delete;

  // Whether the file was opened since the last call.
  bool sawOpen() { return opens() > 0; }

  // How often the file was opened since the last call.
  int opens() {
    int opened = 0;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
      const ssize_t count = ::read(fd_, buffer, sizeof buffer);
      if (count <= 0) break;
      for (ssize_t offset = 0; offset < count;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
        if (event->mask & IN_OPEN) ++opened;
        offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    return opened;
  }

 private:
  int fd_;
};

}  // namespace pellumar::testing
