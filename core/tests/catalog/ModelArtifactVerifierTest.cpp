#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <filesystem>

#include "catalog/ModelFileFixtures.h"
#include "pellumar/core/base/FileDigest.h"
#include "pellumar/core/catalog/ModelArtifactVerifier.h"
#include "pellumar/core/catalog/ModelDownloadSource.h"
#include "pellumar/core/catalog/VerificationRecord.h"
#include "pellumar/core/catalog/VerifiedModelCatalog.h"
#include "pellumar/testing/WaitFor.h"

namespace pellumar {
namespace {

using ModelArtifactVerifier::BundleFile;
using ModelArtifactVerifier::Failure;
using ModelArtifactVerifier::VerificationError;
using testing::ReadWatch;
using testing::independentSha256;
using testing::writeFile;

bool isInvalidArtifact(const Status<Failure>& status) {
  return !status && std::holds_alternative<VerificationError>(status.error());
}

class ArtifactFiles : public ::testing::Test {
 protected:
  QString path(const QString& name) const { return dir.filePath(name); }
  QTemporaryDir dir;
};

TEST_F(ArtifactFiles, VerifyRefusesEveryMismatchWithTheIntegrityError) {
  const QByteArray contents("weights of a small model");
  const QString file = writeFile(path("model.gguf"), contents);
  const QString digest = independentSha256(contents);
  const qint64 size = contents.size();

  struct Case {
    const char* name;
    QString sha256;
    qint64 size;
    bool passes;
    bool reads;
  };
  const Case cases[] = {
      {"matching", digest, size, true, true},
      {"one byte short", digest, size + 1, false, false},
      {"one byte long", digest, size - 1, false, false},
      {"upper-case digest", digest.toUpper(), size, false, false},
      {"other digest", independentSha256("other"), size, false, true},
      {"not yet pinned", notYetPinned, size, false, false},
      {"empty digest", QString(), size, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReadWatch watch(file);
    const auto result = ModelArtifactVerifier::verify(file, c.sha256, c.size);
    if (c.passes) {
      EXPECT_TRUE(result);
    } else {
      EXPECT_TRUE(isInvalidArtifact(result));
    }
    EXPECT_EQ(watch.sawOpen(), c.reads);
  }
  EXPECT_EQ(ModelArtifactVerifier::description(VerificationError::invalidArtifact),
            "The installed model failed integrity verification. Download it again in Models.");
}

TEST_F(ArtifactFiles, AFolderIsInvalidAndAMissingFileKeepsTheFileSystemError) {
  const QString folder = path("bundle");
  ASSERT_TRUE(QDir().mkpath(folder));
  EXPECT_TRUE(isInvalidArtifact(ModelArtifactVerifier::verify(folder, independentSha256(""), 4096)));

  const auto missing = ModelArtifactVerifier::verify(path("missing.gguf"), independentSha256(""), 0);
  ASSERT_FALSE(missing);
  ASSERT_TRUE(std::holds_alternative<FileSystemError>(missing.error()));
  EXPECT_EQ(std::get<FileSystemError>(missing.error()).kind, FileSystemError::Kind::notFound);
  EXPECT_TRUE(ModelArtifactVerifier::description(missing.error()).contains("No such file or directory"));
}

TEST_F(ArtifactFiles, AnEmptyFileVerifiesAgainstTheDigestOfNoData) {
  const QString file = writeFile(path("empty.txt"), {});
  EXPECT_TRUE(ModelArtifactVerifier::verify(
      file, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855", 0));
}

TEST_F(ArtifactFiles, BundleStopsAtTheFirstBadFileAndResolvesSubFolders) {
  ASSERT_TRUE(QDir().mkpath(path("Encoder.mlpackage")));
  const QByteArray manifest("{\"fileFormatVersion\": \"1.0.0\"}");
  const QByteArray config("{\"sample_rate\": 16000}");
  const QByteArray vocab("[\"a\", \"b\"]");
  writeFile(path("Encoder.mlpackage/Manifest.json"), manifest);
  writeFile(path("config.json"), config);
  const QString third = writeFile(path("vocab.json"), vocab);

  const BundleFile first{"Encoder.mlpackage/Manifest.json", independentSha256(manifest), manifest.size()};
  const BundleFile second{"config.json", independentSha256(config), config.size()};
  const BundleFile last{"vocab.json", independentSha256(vocab), vocab.size()};
  EXPECT_TRUE(ModelArtifactVerifier::verifyBundle(dir.path(), {}));
  EXPECT_TRUE(ModelArtifactVerifier::verifyBundle(dir.path(), {first, second, last}));

  BundleFile badSecond = second;
  badSecond.sha256 = independentSha256("tampered");
  ReadWatch watch(third);
  EXPECT_TRUE(isInvalidArtifact(ModelArtifactVerifier::verifyBundle(dir.path(), {first, badSecond, last})));
  EXPECT_FALSE(watch.sawOpen());

  BundleFile missing{"Decoder.mlpackage/Manifest.json", independentSha256(""), 0};
  const auto result = ModelArtifactVerifier::verifyBundle(dir.path(), {first, missing});
  ASSERT_FALSE(result);
  EXPECT_TRUE(std::holds_alternative<FileSystemError>(result.error()));
}

TEST_F(ArtifactFiles, BundleNamesThatLeaveTheFolderAreRefused) {
  const QByteArray outside("outside the bundle");
  writeFile(path("outside.bin"), outside);
  ASSERT_TRUE(QDir().mkpath(path("bundle")));
  for (const QString& name : {QStringLiteral("../outside.bin"), QStringLiteral("/etc/hostname"),
                              QStringLiteral("a//b"), QStringLiteral("./config.json"), QStringLiteral("")}) {
    SCOPED_TRACE(name.toStdString());
    const BundleFile file{name, independentSha256(outside), outside.size()};
    EXPECT_TRUE(isInvalidArtifact(ModelArtifactVerifier::verifyBundle(path("bundle"), {file})));
  }
}

// A bundle checked at each load (a text model's folder, a tagger's) with its verdicts remembered:
// each run of a program has a cache of its own over the record they share on disk.
class RememberedBundle : public ArtifactFiles {
 protected:
  VerifiedModelCatalog::VerificationCache nextRun() const {
    return VerifiedModelCatalog::VerificationCache(std::make_shared<VerifiedModelCatalog::VerificationRecord>(recordPath));
  }
  // Rewrites the file with `contents` of the same size behind its old modification time: only
  // the status-change time, which ticks coarsely, tells; so it is repeated until that has moved.
  bool rewriteBehindItsTime(const QString& file, const QByteArray& contents) const {
    const auto name = QFile::encodeName(file).toStdString();
    const auto stamp = std::filesystem::last_write_time(name);
    const auto before = FileDigest::attributes(file);
    return pellumar::testing::waitUntil(
        [&] {
          writeFile(file, contents);
          std::filesystem::last_write_time(name, stamp);
          const auto now = FileDigest::attributes(file);
          return before && now && now->changedAtNanoseconds != before->changedAtNanoseconds;
        },
        5000);
  }

  QString recordPath = dir.filePath("support/ModelVerifications.json");
  QByteArray contents = QByteArray("the pinned model weights");
  BundleFile pinned{"model.gguf", independentSha256(contents), contents.size()};
};

TEST_F(RememberedBundle, AnUntouchedFileIsHashedOnceAcrossLoadsAndRuns) {
  const QString file = writeFile(path("model.gguf"), contents);
  ReadWatch watch(file);
  {
    auto first = nextRun();
    EXPECT_TRUE(ModelArtifactVerifier::verifyBundle(dir.path(), {pinned}, first));
    EXPECT_TRUE(watch.sawOpen());
    EXPECT_TRUE(ModelArtifactVerifier::verifyBundle(dir.path(), {pinned}, first));
    EXPECT_FALSE(watch.sawOpen()) << "the next load of the same run";
  }
  auto second = nextRun();
  EXPECT_TRUE(ModelArtifactVerifier::verifyBundle(dir.path(), {pinned}, second));
  EXPECT_FALSE(watch.sawOpen()) << "the next start";
  // Without a cache, or against another pin of the same file, the file is read again.
  EXPECT_TRUE(ModelArtifactVerifier::verifyBundle(dir.path(), {pinned}));
  EXPECT_TRUE(watch.sawOpen());
  BundleFile otherPin = pinned;
  otherPin.sha256 = independentSha256("other weights of the same length");
  EXPECT_TRUE(isInvalidArtifact(ModelArtifactVerifier::verifyBundle(dir.path(), {otherPin}, second)));
  EXPECT_TRUE(watch.sawOpen());
}

TEST_F(RememberedBundle, AChangedFileIsHashedAgainAndRefused) {
  const QString file = writeFile(path("model.gguf"), contents);
  auto run = nextRun();
  ASSERT_TRUE(ModelArtifactVerifier::verifyBundle(dir.path(), {pinned}, run));
  const QByteArray corrupted(contents.size(), '\0');
  ASSERT_TRUE(rewriteBehindItsTime(file, corrupted));
  ReadWatch watch(file);
  EXPECT_TRUE(isInvalidArtifact(ModelArtifactVerifier::verifyBundle(dir.path(), {pinned}, run)));
  EXPECT_TRUE(watch.sawOpen()) << "the same run reads the changed file";
  // A wrong file is never remembered as right: every later start reads it again.
  auto later = nextRun();
  EXPECT_TRUE(isInvalidArtifact(ModelArtifactVerifier::verifyBundle(dir.path(), {pinned}, later)));
  EXPECT_TRUE(watch.sawOpen());
  // Put right again (by a new download), it verifies and is remembered anew.
  const QString download = writeFile(path("model.gguf.part"), contents);
  std::filesystem::rename(QFile::encodeName(download).toStdString(), QFile::encodeName(file).toStdString());
  ReadWatch downloaded(file);
  EXPECT_TRUE(ModelArtifactVerifier::verifyBundle(dir.path(), {pinned}, later));
  EXPECT_TRUE(downloaded.sawOpen());
  auto last = nextRun();
  EXPECT_TRUE(ModelArtifactVerifier::verifyBundle(dir.path(), {pinned}, last));
  EXPECT_FALSE(downloaded.sawOpen());
}

TEST_F(RememberedBundle, WithoutARecordTheRunStillRemembersAndAChangeIsSeen) {
  const QString file = writeFile(path("model.gguf"), contents);
  VerifiedModelCatalog::VerificationCache memoryOnly;
  ReadWatch watch(file);
  EXPECT_TRUE(ModelArtifactVerifier::verifyBundle(dir.path(), {pinned}, memoryOnly));
  EXPECT_TRUE(watch.sawOpen());
  EXPECT_TRUE(ModelArtifactVerifier::verifyBundle(dir.path(), {pinned}, memoryOnly));
  EXPECT_FALSE(watch.sawOpen());
  // A new file at the path (another inode) is read again.
  const QString download = writeFile(path("model.gguf.part"), QByteArray(contents.size(), 'x'));
  std::filesystem::rename(QFile::encodeName(download).toStdString(), QFile::encodeName(file).toStdString());
  ReadWatch replaced(file);
  EXPECT_TRUE(isInvalidArtifact(ModelArtifactVerifier::verifyBundle(dir.path(), {pinned}, memoryOnly)));
  EXPECT_TRUE(replaced.sawOpen());
  EXPECT_FALSE(QFile::exists(recordPath));
}

const QString revision = QStringLiteral("0123456789abcdef0123456789abcdef01234567");

struct SourceCase {
  const char* name;
  QString url;
  QString revision;
  QString filename;
  bool approved;
};

void PrintTo(const SourceCase& c, std::ostream* out) { *out << c.name; }

class DownloadSources : public ::testing::TestWithParam<SourceCase> {};

TEST_P(DownloadSources, AreApprovedOnlyInTheirExactShape) {
  const SourceCase& c = GetParam();
  EXPECT_EQ(ModelDownloadSource::isApproved(QUrl(c.url), c.revision, c.filename), c.approved) << c.url.toStdString();
}

QString hub(const QString& rest) { return QStringLiteral("https://huggingface.co") + rest; }
QString resolve(const QString& file) { return hub("/owner/repo/resolve/" + revision + "/" + file); }

INSTANTIATE_TEST_SUITE_P(
    Addresses, DownloadSources,
    ::testing::Values(
        SourceCase{"plain file with query", resolve("config.json?download=true"), revision, "config.json", true},
        SourceCase{"nested file", resolve("coreml/6bit/config.json"), revision, "coreml/6bit/config.json", true},
        SourceCase{"explicit port 443", "https://huggingface.co:443/owner/repo/resolve/" + revision + "/a.bin",
                   revision, "a.bin", true},
        SourceCase{"fragment is not examined", resolve("a.bin#part"), revision, "a.bin", true},
        SourceCase{"the main branch", hub("/owner/repo/resolve/main/a.gguf"), ModelDownloadSource::mainBranch, "a.gguf", true},
        SourceCase{"catalogue download address",
                   VerifiedModelCatalog::model("whisper-large-v3-turbo")->downloadURL().toString(),
                   VerifiedModelCatalog::sourceRevision, "ggml-large-v3-turbo-q5_0.bin", true},

        SourceCase{"http", "http://huggingface.co/owner/repo/resolve/" + revision + "/a.bin", revision, "a.bin",
                   false},
        SourceCase{"ftp", "ftp://huggingface.co/owner/repo/resolve/" + revision + "/a.bin", revision, "a.bin", false},
        SourceCase{"other host", "https://example.com/owner/repo/resolve/" + revision + "/a.bin", revision, "a.bin",
                   false},
        SourceCase{"sub-domain", "https://cdn.huggingface.co/owner/repo/resolve/" + revision + "/a.bin", revision,
                   "a.bin", false},
        SourceCase{"host as prefix", "https://huggingface.co.example.com/owner/repo/resolve/" + revision + "/a.bin",
                   revision, "a.bin", false},
        SourceCase{"trailing dot host", "https://huggingface.co./owner/repo/resolve/" + revision + "/a.bin",
                   revision, "a.bin", false},
        SourceCase{"user name", "https://user@huggingface.co/owner/repo/resolve/" + revision + "/a.bin", revision,
                   "a.bin", false},
        SourceCase{"user and password", "https://user:secret@huggingface.co/owner/repo/resolve/" + revision + "/a.bin",
                   revision, "a.bin", false},
        SourceCase{"port 8443", "https://huggingface.co:8443/owner/repo/resolve/" + revision + "/a.bin", revision,
                   "a.bin", false},
        SourceCase{"revision of 39", resolve("a.bin"), revision.left(39), "a.bin", false},
        SourceCase{"revision of 41", resolve("a.bin"), revision + "0", "a.bin", false},
        SourceCase{"another branch", hub("/owner/repo/resolve/dev/a.bin"), "dev", "a.bin", false},
        SourceCase{"upper-case main", hub("/owner/repo/resolve/Main/a.bin"), "Main", "a.bin", false},
        SourceCase{"main named, a revision in the address", resolve("a.bin"), ModelDownloadSource::mainBranch, "a.bin", false},
        SourceCase{"upper-case revision", hub("/owner/repo/resolve/" + revision.toUpper() + "/a.bin"),
                   revision.toUpper(), "a.bin", false},
        SourceCase{"unpinned revision", hub("/owner/repo/resolve/not%20yet%20pinned/a.bin"), notYetPinned, "a.bin",
                   false},
        SourceCase{"double slash in filename", resolve("coreml//config.json"), revision, "coreml//config.json", false},
        SourceCase{"leading slash in filename", resolve("/a.bin"), revision, "/a.bin", false},
        SourceCase{"trailing slash in filename", resolve("dir/"), revision, "dir/", false},
        SourceCase{"dot piece", resolve("./a.bin"), revision, "./a.bin", false},
        SourceCase{"dot-dot piece in filename", resolve("../a.bin"), revision, "../a.bin", false},
        SourceCase{"backslash in filename", resolve("dir%5Ca.bin"), revision, "dir\\a.bin", false},
        SourceCase{"not resolve", hub("/owner/repo/blob/" + revision + "/a.bin"), revision, "a.bin", false},
        SourceCase{"extra piece before resolve", hub("/owner/repo/x/resolve/" + revision + "/a.bin"), revision,
                   "a.bin", false},
        SourceCase{"extra piece after file", resolve("a.bin/more"), revision, "a.bin", false},
        SourceCase{"missing owner", hub("/repo/resolve/" + revision + "/a.bin"), revision, "a.bin", false},
        SourceCase{"empty owner", hub("//repo/resolve/" + revision + "/a.bin"), revision, "a.bin", false},
        SourceCase{"other revision", resolve("a.bin"), "1123456789abcdef0123456789abcdef01234567", "a.bin", false},
        SourceCase{"other file", resolve("b.bin"), revision, "a.bin", false},
        SourceCase{"dot-dot owner", hub("/../repo/resolve/" + revision + "/a.bin"), revision, "a.bin", false},
        SourceCase{"encoded dot-dot owner", hub("/%2E%2E/repo/resolve/" + revision + "/a.bin"), revision, "a.bin",
                   false},
        SourceCase{"encoded slash joins two pieces", hub("/owner%2Frepo/x/resolve/" + revision + "/a.bin"), revision,
                   "a.bin", false},
        SourceCase{"encoded slash in owner", hub("/own%2fer/repo/resolve/" + revision + "/a.bin"), revision, "a.bin",
                   false},
        SourceCase{"encoded slash in file", resolve("dir%2Fa.bin"), revision, "dir/a.bin", false},
        SourceCase{"not an address", "not a url at all", revision, "a.bin", false},
        SourceCase{"relative address", "/owner/repo/resolve/" + revision + "/a.bin", revision, "a.bin", false}));

}  // namespace
}  // namespace pellumar
