// A whole run through whisper.cpp: spoken sentences with pauses between them, decoded by a
// generated model, and a dictation that starts while a window is decoded.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "pellumar/platform/audio/WavFile.h"
#include "pellumar/runtime/engine/whisper/WhisperSpeechEngine.h"
#include "pellumar/runtime/filetranscription/FileTranscriber.h"
#include "pellumar/testing/fixtures/TestCatalogue.h"
#include "pellumar/testing/fixtures/TinyWhisperModel.h"

namespace pellumar {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Hands every window to the real engine and notes when each decode hands the engine back.
class TimedEngine final : public SpeechEngine {
 public:
  explicit TimedEngine(std::shared_ptr<SpeechEngine> inner) : inner_(std::move(inner)) {}

  // Told apart from a Whisper engine, whose windows fill whole encoder passes (a recording this
  // short would be one window): these windows end at the pause after each sentence, as those of
  // an engine whose work follows the length of its audio.
  EngineDescriptor descriptor() const override {
    EngineDescriptor described = inner_->descriptor();
    described.family = EngineFamily::parakeetTDT;
    return described;
  }
  ModelLanguageCapability languageCapability() const override { return inner_->languageCapability(); }
  bool isAvailable() const override { return inner_->isAvailable(); }
  QFuture<Status<EngineFailure>> prepare(std::stop_token stop) override { return inner_->prepare(std::move(stop)); }

  QFuture<Expected<TranscriptionResult, EngineFailure>> transcribe(const QUrl& audioURL, const LanguageProfile& profile,
                                                                  const std::optional<QString>& prompt,
                                                                  std::stop_token stop) override {
    {
      std::lock_guard guard(lock_);
      files_.push_back(QFileInfo(audioURL.toLocalFile()).fileName());
      started_.push_back(Clock::now());
    }
    if (onCall) onCall();
    // The continuation runs on the thread that finishes the decode, at the moment it does.
    return inner_->transcribe(audioURL, profile, prompt, std::move(stop))
        .then(QtFuture::Launch::Sync, [this](Expected<TranscriptionResult, EngineFailure> result) {
          std::lock_guard guard(lock_);
          finished_.push_back(Clock::now());
          gaveWay_.push_back(!result && result.error().isCancellation());
          return result;
        });
  }

  std::vector<QString> files() const {
    std::lock_guard guard(lock_);
    return files_;
  }
  std::vector<Clock::time_point> started() const {
    std::lock_guard guard(lock_);
    return started_;
  }
  std::vector<Clock::time_point> finished() const {
    std::lock_guard guard(lock_);
    return finished_;
  }
  // For each decode, whether it ended at its stop request rather than with its answer.
  std::vector<bool> gaveWay() const {
    std::lock_guard guard(lock_);
    return gaveWay_;
  }

  std::function<void()> onCall;

 private:
  std::shared_ptr<SpeechEngine> inner_;
  mutable std::mutex lock_;
  std::vector<QString> files_;
  std::vector<Clock::time_point> started_;
  std::vector<Clock::time_point> finished_;
  std::vector<bool> gaveWay_;
};

class FileTranscriberWhisperTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder = new QTemporaryDir;
    model = folder->filePath(QStringLiteral("ggml-tiny-shaped.bin"));
    // The widths of the real tiny model, so that a decode lasts long enough to be interrupted; the
    // decoder writes one short sentence whatever it hears.
    auto shape = testing::TinyWhisperShape::tiny();
    for (const char* word : {" please", " send", " the", " report", " to", " the", " whole", " team"}) {
      shape.vocabularyTokens.emplace_back(word);
    }
    shape.decodedTokens = static_cast<int32_t>(shape.vocabularyTokens.size());
    ready = testing::writeTinyWhisperModel(model, shape);
    if (ready) recording = spokenRecording();
  }
  static void TearDownTestSuite() {
    delete folder;
    folder = nullptr;
  }

  // Three spoken sentences with 1.5 s of silence between them.
  static QString spokenRecording() {
    const QStringList sentences{QStringLiteral("Please send the report to the whole team."),
                                QStringLiteral("The meeting moves to Thursday afternoon."),
                                QStringLiteral("Thank you all for your patience.")};
    QStringList parts;
    double spokenUntil = 0;
    const QString silence = folder->filePath(QStringLiteral("silence.wav"));
    if (!sox({QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("16000"), QStringLiteral("-c"),
              QStringLiteral("1"), silence, QStringLiteral("trim"), QStringLiteral("0"), QStringLiteral("1.5")})) {
      return {};
    }
    for (int i = 0; i < sentences.size(); ++i) {
      QProcess espeak;
      espeak.start(QStringLiteral("espeak-ng"), {QStringLiteral("--stdout"), sentences[i]});
      if (!espeak.waitForFinished(60'000) || espeak.exitCode() != 0) return {};
      const QString spoken = folder->filePath(QStringLiteral("spoken-%1.wav").arg(i));
      const QString resampled = folder->filePath(QStringLiteral("sentence-%1.wav").arg(i));
      QFile out(spoken);
      if (!out.open(QIODevice::WriteOnly) || out.write(espeak.readAllStandardOutput()) <= 0) return {};
      out.close();
      if (!sox({spoken, QStringLiteral("-r"), QStringLiteral("16000"), QStringLiteral("-c"), QStringLiteral("1"),
                resampled})) {
        return {};
      }
      const auto contents = readWavFile(resampled, false);
      if (!contents) return {};
      if (i > 0) {
        parts << silence;
        spokenUntil += 1.5;
      }
      parts << resampled;
      spokenUntil += static_cast<double>(contents->frames) / 16000.0;
      sentenceEnds.push_back(spokenUntil);
    }
    const QString path = folder->filePath(QStringLiteral("announcement.wav"));
    return sox(parts << path) ? path : QString();
  }

  static bool sox(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("sox"), arguments);
    return process.waitForFinished(60'000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
  }

  void SetUp() override {
    ASSERT_TRUE(ready) << "cannot make the model or the recording with espeak-ng and sox";
    ASSERT_FALSE(recording.isEmpty());
    catalogue = std::make_unique<testing::TestCatalogue>(testing::TestCatalogue::withFiles({model}));
    // These decodes are as heavy as the real tiny model's and share the machine with the rest of
    // the suite: a window may wait for processors far longer than a user's desktop makes it, so
    // only the test's own timeout bounds it, not the deadline that gives up a stuck decode.
    WhisperTranscriber::Dependencies dependencies{catalogue->lookup(), nullptr, nullptr, nullptr, nullptr};
    dependencies.decodeDeadline = [](double) { return 600.0; };
    auto whisper = std::make_shared<WhisperSpeechEngine>(PellumarConfiguration{model, LanguageProfile::english()},
                                                         std::move(dependencies));
    engine = std::make_shared<TimedEngine>(whisper);
  }

  // Short windows, so that each sentence closes one at the pause after it.
  Expected<FileTranscript, FileTranscriptionFailure> transcribe(std::optional<DictationPriority> dictation) {
    const auto request = FileTranscriptionRequest::make(QUrl::fromLocalFile(recording), engine,
                                                        LanguageProfile::english(), TranscriptFormattingMode::clean, 1,
                                                        90, scratch.path());
    return FileTranscriber::transcribe(
        *request, [](const FileTranscriptPiece& piece, std::stop_token) { return piece.text; }, dictation,
        [this](const FileTranscriptionEvent& event) { events.push_back(event); }, {});
  }

  std::vector<FileTranscriptPiece> pieces() const {
    std::vector<FileTranscriptPiece> appended;
    for (const auto& event : events) {
      if (const auto* piece = std::get_if<FileTranscriptionEvents::RawPieceAppended>(&event)) appended.push_back(piece->piece);
    }
    return appended;
  }

  bool scratchIsEmpty() const { return QDir(scratch.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty(); }

  static inline QTemporaryDir* folder = nullptr;
  static inline QString model;
  static inline QString recording;
  static inline bool ready = false;
  static inline std::vector<double> sentenceEnds;
  std::unique_ptr<testing::TestCatalogue> catalogue;
  std::shared_ptr<TimedEngine> engine;
  QTemporaryDir scratch;
  std::vector<FileTranscriptionEvent> events;
};

TEST_F(FileTranscriberWhisperTest, SpokenSentencesAreCutAtTheirPausesAndTranscribed) {
  const auto transcript = transcribe(std::nullopt);
  ASSERT_TRUE(transcript) << describe(transcript.error()).toStdString();

  // One window per sentence, each closed inside the silence that follows it.
  const auto appended = pieces();
  ASSERT_EQ(appended.size(), 3u);
  for (size_t i = 0; i < appended.size(); ++i) EXPECT_EQ(appended[i].index, static_cast<qint64>(i));
  ASSERT_EQ(sentenceEnds.size(), 3u);
  for (size_t i = 0; i + 1 < appended.size(); ++i) {
    EXPECT_NEAR(appended[i].endSeconds, appended[i + 1].startSeconds, 1e-6);
    EXPECT_GT(appended[i].endSeconds, sentenceEnds[i]) << "window " << i << " cuts its sentence";
    EXPECT_LT(appended[i].endSeconds, sentenceEnds[i] + 1.5) << "window " << i << " runs into the next sentence";
  }
  EXPECT_NEAR(appended.back().endSeconds, transcript->mediaDurationSeconds, 0.01);
  EXPECT_EQ(engine->files(), (std::vector<QString>{QStringLiteral("window-0.wav"), QStringLiteral("window-1.wav"),
                                                   QStringLiteral("window-2.wav")}));

  // The generated model writes its sentence for every window; the transcript holds all three.
  for (const auto& piece : appended) EXPECT_EQ(piece.text.trimmed(), QStringLiteral("please send the report to the whole team"));
  EXPECT_EQ(transcript->segments.size(), 3u);
  EXPECT_EQ(transcript->rawText.count(QStringLiteral("please send")), 3);
  QString lastFormatted;
  for (const auto& event : events) {
    if (const auto* text = std::get_if<FileTranscriptionEvents::FormattedTextUpdated>(&event)) lastFormatted = text->text;
  }
  EXPECT_EQ(lastFormatted, transcript->formattedText);
  EXPECT_TRUE(scratchIsEmpty());
}

TEST_F(FileTranscriberWhisperTest, ADictationStartingDuringADecodeGetsTheEngineBackAtOnce) {
  std::atomic<bool> dictating = false;
  std::atomic<bool> seen = false;
  Clock::time_point dictationStarted;
  std::jthread dictation;
  int calls = 0;
  engine->onCall = [&] {
    if (++calls != 2) return;
    // The user starts dictating as the second window goes to the engine, for 300 ms: the run sees
    // it at its next poll, while the decode (as heavy as the real tiny model's) is still under way.
    // It lasts until the run has seen it, however late a busy machine lets the run look.
    dictationStarted = Clock::now();
    dictating = true;
    dictation = std::jthread([&] {
      std::this_thread::sleep_for(300ms);
      while (!seen) std::this_thread::sleep_for(5ms);
      dictating = false;
    });
  };
  const auto isDictating = [&] {
    const bool now = dictating.load();
    if (now) seen = true;
    return now;
  };
  const auto transcript = transcribe(DictationPriority{isDictating, 0.1});
  ASSERT_TRUE(transcript) << describe(transcript.error()).toStdString();

  const auto files = engine->files();
  ASSERT_EQ(files.size(), 4u) << "the second decode ended before the dictation could interrupt it";
  EXPECT_EQ(files[1], QStringLiteral("window-1.wav"));
  EXPECT_EQ(files[2], files[1]);
  const auto started = engine->started();
  const auto finished = engine->finished();
  ASSERT_EQ(finished.size(), 4u);
  using Ms = std::chrono::milliseconds;
  const auto wholeDecode = std::chrono::duration_cast<Ms>(finished[0] - started[0]);
  const auto released = std::chrono::duration_cast<Ms>(finished[1] - dictationStarted);
  std::cout << "engine free " << released.count() << " ms after the dictation started; a whole decode takes "
            << wholeDecode.count() << " ms\n";
  // The engine gave way: whisper.cpp saw its abort callback (once the encoder pass under way was
  // done, or between decoded tokens) and ended the decode without its answer, so the dictation
  // never waited for a whole decode. How long that took is printed above, not bounded: on a
  // loaded machine any decode may take many times as long.
  const auto gaveWay = engine->gaveWay();
  ASSERT_EQ(gaveWay.size(), 4u);
  EXPECT_EQ(gaveWay, (std::vector<bool>{false, true, false, false})) << "only the interrupted decode stops early";
  // The retry starts once the dictation is over, not before.
  EXPECT_GE(started[2], dictationStarted + Ms(300));
  ASSERT_EQ(pieces().size(), 3u);
  EXPECT_EQ(pieces().front().index, 0);
  EXPECT_TRUE(scratchIsEmpty());
}

}  // namespace
}  // namespace pellumar
