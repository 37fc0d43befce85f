#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <filesystem>
#include <functional>
#include <sys/stat.h>

#include "catalog/ModelFileFixtures.h"
#include "pellumar/core/base/FileDigest.h"
#include "pellumar/core/catalog/ModelArtifactVerifier.h"
#include "pellumar/core/catalog/VerificationRecord.h"
#include "pellumar/core/catalog/VerifiedModelCatalog.h"
#include "pellumar/testing/WaitFor.h"

namespace pellumar {
namespace {

using ModelArtifactVerifier::BundleFile;
using testing::independentSha256;
using testing::writeFile;

// A reader's pinned file read for parsing: what it is given must be the pinned bytes, whatever was
// done to the file since (or instead of) an earlier check of the bundle.
class PinnedFileRead : public ::testing::Test {
 protected:
  QString path() const { return dir.filePath("tokens.txt"); }
  VerifiedModelCatalog::VerificationCache run() const {
    return VerifiedModelCatalog::VerificationCache(std::make_shared<VerifiedModelCatalog::VerificationRecord>(recordPath));
  }
  // Puts a new file in the path's place, as a swap by rename does.
  void replaceWith(const QByteArray& bytes) const {
    const QString other = writeFile(dir.filePath("tokens.txt.new"), bytes);
    std::filesystem::rename(QFile::encodeName(other).toStdString(), QFile::encodeName(path()).toStdString());
  }
  // Rewrites the file in place behind its old modification time: only the status-change time tells.
  bool rewriteBehindItsTime(const QByteArray& bytes) const {
    const auto name = QFile::encodeName(path()).toStdString();
    const auto stamp = std::filesystem::last_write_time(name);
    const auto before = FileDigest::attributes(path());
    return pellumar::testing::waitUntil(
        [&] {
          writeFile(path(), bytes);
          std::filesystem::last_write_time(name, stamp);
          const auto now = FileDigest::attributes(path());
          return before && now && now->changedAtNanoseconds != before->changedAtNanoseconds;
        },
        5000);
  }

  QTemporaryDir dir;
  QString recordPath = dir.filePath("support/ModelVerifications.json");
  QByteArray contents = QByteArray("a 4\nb 5\nc 6\n");
  BundleFile pinned{"tokens.txt", independentSha256(contents), contents.size()};
};

TEST_F(PinnedFileRead, OnlyThePinnedBytesAreEverGivenToTheReader) {
  struct Case {
    const char* name;
    // Run after the bundle was checked (through the same run's verdicts) and before the read.
    std::function<void()> afterTheCheck;
    bool given;
    // Whether the read hashes what it read: a file the run's record holds right is not hashed again.
    std::size_t hashed;
  };
  const Case cases[] = {
      {"untouched since the check", [] {}, true, 0},
      {"swapped for other bytes of the pinned size", [&] { replaceWith(QByteArray(contents.size(), 'x')); }, false, 1},
      {"swapped for a copy of the pinned bytes", [&] { replaceWith(contents); }, true, 1},
      {"grown past its pin", [&] { writeFile(path(), contents + QByteArray(1 << 20, 'y')); }, false, 0},
      {"cut short", [&] { writeFile(path(), contents.first(3)); }, false, 0},
      {"rewritten in place behind its time", [&] { ASSERT_TRUE(rewriteBehindItsTime(QByteArray(contents.size(), 'z'))); },
       false, 1},
      {"removed", [&] { QFile::remove(path()); }, false, 0},
      {"a pipe in its place",
       [&] {
         QFile::remove(path());
         ASSERT_EQ(::mkfifo(QFile::encodeName(path()).constData(), 0600), 0);
       },
       false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(path());
    writeFile(path(), contents);
    auto verdicts = run();
    ASSERT_TRUE(ModelArtifactVerifier::verifyBundle(dir.path(), {pinned}, verdicts));
    const std::size_t hashedByTheCheck = verdicts.filesHashed();
    c.afterTheCheck();
    const auto read = ModelArtifactVerifier::readBundleFile(dir.path(), {pinned}, pinned.name, verdicts);
    ASSERT_EQ(read.hasValue(), c.given);
    if (c.given) {
      EXPECT_EQ(*read, contents);
    }
    EXPECT_EQ(verdicts.filesHashed() - hashedByTheCheck, c.hashed);
    QFile::remove(recordPath);
  }
}

TEST_F(PinnedFileRead, AFileNeverCheckedIsHashedAsItIsReadAndRememberedForTheNextRun) {
  writeFile(path(), contents);
  {
    auto first = run();
    const auto read = ModelArtifactVerifier::readBundleFile(dir.path(), {pinned}, pinned.name, first);
    ASSERT_TRUE(read.hasValue());
    EXPECT_EQ(*read, contents);
    EXPECT_EQ(first.filesHashed(), 1u);
  }
  auto next = run();
  ASSERT_TRUE(ModelArtifactVerifier::verifyBundle(dir.path(), {pinned}, next));
  EXPECT_EQ(next.filesHashed(), 0u) << "the bytes that were read and found right are remembered";
  // Without a record the run's memory still answers for the unchanged file.
  VerifiedModelCatalog::VerificationCache memoryOnly;
  ASSERT_TRUE(ModelArtifactVerifier::readBundleFile(dir.path(), {pinned}, pinned.name, memoryOnly).hasValue());
  ASSERT_TRUE(ModelArtifactVerifier::readBundleFile(dir.path(), {pinned}, pinned.name, memoryOnly).hasValue());
  EXPECT_EQ(memoryOnly.filesHashed(), 1u);
}

TEST_F(PinnedFileRead, ANameTheListDoesNotPinOrThatLeavesTheFolderIsRefused) {
  writeFile(path(), contents);
  writeFile(dir.filePath("other.txt"), contents);
  for (const QString& name : {QStringLiteral("other.txt"), QStringLiteral("../tokens.txt"), QString()}) {
    SCOPED_TRACE(name.toStdString());
    VerifiedModelCatalog::VerificationCache verdicts;
    BundleFile named = pinned;
    named.name = name;
    const auto list = name == u"other.txt" ? std::vector<BundleFile>{pinned} : std::vector<BundleFile>{named};
    const auto read = ModelArtifactVerifier::readBundleFile(dir.path(), list, name, verdicts);
    ASSERT_FALSE(read.hasValue());
    EXPECT_TRUE(std::holds_alternative<ModelArtifactVerifier::VerificationError>(read.error()));
  }
}

}  // namespace
}  // namespace pellumar
