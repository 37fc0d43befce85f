/*
 * Drives the C interface of a Parakeet speech library end to end against a tiny generated model
 * file, so the tests need no model from outside. One model is written for the suite and a fresh
 * context is loaded from it for each test. Synthetic sound goes in, and returned strings are owned
 * by a small wrapper, with JSON answers turned into word lists for shared checks. A failure shows
 * as null or a non-zero code, and its reason is then read from the last error, given the context
 * for decoding and null for loading. Streams follow the order begin, feed, finalise, free.
 */
#include "pellumar/platform/parakeet/ParakeetCapi.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "pellumar/platform/parakeet/ParakeetStreamPacing.h"
#include "pellumar/platform/parakeet/ParakeetLibrary.h"
#include "pellumar/testing/fixtures/TinyParakeetModel.h"

namespace pellumar {
namespace {

constexpr int kRate = 16000;

// A sound that changes as it goes (a rising tone under a little noise), so the encoder frames
// differ and the generated model writes different pieces along it.
std::vector<float> sound(double seconds, int rate = kRate) {
  std::vector<float> samples(static_cast<size_t>(seconds * rate));
  // The seed is fixed, so two calls with the same arguments give identical samples. Tests that
  // compare the text of two decodes depend on that.
  uint32_t noise = 12345;
  for (size_t i = 0; i < samples.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    // Unsigned arithmetic wraps at 32 bits by definition. The top 24 bits divided by 2^24 lie in
    // [0, 1), so the hiss stays within 0.025 either side of zero.
    noise = noise * 1664525u + 1013904223u;
    const double hiss = (static_cast<double>(noise >> 8) / 16777216.0 - 0.5) * 0.05;
    // The phase grows with t squared, so the pitch is its derivative, 200 + 600t Hz: 200 Hz at the
    // start, 1400 Hz after 2 s and 3800 Hz after 6 s. That stays under half the sample rate for
    // the lengths and rates used here.
    samples[i] = static_cast<float>(0.3 * std::sin(2 * M_PI * (200 + 300 * t) * t) + hiss);
  }
  return samples;
}

// A returned string, freed when it goes out of scope (the sanitizer build finds any left).
struct Owned {
  explicit Owned(char* text) : text(text) {}
  ~Owned() { parakeet_capi_free_string(text); }
  // A copy would hold the same pointer and free it a second time.
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  QJsonDocument json() const { return QJsonDocument::fromJson(QByteArray(text)); }
  char* text;
};

// One entry of a transcript's "words" list, with start and end in seconds and conf between 0 and
// 1.
struct Word {
  std::string w;
  double start, end, conf;
};

// A missing or non-numeric field reads as -1, which expectValidWords refuses, so a malformed word
// fails a check instead of passing as zero. A missing "words" list gives an empty vector, which
// callers must test for themselves.
std::vector<Word> wordsOf(const QJsonObject& transcript) {
  std::vector<Word> words;
  for (const auto& value : transcript.value("words").toArray()) {
    const auto o = value.toObject();
    words.push_back({o.value("w").toString().toStdString(), o.value("start").toDouble(-1), o.value("end").toDouble(-1),
                     o.value("conf").toDouble(-1)});
  }
  return words;
}

// Every word as the layer above accepts it, in time order, inside `seconds` of audio.
void expectValidWords(const std::vector<Word>& words, double seconds) {
  double previousEnd = 0;
  for (const auto& word : words) {
    SCOPED_TRACE(word.w);
    EXPECT_FALSE(word.w.empty());
    EXPECT_EQ(word.w.find(' '), std::string::npos);
    EXPECT_LE(0, word.start);
    EXPECT_LE(word.start, word.end);
    // The 1e-9 slack here and below absorbs rounding of decimal times; it is far smaller than one
    // sample.
    EXPECT_LE(word.end, seconds + 1e-9) << "no word ends after its audio";
    // Words may touch but not overlap: after a word ending at 0.40 the next may start at 0.40, not
    // at 0.32. A word handed out twice in a row fails here too, unless it has no length.
    EXPECT_GE(word.start, previousEnd - 1e-9);
    EXPECT_TRUE(word.conf >= 0 && word.conf <= 1);
    previousEnd = word.end;
  }
}

// The model file is shared and must stay unchanged, so tests that need a damaged one write their
// own copy through changedModel. The context is not shared, so an error or stream state from one
// test cannot reach the next.
class ParakeetCapiTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder = new QTemporaryDir;
    modelPath = folder->filePath("ggml-tiny-parakeet.bin");
    ASSERT_TRUE(testing::writeTinyParakeetModel(modelPath));
  }
  static void TearDownTestSuite() {
    // Deleting the QTemporaryDir also removes the directory with the model and any changed copies
    // in it.
    delete folder;
    folder = nullptr;
  }

  void SetUp() override {
    context = parakeet_capi_load(modelPath.toUtf8().constData());
    // No context exists after a failed load, so the reason is asked for with null.
    ASSERT_NE(context, nullptr) << parakeet_capi_last_error(nullptr);
  }
  void TearDown() override { parakeet_capi_free(context); }

  // A copy of the generated model with `change` applied to its bytes.
  static QString changedModel(const QString& name, const std::function<void(QByteArray&)>& change) {
    // The file is closed when `out` goes out of scope, before the caller gets the path, so a load
    // that follows sees the complete bytes. A second call with the same name overwrites the first
    // copy.
    QFile original(modelPath);
    EXPECT_TRUE(original.open(QIODevice::ReadOnly));
    QByteArray bytes = original.readAll();
    change(bytes);
    const QString path = folder->filePath(name);
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(bytes);
    return path;
  }

  static inline QTemporaryDir* folder = nullptr;
  static inline QString modelPath;
  parakeet_capi_context* context = nullptr;
};

TEST_F(ParakeetCapiTest, TranscribesABufferIntoPlainText) {
  const auto samples = sound(2.0);
  Owned text(parakeet_capi_transcribe_pcm(context, samples.data(), static_cast<int32_t>(samples.size()), kRate, 0));
  ASSERT_NE(text.text, nullptr) << parakeet_capi_last_error(context);
  EXPECT_GT(std::strlen(text.text), 0u);
  // The same audio gives the same text: each call starts from a clean state.
  Owned again(parakeet_capi_transcribe_pcm_lang(context, samples.data(), static_cast<int32_t>(samples.size()), kRate, 0, "en"));
  ASSERT_NE(again.text, nullptr);
  // The second call also went through the variant that takes a language, so this shows as well
  // that "en" leaves the text of this model unchanged.
  EXPECT_STREQ(text.text, again.text);
}

TEST_F(ParakeetCapiTest, BuffersShorterThanAnEncoderFrameDecode) {
  const auto samples = sound(0.1);
  // An 80 ms frame is 0.08 * 16000 = 1280 samples, so 1279 is one short of it and 1600 is just
  // over. Only a non-null answer is asked for, since so little audio may hold no words.
  for (const int32_t count : {1, 160, 1279, 1600}) {
    SCOPED_TRACE(count);
    Owned text(parakeet_capi_transcribe_pcm(context, samples.data(), count, kRate, 0));
    EXPECT_NE(text.text, nullptr) << parakeet_capi_last_error(context);
  }
}

TEST_F(ParakeetCapiTest, BatchJsonHoldsOneTranscriptPerBufferWithTimedWords) {
  const auto first = sound(2.0);
  const auto second = sound(3.0);
  std::vector<float> both(first);
  both.insert(both.end(), second.begin(), second.end());
  // The buffers lie end to end with no gap, and the counts alone tell where each begins: 32000 and
  // 48000 samples, so the second starts at index 32000.
  const int32_t counts[] = {static_cast<int32_t>(first.size()), static_cast<int32_t>(second.size())};
  Owned answer(parakeet_capi_transcribe_pcm_batch_json(context, both.data(), counts, 2, kRate, 0));
  ASSERT_NE(answer.text, nullptr) << parakeet_capi_last_error(context);
  const auto batch = answer.json().array();
  ASSERT_EQ(batch.size(), 2);
  const double lengths[] = {2.0, 3.0};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const auto transcript = batch.at(i).toObject();
    EXPECT_FALSE(transcript.value("text").toString().isEmpty());
    // Two seconds hold 2.0 / 0.08 = 25 frames and so about 12 words; the floor of 5 below leaves
    // room for variation.
    const auto words = wordsOf(transcript);
    // About one piece per 80 ms frame, half of them starting a word.
    EXPECT_GE(words.size(), 5u);
    // Times counted from the start of the whole batch would run up to 5 s for the second buffer
    // and break its limit of 3.
    expectValidWords(words, lengths[i]);
    // Each buffer's times start at its own beginning.
    EXPECT_LT(words.front().start, 0.5);
  }
}

TEST_F(ParakeetCapiTest, OtherSampleRatesAreResampledTo16kHz) {
  // This is 16000 samples, which is two seconds at 8000 Hz.
  const auto samples = sound(2.0, 8000);
  const int32_t counts[] = {static_cast<int32_t>(samples.size())};
  Owned answer(parakeet_capi_transcribe_pcm_batch_json(context, samples.data(), counts, 1, 8000, 0));
  ASSERT_NE(answer.text, nullptr) << parakeet_capi_last_error(context);
  const auto words = wordsOf(answer.json().array().at(0).toObject());
  ASSERT_FALSE(words.empty());
  // Two seconds stay two seconds: read as 16 kHz they would have been one.
  EXPECT_GT(words.back().end, 1.5);
  expectValidWords(words, 2.0);
}

// Asking for four readings still gives one, and its text must equal that of the plain call. The
// requested beam size is echoed back even so.
TEST_F(ParakeetCapiTest, RankedReadingsAnswerTheGreedyReadingAlone) {
  const auto samples = sound(2.0);
  Owned answer(parakeet_capi_transcribe_pcm_nbest_json(context, samples.data(), static_cast<int32_t>(samples.size()),
                                                       kRate, 4, 4, 1, nullptr));
  ASSERT_NE(answer.text, nullptr) << parakeet_capi_last_error(context);
  const auto object = answer.json().object();
  EXPECT_EQ(object.value("beam_size").toInt(), 4);
  // Comparing with a JSON true also checks the type: the number 1 would not be equal.
  EXPECT_EQ(object.value("score_norm"), QJsonValue(true));
  const auto hypotheses = object.value("hypotheses").toArray();
  ASSERT_EQ(hypotheses.size(), 1);
  const auto reading = hypotheses.at(0).toObject();
  Owned plain(parakeet_capi_transcribe_pcm(context, samples.data(), static_cast<int32_t>(samples.size()), kRate, 0));
  EXPECT_EQ(reading.value("text").toString(), QString::fromUtf8(plain.text));
  // The default of 1 stands for a missing field and fails the checks for a negative score.
  const double score = reading.value("score").toDouble(1);
  const double normalized = reading.value("normalized_score").toDouble(1);
  EXPECT_TRUE(std::isfinite(score) && score < 0);
  // The mean over the pieces: never below the sum.
  EXPECT_TRUE(normalized < 0 && normalized >= score);
}

TEST_F(ParakeetCapiTest, LogitsAreRefusedWithTheReason) {
  const auto samples = sound(1.0);
  // The three outputs start with values that are neither null nor zero, here the variable's own
  // address, so the checks below prove that the refusal wrote to them.
  float* logits = reinterpret_cast<float*>(&logits);
  int32_t frames = 7;
  int32_t width = 7;
  EXPECT_NE(parakeet_capi_transcribe_pcm_logits(context, samples.data(), static_cast<int32_t>(samples.size()), kRate,
                                                &logits, &frames, &width),
            0);
  EXPECT_EQ(logits, nullptr);
  EXPECT_EQ(frames, 0);
  EXPECT_EQ(width, 0);
  EXPECT_STREQ(parakeet_capi_last_error(context), "CTC models are not supported by this Parakeet library");
}

TEST_F(ParakeetCapiTest, RefusedBuffersLeaveTheContextUsable) {
  const auto samples = sound(1.0);
  struct Case {
    const char* name;
    const float* samples;
    int32_t count;
    int32_t rate;
    const char* error;
  };
  // Each row breaks one condition: a valid pointer with count 0, a count with no pointer, and a
  // rate of 0.
  const Case cases[] = {
      {"no samples", samples.data(), 0, kRate, "No audio samples were given."},
      {"null samples", nullptr, 100, kRate, "No audio samples were given."},
      {"no rate", samples.data(), 100, 0, "The sample rate 0 Hz is not valid."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(parakeet_capi_transcribe_pcm(context, c.samples, c.count, c.rate, 0), nullptr);
    EXPECT_STREQ(parakeet_capi_last_error(context), c.error);
  }
  // The same context that gave three refusals must now decode.
  Owned text(parakeet_capi_transcribe_pcm(context, samples.data(), static_cast<int32_t>(samples.size()), kRate, 0));
  EXPECT_NE(text.text, nullptr);
}

TEST_F(ParakeetCapiTest, AStreamHandsOutEachWordOnceAndOnlyASecondBehind) {
  const auto samples = sound(6.0);
  parakeet_capi_stream* stream = parakeet_capi_stream_begin(context);
  ASSERT_NE(stream, nullptr);
  std::vector<Word> handedOut;
  size_t committedByFeeds = 0;
  // Pieces of 1600 samples, a tenth of a second, make 60 feeds out of the 6 s.
  const size_t piece = kRate / 10;
  for (size_t at = 0; at < samples.size(); at += piece) {
    const auto count = static_cast<int32_t>(std::min(piece, samples.size() - at));
    Owned answer(parakeet_capi_stream_feed_json(stream, samples.data() + at, count));
    ASSERT_NE(answer.text, nullptr) << parakeet_capi_last_error(context);
    const auto transcript = answer.json().object();
    const auto words = wordsOf(transcript);
    const double heard = static_cast<double>(at + static_cast<size_t>(count)) / kRate;
    // The last second heard is held back because later audio may still change it. With 2.5 s fed,
    // no word handed out may end after 1.5 s.
    for (const auto& word : words) EXPECT_LE(word.end, heard - 1.0 + 1e-9) << word.w << " at " << heard;
    std::string joined;
    for (const auto& word : words) joined += (joined.empty() ? "" : " ") + word.w;
    // The text of a feed covers just the words handed out by that feed, joined by single spaces,
    // and is empty when there are none.
    EXPECT_EQ(transcript.value("text").toString().toStdString(), joined);
    handedOut.insert(handedOut.end(), words.begin(), words.end());
    committedByFeeds += words.size();
  }
  Owned last(parakeet_capi_stream_finalize_json(stream));
  ASSERT_NE(last.text, nullptr) << parakeet_capi_last_error(context);
  const auto rest = wordsOf(last.json().object());
  handedOut.insert(handedOut.end(), rest.begin(), rest.end());
  // Words were committed while the audio came, the finalise gave the rest, and no word came twice
  // (each begins where the one before it ended, or later).
  EXPECT_GT(committedByFeeds, 5u);
  EXPECT_FALSE(rest.empty());
  // Checking the joined list rather than each answer is what catches an overlap across two
  // commits.
  expectValidWords(handedOut, 6.0);
  // From the first frame to the last: nothing between the commits was lost.
  ASSERT_FALSE(handedOut.empty());
  EXPECT_LT(handedOut.front().start, 0.2);
  EXPECT_GT(handedOut.back().end, 5.8);
  // A dropped word would leave a hole between its neighbours; 0.2 s allows about two frames of
  // silence.
  for (size_t i = 1; i < handedOut.size(); ++i) EXPECT_LT(handedOut[i].start - handedOut[i - 1].end, 0.2) << i;
  // A finalised stream takes no more audio.
  EXPECT_EQ(parakeet_capi_stream_feed_json(stream, samples.data(), 1600), nullptr);
  EXPECT_STREQ(parakeet_capi_last_error(context), "The stream has been finalised.");
  EXPECT_EQ(parakeet_capi_stream_finalize_json(stream), nullptr);
  // Finalising ends the decoding but does not release the stream, so it still has to be freed.
  parakeet_capi_stream_free(stream);
}

TEST_F(ParakeetCapiTest, AStreamDecodesAtMostOncePerHalfSecondOfNewAudio) {
  struct Row {
    const char* name;
    double pieceSeconds;
    int mostFeedDecodes;  // over 6 s: the first after a second, then one per half second at most
  };
  // Small pieces can decode at 1.0, 1.5 and so on up to 6.0 s, which makes 11. Pieces of 1.5 s
  // give only four feeds, at 1.5, 3.0, 4.5 and 6.0 s, and so at most four decodes.
  const Row rows[] = {
      {"a tenth of a second", 0.1, 11},
      {"a quarter of a second", 0.25, 11},
      {"a second and a half", 1.5, 4},
  };
  const auto samples = sound(6.0);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    parakeet_capi_stream* stream = parakeet_capi_stream_begin(context);
    ASSERT_NE(stream, nullptr);
    std::vector<Word> handedOut;
    std::vector<double> decodedAt;
    const auto piece = static_cast<size_t>(row.pieceSeconds * kRate);
    for (size_t at = 0; at < samples.size(); at += piece) {
      const auto count = static_cast<int32_t>(std::min(piece, samples.size() - at));
      // The count is read before and after the feed, so that a decode can be tied to the feed that
      // made it.
      const int32_t before = parakeetcapi::streamDecodeCount(stream);
      Owned answer(parakeet_capi_stream_feed_json(stream, samples.data() + at, count));
      ASSERT_NE(answer.text, nullptr) << parakeet_capi_last_error(context);
      const auto words = wordsOf(answer.json().object());
      const double heard = static_cast<double>(at + static_cast<size_t>(count)) / kRate;
      const int32_t made = parakeetcapi::streamDecodeCount(stream) - before;
      // A piece of 1.5 s covers three half seconds and still makes one decode, not three.
      ASSERT_LE(made, 1);
      if (made == 1) {
        decodedAt.push_back(heard);
      } else {
        EXPECT_TRUE(words.empty()) << "words without a decode at " << heard;
      }
      handedOut.insert(handedOut.end(), words.begin(), words.end());
    }
    EXPECT_FALSE(decodedAt.empty());
    EXPECT_LE(static_cast<int>(decodedAt.size()), row.mostFeedDecodes);
    for (size_t i = 1; i < decodedAt.size(); ++i) EXPECT_GE(decodedAt[i] - decodedAt[i - 1], 0.5 - 1e-9) << i;
    Owned last(parakeet_capi_stream_finalize_json(stream));
    ASSERT_NE(last.text, nullptr) << parakeet_capi_last_error(context);
    // Finalising adds exactly one decode for the tail, whatever the piece size was.
    EXPECT_EQ(parakeetcapi::streamDecodeCount(stream), static_cast<int32_t>(decodedAt.size()) + 1);
    const auto rest = wordsOf(last.json().object());
    handedOut.insert(handedOut.end(), rest.begin(), rest.end());
    // Fewer decodes lose no word and repeat none: the words still run from start to end.
    expectValidWords(handedOut, 6.0);
    ASSERT_FALSE(handedOut.empty());
    EXPECT_LT(handedOut.front().start, 0.2);
    EXPECT_GT(handedOut.back().end, 5.8);
    for (size_t i = 1; i < handedOut.size(); ++i) EXPECT_LT(handedOut[i].start - handedOut[i - 1].end, 0.2) << i;
    parakeet_capi_stream_free(stream);
  }
}

TEST_F(ParakeetCapiTest, FilesThatAreNotParakeetModelsAreRefusedWithTheReason) {
  struct Case {
    const char* name;
    std::function<void(QByteArray&)> change;
    std::string error;
  };
  // The magic is stored low byte first, so changing byte 0 to 'x' (0x78) turns 0x67676d6c into
  // 0x67676d78. The encoder width sits at byte 12, where four 0xff bytes read as the signed value
  // -1.
  const Case cases[] = {
      {"gguf", [](QByteArray& b) { b.replace(0, 4, "GGUF"); },
       "The file is a GGUF model; this Parakeet library reads whisper.cpp's ggml model files (magic 0x67676d6c)."},
      {"other magic", [](QByteArray& b) { b[0] = 'x'; },
       "The file is not a Parakeet model in whisper.cpp's ggml format: its magic is 0x67676d78, not 0x67676d6c."},
      {"empty", [](QByteArray& b) { b.clear(); }, "The file is too small to be a Parakeet model (0 bytes)."},
      {"cut short", [](QByteArray& b) { b.chop(10); }, "The model file is cut short in its tensors."},
      {"negative width", [](QByteArray& b) { std::memset(b.data() + 12, 0xff, 4); },
       "The model header's encoder width is -1, which no Parakeet model has."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = changedModel(QString("changed-%1.bin").arg(c.name), c.change);
    EXPECT_EQ(parakeet_capi_load(path.toUtf8().constData()), nullptr);
    // This must stop the test on null, because the next line compares the pointer with a
    // std::string and reads through it.
    ASSERT_NE(parakeet_capi_last_error(nullptr), nullptr);
    EXPECT_EQ(parakeet_capi_last_error(nullptr), c.error);
  }
}

TEST_F(ParakeetCapiTest, AFileOfTheRightSizeWithAChangedHeaderIsRefusedBeforeTheLibrarySizesItsTensors) {
  // Twice the encoder width: every record still fits the file, but not the tensors the library
  // would allocate for that width before reading any of them.
  const QString path = changedModel("wider.bin", [](QByteArray& b) {
    // The field is copied out and back with memcpy because it lies in a plain byte buffer.
    int32_t width = 0;
    std::memcpy(&width, b.data() + 12, 4);
    width *= 2;
    std::memcpy(b.data() + 12, &width, 4);
  });
  // Equal sizes show that the refusal comes from the header's demands and not from missing bytes.
  EXPECT_EQ(QFileInfo(path).size(), QFileInfo(modelPath).size());
  EXPECT_EQ(parakeet_capi_load(path.toUtf8().constData()), nullptr);
  const std::string error = parakeet_capi_last_error(nullptr);
  // Searching backwards from position 0 can only match at the very start, so this is a prefix
  // test; the rest of the message is left open.
  EXPECT_EQ(error.rfind("The model file is cut short in its tensors: its header calls for ", 0), 0u) << error;
}

TEST_F(ParakeetCapiTest, TheLoadErrorBelongsToTheThreadThatLoaded) {
  EXPECT_EQ(parakeet_capi_load(folder->filePath("missing.bin").toUtf8().constData()), nullptr);
  EXPECT_NE(parakeet_capi_last_error(nullptr), nullptr);
  // The marker tells a thread that never wrote the variable from one that read null.
  const char* elsewhere = "unset";
  // Joining at once makes the write visible here before the variable is compared.
  std::thread([&] { elsewhere = parakeet_capi_last_error(nullptr); }).join();
  EXPECT_EQ(elsewhere, nullptr);
}

// Loads a second context of its own through the function table, beside the fixture's. The pointers
// are raw, so the string and then the context are handed back through the same table.
TEST_F(ParakeetCapiTest, TheNativeTableDecodesThroughTheCInterface) {
  const ParakeetLibrary& library = nativeParakeetLibrary();
  parakeet_capi_context* loaded = library.load(modelPath.toUtf8().constData());
  ASSERT_NE(loaded, nullptr);
  const auto samples = sound(1.0);
  char* text = library.transcribePcm(loaded, samples.data(), static_cast<int32_t>(samples.size()), kRate, 0);
  EXPECT_NE(text, nullptr);
  library.freeString(text);
  library.free(loaded);
}

}  // namespace
}  // namespace pellumar
