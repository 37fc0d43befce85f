/*
 * Checks that a bounded read returns a regular file whole when it is within the limit and refuses
 * anything else with a fitting error kind. Each case carries a function that builds its input in a
 * fresh temporary folder and answers the path. One test body then reads that path and compares
 * either the refusal or the number of bytes. Links are judged by what they lead to, so a link to a
 * small file is read and a link to a device is refused.
 */
#include "pellumar/core/base/BoundedFileRead.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <sys/stat.h>

#include "pellumar/testing/QtPrinters.h"

namespace pellumar {
namespace {

constexpr qint64 boundOfTheCases = 1000;

struct BoundedReadCase {
  // Also becomes the name of the generated test, so it may hold only letters, digits and
  // underscores and must be unique.
  const char* name;
  // Makes what the case reads in the folder and answers its path.
  std::function<QString(const QDir&)> make;
  std::optional<FileSystemError::Kind> refusal;  // none: read whole
  // Looked at only when there is no refusal, so refused cases leave it at 0.
  qsizetype bytesRead = 0;
};

// The QFile is closed when the function returns, which flushes the bytes before the path is read.
QString fileOf(const QDir& folder, qsizetype size) {
  const QString path = folder.filePath(QStringLiteral("file"));
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) file.write(QByteArray(size, 'x'));
  return path;
}

// Opening a FIFO for reading normally blocks until a writer appears, and here none ever does.
QString fifoIn(const QDir& folder) {
  const QString path = folder.filePath(QStringLiteral("fifo"));
  ::mkfifo(QFile::encodeName(path).constData(), 0600);
  return path;
}

QString linkTo(const QDir& folder, const QString& target) {
  const QString path = folder.filePath(QStringLiteral("link"));
  QFile::link(target, path);
  return path;
}

class BoundedFileRead : public ::testing::TestWithParam<BoundedReadCase> {};

// A FIFO without a writer and an endless device would hang or fill the memory if they were read:
// the test would not end, so each refusal shows that nothing was read.
TEST_P(BoundedFileRead, ReadsOnlyARegularFileWithinTheBound) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString path = GetParam().make(QDir(folder.path()));
  const auto read = readBoundedRegularFile(path, boundOfTheCases);
  if (const auto refusal = GetParam().refusal) {
    // The streamed expression is evaluated only if the assertion fails, which is when a value is
    // there to ask for its size. The same holds for the error in the other branch.
    ASSERT_FALSE(read) << read->size();
    EXPECT_EQ(read.error().kind, *refusal) << qPrintable(read.error().message);
    EXPECT_FALSE(read.error().message.isEmpty());
  } else {
    ASSERT_TRUE(read) << qPrintable(read.error().message);
    EXPECT_EQ(read->size(), GetParam().bytesRead);
  }
}

// The sizes 1000 and 1001 pin the bound as inclusive. The device cases need a check of the file's
// type: a device like /dev/zero has no meaningful size to hold against the bound.
INSTANTIATE_TEST_SUITE_P(
    Cases, BoundedFileRead,
    ::testing::Values(
        BoundedReadCase{"anEmptyFile", [](const QDir& d) { return fileOf(d, 0); }, std::nullopt, 0},
        BoundedReadCase{"aFileOfExactlyTheBound", [](const QDir& d) { return fileOf(d, boundOfTheCases); }, std::nullopt,
                        boundOfTheCases},
        BoundedReadCase{"aFileOneByteOver", [](const QDir& d) { return fileOf(d, boundOfTheCases + 1); },
                        FileSystemError::Kind::invalidContent},
        BoundedReadCase{"aMissingFile", [](const QDir& d) { return d.filePath(QStringLiteral("missing")); },
                        FileSystemError::Kind::notFound},
        BoundedReadCase{"aFolder", [](const QDir& d) { return d.path(); }, FileSystemError::Kind::wrongType},
        BoundedReadCase{"aFifoWithoutAWriter", fifoIn, FileSystemError::Kind::wrongType},
        BoundedReadCase{"theEndlessZeroDevice", [](const QDir&) { return QStringLiteral("/dev/zero"); },
                        FileSystemError::Kind::wrongType},
        BoundedReadCase{"aLinkToTheZeroDevice", [](const QDir& d) { return linkTo(d, QStringLiteral("/dev/zero")); },
                        FileSystemError::Kind::wrongType},
        BoundedReadCase{"aLinkToAFileWithinTheBound",
                        [](const QDir& d) { return linkTo(d, fileOf(d, 10)); }, std::nullopt, 10}),
    [](const ::testing::TestParamInfo<BoundedReadCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pellumar
