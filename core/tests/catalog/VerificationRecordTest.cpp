#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <filesystem>
#include <functional>

#include "catalog/ModelFileFixtures.h"
#include "pellumar/core/catalog/VerificationRecord.h"
#include "pellumar/core/catalog/VerifiedModelCatalog.h"
#include "pellumar/testing/WaitFor.h"
#include "pellumar/testing/fakes/FakeFileLocations.h"

namespace pellumar {
namespace {

namespace Catalog = VerifiedModelCatalog;
using testing::ReadWatch;
using testing::modelFor;
using testing::writeFile;

const QByteArray publishedContents("the published model file.");
const QByteArray corruptedContents("a corrupted model file!!!");

qint64 changedAt(const QString& file) {
  struct stat info {};
  EXPECT_EQ(::stat(QFile::encodeName(file).constData(), &info), 0);
  return static_cast<qint64>(info.st_ctim.tv_sec) * 1'000'000'000 + info.st_ctim.tv_nsec;
}

// Each run of a program has a cache of its own; what they share is the record on disk.
class RecordedVerdicts : public ::testing::Test {
 protected:
  QString path(const QString& name) const { return dir.filePath(name); }
  // A fresh run: a memory of its own over the shared record.
  Catalog::VerificationCache nextRun() const {
    return Catalog::VerificationCache(std::make_shared<Catalog::VerificationRecord>(recordPath));
  }

  QTemporaryDir dir;
  QString recordPath = dir.filePath("support/Pellumar/ModelVerifications.json");
  VerifiedModel model = modelFor("model.bin", publishedContents, "recorded-model");
};

TEST_F(RecordedVerdicts, ALaterRunConfirmsAnUntouchedFileWithoutReadingIt) {
  const QString file = writeFile(path("model.bin"), publishedContents);
  ReadWatch watch(file);
  {
    auto first = nextRun();
    EXPECT_TRUE(*Catalog::verifyForListing(file, model, first));
    EXPECT_TRUE(watch.sawOpen());
  }
  auto second = nextRun();
  EXPECT_TRUE(*Catalog::verifyForListing(file, model, second));
  EXPECT_FALSE(watch.sawOpen());
  // The record is the user's own: made in an owner-only folder, readable by no one else.
  EXPECT_EQ(QFileInfo(recordPath).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther), 0);
  EXPECT_EQ(QFileInfo(QFileInfo(recordPath).path()).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);

  // A run without the record, or checking against another catalogue entry, hashes for itself.
  Catalog::VerificationCache memoryOnly;
  EXPECT_TRUE(*Catalog::verifyForListing(file, model, memoryOnly));
  EXPECT_TRUE(watch.sawOpen());
  VerifiedModel otherEntry = model;
  otherEntry.id = QStringLiteral("other-model");
  auto third = nextRun();
  EXPECT_TRUE(*Catalog::verifyForListing(file, otherEntry, third));
  EXPECT_TRUE(watch.sawOpen());
  // Both entries stand for the same file as it is: neither verdict drops the other.
  auto fourth = nextRun();
  EXPECT_TRUE(*Catalog::verifyForListing(file, model, fourth));
  EXPECT_TRUE(*Catalog::verifyForListing(file, otherEntry, fourth));
  EXPECT_FALSE(watch.sawOpen());
}

TEST_F(RecordedVerdicts, AFileRewrittenBehindARestoredModificationTimeIsHashedAgain) {
  const QString file = writeFile(path("model.bin"), publishedContents);
  {
    auto first = nextRun();
    ASSERT_TRUE(*Catalog::verifyForListing(file, model, first));
  }
  // Same inode, size and modification time; only the status-change time, which no program can
  // set back, tells. (It ticks coarsely, so the rewrite is repeated until it has moved on.)
  const qint64 verifiedChange = changedAt(file);
  const auto stamp = std::filesystem::last_write_time(QFile::encodeName(file).toStdString());
  ASSERT_TRUE(testing::waitUntil(
      [&] {
        writeFile(file, corruptedContents);
        std::filesystem::last_write_time(QFile::encodeName(file).toStdString(), stamp);
        return changedAt(file) != verifiedChange;
      },
      5000));
  ReadWatch watch(file);
  auto second = nextRun();
  EXPECT_FALSE(*Catalog::verifyForListing(file, model, second));
  EXPECT_TRUE(watch.sawOpen());
  // A wrong verdict is not kept for later runs: the next one reads the file again.
  auto third = nextRun();
  EXPECT_FALSE(*Catalog::verifyForListing(file, model, third));
  EXPECT_TRUE(watch.sawOpen());
}

TEST_F(RecordedVerdicts, AReplacedFileIsHashedAgainAndItsOldVerdictDropped) {
  const QString file = writeFile(path("model.bin"), publishedContents);
  {
    auto first = nextRun();
    ASSERT_TRUE(*Catalog::verifyForListing(file, model, first));
  }
  // A new download lands by rename: another inode at the same path.
  const QString download = writeFile(path("model.bin.part"), publishedContents);
  std::filesystem::rename(QFile::encodeName(download).toStdString(), QFile::encodeName(file).toStdString());
  ReadWatch watch(file);
  auto second = nextRun();
  EXPECT_TRUE(*Catalog::verifyForListing(file, model, second));
  EXPECT_TRUE(watch.sawOpen());
  const QByteArray kept = [&] {
    QFile record(recordPath);
    EXPECT_TRUE(record.open(QIODevice::ReadOnly));
    return record.readAll();
  }();
  EXPECT_EQ(kept.count("\"path\""), 1) << kept.toStdString();
  auto third = nextRun();
  EXPECT_TRUE(*Catalog::verifyForListing(file, model, third));
  EXPECT_FALSE(watch.sawOpen());
}

TEST_F(RecordedVerdicts, ARecordThatIsNotOursAnswersNothingAndIsReplaced) {
  const QString file = writeFile(path("model.bin"), publishedContents);
  ASSERT_TRUE(QDir().mkpath(QFileInfo(recordPath).path()));
  struct Case {
    const char* name;
    QByteArray contents;
  };
  const Case cases[] = {
      {"not JSON", "not a record"},
      {"another version", R"({"version":2,"verified":[]})"},
      {"numbers where text belongs", R"({"version":1,"verified":[{"modelID":"recorded-model","sizeBytes":25}]})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(recordPath, c.contents);
    ReadWatch watch(file);
    auto run = nextRun();
    EXPECT_TRUE(*Catalog::verifyForListing(file, model, run));
    EXPECT_TRUE(watch.sawOpen());
    auto next = nextRun();
    EXPECT_TRUE(*Catalog::verifyForListing(file, model, next));
    EXPECT_FALSE(watch.sawOpen());
  }
}

// Another process may put a link out of the record's folder, or a FIFO, where the record goes:
// nothing is waited on, the verdict is recorded by replacing the entry, and no file outside the
// folder is written or made through the link.
TEST_F(RecordedVerdicts, ARecordThatIsALinkOrAFifoIsReplacedNeverWrittenThrough) {
  const QString file = writeFile(path("model.bin"), publishedContents);
  const QString outside = path("outside");
  struct Case {
    const char* name;
    std::function<bool()> make;
  };
  const Case cases[] = {
      {"a link to nothing outside", [&] { return QFile::link(outside + "/made.json", recordPath); }},
      {"a link to the user's file", [&] { return writeFile(outside + "/notes.txt", "notes").size() > 0 && QFile::link(outside + "/notes.txt", recordPath); }},
      {"a FIFO", [&] { return ::mkfifo(QFile::encodeName(recordPath).constData(), 0600) == 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(QDir(outside).removeRecursively());
    ASSERT_TRUE(QDir().mkpath(outside));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(recordPath).path()));
    QFile::remove(recordPath);
    ASSERT_TRUE(c.make());
    const QStringList outsideBefore = QDir(outside).entryList(QDir::Files);
    ReadWatch watch(file);
    auto run = nextRun();
    EXPECT_TRUE(*Catalog::verifyForListing(file, model, run));
    EXPECT_TRUE(watch.sawOpen());
    EXPECT_FALSE(QFileInfo(recordPath).isSymLink());
    EXPECT_TRUE(QFileInfo(recordPath).isFile());
    EXPECT_EQ(QDir(outside).entryList(QDir::Files), outsideBefore) << "nothing made outside the folder";
    if (outsideBefore.contains("notes.txt")) {
      QFile notes(outside + "/notes.txt");
      ASSERT_TRUE(notes.open(QIODevice::ReadOnly));
      EXPECT_EQ(notes.readAll(), QByteArray("notes"));
    }
    auto next = nextRun();
    EXPECT_TRUE(*Catalog::verifyForListing(file, model, next));
    EXPECT_FALSE(watch.sawOpen()) << "the replaced record confirms the file";
  }
}

TEST_F(RecordedVerdicts, ARecordThatCannotBeWrittenOnlyCostsAnotherHash) {
  const QString file = writeFile(path("model.bin"), publishedContents);
  // Something other than a folder stands where the record's folder would go.
  writeFile(path("blocked"), "a file");
  const QString blocked = path("blocked/ModelVerifications.json");
  ReadWatch watch(file);
  for (int run = 0; run < 2; ++run) {
    Catalog::VerificationCache cache(std::make_shared<Catalog::VerificationRecord>(blocked));
    EXPECT_TRUE(*Catalog::verifyForListing(file, model, cache));
    EXPECT_TRUE(watch.sawOpen());
  }
}

TEST(VerificationRecordPath, LiesBesideTheModelsFolder) {
  QTemporaryDir dir;
  const QString support = dir.filePath("home/.local/share");
  platform::FakeFileLocations locations(support);
  EXPECT_EQ(*Catalog::verificationRecordPath(locations), support + "/Pellumar/ModelVerifications.json");
  platform::FakeFileLocations broken(unexpected(FileSystemError{FileSystemError::Kind::notFound, "no support folder"}));
  EXPECT_EQ(Catalog::verificationRecordPath(broken).error().message, "no support folder");
}

}  // namespace
}  // namespace pellumar
