/*
 * Runs the C interface of the transcription library on a tiny generated model and synthetic sound.
 * Most tests share a fixture that writes the model, loads it and opens a session; they then check
 * a whole run, an aborted run and a stream fed piece by piece. The rest check how loading refuses
 * unsuitable files and that the table of native functions is complete.
 */
#include "pellumar/runtime/engine/transcribe/TranscribeCapi.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <cmath>
#include <string>
#include <vector>

#include "pellumar/runtime/engine/transcribe/TranscribeLibrary.h"
#include "pellumar/testing/fixtures/TinyParakeetModel.h"

namespace pellumar {
namespace transcribecapitest {

constexpr int kRate = 16000;

// A rising tone under a little noise, so the encoder frames differ and the generated model writes
// different pieces along it.
std::vector<float> sound(double seconds) {
  std::vector<float> samples(static_cast<size_t>(seconds * kRate));
  uint32_t noise = 777;
  for (size_t i = 0; i < samples.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    // Unsigned overflow wraps by definition, and the start value is fixed, so every call with the
    // same length gives the same samples.
    noise = noise * 1664525u + 1013904223u;
    // The upper 24 bits give a value from 0 up to 1, so the hiss stays within 0.025 either way.
    const double hiss = (static_cast<double>(noise >> 8) / 16777216.0 - 0.5) * 0.05;
    // The phase grows with the square of the time, so the pitch is 200 + 600 t Hz: 200 Hz at the
    // start and 2000 Hz after 3 s. Six seconds end at 3800 Hz, well below half the sample rate.
    samples[i] = static_cast<float>(0.3 * std::sin(2 * M_PI * (200 + 300 * t) * t) + hiss);
  }
  return samples;
}

class TranscribeCapiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    path = dir.filePath("tiny.bin");
    ASSERT_TRUE(testing::writeTinyParakeetModel(path));
    transcribe_log_set(nullptr, nullptr);
    ASSERT_EQ(transcribe_init_backends_default(), TRANSCRIBE_STATUS_OK);
    ASSERT_EQ(transcribe_model_load_file(path.toUtf8().constData(), nullptr, &model), TRANSCRIBE_STATUS_OK);
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(transcribe_session_init(model, nullptr, &session), TRANSCRIBE_STATUS_OK);
    ASSERT_NE(session, nullptr);
  }
  void TearDown() override {
    // The session was made from the model, so it is freed first.
    transcribe_session_free(session);
    transcribe_model_free(model);
  }

  QTemporaryDir dir;
  QString path;
  transcribe_model* model = nullptr;
  transcribe_session* session = nullptr;
};

TEST_F(TranscribeCapiTest, CapabilitiesSayTheModelStreamsAndNamesNoLanguage) {
  transcribe_capabilities capabilities{};
  transcribe_capabilities_init(&capabilities);
  ASSERT_EQ(transcribe_model_get_capabilities(model, &capabilities), TRANSCRIBE_STATUS_OK);
  EXPECT_TRUE(capabilities.supports_streaming);
  EXPECT_EQ(capabilities.n_languages, 0);
  EXPECT_EQ(capabilities.languages, nullptr);
}

TEST_F(TranscribeCapiTest, ARunGivesTextAndWordsInMillisecondsWithinTheAudio) {
  const auto samples = sound(3.0);
  transcribe_run_params params{};
  transcribe_run_params_init(&params);
  const transcribe_status status = transcribe_run(session, samples.data(), static_cast<int32_t>(samples.size()), &params);
  // Both statuses are accepted, but the text must be there and words must follow in either case.
  ASSERT_TRUE(status == TRANSCRIBE_STATUS_OK || status == TRANSCRIBE_STATUS_NO_SPEECH) << status;
  ASSERT_NE(transcribe_full_text(session), nullptr);
  const int32_t count = transcribe_n_words(session);
  ASSERT_GT(count, 0) << "the generated model writes pieces along a changing sound";
  int64_t previousStart = 0;
  for (int32_t i = 0; i < count; ++i) {
    transcribe_word word{};
    transcribe_word_init(&word);
    ASSERT_EQ(transcribe_get_word(session, i, &word), TRANSCRIBE_STATUS_OK);
    ASSERT_NE(word.text, nullptr);
    EXPECT_LE(word.start_ms, word.end_ms);
    // Only the starts have to be in order; words may overlap. The last end is bounded by the 3.0 s
    // of sound, 3000 ms.
    EXPECT_GE(word.start_ms, previousStart);
    EXPECT_LE(word.end_ms, 3000);
    previousStart = word.start_ms;
  }
  transcribe_word beyond{};
  EXPECT_EQ(transcribe_get_word(session, count, &beyond), TRANSCRIBE_STATUS_INDEX_OUT_OF_RANGE);
}

TEST_F(TranscribeCapiTest, AnAbortCallbackThatSaysStopGivesTheAbortedStatus) {
  const auto samples = sound(2.0);
  std::atomic<int> asked{0};
  // A C callback cannot capture, so the counter travels through the data pointer and has to
  // outlive the run. It is atomic in case the library asks from another thread.
  transcribe_set_abort_callback(
      session,
      [](void* data) {
        ++*static_cast<std::atomic<int>*>(data);
        return true;
      },
      &asked);
  transcribe_run_params params{};
  transcribe_run_params_init(&params);
  EXPECT_EQ(transcribe_run(session, samples.data(), static_cast<int32_t>(samples.size()), &params),
            TRANSCRIBE_STATUS_ABORTED);
  EXPECT_GT(asked.load(), 0);
  // An aborted run leaves no partial text behind: the pointer is null, so callers must check it
  // before reading.
  EXPECT_EQ(transcribe_full_text(session), nullptr);

  // Removed, the next run is not stopped.
  transcribe_set_abort_callback(session, nullptr, nullptr);
  EXPECT_NE(transcribe_run(session, samples.data(), static_cast<int32_t>(samples.size()), &params),
            TRANSCRIBE_STATUS_ABORTED);
}

TEST_F(TranscribeCapiTest, AStreamKeepsItsStableTextAndCommitsEverythingAtTheEnd) {
  transcribe_session* stream = nullptr;
  ASSERT_EQ(transcribe_session_init(model, nullptr, &stream), TRANSCRIBE_STATUS_OK);
  transcribe_run_params run{};
  transcribe_run_params_init(&run);
  transcribe_stream_params params{};
  transcribe_stream_params_init(&params);
  ASSERT_EQ(transcribe_stream_begin(stream, &run, &params), TRANSCRIBE_STATUS_OK);

  const auto samples = sound(6.0);
  std::string stable;
  bool sawTentative = false;
  // Each step feeds 1600 samples, 100 ms, so 6 s make exactly 60 steps. The sound must be a whole
  // number of steps long, because the last feed would otherwise read past its end.
  for (size_t at = 0; at < samples.size(); at += kRate / 10) {
    transcribe_stream_update update{};
    transcribe_stream_update_init(&update);
    ASSERT_EQ(transcribe_stream_feed(stream, samples.data() + at, kRate / 10, &update), TRANSCRIBE_STATUS_OK);
    transcribe_stream_text text{};
    transcribe_stream_text_init(&text);
    ASSERT_EQ(transcribe_stream_get_text(stream, &text), TRANSCRIBE_STATUS_OK);
    const std::string now = text.stable ? text.stable : "";
    // The new stable text has to begin with the previous one: it may grow, but what a caller has
    // already shown as stable must not change.
    ASSERT_EQ(now.compare(0, stable.size(), stable), 0) << "stable text was revised: '" << stable << "' -> '" << now << "'";
    stable = now;
    sawTentative = sawTentative || (text.tentative && *text.tentative);
  }
  EXPECT_TRUE(sawTentative);
  transcribe_stream_update update{};
  ASSERT_EQ(transcribe_stream_finalize(stream, &update), TRANSCRIBE_STATUS_OK);
  transcribe_stream_text text{};
  ASSERT_EQ(transcribe_stream_get_text(stream, &text), TRANSCRIBE_STATUS_OK);
  EXPECT_EQ(std::string(text.tentative), "");
  EXPECT_EQ(std::string(text.stable).compare(0, stable.size(), stable), 0);
  EXPECT_FALSE(std::string(text.stable).empty());

  const float one = 0;
  // After finalizing, the stream takes neither more sound nor a second finalize.
  EXPECT_EQ(transcribe_stream_feed(stream, &one, 1, &update), TRANSCRIBE_STATUS_WRONG_STATE);
  EXPECT_EQ(transcribe_stream_finalize(stream, &update), TRANSCRIBE_STATUS_WRONG_STATE);
  transcribe_session_free(stream);
}

struct LoadCase {
  const char* name;
  QByteArray contents;  // null: no file at all
  transcribe_status status;
  // A FIFO instead of a file: never waited on, refused as no model.
  bool fifo = false;
};

TEST(TranscribeCapiLoadTest, FilesTheLibraryCannotTakeAreNamedByTheirStatus) {
  // The gguf contents need their explicit length of 8, since they hold zero bytes and would
  // otherwise end at the first one.
  const LoadCase cases[] = {
      {"missing", QByteArray(), TRANSCRIBE_STATUS_FILE_NOT_FOUND},
      {"gguf", QByteArray("GGUF\x03\0\0\0", 8), TRANSCRIBE_STATUS_UNSUPPORTED_ARCHITECTURE},
      {"garbage", QByteArray("not a model at all"), TRANSCRIBE_STATUS_MODEL_INVALID},
      {"fifo", QByteArray(), TRANSCRIBE_STATUS_MODEL_INVALID, true},
  };
  QTemporaryDir dir;
  for (const auto& c : cases) {
    const QString file = dir.filePath(c.name);
    if (c.fifo) {
      ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0600), 0) << c.name;
    }
    // The FIFO row has null contents as well, so nothing is opened for writing; opening a FIFO
    // that has no reader would block.
    if (!c.contents.isNull()) {
      QFile out(file);
      ASSERT_TRUE(out.open(QIODevice::WriteOnly));
      out.write(c.contents);
    }
    // Starts as a pointer that is not null, so the check below proves that a failed load resets
    // it.
    transcribe_model* model = reinterpret_cast<transcribe_model*>(1);
    EXPECT_EQ(transcribe_model_load_file(file.toUtf8().constData(), nullptr, &model), c.status) << c.name;
    EXPECT_EQ(model, nullptr) << c.name;
  }
  EXPECT_STREQ(transcribe_status_string(TRANSCRIBE_STATUS_UNSUPPORTED_ARCHITECTURE),
               "this model's architecture is not supported by this build");
}

TEST(TranscribeCapiLoadTest, TheNativeTableHasEveryEntrySet) {
  const auto& library = nativeTranscribeLibrary();
  // Walks the table as an array of pointers, which works only while every member is a pointer of
  // this size. A newly added entry is then covered without a change here.
  const auto* entries = reinterpret_cast<void* const*>(&library);
  for (size_t i = 0; i < sizeof(TranscribeLibrary) / sizeof(void*); ++i) EXPECT_NE(entries[i], nullptr) << i;
}

}  // namespace transcribecapitest
}  // namespace pellumar
