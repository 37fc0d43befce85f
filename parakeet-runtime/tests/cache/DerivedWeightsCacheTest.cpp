#include "pellumar/parakeetruntime/cache/DerivedWeightsCache.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <csignal>
#include <sys/stat.h>
#include <sys/time.h>

#include "support/FailureText.h"

namespace pellumar::parakeetruntime {
namespace derivedcachetest {

using testsupport::messageOf;
using Key = DerivedWeightsCache::Key;

// Environment variable through which the parent test tells its child where the cache lies. While
// it is unset, the child test skips itself.
const char* const kInterruptCache = "PELLUMAR_DERIVATION_INTERRUPT_CACHE";

// Replaces any earlier content, and is true only when the file opened and took every byte.
bool writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// A derivation that writes two files and counts its runs.
struct CountingDerivation {
  int runs = 0;
  // The returned function keeps a pointer to this object, so the object must outlive each resolve
  // it is passed to. All functions it hands out raise the same counter.
  DerivedWeightsCache::Derivation operator()() {
    return [this](const QString& staging) -> Status<ParakeetFailure> {
      ++runs;
      if (!writeFile(QDir(staging).filePath("A.bin"), QByteArray(4096, 'a')) || !writeFile(QDir(staging).filePath("B.bin"), "bee")) {
        return unexpected(ParakeetFailure(FileSystemError{FileSystemError::Kind::writeFailed, "write"}));
      }
      return Done{};
    };
  }
};

// Includes hidden folders, as staging folders begin with a dot, but not plain files, so a file
// beside the entries doesn't disturb the comparisons. Sorting by name gives the expected lists a
// fixed order.
QStringList entriesIn(const QString& folder) { return QDir(folder).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name); }

// Sets the access and modification times back, so that a test can make a folder look old without
// waiting.
bool age(const QString& path, qint64 seconds) {
  const time_t then = time(nullptr) - seconds;
  const timeval times[2] = {{then, 0}, {then, 0}};
  return utimes(QFile::encodeName(path).constData(), times) == 0;
}

TEST(DerivedWeightsCache, ASecondResolveUsesTheEntryWithoutDerivingAgain) {
  QTemporaryDir dir;
  CountingDerivation derivation;
  const Key key{"TdtDecoder", "0123456789abcdef", "build1"};
  auto first = DerivedWeightsCache(dir.path()).resolve(key, derivation());
  ASSERT_TRUE(first) << messageOf(first.error()).toStdString();
  // The entry's folder name is the three parts of the key joined by hyphens.
  EXPECT_EQ(first.value(), QDir(dir.path()).filePath("TdtDecoder-0123456789abcdef-build1"));
  EXPECT_TRUE(DerivedWeightsCache::entryHolds(first.value()));
  // A new cache object on the same folder: the hit must come from disk, not from anything the
  // first object remembered.
  auto second = DerivedWeightsCache(dir.path()).resolve(key, derivation());
  ASSERT_TRUE(second);
  EXPECT_EQ(second.value(), first.value());
  EXPECT_EQ(derivation.runs, 1);
  // Only the entry: no staging folder stays behind.
  EXPECT_EQ(entriesIn(dir.path()), QStringList{"TdtDecoder-0123456789abcdef-build1"});
}

TEST(DerivedWeightsCache, AnotherBuildMakesANewEntryAndRemovesTheOldOneOfTheSameContent) {
  QTemporaryDir dir;
  CountingDerivation derivation;
  const DerivedWeightsCache cache(dir.path());
  ASSERT_TRUE(cache.resolve({"TdtDecoder", "0123456789abcdef", "build1"}, derivation()));
  ASSERT_TRUE(cache.resolve({"TdtDecoder", "fedcba9876543210", "build1"}, derivation()));
  ASSERT_TRUE(cache.resolve({"RnntDecoder", "0123456789abcdef", "build1"}, derivation()));
  auto rebuilt = cache.resolve({"TdtDecoder", "0123456789abcdef", "build2"}, derivation());
  ASSERT_TRUE(rebuilt);
  // Four keys, hence four derivations, but three entries remain. Only the one with the same kind
  // and content as build2 was replaced; the other content and the other kind keep their build1
  // entries.
  EXPECT_EQ(derivation.runs, 4);
  EXPECT_EQ(entriesIn(dir.path()), (QStringList{"RnntDecoder-0123456789abcdef-build1", "TdtDecoder-0123456789abcdef-build2",
                                                "TdtDecoder-fedcba9876543210-build1"}));
}

TEST(DerivedWeightsCache, TheProgramsBuildIdIsWhatTheToolchainWrote) {
  const QString id = DerivedWeightsCache::programBuildId();
  ASSERT_TRUE(QRegularExpression("^[0-9a-f]{16,}$").match(id).hasMatch()) << id.toStdString();
  // The same id as the toolchain reads from the program's notes.
  QProcess readelf;
  readelf.start("readelf", {"-n", QFile::symLinkTarget("/proc/self/exe")});
  // Without readelf the wait returns false and this comparison is left out; the check of the id's
  // form above still counts. The -1 means waiting without a time limit.
  if (readelf.waitForFinished(-1) && readelf.exitCode() == 0) {
    EXPECT_TRUE(readelf.readAllStandardOutput().contains(("Build ID: " + id).toLatin1()));
  }
}

// The application and `pellumar` are two executables with two build ids; the key holds neither, so
// a derivation made by one is a hit for the other.
TEST(DerivedWeightsCache, TheKeysBuildIsTheDerivationsVersionAndTheLibrarysNotTheExecutables) {
  const QString build = DerivedWeightsCache::currentBuild();
  EXPECT_TRUE(build.startsWith(QStringLiteral("derivation%1-").arg(DerivedWeightsCache::derivationVersion))) << build.toStdString();
  EXPECT_FALSE(build.contains(DerivedWeightsCache::programBuildId()));
  // The build becomes part of a folder name, where a slash would split it into two levels.
  EXPECT_FALSE(build.contains(u'/'));
}

// The child derives under the same kind, content and current build as the parent asks for below.
// Zero runs in the parent then means that the key came out equal in both processes and that the
// entry on disk passed its checks.
TEST(DerivedWeightsCache, AnEntryDerivedByAnotherProcessIsAHit) {
  QTemporaryDir dir;
  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("PELLUMAR_DERIVED_CACHE_FOLDER", dir.path());
  child.setProcessEnvironment(environment);
  // Disabled tests run only with the first flag, and the filter limits the child to one test, so
  // it doesn't start this one again.
  child.start(QFile::symLinkTarget("/proc/self/exe"),
              {"--gtest_also_run_disabled_tests", "--gtest_filter=DerivedWeightsCacheChild.DISABLED_DerivesOneEntry"});
  ASSERT_TRUE(child.waitForFinished(-1));
  // A failed expectation in the child makes its exit code non-zero, and its output is then shown
  // here.
  ASSERT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();
  CountingDerivation derivation;
  const DerivedWeightsCache cache(dir.path());
  auto entry = cache.resolve({"TdtDecoder", "0123456789abcdef", DerivedWeightsCache::currentBuild()}, derivation());
  ASSERT_TRUE(entry);
  EXPECT_EQ(derivation.runs, 0) << "the other process's entry is used as it is";
}

// The child's half of the test above. It is disabled because it needs the folder from the
// environment, which an ordinary run doesn't set.
TEST(DerivedWeightsCacheChild, DISABLED_DerivesOneEntry) {
  CountingDerivation derivation;
  const DerivedWeightsCache cache(qEnvironmentVariable("PELLUMAR_DERIVED_CACHE_FOLDER"));
  ASSERT_TRUE(cache.resolve({"TdtDecoder", "0123456789abcdef", DerivedWeightsCache::currentBuild()}, derivation()));
  EXPECT_EQ(derivation.runs, 1);
}

bool makeFifo(const QString& path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; }

// Rewrites the entry's record so that it gives `name` the size `size`.
bool recordSize(const QString& entry, const QString& name, qint64 size) {
  QFile record(QDir(entry).filePath("entry.json"));
  if (!record.open(QIODevice::ReadOnly)) return false;
  QJsonObject root = QJsonDocument::fromJson(record.readAll()).object();
  // Closed before the rewrite, which opens the same path again and truncates it.
  record.close();
  QJsonObject files = root.value("files").toObject();
  QJsonObject file = files.value(name).toObject();
  file.insert("size", size);
  // JSON objects are copied out as values, so the change must be put back level by level: size
  // into the file, the file into files, files into the root.
  files.insert(name, file);
  root.insert("files", files);
  return writeFile(QDir(entry).filePath("entry.json"), QJsonDocument(root).toJson());
}

struct Damage {
  const char* name;
  // Returns whether the damage was really done, so that a step that failed isn't taken for damage
  // the cache overlooked.
  std::function<bool(const QString& entry)> apply;
};

class DamagedEntry : public ::testing::TestWithParam<Damage> {};

// Checks both halves: entryHolds must notice the damage, and resolve must then derive a second
// time. Reading A.bin back proves that the original bytes replaced the damaged ones.
TEST_P(DamagedEntry, IsRemovedAndDerivedAgain) {
  QTemporaryDir dir;
  CountingDerivation derivation;
  const Key key{"TdtDecoder", "0123456789abcdef", "build1"};
  const DerivedWeightsCache cache(dir.path());
  auto entry = cache.resolve(key, derivation());
  ASSERT_TRUE(entry);
  ASSERT_TRUE(GetParam().apply(entry.value()));
  EXPECT_FALSE(DerivedWeightsCache::entryHolds(entry.value()));
  auto mended = cache.resolve(key, derivation());
  ASSERT_TRUE(mended);
  EXPECT_EQ(derivation.runs, 2);
  EXPECT_TRUE(DerivedWeightsCache::entryHolds(mended.value()));
  QFile file(QDir(mended.value()).filePath("A.bin"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray(4096, 'a'));
}

// CutShort can be told by its size, 100 bytes instead of 4096. SameSizeOtherBytes keeps the size,
// so only a check of the content finds it.
INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedEntry,
    ::testing::Values(Damage{"CutShort", [](const QString& e) { return QFile::resize(QDir(e).filePath("A.bin"), 100); }},
                      Damage{"SameSizeOtherBytes", [](const QString& e) { return writeFile(QDir(e).filePath("A.bin"), QByteArray(4096, 'z')); }},
                      Damage{"FileMissing", [](const QString& e) { return QFile::remove(QDir(e).filePath("B.bin")); }},
                      Damage{"RecordMissing", [](const QString& e) { return QFile::remove(QDir(e).filePath("entry.json")); }},
                      // Another process's FIFO is never waited on: not in the record's place, nor as a
                      // file the record says is empty.
                      Damage{"RecordIsAFifo", [](const QString& e) { return QFile::remove(QDir(e).filePath("entry.json")) && makeFifo(QDir(e).filePath("entry.json")); }},
                      Damage{"AFileIsAFifoTheRecordCallsEmpty", [](const QString& e) {
                               // A FIFO reports a size of 0, so with the record changed to 0 a
                               // comparison of sizes alone would pass. Opening it for reading
                               // would normally block until a writer came, and the test would
                               // hang.
                               return QFile::remove(QDir(e).filePath("B.bin")) && makeFifo(QDir(e).filePath("B.bin")) &&
                                      recordSize(e, "B.bin", 0);
                             }}),
    [](const auto& info) { return std::string(info.param.name); });

// The derivation writes part of its output before it fails, so there is something to clean up. The
// caller must get the derivation's own error and find no folder left.
TEST(DerivedWeightsCache, AFailedDerivationLeavesNeitherEntryNorStaging) {
  QTemporaryDir dir;
  const ParakeetFailure refusal = ParakeetError::badConfig("Unexpected decoder tensors in the model file");
  auto failed = DerivedWeightsCache(dir.path()).resolve({"TdtDecoder", "0123456789abcdef", "b"}, [&](const QString& staging) {
    writeFile(QDir(staging).filePath("A.bin"), "partial");
    return Status<ParakeetFailure>(unexpected(refusal));
  });
  ASSERT_FALSE(failed);
  EXPECT_EQ(messageOf(failed.error()), "Unexpected decoder tensors in the model file");
  EXPECT_TRUE(entriesIn(dir.path()).isEmpty());
}

// The child's part: a derivation killed halfway, as a crash or a power cut would end it. Disabled, so
// that only the test below runs it, in a process of its own.
TEST(DerivedWeightsCacheChild, DISABLED_InterruptedDerivation) {
  const QString cache = qEnvironmentVariable(kInterruptCache);
  // Without this, a plain run that includes disabled tests would kill itself at the signal below.
  if (cache.isEmpty()) GTEST_SKIP() << "run only as a child of the interrupted-derivation test";
  (void)DerivedWeightsCache(cache).resolve({"TdtDecoder", "0123456789abcdef", "b"}, [](const QString& staging) {
    writeFile(QDir(staging).filePath("A.bin"), "half of it");
    // SIGKILL can't be caught, so no destructor or handler gets to tidy the staging folder. The
    // return after it only gives the function its type.
    std::raise(SIGKILL);
    return Status<ParakeetFailure>(Done{});
  });
}

TEST(DerivedWeightsCache, AnInterruptedDerivationLeavesOnlyStagingWhichALaterOpenRemoves) {
  QTemporaryDir dir;
  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(kInterruptCache, dir.path());
  child.setProcessEnvironment(environment);
  child.start(QFile::symLinkTarget("/proc/self/exe"), {"--gtest_also_run_disabled_tests", "--gtest_filter=DerivedWeightsCacheChild.DISABLED_InterruptedDerivation"});
  ASSERT_TRUE(child.waitForFinished(-1));
  // Qt reports CrashExit for a process ended by a signal; a normal exit would mean that the child
  // never reached the kill.
  ASSERT_EQ(child.exitStatus(), QProcess::CrashExit);

  const QStringList left = entriesIn(dir.path());
  ASSERT_EQ(left.size(), 1);
  EXPECT_TRUE(left.front().startsWith(".staging-"));
  // The staging folder of a derivation still running elsewhere is left alone.
  (void)DerivedWeightsCache(dir.path());
  // Constructing a cache is enough to start the sweep, with no resolve needed. This folder is too
  // young for it, so the list is unchanged.
  EXPECT_EQ(entriesIn(dir.path()), left);
  // A day later it can only be abandoned.
  ASSERT_TRUE(age(QDir(dir.path()).filePath(left.front()), DerivedWeightsCache::abandonedStagingSeconds + 60));
  (void)DerivedWeightsCache(dir.path());
  EXPECT_TRUE(entriesIn(dir.path()).isEmpty());
}

TEST(DerivedWeightsCache, TheContentHashCoversTheNameTheSizeAndTheBytes) {
  QTemporaryDir dir;
  const QString path = dir.filePath("x.bin");
  ASSERT_TRUE(writeFile(path, "abc"));
  QCryptographicHash expected(QCryptographicHash::Sha256);
  // Name, zero byte, size in decimal, zero byte, content: 6 + 2 + 3 = 11 bytes. The length is
  // given because of the embedded zeros, and the literal is split so that \0 and the digit 3
  // aren't read as one octal escape.
  expected.addData(QByteArray("x.bin\0" "3\0" "abc", 11));
  auto hash = DerivedWeightsCache::contentHash(path);
  ASSERT_TRUE(hash);
  // The first 8 bytes of the digest, which makes 16 hex digits.
  EXPECT_EQ(hash.value(), QString::fromLatin1(expected.result().left(8).toHex()));
  // Same name and same size with one byte changed, so only the content can make the hash differ.
  ASSERT_TRUE(writeFile(path, "abd"));
  EXPECT_NE(DerivedWeightsCache::contentHash(path).value(), hash.value());
  EXPECT_FALSE(DerivedWeightsCache::contentHash(dir.filePath("missing.bin")));
}

TEST(DerivedWeightsCache, TheManifestHashReadsOnlyTheDigest) {
  QCryptographicHash expected(QCryptographicHash::Sha256);
  const QByteArray digest(64, 'e');
  // No model.bin exists here, so the hash can come only from the name and the digest. The zero
  // bytes are added as one-byte arrays, because appending the literal "\0" would add nothing.
  expected.addData(QByteArray("manifest") + "model.bin" + QByteArray(1, '\0') + digest + QByteArray(1, '\0'));
  EXPECT_EQ(DerivedWeightsCache::manifestHash("model.bin", QString::fromLatin1(digest)), QString::fromLatin1(expected.result().left(8).toHex()));
}

}  // namespace derivedcachetest
}  // namespace pellumar::parakeetruntime
