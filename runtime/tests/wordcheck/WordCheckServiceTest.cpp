// The word check service over a checker the test scripts: when it loads, what it reads, what it
// logs, and the windows it listens to.
#include "pellumar/runtime/wordcheck/WordCheckService.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QDateTime>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>
#include <atomic>
#include <mutex>

#include "pellumar/core/learning/LocalLearningPreferences.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/core/wordcheck/WordCheckModel.h"
#include "pellumar/testing/WaitFor.h"
#include "pellumar/testing/fakes/FakeFileLocations.h"
#include "pellumar/testing/fixtures/LogCapture.h"

namespace pellumar {
namespace {

// What every checker the loader made was asked, and how its loads went.
struct CheckerRecord {
  // Taken by the loader and by the checker while they touch the record. The tests read and set
  // fields without it, which holds only because they first wait for the service's future.
  std::mutex lock;
  int loads = 0;
  int failLoads = 0;  // the next this many loads fail
  std::vector<WordCheck::Window> windows;
  bool framesFail = false;
};

// Answers each request from the shared record instead of a model. The record outlives the checker,
// so a test can still count loads and windows after the service has released it.
class ScriptedChecker final : public WordChecker {
 public:
  explicit ScriptedChecker(std::shared_ptr<CheckerRecord> record)
      : record_(std::move(record)),
        pieces_(QStringList{QStringLiteral("<unk>"), QStringLiteral("▁ka"), QStringLiteral("f"), QStringLiteral("ka")}) {}
  Expected<std::vector<WordCheckFrames>, QString> frames(const std::vector<float>&,
                                                         const std::vector<WordCheck::Window>& windows) override {
    std::lock_guard guard(record_->lock);
    // Recorded before the failure switch is looked at, so a failing call leaves its windows behind
    // too.
    record_->windows.insert(record_->windows.end(), windows.begin(), windows.end());
    if (record_->framesFail) return unexpected(QStringLiteral("the encoder ran out of memory"));
    std::vector<WordCheckFrames> frames;
    // One entry per window, in the order asked, starting where the window starts. All 50 values
    // are equal, so the frames favour no piece; tests that get this far assert loads, windows or
    // logs, not findings.
    for (const auto& window : windows) frames.push_back({std::vector<float>(5 * 10, -2.0f), 5, 0.08, window.startSeconds});
    return frames;
  }
  const WordPieces& pieces() const override { return pieces_; }

 private:
  std::shared_ptr<CheckerRecord> record_;
  WordPieces pieces_;
};

std::vector<TranscriptWord> heardWords() {
  // "cafka" at the very end of three seconds of audio: its window must stop at 3.0.
  return {TranscriptWord(QStringLiteral("We"), 0.2, 0.5, 0.9), TranscriptWord(QStringLiteral("use"), 0.6, 1.0, 0.9),
          TranscriptWord(QStringLiteral("cafka"), 2.5, 2.95, 0.6)};
}

// The term's scope is all languages, so it also applies to the English requests the tests make.
QList<DictionaryTerm> kafka() {
  return {DictionaryTerm{QUuid::createUuid(), QStringLiteral("Kafka"), CorrectionLanguageScope::all, 0, QDateTime()}};
}

// A 16 kHz mono 16-bit WAV of `samples` quiet samples.
bool writeWav(const QString& path, int samples) {
  QByteArray data(samples * 2, '\0');
  QByteArray header;
  auto u32 = [&](quint32 v) { header.append(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](quint16 v) { header.append(reinterpret_cast<const char*>(&v), 2); };
  header.append("RIFF");
  // The RIFF size leaves out its own first 8 bytes: 44 header bytes less 8 is 36. For 48,000
  // samples the data is 96,000 bytes and this field 96,036.
  u32(36 + data.size());
  header.append("WAVEfmt ");
  u32(16);
  u16(1);
  u16(1);
  u32(16000);
  // Bytes per second: 16,000 samples of 2 bytes. It has to change together with the rate above and
  // the sample width below.
  u32(32000);
  u16(2);
  u16(16);
  header.append("data");
  u32(data.size());
  QFile file(path);
  // A short write counts as failure, so a truncated recording can't pass for a valid one.
  return file.open(QIODevice::WriteOnly) && file.write(header + data) == header.size() + data.size();
}

// The members are public because the row table in the first test changes the fixture through a
// plain reference to this class, which protected access would refuse.
class WordCheckServiceTest : public ::testing::Test {
 public:
  // Also called again by the row test, so it must put back everything a row may have altered: the
  // model file, its catalogue entry, the recording and the sound-alike preference.
  void SetUp() override {
    ASSERT_TRUE(root.isValid());
    locations = std::make_shared<platform::FakeFileLocations>(root.filePath(QStringLiteral("Application Support")));
    auto folder = VerifiedModelCatalog::modelsDirectory(*locations);
    ASSERT_TRUE(folder);
    QDir().mkpath(*folder);
    modelPath = QDir(*folder).filePath(WordCheckModel::filename);
    model = WordCheckModel::verifiedModel();
    modelBytes = QByteArray(4096, 'm');
    ASSERT_TRUE(writeModel(modelBytes));
    // The catalogue entry is rewritten to describe the small file just written. The digest is read
    // from disk, so this has to follow writeModel().
    model.fileSizeBytes = modelBytes.size();
    model.sha256 = VerifiedModelCatalog::sha256Hex(modelPath).value();
    model.sourceRevision = QStringLiteral("0123456789abcdef0123456789abcdef01234567");
    audioPath = root.filePath(QStringLiteral("dictation.wav"));
    ASSERT_TRUE(writeWav(audioPath, 48'000));
    // Only this preference is switched on. The by-ear one is left unset, and the tests still
    // expect the service to be enabled.
    LocalLearningPreferences(*defaults).setRepairsSoundAlikes(true);
  }

  // The model put in place again, as a fresh download of the same file: a new file whose time
  // differs from the old one's however coarse the file system's clock is.
  bool replaceModel(const QByteArray& bytes) {
    // Read before the removal, since the old time is gone with the file.
    const QDateTime before = QFileInfo(modelPath).lastModified();
    if (!QFile::remove(modelPath) || !writeModel(bytes)) return false;
    // writeModel() has closed its own handle by now, so no later write overwrites the time set
    // here. ReadWrite keeps the contents, where WriteOnly would truncate them.
    QFile file(modelPath);
    return file.open(QIODevice::ReadWrite) && file.setFileTime(before.addSecs(1), QFileDevice::FileModificationTime);
  }

  // Opening with WriteOnly truncates, so writing 100 bytes over the 4096 leaves a file of 100.
  bool writeModel(const QByteArray& bytes) {
    QFile file(modelPath);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
  }

  // Takes the settings, model entry and record as they are at the call, so a test that replaces
  // one of them must do so first.
  std::unique_ptr<WordCheckService> makeService() {
    WordCheckService::Dependencies dependencies;
    dependencies.defaults = defaults;
    dependencies.locations = locations;
    dependencies.model = model;
    // Captures its own shared pointer to the record, so replacing the fixture's record later
    // doesn't redirect a service already made.
    dependencies.loadChecker = [record = record](const QString&) -> Expected<std::unique_ptr<WordChecker>, QString> {
      std::lock_guard guard(record->lock);
      // Counts attempts, failed ones included. With failLoads at 2, loads 1 and 2 fail and load 3
      // succeeds.
      ++record->loads;
      if (record->failLoads > 0) {
        --record->failLoads;
        return unexpected(QStringLiteral("not a Parakeet CTC model"));
      }
      return std::unique_ptr<WordChecker>(std::make_unique<ScriptedChecker>(record));
    };
    return std::make_unique<WordCheckService>(std::move(dependencies));
  }

  // Blocks until the answer is there, which is what lets the tests read the record straight
  // afterwards.
  std::vector<WordCheckFinding> findings(WordCheckService& service, const QString& audio) {
    return testing::waitForResult(service.findings(heardWords(), audio, kafka(), CorrectionLanguageScope::english));
  }

  static QStringList lines(const testing::LogCapture& log, const QString& text) {
    QStringList found;
    for (const QString& line : log.captured())
      if (line.contains(text)) found << line;
    return found;
  }

  QTemporaryDir root;
  std::shared_ptr<platform::FakeFileLocations> locations;
  std::shared_ptr<InMemorySettingsStore> defaults = std::make_shared<InMemorySettingsStore>();
  std::shared_ptr<CheckerRecord> record = std::make_shared<CheckerRecord>();
  VerifiedModel model;
  QByteArray modelBytes;
  QString modelPath;
  QString audioPath;
};

// The cases that end before the model or the recording is touched.
TEST_F(WordCheckServiceTest, NothingIsLoadedWhileTheFeatureIsOffOrTheFileIsNotTheModel) {
  struct Row {
    const char* name;
    std::function<void(WordCheckServiceTest&)> arrange;
  };
  const Row rows[] = {
      {"sound-alike repair off",
       [](WordCheckServiceTest& t) { LocalLearningPreferences(*t.defaults).setRepairsSoundAlikes(false); }},
      {"by-ear checking off", [](WordCheckServiceTest& t) { LocalLearningPreferences(*t.defaults).setChecksWordsByEar(false); }},
      {"a file of another size", [](WordCheckServiceTest& t) { ASSERT_TRUE(t.writeModel(QByteArray(100, 'm'))); }},
      // The right name and size are not the model: the digest is checked before the loader sees it.
      {"the right size but not the model", [](WordCheckServiceTest& t) { ASSERT_TRUE(t.writeModel(QByteArray(4096, 'x'))); }},
      {"no file", [](WordCheckServiceTest& t) { QFile::remove(t.modelPath); }},
  };
  for (const Row& row : rows) {
    // Fresh settings come before SetUp(), which writes into them. With the old store, by-ear
    // checking would stay off after the second row, and the file rows would pass for the wrong
    // reason.
    defaults = std::make_shared<InMemorySettingsStore>();
    SetUp();
    record = std::make_shared<CheckerRecord>();
    row.arrange(*this);
    auto service = makeService();
    EXPECT_FALSE(service->isEnabled()) << row.name;
    EXPECT_TRUE(findings(*service, audioPath).empty()) << row.name;
    EXPECT_EQ(record->loads, 0) << row.name;
    EXPECT_TRUE(record->windows.empty()) << row.name;
  }
}

TEST_F(WordCheckServiceTest, HeardWordsWithoutACandidateNeverBuildTheChecker) {
  auto service = makeService();
  ASSERT_TRUE(service->isEnabled());
  // Neither word resembles the dictionary term, and the recording path doesn't exist, so the empty
  // answer has to come without a checker being loaded.
  const std::vector<TranscriptWord> plain{TranscriptWord(QStringLiteral("hello"), 0, 0.4, 0.9),
                                          TranscriptWord(QStringLiteral("there"), 0.5, 0.9, 0.9)};
  EXPECT_TRUE(testing::waitForResult(service->findings(plain, QStringLiteral("/no/such/recording.wav"), kafka(),
                                                         CorrectionLanguageScope::english))
                  .empty());
  EXPECT_EQ(record->loads, 0);
  EXPECT_FALSE(testing::waitForResult(service->hasChecker()));
}

TEST_F(WordCheckServiceTest, AThreeSecondRecordingIsListenedToOnlyInsideItsDuration) {
  auto service = makeService();
  findings(*service, audioPath);
  EXPECT_EQ(record->loads, 1);
  ASSERT_FALSE(record->windows.empty());
  for (const auto& window : record->windows) {
    EXPECT_GE(window.startSeconds, 0.0);
    // 48,000 samples at 16,000 a second make 3.0 seconds.
    EXPECT_LE(window.endSeconds, 3.0);
    EXPECT_LT(window.startSeconds, window.endSeconds);
  }
  EXPECT_DOUBLE_EQ(record->windows.back().endSeconds, 3.0) << "the candidate's window is clamped to the end";
  // The word starts at 2.5 and its window one second earlier, at 1.5. Both ends are checked before
  // the next call, which may append more windows to the same record.
  EXPECT_DOUBLE_EQ(record->windows.front().startSeconds, 2.5 - 1.0);
  findings(*service, audioPath);
  EXPECT_EQ(record->loads, 1) << "the model stays loaded between dictations";
}

TEST_F(WordCheckServiceTest, AModelThatFailsToLoadIsLoggedAndTriedAgainOnlyOnceItsFileChanged) {
  // Two failures cover the first file and its first replacement, leaving the third load to
  // succeed.
  record->failLoads = 2;
  testing::LogCapture log;
  auto service = makeService();
  EXPECT_TRUE(findings(*service, audioPath).empty());
  EXPECT_TRUE(findings(*service, audioPath).empty());
  EXPECT_EQ(record->loads, 1) << "an unchanged file that failed is not read again at every dictation";
  // The file is put in place again (a fresh download of the same model).
  ASSERT_TRUE(replaceModel(modelBytes));
  // The bytes are the same as before, so size and digest still match and only the new file time
  // can prompt this load.
  EXPECT_TRUE(findings(*service, audioPath).empty());
  EXPECT_EQ(record->loads, 2);
  const QStringList failed = lines(log, QStringLiteral("Word check model did not load: not a Parakeet CTC model"));
  // Three requests but two attempts: the second request neither loaded nor logged anything.
  EXPECT_EQ(failed.size(), 2) << qPrintable(log.captured().join(u'\n'));
  for (const QString& line : failed) EXPECT_FALSE(line.contains(modelPath)) << "no path in the log";
  ASSERT_TRUE(replaceModel(modelBytes));
  findings(*service, audioPath);
  EXPECT_EQ(record->loads, 3);
  EXPECT_TRUE(testing::waitForResult(service->hasChecker())) << "the third load succeeded";
}

TEST_F(WordCheckServiceTest, AnUnreadableRecordingIsLoggedOnceAndTheCheckerStays) {
  testing::LogCapture log;
  auto service = makeService();
  const QString missing = root.filePath(QStringLiteral("gone.wav"));
  EXPECT_TRUE(findings(*service, missing).empty());
  const QStringList failed = lines(log, QStringLiteral("Word check failed: "));
  ASSERT_EQ(failed.size(), 1) << qPrintable(log.captured().join(u'\n'));
  EXPECT_FALSE(failed.front().contains(missing)) << "no path in the log";
  // The checker was loaded although the audio could not be read, and that failure doesn't discard
  // it.
  EXPECT_TRUE(testing::waitForResult(service->hasChecker()));
  record->framesFail = true;
  EXPECT_TRUE(findings(*service, audioPath).empty());
  // The search text includes the reason, so the line logged for the missing recording isn't
  // counted here.
  EXPECT_EQ(lines(log, QStringLiteral("Word check failed: the encoder ran out of memory")).size(), 1);
  // One load over both failures shows that the same checker served the second request.
  EXPECT_EQ(record->loads, 1);
}

TEST_F(WordCheckServiceTest, ARefreshLoadsWhileEnabledAndUnloadsOnceDisabled) {
  auto service = makeService();
  testing::waitForFinished(service->release());
  EXPECT_FALSE(testing::waitForResult(service->hasChecker())) << "releasing nothing changes nothing";
  testing::waitForFinished(service->refresh());
  EXPECT_TRUE(testing::waitForResult(service->hasChecker()));
  LocalLearningPreferences(*defaults).setChecksWordsByEar(false);
  // The preference has changed by now; the checker's absence is asserted only once this refresh
  // has finished.
  testing::waitForFinished(service->refresh());
  EXPECT_FALSE(testing::waitForResult(service->hasChecker()));
  LocalLearningPreferences(*defaults).setChecksWordsByEar(true);
  testing::waitForFinished(service->refresh());
  // The preference is on again here, so it is the release and not a disabled feature that unloads
  // the checker.
  testing::waitForFinished(service->release());
  EXPECT_FALSE(testing::waitForResult(service->hasChecker()));
}

}  // namespace
}  // namespace pellumar
