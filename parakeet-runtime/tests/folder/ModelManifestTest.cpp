/*
 * Exercises a manifest check that hashes a folder's files against expected SHA-256 digests and
 * remembers a full match in a marker file in a cache folder. The fixture builds a fresh model
 * folder, its manifest and an unused cache path for each test, so a marker from one test cannot
 * reach another. Tests then change one input (path, digest, file time, config digest, marker
 * entry) and call the check again. Whether files were really hashed is seen from outside, by
 * counting opens with ReadWatch, so each watch must start after the test's own file access.
 */
#include "pellumar/parakeetruntime/folder/ModelManifest.h"

#include <gtest/gtest.h>

#include "support/FailureText.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <sys/stat.h>

#include "pellumar/testing/fixtures/ReadWatch.h"

namespace pellumar::parakeetruntime::ModelManifest {
namespace {

using testing::ReadWatch;

using testsupport::messageOf;

// Gives lower-case hex, the form the check compares with; an upper-case copy of the same digest
// counts as a mismatch.
QString digestOf(const QByteArray& bytes) {
  return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

class ModelManifestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QDir().mkpath(folder() + "/sub"));
    // 3 MiB and 17 bytes (3145745) is no multiple of a round buffer size, so hashing has to take
    // in a short last piece as well.
    write("model.bin", QByteArray(3 * 1024 * 1024 + 17, 'm'));
    write("sub/extra.bin", "extra bytes");
    manifest = {{"model.bin", digestOf(QByteArray(3 * 1024 * 1024 + 17, 'm'))}, {"sub/extra.bin", digestOf("extra bytes")}};
  }
  QString folder() const { return dir.filePath("model"); }
  QString cache() const { return dir.filePath("cache"); }
  QString file(const QString& name) const { return folder() + "/" + name; }
  void write(const QString& name, const QByteArray& bytes) {
    QFile out(file(name));
    // A failed ASSERT leaves this helper but not the test that called it. The file is flushed and
    // closed when `out` goes out of scope.
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(bytes);
  }
  // The default config digest is the same on every call, so two plain checks agree on it and the
  // second can use the first one's marker.
  Status<ParakeetFailure> check(const Manifest& files, const QString& config = QString(64, u'c')) {
    return verify(files, folder(), cache(), config);
  }

  QTemporaryDir dir;
  Manifest manifest;
};

TEST_F(ModelManifestTest, PathsLeavingTheFolderAndShortDigestsAreRefusedBeforeAnyFileIsOpened) {
  for (const auto& [path, digest] : std::vector<std::pair<QString, QString>>{
           {"/etc/passwd", QString(64, u'a')},
           {"../outside.bin", QString(64, u'a')},
           {"sub/../../outside.bin", QString(64, u'a')},
           {"sub//..", QString(64, u'a')},
           {"extra.bin", QString(63, u'a')},
           {"extra.bin", QString(65, u'a')}}) {
    ReadWatch model(file("model.bin"));
    // The bad entry joins a manifest that is otherwise valid. Since model.bin must stay unopened,
    // all entries have to be judged before the first is hashed, whatever their order in the
    // manifest.
    Manifest files = manifest;
    files[path] = digest;
    auto checked = check(files);
    ASSERT_FALSE(checked) << path.toStdString();
    EXPECT_EQ(messageOf(checked.error()), "Invalid model manifest path or checksum") << path.toStdString();
    EXPECT_FALSE(model.sawOpen()) << path.toStdString();
  }
}

TEST_F(ModelManifestTest, AnUpperCaseDigestNeverMatches) {
  manifest["sub/extra.bin"] = manifest["sub/extra.bin"].toUpper();
  auto checked = check(manifest);
  ASSERT_FALSE(checked);
  // The answer is a mismatch, not an invalid manifest: 64 characters pass the form check, and the
  // comparison then tells upper from lower case.
  EXPECT_EQ(messageOf(checked.error()), "Checksum mismatch: sub/extra.bin");
  EXPECT_FALSE(QFile::exists(cache() + "/" + markerName(folder()))) << "no marker unless every digest matched";
}

TEST_F(ModelManifestTest, AMissingFileIsTheFileSystemsErrorPassedOn) {
  // The digest has the right length, so the entry passes the form check and the failure comes from
  // looking for the file.
  manifest["absent.bin"] = QString(64, u'0');
  auto checked = check(manifest);
  ASSERT_FALSE(checked);
  ASSERT_TRUE(std::holds_alternative<FileSystemError>(checked.error()));
  EXPECT_EQ(std::get<FileSystemError>(checked.error()).kind, FileSystemError::Kind::notFound);
}

TEST_F(ModelManifestTest, ASecondCheckOfUnchangedFilesReadsNone) {
  {
    // The inner scope ends this watch before the next ones start. The first check finds no marker,
    // so it must open the file once.
    ReadWatch model(file("model.bin"));
    ASSERT_TRUE(check(manifest));
    EXPECT_EQ(model.opens(), 1);
  }
  ReadWatch model(file("model.bin"));
  ReadWatch extra(file("sub/extra.bin"));
  ASSERT_TRUE(check(manifest));
  ASSERT_TRUE(check(manifest));
  EXPECT_EQ(model.opens(), 0);
  EXPECT_EQ(extra.opens(), 0);
}

TEST_F(ModelManifestTest, TouchingOneFileMakesTheNextCheckHashEveryFile) {
  ASSERT_TRUE(check(manifest));
  QFile touched(file("sub/extra.bin"));
  ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
  // The bytes stay as they are, so the digests still match; only the time differs. Five seconds
  // ahead keeps it distinct even where file times are coarse.
  ASSERT_TRUE(touched.setFileTime(QDateTime::currentDateTimeUtc().addSecs(5), QFileDevice::FileModificationTime));
  touched.close();
  ReadWatch model(file("model.bin"));
  ReadWatch extra(file("sub/extra.bin"));
  ASSERT_TRUE(check(manifest));
  // model.bin was not touched, yet it is read again: one marker stands for the whole set and is
  // not kept per file.
  EXPECT_EQ(model.opens(), 1);
  EXPECT_EQ(extra.opens(), 1);
  ASSERT_TRUE(check(manifest));
  // This same watch gave 1 above, so the expectation relies on `opens()` counting anew after each
  // call.
  EXPECT_EQ(model.opens(), 0) << "the new marker holds again";
}

TEST_F(ModelManifestTest, AChangedConfigForcesAFullCheck) {
  ASSERT_TRUE(check(manifest, QString(64, u'a')));
  ReadWatch model(file("model.bin"));
  ASSERT_TRUE(check(manifest, QString(64, u'b')));
  EXPECT_EQ(model.opens(), 1);
}

TEST_F(ModelManifestTest, AnUnwritableCacheHashesEveryTimeButStillVerifies) {
  // A file where the cache folder should be: neither the folder nor a marker can be made.
  QFile blocker(cache());
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  ReadWatch model(file("model.bin"));
  ASSERT_TRUE(check(manifest));
  ASSERT_TRUE(check(manifest));
  // Two checks, two opens: without a stored marker nothing is remembered, and failing to store one
  // does not make the check fail.
  EXPECT_EQ(model.opens(), 2);
}

struct HostileMarker {
  const char* name;
  // Puts the entry at the marker's path; `outside` is a folder away from the cache.
  std::function<bool(const QString& marker, const QString& outside)> make;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const HostileMarker& marker, std::ostream* out) { *out << marker.name; }

class ModelManifestMarker : public ModelManifestTest, public ::testing::WithParamInterface<HostileMarker> {};

// Another process may put a FIFO or a link out of the cache where a marker goes: the check never
// waits on it, hashes the files as without a marker, and puts its own marker in place of the
// entry instead of writing through a link to a place outside the cache.
TEST_P(ModelManifestMarker, ThatIsNotARegularFileIsNotWaitedOnAndIsReplaced) {
  const QString outside = dir.filePath("outside");
  ASSERT_TRUE(QDir().mkpath(outside));
  // The cache folder must exist already, because the entry is put at the marker's path before the
  // check runs.
  ASSERT_TRUE(QDir().mkpath(cache()));
  const QString marker = cache() + "/" + markerName(folder());
  ASSERT_TRUE(GetParam().make(marker, outside));
  {
    ReadWatch model(file("model.bin"));
    ASSERT_TRUE(check(manifest));
    EXPECT_EQ(model.opens(), 1);
  }
  EXPECT_TRUE(QFileInfo(marker).isFile());
  // `isFile()` follows links, so it alone could not tell a new marker from a link to a regular
  // file.
  EXPECT_FALSE(QFileInfo(marker).isSymLink());
  // The System and Hidden filters also list broken links, special files and dot files, which a
  // plain listing would leave out.
  EXPECT_TRUE(QDir(outside).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty())
      << "nothing is written outside the cache";
  ReadWatch model(file("model.bin"));
  ASSERT_TRUE(check(manifest));
  EXPECT_EQ(model.opens(), 0) << "the new marker holds";
}

INSTANTIATE_TEST_SUITE_P(
    FifoAndLink, ModelManifestMarker,
    ::testing::Values(HostileMarker{"Fifo", [](const QString& marker, const QString&) {
                                      return ::mkfifo(QFile::encodeName(marker).constData(), 0600) == 0;
                                    }},
                      HostileMarker{"LinkToNothingOutside", [](const QString& marker, const QString& outside) {
                                      // The target does not exist, so opening the link for writing
                                      // would create "verified" in the outside folder, which the
                                      // test would then find.
                                      return QFile::link(outside + "/verified", marker);
                                    }}),
    [](const ::testing::TestParamInfo<HostileMarker>& info) { return std::string(info.param.name); });

TEST_F(ModelManifestTest, TheMarkerIsNamedAfterTheResolvedFolder) {
  const QString name = markerName(folder());
  EXPECT_TRUE(QRegularExpression("^verified-[0-9a-f]{16}$").match(name).hasMatch()) << name.toStdString();
  const QString link = dir.filePath("link");
  ASSERT_TRUE(QFile::link(folder(), link));
  // A folder reached through a link shares the marker of its real path, so it is not hashed again
  // under a second name.
  EXPECT_EQ(markerName(link), name);
  EXPECT_NE(markerName(cache()), name);
}

TEST(FileIdentity, NamesDeviceInodeSizeAndBothTimesOrNothing) {
  QTemporaryDir dir;
  const QString path = dir.filePath("f.bin");
  QFile out(path);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write("12345");
  // Closing flushes QFile's buffer; before that, `stat` could still report a size of 0 instead of
  // 5.
  out.close();
  struct stat info {};
  ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
  EXPECT_EQ(fileIdentity(path), QStringLiteral("%1:%2:5:%3.%4:%5.%6")
                                    .arg(info.st_dev)
                                    .arg(info.st_ino)
                                    .arg(info.st_mtim.tv_sec)
                                    .arg(info.st_mtim.tv_nsec)
                                    .arg(info.st_ctim.tv_sec)
                                    .arg(info.st_ctim.tv_nsec));
  EXPECT_EQ(fileIdentity(dir.filePath("absent")), std::nullopt);
}

}  // namespace
}  // namespace pellumar::parakeetruntime::ModelManifest
