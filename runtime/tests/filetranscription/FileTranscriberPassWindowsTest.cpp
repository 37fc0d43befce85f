#include "pellumar/runtime/filetranscription/EncoderPassWindows.h"
#include "pellumar/runtime/filetranscription/FileTranscriber.h"

#include <gtest/gtest.h>

#include <QPromise>
#include <QTemporaryDir>
#include <cmath>
#include <cstring>
#include <mutex>
#include <numeric>

#include "pellumar/platform/audio/WavFile.h"

namespace pellumar {
namespace passwindows {

constexpr long long rate = 16000;
constexpr long long pass = 30 * rate;
constexpr long long leadIn = rate / 2;

// A recording of made-up words: tones of 0.25 to 0.5 s with gaps of 0.08 to 0.25 s between them
// and a pause of about a second after every sentence of 4 to 12 words, from a fixed seed. It
// knows where each word lies, so that a cut inside one shows.
struct WordRecording {
  std::vector<float> samples;
  std::vector<std::pair<long long, long long>> words;  // [first, end) of each word
  std::vector<int> pitches;  // of each word, in hertz

  // The words as the engine below writes them.
  QString text() const {
    QStringList written;
    for (const int pitch : pitches) written << QStringLiteral("w%1").arg(pitch);
    return written.join(QLatin1Char(' '));
  }

  explicit WordRecording(long long length) {
    unsigned state = 7;
    const auto next = [&state](int below) {
      state = state * 1103515245u + 12345u;
      return static_cast<int>((state >> 8) % static_cast<unsigned>(below));
    };
    samples.assign(static_cast<size_t>(length), 0.0f);
    long long at = rate / 4;
    while (true) {
      const int sentence = 4 + next(9);
      for (int w = 0; w < sentence; ++w) {
        const long long duration = rate / 4 + next(rate / 4);
        if (at + duration > length) return;
        // Each word its own pitch, a multiple of 10 Hz, unlike the one before it.
        int pitch = 200 + 10 * next(50);
        while (!pitches.empty() && pitch == pitches.back()) pitch = 200 + 10 * next(50);
        const double frequency = pitch;
        for (long long s = 0; s < duration; ++s) {
          // Soft edges, as a spoken word has.
          const double edge = std::min(1.0, static_cast<double>(std::min(s, duration - s)) / (rate / 100.0));
          samples[static_cast<size_t>(at + s)] =
              static_cast<float>(0.4 * edge * std::sin(2 * M_PI * frequency * static_cast<double>(s) / rate));
        }
        words.emplace_back(at, at + duration);
        pitches.push_back(pitch);
        at += duration + rate * 8 / 100 + next(rate * 17 / 100);
      }
      at += rate * 8 / 10 + next(rate / 2);
    }
  }
};

// Writes each word it hears in a window (a run of loud 10 ms frames) as "w" and its pitch in
// hertz, to the nearest 10 Hz, from the sign changes of the run; remembers every window's length
// in samples. A word cut in two is written twice, a word left out not at all.
class WordCountingEngine final : public SpeechEngine {
 public:
  EngineDescriptor descriptor() const override {
    EngineDescriptor made;
    made.id = QStringLiteral("whisper-words");
    made.displayName = QStringLiteral("Words");
    made.family = EngineFamily::whisper;
    return made;
  }
  ModelLanguageCapability languageCapability() const override { return ModelLanguageCapability::multilingual; }
  bool isAvailable() const override { return true; }
  QFuture<Status<EngineFailure>> prepare(std::stop_token) override { return answered(Status<EngineFailure>(Done{})); }
  QFuture<Expected<TranscriptionResult, EngineFailure>> transcribe(const QUrl& audioURL, const LanguageProfile&,
                                                                  const std::optional<QString>&,
                                                                  std::stop_token) override {
    const auto contents = readWavFile(audioURL.toLocalFile(), true);
    if (!contents) return answered(Expected<TranscriptionResult, EngineFailure>(unexpected(EngineFailure::cancelled())));
    // The run writes its windows as 32-bit float samples.
    std::vector<float> heard(static_cast<size_t>(contents->frames));
    std::memcpy(heard.data(), contents->data.constData(), std::min(heard.size() * sizeof(float), static_cast<size_t>(contents->data.size())));
    lengths.push_back(static_cast<long long>(heard.size()));
    QStringList words;
    long long runStart = -1;
    const auto closeRun = [&](size_t end) {
      if (runStart < 0) return;
      // Half a period between sign changes, from the first change of the run to its last.
      long long changes = 0, first = -1, last = -1;
      for (size_t s = static_cast<size_t>(runStart) + 1; s < end; ++s) {
        if ((heard[s - 1] < 0) == (heard[s] < 0)) continue;
        ++changes;
        if (first < 0) first = static_cast<long long>(s);
        last = static_cast<long long>(s);
      }
      const double seconds = static_cast<double>(std::max(last - first, 1LL)) / rate;
      words << QStringLiteral("w%1").arg(10 * std::lround(static_cast<double>(changes - 1) / (2.0 * seconds) / 10.0));
      runStart = -1;
    };
    size_t frame = 0;
    for (; frame + 160 <= heard.size(); frame += 160) {
      double energy = 0;
      for (size_t s = frame; s < frame + 160; ++s) energy += static_cast<double>(heard[s]) * heard[s];
      const bool loud = energy / 160 > 1e-4;
      if (loud && runStart < 0) runStart = static_cast<long long>(frame);
      if (!loud) closeRun(frame);
    }
    closeRun(frame);
    const QString text = words.join(QLatin1Char(' '));
    return answered(Expected<TranscriptionResult, EngineFailure>(TranscriptionResult(
        text, text, 0, false, QStringLiteral("whisper-words"), 0, {}, 0, {}, {}, false, false,
        SubtitleTimingSource::segment)));
  }

  std::vector<long long> lengths;

 private:
  template <typename T>
  static QFuture<T> answered(T value) {
    QPromise<T> promise;
    promise.start();
    promise.addResult(std::move(value));
    promise.finish();
    return promise.future();
  }
};

TEST(EncoderPassesTest, AWindowCostsTheWholePassesItsLeadInAndSamplesTouch) {
  const EncoderPasses whisper = *EncoderPasses::of(EngineFamily::whisper);
  EXPECT_EQ(whisper.passSamples, pass);
  EXPECT_EQ(whisper.leadInSamples, leadIn);
  EXPECT_FALSE(EncoderPasses::of(EngineFamily::parakeetTDT));
  const struct {
    long long samples;
    long long passes;
  } cases[] = {{0, 0}, {1, 1}, {pass - leadIn, 1}, {pass - leadIn + 1, 2}, {60 * rate, 3}, {90 * rate - leadIn, 3},
               {90 * rate, 4}};
  for (const auto& c : cases) EXPECT_EQ(whisper.forWindow(c.samples), c.passes) << c.samples;
}

TEST(EncoderPassesTest, WindowsRunToTheEndOfThePassesTheirLengthNeedsWithinTheMaximum) {
  const EncoderPasses whisper = *EncoderPasses::of(EngineFamily::whisper);
  const struct {
    double window, maximum, length;
  } cases[] = {
      {60, 90, 89.5},  // 60 s and the lead-in need three passes, which the maximum holds
      {1, 90, 29.5},   // one pass
      {60, 75, 59.5},  // the maximum holds two of the three
      {60, 20, 20},    // not even one: the maximum as it is
  };
  for (const auto& c : cases) {
    EXPECT_EQ(whisper.windowLength(static_cast<long long>(c.window * rate), static_cast<long long>(c.maximum * rate)),
              static_cast<long long>(c.length * rate))
        << c.window << " within " << c.maximum;
  }
}

TEST(EncoderPassWindowsTest, AWindowEndsInTheQuietestMomentOfItsLastSeconds) {
  const long long latest = 10 * rate;
  std::vector<float> tone(static_cast<size_t>(latest + rate));
  for (size_t s = 0; s < tone.size(); ++s) tone[s] = static_cast<float>(0.4 * std::sin(0.2 * static_cast<double>(s)));
  const auto silenced = [&](long long from, long long to, float level = 0.0f) {
    auto samples = tone;
    for (long long s = from; s < to; ++s) samples[static_cast<size_t>(s)] *= level;
    return samples;
  };
  // A gap between words 2 s before the latest end: cut in its middle.
  EXPECT_EQ(EncoderPassWindows::end(silenced(latest - 2 * rate, latest - 2 * rate + 3200), latest),
            latest - 2 * rate + 1600);
  // Two gaps, the later a little louder but about as quiet: the later, which fills more.
  auto twoGaps = silenced(latest - 2 * rate, latest - 2 * rate + 3200, 0.01f);
  for (long long s = latest - rate; s < latest - rate + 3200; ++s) twoGaps[static_cast<size_t>(s)] *= 0.012f;
  EXPECT_EQ(EncoderPassWindows::end(twoGaps, latest), latest - rate + 1600);
  // A pause that goes on past the latest end: the latest end itself.
  EXPECT_EQ(EncoderPassWindows::end(silenced(latest - rate, latest + rate), latest), latest);
  // A gap further back than the search reaches is not seen; nothing quieter: within the search.
  const long long unbroken = EncoderPassWindows::end(silenced(latest - 5 * rate, latest - 4 * rate), latest);
  EXPECT_GE(unbroken, latest - EncoderPassWindows::searchSamples);
  EXPECT_LE(unbroken, latest);
  // Less than one frame to look at.
  EXPECT_EQ(EncoderPassWindows::end(std::span<const float>(tone).first(100), 100), 100);
}

class FileTranscriberPassWindowsTest : public ::testing::TestWithParam<int> {};

// Cut into windows for the Whisper engine, a recording takes no more encoder passes than the
// whole of it heard at once behind one lead-in (the plain 30 s cut of the file), no cut falls
// inside a word, and every word is heard exactly once.
TEST_P(FileTranscriberPassWindowsTest, WindowsFillTheirPassesAndKeepEveryWordWhole) {
  const long long length = static_cast<long long>(GetParam()) * rate;
  const WordRecording recording(length);
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("words.wav"));
  WavFileWriter writer;
  ASSERT_TRUE(writer.open(path, static_cast<int>(rate)));
  ASSERT_TRUE(writer.write(recording.samples.data(), length));
  ASSERT_TRUE(writer.finish());

  const auto engine = std::make_shared<WordCountingEngine>();
  const auto request = FileTranscriptionRequest::make(QUrl::fromLocalFile(path), engine, LanguageProfile::english(),
                                                      TranscriptFormattingMode::off, 60, 90, folder.path());
  const auto transcript = FileTranscriber::transcribe(
      *request, [](const FileTranscriptPiece& piece, std::stop_token) { return piece.text; }, std::nullopt,
      [](const FileTranscriptionEvent&) {}, {});
  ASSERT_TRUE(transcript) << describe(transcript.error()).toStdString();

  const EncoderPasses whisper = *EncoderPasses::of(EngineFamily::whisper);
  long long passes = 0;
  long long cut = 0;
  std::vector<long long> cuts;
  for (const long long window : engine->lengths) {
    EXPECT_LE(window, 90 * rate - leadIn);
    passes += whisper.forWindow(window);
    cut += window;
    cuts.push_back(cut);
  }
  EXPECT_EQ(cut, length) << "the windows are the whole recording, one after the other";
  const long long plainCut = (length + leadIn + pass - 1) / pass;
  EXPECT_LE(passes, plainCut) << engine->lengths.size() << " windows";
  for (const long long at : cuts) {
    for (const auto& [first, end] : recording.words) {
      EXPECT_FALSE(at > first && at < end) << "a cut at " << at << " splits the word " << first << "-" << end;
    }
  }
  EXPECT_EQ(transcript->rawText.toLower().remove(QLatin1Char('.')).simplified(), recording.text());
}

// 4.5, 10 and 20 minutes, and a length a moment past a whole number of passes.
INSTANTIATE_TEST_SUITE_P(Lengths, FileTranscriberPassWindowsTest, ::testing::Values(270, 600, 1200, 181));

}  // namespace passwindows
}  // namespace pellumar
