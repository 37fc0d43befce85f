// What the tagger survives of its runner and of its own end: a runner that crashed, one that hangs,
// being destroyed while a tagging its caller abandoned still runs, files that are not files, and
// the pins of its bundle.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <condition_variable>
#include <future>
#include <sys/stat.h>

#include "TaggerTestSupport.h"
#include "pellumar/core/catalog/VerificationRecord.h"
#include "pellumar/runtime/formatting/tagger/OnnxFormattingTagger.h"
#include "pellumar/testing/WaitFor.h"
#include "pellumar/testing/fixtures/HostileOnnxRunner.h"
#include "pellumar/testing/fixtures/RewrittenFile.h"
#include "pellumar/testing/fixtures/TinyTaggerFolder.h"

namespace pellumar {
namespace {

using testing::TaggerRig;
using testing::TinyTaggerFolder;

const QStringList words{"one", "two"};

// The settings files of a folder of `words`, and a graph file whose contents the runtime in use
// decides (the fake's script, or the hostile runner's made-up tensors).
void writeFolder(const QString& folder) {
  const TinyTaggerFolder tiny(words);
  QDir().mkpath(folder);
  const QDir dir(folder);
  ASSERT_TRUE(TinyTaggerFolder::put(dir.filePath("tokenizer.json"), tiny.tokenizerJson()));
  ASSERT_TRUE(TinyTaggerFolder::put(dir.filePath("tokenizer_config.json"), "{}"));
  ASSERT_TRUE(TinyTaggerFolder::put(dir.filePath("tagger_config.json"),
                                    QJsonDocument(TinyTaggerFolder::configuration(64, 8)).toJson()));
  ASSERT_TRUE(TinyTaggerFolder::put(dir.filePath("thresholds.json"), QJsonDocument(TinyTaggerFolder::thresholds()).toJson()));
  ASSERT_TRUE(TinyTaggerFolder::put(dir.filePath("tagger.onnx"), "graph"));
}

// Every word "no change", in the heads' class counts.
platform::FakeOnnxEnvironment::Tensors plainScores(std::size_t wordCount) {
  platform::FakeOnnxEnvironment::Tensors out;
  for (const auto& [head, classes] : std::vector<std::pair<QString, std::size_t>>{{"punct", 8}, {"case", 4}, {"delete", 4}, {"brk", 2}}) {
    platform::OnnxTensorData data;
    for (std::size_t w = 0; w < wordCount; ++w)
      for (std::size_t k = 0; k < classes; ++k) data.floats.push_back(k == 0 ? 1.0f : 0.0f);
    out[head] = data;
  }
  return out;
}

// The fake's calls, except that a shut-down is only noted: the job the test holds in its graph
// then runs on to its end after the tagger's destructor began, as a runner that answers late does.
class NotingEnvironment final : public platform::OnnxEnvironment {
 public:
  explicit NotingEnvironment(std::shared_ptr<platform::FakeOnnxEnvironment> fake) : fake_(std::move(fake)) {}
  Expected<std::shared_ptr<platform::OnnxSession>, platform::OnnxError> createSession(const QString& path) override {
    return fake_->createSession(path);
  }
  Expected<std::shared_ptr<platform::OnnxSession>, platform::OnnxError> createSession(
      const QString& path, const platform::OnnxSessionOptions& options) override {
    return fake_->createSession(path, options);
  }
  Expected<platform::OnnxValuePtr, platform::OnnxError> createTensor(std::vector<std::int64_t> shape,
                                                                   std::span<const float> values) override {
    return fake_->createTensor(std::move(shape), values);
  }
  Expected<platform::OnnxValuePtr, platform::OnnxError> createTensor(std::vector<std::int64_t> shape,
                                                                   std::span<const std::int64_t> values) override {
    return fake_->createTensor(std::move(shape), values);
  }
  Expected<platform::OnnxValuePtr, platform::OnnxError> createZeroTensor(std::vector<std::int64_t> shape) override {
    return fake_->createZeroTensor(std::move(shape));
  }
  Expected<platform::OnnxTensorData, platform::OnnxError> read(const platform::OnnxValue& value) override {
    return fake_->read(value);
  }
  void shutDown() override { shutDown_ = true; }
  bool wasShutDown() const { return shutDown_.load(); }

 private:
  std::shared_ptr<platform::FakeOnnxEnvironment> fake_;
  std::atomic<bool> shutDown_{false};
};

// A door the graph waits at until the test opens it; never longer than a test may take.
struct Door {
  std::mutex mutex;
  std::condition_variable changed;
  bool open = false;
  bool arrived = false;

  void pass() {
    std::unique_lock lock(mutex);
    arrived = true;
    changed.notify_all();
    changed.wait_for(lock, std::chrono::seconds(20), [this] { return open; });
  }
  void openUp() {
    std::lock_guard lock(mutex);
    open = true;
    changed.notify_all();
  }
  bool hasArrival() {
    std::lock_guard lock(mutex);
    return arrived;
  }
};

class OnnxFormattingTaggerEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(models_.isValid());
    writeFolder(folder());
  }
  QString folder() const { return models_.filePath("tagger"); }
  QString spentMark() const { return runnerFolder_.filePath("spent"); }

  // The rig over a runner that misbehaves once as `mode` says at its first request of `trigger`.
  void hostile(const QString& mode, const QString& trigger, platform::OnnxCallDeadlines deadlines) {
    auto location = testing::HostileOnnxRunner::make(runnerFolder_.path(), mode, trigger);
    ASSERT_TRUE(location.hasValue()) << location.error().toStdString();
    rig_.environment = platform::makeOnnxRunnerEnvironment(*location, deadlines);
  }

  QTemporaryDir models_;
  QTemporaryDir runnerFolder_;
  TaggerRig rig_;
};

constexpr platform::OnnxCallDeadlines quick{.callSeconds = 1.0, .openSeconds = 1.0, .secondsPerMebibyte = 0.0};

TEST_F(OnnxFormattingTaggerEndTest, ARunnerThatDiedBetweenTwoCallsIsStartedAgainByTheNextTagging) {
  // It answers the tagging's run, then dies before the scores are read.
  hostile("crash-after", "run", quick);
  OnnxFormattingTagger tagger(folder(), rig_.dependencies());
  auto failed = tagger.tag(words, "en", {});
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().message, "The ONNX runner stopped unexpectedly; the next attempt starts it again.");
  EXPECT_FALSE(tagger.isLoaded()) << "the stopped session is let go of";
  for (int again = 0; again < 2; ++again) {
    auto tags = tagger.tag(words, "en", {});
    ASSERT_TRUE(tags) << tags.error().message.toStdString();
    EXPECT_EQ(tags->size(), 2u);
  }
  EXPECT_TRUE(tagger.isLoaded());
}

TEST_F(OnnxFormattingTaggerEndTest, ATaggingWhoseRunnerHangsEndsAtItsDeadlineAndTheNextOneWorks) {
  hostile("silent", "run", quick);
  OnnxFormattingTagger tagger(folder(), rig_.dependencies());
  auto late = tagger.tag(words, "en", {});
  ASSERT_FALSE(late);
  EXPECT_EQ(late.error().message, "The ONNX runner did not answer in time; it was stopped, and the next attempt starts it again.");
  auto tags = tagger.tag(words, "en", {});
  ASSERT_TRUE(tags) << tags.error().message.toStdString();
}

// The standard deadline is a minute; quitting must not wait for it.
TEST_F(OnnxFormattingTaggerEndTest, ATaggerWhoseAbandonedTaggingWaitsOnAHungRunnerIsDestroyedWithoutWaitingForTheCallsDeadline) {
  for (const char* trigger : {"open", "run"}) {
    SCOPED_TRACE(trigger);
    QFile::remove(spentMark());
    hostile("silent", trigger, platform::OnnxCallDeadlines{});
    auto tagger = std::make_unique<OnnxFormattingTagger>(folder(), rig_.dependencies());
    std::stop_source stop;
    auto abandoned = std::async(std::launch::async, [&] { return tagger->tag(words, "en", stop.get_token()); });
    ASSERT_TRUE(testing::waitUntil([&] { return QFile::exists(spentMark()); }, 20'000));
    stop.request_stop();
    ASSERT_EQ(abandoned.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_EQ(abandoned.get().error().message, "The formatting tagger was stopped before it answered.");
    QElapsedTimer clock;
    clock.start();
    tagger.reset();
    // The call's deadline is a minute: only an end that waited for it takes this long.
    EXPECT_LT(clock.elapsed(), 20'000);
  }
}

// The abandoned job ends well after the destructor began: it still finds every member it uses,
// the idle timer it arms included (the sanitizer build tells a freed one).
TEST_F(OnnxFormattingTaggerEndTest, ATaggingThatEndsWhileTheTaggerIsDestroyedFindsItsMembersAlive) {
  auto fake = std::make_shared<platform::FakeOnnxEnvironment>();
  auto noting = std::make_shared<NotingEnvironment>(fake);
  rig_.environment = noting;
  Door door;
  fake->addGraph(QDir(folder()).filePath("tagger.onnx"), {"input_ids", "attention_mask", "word_index"},
                 {"punct", "case", "delete", "brk"},
                 [&door](const platform::FakeOnnxEnvironment::Tensors& inputs)
                     -> Expected<platform::FakeOnnxEnvironment::Tensors, platform::OnnxError> {
                   door.pass();
                   return plainScores(inputs.at("word_index").int64s.size());
                 });
  auto tagger = std::make_unique<OnnxFormattingTagger>(folder(), rig_.dependencies());
  std::stop_source stop;
  auto abandoned = std::async(std::launch::async, [&] { return tagger->tag(words, "en", stop.get_token()); });
  ASSERT_TRUE(testing::waitUntil([&] { return door.hasArrival(); }, 20'000));
  stop.request_stop();
  ASSERT_EQ(abandoned.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  EXPECT_FALSE(abandoned.get());

  auto destroyed = std::async(std::launch::async, [&] { tagger.reset(); });
  ASSERT_TRUE(testing::waitUntil([&] { return noting->wasShutDown(); }, 20'000));
  door.openUp();
  ASSERT_EQ(destroyed.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  EXPECT_EQ(fake->runs(), 1);
  EXPECT_FALSE(rig_.clock->earliestWake().has_value()) << "the idle release the job armed was cancelled";
}

TEST_F(OnnxFormattingTaggerEndTest, AFileThatIsNotARegularFileIsRefusedBeforeAnythingReadsIt) {
  // A runner that would hang at the graph's open, had it been asked.
  hostile("silent", "open", platform::OnnxCallDeadlines{});
  for (const char* name : {"tagger.onnx", "tagger_config.json", "tokenizer.json"}) {
    SCOPED_TRACE(name);
    writeFolder(folder());
    const QString path = QDir(folder()).filePath(QString::fromLatin1(name));
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    OnnxFormattingTagger tagger(folder(), rig_.dependencies());
    auto refused = tagger.tag(words, "en", {});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message,
              QStringLiteral("The formatting tagger's %1 is not a regular file.").arg(QString::fromLatin1(name)));
    // Written again by the next round, which would wait on the pipe for a reader.
    ASSERT_TRUE(QFile::remove(path));
  }
  EXPECT_FALSE(QFile::exists(spentMark()));
}

// A file without a digest is judged by its kind and place alone: bounded by its kind's size, read
// only inside its folder, and refused with the reason named when it is empty or cut short.
TEST_F(OnnxFormattingTaggerEndTest, AnUnpinnedFileIsReadOnlyWithinItsBoundsAndItsFolder) {
  QTemporaryDir elsewhere;
  ASSERT_TRUE(elsewhere.isValid());
  const QDir dir(folder());
  const auto sized = [](const QString& path, qint64 size) {
    // Grown without writing: a file past the tokenizer's bound costs no disk.
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.resize(size);
  };
  const auto paddedTo = [](const QString& path, qint64 size) {
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite)) return false;
    const QByteArray json = file.readAll();
    return file.seek(0) && file.write(json + QByteArray(size - json.size(), ' ')) == size;
  };
  const auto cutInHalf = [](const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadWrite) && file.resize(file.size() / 2);
  };
  const auto linkedTo = [](const QString& path, const QString& target) {
    return QFile::rename(path, target) && QFile::link(target, path);
  };
  struct Case {
    const char* what;
    const char* name;
    std::function<bool(const QString& path)> arrange;
    const char* refusal;  // contained in the error; none when the folder loads
  };
  const Case cases[] = {
      {"a pipe", "thresholds.json", [](const QString& p) { return QFile::remove(p) && ::mkfifo(QFile::encodeName(p).constData(), 0600) == 0; },
       "The formatting tagger's thresholds.json is not a regular file."},
      {"a tokenizer one byte past its bound", "tokenizer.json",
       [&](const QString& p) { return sized(p, OnnxFormattingTagger::largestTokenizerBytes + 1); },
       "Cannot read the formatting tagger's tokenizer.json: the file is larger than"},
      {"settings one byte past their bound", "tagger_config.json",
       [&](const QString& p) { return sized(p, OnnxFormattingTagger::largestSettingsBytes + 1); },
       "Cannot read the formatting tagger's tagger_config.json: the file is larger than"},
      {"settings at their bound", "tagger_config.json",
       [&](const QString& p) { return paddedTo(p, OnnxFormattingTagger::largestSettingsBytes); }, nullptr},
      {"a tokenizer linked out of the folder", "tokenizer.json",
       [&](const QString& p) { return linkedTo(p, elsewhere.filePath("tokenizer.json")); },
       "The formatting tagger's tokenizer.json is a link out of its folder."},
      {"thresholds linked out of the folder", "thresholds.json",
       [&](const QString& p) { return linkedTo(p, elsewhere.filePath("thresholds.json")); },
       "The formatting tagger's thresholds.json is a link out of its folder."},
      {"a tokenizer linked within the folder", "tokenizer.json",
       [&](const QString& p) { return linkedTo(p, dir.filePath("tokenizer-1.json")); }, nullptr},
      {"empty thresholds", "thresholds.json", [&](const QString& p) { return sized(p, 0); }, "The thresholds are not a JSON object."},
      {"a cut tokenizer", "tokenizer.json", cutInHalf, "The tokenizer is not a JSON object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(QDir(folder()).removeRecursively());
    writeFolder(folder());
    ASSERT_TRUE(c.arrange(dir.filePath(QString::fromLatin1(c.name))));
    // A runtime of its own per case: a tagger that goes shuts its runtime down.
    auto fake = std::make_shared<platform::FakeOnnxEnvironment>();
    rig_.environment = fake;
    fake->addGraph(dir.filePath("tagger.onnx"), {"input_ids", "attention_mask", "word_index"}, {"punct", "case", "delete", "brk"},
                   [](const platform::FakeOnnxEnvironment::Tensors& inputs)
                       -> Expected<platform::FakeOnnxEnvironment::Tensors, platform::OnnxError> {
                     return plainScores(inputs.at("word_index").int64s.size());
                   });
    OnnxFormattingTagger tagger(folder(), rig_.dependencies());
    auto tags = tagger.tag(words, "en", {});
    if (!c.refusal) {
      EXPECT_TRUE(tags) << (tags ? "" : tags.error().message.toStdString());
      continue;
    }
    ASSERT_FALSE(tags);
    EXPECT_TRUE(tags.error().message.startsWith(QLatin1String(c.refusal))) << tags.error().message.toStdString();
    EXPECT_FALSE(tagger.isLoaded());
    EXPECT_EQ(fake->sessionsCreated(), 0) << "no graph is opened for a folder refused";
    // The next round writes the folder again, and would wait on a pipe for a reader.
    QFile::remove(dir.filePath(QString::fromLatin1(c.name)));
  }
}

// Files with a digest are hashed before the load and refused when they differ; an entry not yet
// pinned is nothing to check against; a file put right is hashed again and used.
TEST_F(OnnxFormattingTaggerEndTest, PinnedFilesAreCheckedBeforeTheLoadAndUnpinnedOnesAreUsedAsTheyAre) {
  auto fake = std::make_shared<platform::FakeOnnxEnvironment>();
  rig_.environment = fake;
  fake->addGraph(QDir(folder()).filePath("tagger.onnx"), {"input_ids", "attention_mask", "word_index"},
                 {"punct", "case", "delete", "brk"},
                 [](const platform::FakeOnnxEnvironment::Tensors& inputs)
                     -> Expected<platform::FakeOnnxEnvironment::Tensors, platform::OnnxError> {
                   return plainScores(inputs.at("word_index").int64s.size());
                 });
  const auto digest = [&](const char* name) {
    QFile file(QDir(folder()).filePath(QString::fromLatin1(name)));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex());
  };
  const qint64 graphSize = QFileInfo(QDir(folder()).filePath("tagger.onnx")).size();
  const std::vector<ModelArtifactVerifier::BundleFile> pins{
      {"tagger.onnx", digest("tagger.onnx"), graphSize},
      {"thresholds.json", QStringLiteral("not yet pinned"), 1},
  };
  OnnxFormattingTagger tagger(folder(), rig_.dependencies(), pins);
  ASSERT_TRUE(tagger.tag(words, "en", {}));

  tagger.release();
  ASSERT_TRUE(TinyTaggerFolder::put(QDir(folder()).filePath("tagger.onnx"), "grapH"));
  auto refused = tagger.tag(words, "en", {});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message, "The installed model failed integrity verification. Download it again in Models.");
  EXPECT_FALSE(tagger.isLoaded());

  ASSERT_TRUE(TinyTaggerFolder::put(QDir(folder()).filePath("tagger.onnx"), "graph"));
  ASSERT_TRUE(tagger.tag(words, "en", {}));
  EXPECT_EQ(fake->sessionsCreated(), 2);
}


// The tagger's pinned graph checked at one start is taken on the application's record at the next
// (no file is read for its digest); rewritten since, at its size, it is hashed again and refused,
// and once put right it is hashed once more and used.
TEST_F(OnnxFormattingTaggerEndTest, APinnedFileVerifiedAtOneStartIsHashedAgainOnlyOnceItChanged) {
  const QString graph = QDir(folder()).filePath("tagger.onnx");
  const std::vector<ModelArtifactVerifier::BundleFile> pins{
      {"tagger.onnx", FileDigest::sha256Hex(graph).valueOr(QString()), QFileInfo(graph).size()}};
  const QString recordPath = models_.filePath("support/ModelVerifications.json");
  struct Start {
    Expected<std::vector<WordTags>, FormattingTaggerError> tags;
    std::size_t filesHashed;
  };
  // A start of the application: a tagger and a runner of its own over a fresh memory of the same
  // record (a tagger's end shuts its runner down).
  const auto start = [&] {
    auto fake = std::make_shared<platform::FakeOnnxEnvironment>();
    fake->addGraph(graph, {"input_ids", "attention_mask", "word_index"}, {"punct", "case", "delete", "brk"},
                   [](const platform::FakeOnnxEnvironment::Tensors& inputs)
                       -> Expected<platform::FakeOnnxEnvironment::Tensors, platform::OnnxError> {
                     return plainScores(inputs.at("word_index").int64s.size());
                   });
    rig_.environment = fake;
    auto verifications = std::make_shared<VerifiedModelCatalog::VerificationCache>(
        std::make_shared<VerifiedModelCatalog::VerificationRecord>(recordPath));
    auto dependencies = rig_.dependencies();
    dependencies.verifications = verifications;
    OnnxFormattingTagger tagger(folder(), std::move(dependencies), pins);
    auto tags = tagger.tag(words, "en", {});
    return Start{std::move(tags), verifications->filesHashed()};
  };

  const Start first = start();
  ASSERT_TRUE(first.tags) << first.tags.error().message.toStdString();
  EXPECT_EQ(first.filesHashed, 1u);
  const Start second = start();
  ASSERT_TRUE(second.tags) << second.tags.error().message.toStdString();
  EXPECT_EQ(second.filesHashed, 0u) << "the unchanged graph is not read again";

  ASSERT_TRUE(testing::rewriteInPlace(graph, "grapH"));
  const Start changed = start();
  ASSERT_FALSE(changed.tags);
  EXPECT_EQ(changed.tags.error().message, "The installed model failed integrity verification. Download it again in Models.");
  EXPECT_EQ(changed.filesHashed, 1u);

  ASSERT_TRUE(testing::rewriteInPlace(graph, "graph"));
  const Start mended = start();
  ASSERT_TRUE(mended.tags) << mended.tags.error().message.toStdString();
  EXPECT_EQ(mended.filesHashed, 1u);
  EXPECT_EQ(start().filesHashed, 0u);
}

}  // namespace
}  // namespace pellumar
