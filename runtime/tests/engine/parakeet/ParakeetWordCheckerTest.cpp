// The Parakeet word checker over model files written by ggml's GGUF writer and a scripted library
// table: which headers it refuses, which stretches of a recording it hands the library, and which
// library answers it refuses.
#include "pellumar/runtime/engine/parakeet/ParakeetWordChecker.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <sys/mman.h>

#include "pellumar/testing/fakes/ScriptedParakeetLibrary.h"

#include "gguf.h"

namespace pellumar {
namespace {

using testing::ScriptedParakeetLibrary;
using Function = ScriptedParakeetLibrary::Function;
using LogitsAnswer = ScriptedParakeetLibrary::LogitsAnswer;

// A well-formed answer of `frameCount` frames of 1,025 values; each value says which answer and
// which position it is, so that a result shows where its numbers came from.
LogitsAnswer logits(int answer, std::int32_t frameCount = 2, std::int32_t valuesPerFrame = 1025) {
  // A zero or negative frame count gives an empty buffer here; cast to an unsigned size without
  // the clamp, a negative product would ask for an enormous vector.
  std::vector<float> values(static_cast<std::size_t>(std::max(0, frameCount * valuesPerFrame)));
  for (std::size_t position = 0; position < values.size(); ++position) {
    // Answers cannot overlap, since 2 frames of 1,025 values reach only position 2,049: answer 1
    // runs from 100,000 to 102,049. Floats hold whole numbers of this size exactly, so tests can
    // compare them with equality.
    values[position] = static_cast<float>(answer * 100000 + static_cast<int>(position));
  }
  return {0, std::move(values), frameCount, valuesPerFrame, std::nullopt};
}

// 1,024 different pieces, "<unk>" first and most of them word starts.
std::vector<std::string> distinctPieces() {
  // The index at the end of each text keeps the pieces different: 1 gives a word start "w1", 2
  // gives "w2", and 3, a multiple of three, gives the continuation "s3". A piece's position in the
  // list is also its id.
  std::vector<std::string> pieces = {"<unk>"};
  for (int index = 1; index < 1024; ++index) pieces.push_back((index % 3 ? "\xE2\x96\x81w" : "s") + std::to_string(index));
  return pieces;
}

// Sets the pieces list of a model header.
void setPieces(gguf_context* context, const std::vector<std::string>& pieces) {
  // These pointers borrow from `pieces` and are gone when the function returns, which is fine
  // because ggml copies the strings into the context. Setting a key that is already there replaces
  // its value, so a test can call this again on a finished header.
  std::vector<const char*> texts;
  for (const auto& piece : pieces) texts.push_back(piece.c_str());
  gguf_set_arr_str(context, "parakeet.tokenizer.pieces", texts.data(), texts.size());
}

// Gives each test a scripted library and a folder for its model files. A test's checker is a local
// of the test body, so it is gone before TearDown counts what was freed and before the library it
// calls is destroyed.
class ParakeetWordCheckerTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }
  void TearDown() override {
    // Every buffer the library handed out went back to it, once, and nothing else was freed.
    EXPECT_EQ(library.unfreedLogits(), 0);
    EXPECT_EQ(library.badFrees(), 0);
  }

  // Lists the paths given to the library's load function, in call order. An empty list therefore
  // shows that a file was refused on its header alone.
  std::vector<QByteArray> loadedPaths() const {
    std::vector<QByteArray> paths;
    for (const auto& call : library.callsOf(Function::load)) paths.push_back(call.modelPath);
    return paths;
  }
  std::vector<ScriptedParakeetLibrary::Call> logitsCalls() const { return library.callsOf(Function::transcribePcmLogits); }

  // A word-check model's header, with `change` applied to it, written by ggml's writer.
  QString writeModel(const std::function<void(gguf_context*)>& change = {}, const QString& name = "wordcheck.gguf") {
    // Starts from a header the checker accepts and applies `change` last, so a case differs from a
    // good model only in what it changes. Calls that keep the default name overwrite the same
    // file, so a path stands for the latest model written to it.
    gguf_context* context = gguf_init_empty();
    gguf_set_val_str(context, "general.name", "word check");
    gguf_set_val_str(context, "parakeet.arch", "ctc");
    setPieces(context, distinctPieces());
    // The scores stay at 1,024 even when a case changes the number of pieces.
    const std::vector<float> scores(1024, -1.0f);
    gguf_set_arr_data(context, "parakeet.tokenizer.scores", GGUF_TYPE_FLOAT32, scores.data(), scores.size());
    // The timing fields fix the length of one output frame: 160 samples per hop, times a
    // subsampling of 8, is 1,280 samples, which at 16,000 per second is 0.08 s. A later test
    // expects that number as `frameSeconds`.
    gguf_set_val_u32(context, "parakeet.preprocessor.hop_length", 160);
    gguf_set_val_u32(context, "parakeet.preprocessor.sample_rate", 16000);
    gguf_set_val_f32(context, "parakeet.preprocessor.window_stride", 0.01f);
    gguf_set_val_u32(context, "parakeet.encoder.subsampling_factor", 8);
    if (change) change(context);
    const QString path = dir.filePath(name);
    // The last argument asks ggml for the metadata only, so the file is a header without tensor
    // data; the scripted library needs none. EXPECT is used because ASSERT cannot return from a
    // function with a result, and it also lets the context be freed after a failed write.
    EXPECT_TRUE(gguf_write_to_file(context, QFile::encodeName(path).constData(), true));
    gguf_free(context);
    return path;
  }

  // Returns null after recording a failure, so callers assert on the pointer before using it.
  std::unique_ptr<ParakeetWordChecker> loadChecker() {
    auto checker = ParakeetWordChecker::load(writeModel(), library.table());
    EXPECT_TRUE(checker.hasValue()) << (checker ? std::string() : checker.error().toStdString());
    return checker ? std::move(checker).value() : nullptr;
  }

  ScriptedParakeetLibrary library;
  QTemporaryDir dir;
};

// The text expected for a model file that is refused as a whole, with its path in it.
QString refusal(const QString& path) { return QStringLiteral("Could not load Parakeet model at %1.").arg(path); }

TEST_F(ParakeetWordCheckerTest, LoadsAWordCheckModelAndFreesItsContextOnce) {
  // The checker lives in an inner scope so that the counts after it see what its destructor did:
  // one live context inside, none outside, and one call to free.
  const QString path = writeModel();
  {
    auto checker = ParakeetWordChecker::load(path, library.table());
    ASSERT_TRUE(checker.hasValue()) << checker.error().toStdString();
    EXPECT_EQ(loadedPaths(), std::vector<QByteArray>{QFile::encodeName(path)});
    EXPECT_EQ((*checker)->pieces().slotCount(), 1024);
    // Piece 1 is a word start, as 1 is not a multiple of three, and its id is its index. The
    // escape here is the same character that `distinctPieces` spells as three UTF-8 bytes.
    EXPECT_EQ((*checker)->pieces().ids().value(QStringLiteral("\u2581w1")), 1);
    EXPECT_EQ(library.liveContexts(), 1);
  }
  EXPECT_EQ(library.liveContexts(), 0);
  EXPECT_EQ(library.count(Function::free), 1);
}

// Each case spoils one field of a good header and expects the same message, so the user sees the
// path whichever field was wrong.
TEST_F(ParakeetWordCheckerTest, RefusesAHeaderOfAnotherModelWithThePathBeforeTheLibrarySeesIt) {
  struct Case {
    const char* name;
    std::function<void(gguf_context*)> change;
  };
  auto pieces = distinctPieces();
  auto duplicate = pieces;
  // Piece 700 becomes a second "s3". The list still has 1,024 entries but only 1,023 different
  // ones, so a check of the length alone would let it through.
  duplicate[700] = duplicate[3];
  auto short1023 = pieces;
  short1023.pop_back();
  auto long1025 = pieces;
  long1025.push_back("extra");
  // The lambdas hold the piece lists by reference, so they must run while this test's locals are
  // alive. Several cases keep the right number but change its type, such as 160 as text or as a
  // float, because a matching value of the wrong type is refused too.
  const std::vector<Case> cases = {
      {"a TDT model", [](gguf_context* c) { gguf_set_val_str(c, "parakeet.arch", "tdt"); }},
      {"no architecture", [](gguf_context* c) { gguf_remove_key(c, "parakeet.arch"); }},
      {"the architecture as a number", [](gguf_context* c) { gguf_set_val_u32(c, "parakeet.arch", 1); }},
      {"1,024 pieces with one duplicate", [&](gguf_context* c) { setPieces(c, duplicate); }},
      {"1,023 pieces", [&](gguf_context* c) { setPieces(c, short1023); }},
      {"1,025 pieces", [&](gguf_context* c) { setPieces(c, long1025); }},
      {"the pieces as one string", [](gguf_context* c) { gguf_set_val_str(c, "parakeet.tokenizer.pieces", "a b"); }},
      {"hop length 128", [](gguf_context* c) { gguf_set_val_u32(c, "parakeet.preprocessor.hop_length", 128); }},
      {"hop length as text", [](gguf_context* c) { gguf_set_val_str(c, "parakeet.preprocessor.hop_length", "160"); }},
      {"hop length as a float", [](gguf_context* c) { gguf_set_val_f32(c, "parakeet.preprocessor.hop_length", 160); }},
      {"sample rate 8000", [](gguf_context* c) { gguf_set_val_u32(c, "parakeet.preprocessor.sample_rate", 8000); }},
      {"no sample rate", [](gguf_context* c) { gguf_remove_key(c, "parakeet.preprocessor.sample_rate"); }},
      {"subsampling 4", [](gguf_context* c) { gguf_set_val_u32(c, "parakeet.encoder.subsampling_factor", 4); }},
  };
  for (const Case& c : cases) {
    const QString path = writeModel(c.change);
    const auto checker = ParakeetWordChecker::load(path, library.table());
    // ASSERT, because the next line reads the error, which a successful load does not have.
    ASSERT_FALSE(checker.hasValue()) << c.name;
    EXPECT_EQ(checker.error(), refusal(path)) << c.name;
  }
  EXPECT_TRUE(loadedPaths().empty());
  // Integers of any width and sign are the same integer.
  const QString signedFields = writeModel([](gguf_context* c) {
    gguf_set_val_i16(c, "parakeet.preprocessor.hop_length", 160);
    gguf_set_val_i64(c, "parakeet.preprocessor.sample_rate", 16000);
    gguf_set_val_u8(c, "parakeet.encoder.subsampling_factor", 8);
  });
  EXPECT_TRUE(ParakeetWordChecker::load(signedFields, library.table()).hasValue());
}

// Four failures at different depths: a header that breaks off, a file that is not GGUF, no file at
// all, and a good header that the library itself turns down.
TEST_F(ParakeetWordCheckerTest, HeaderAndLibraryFailuresSayWhatTheUserSees) {
  const QString model = writeModel();
  QFile whole(model);
  ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
  const QByteArray bytes = whole.readAll();
  const QString truncated = dir.filePath("truncated.gguf");
  {
    // The inner scope closes the file, and so flushes it, before the checker reads it.
    QFile file(truncated);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Cut halfway, inside the list of pieces (ggml pads the end of the pairs, so a cut at the very
    // end would only take padding).
    file.write(bytes.left(bytes.size() / 2));
  }
  const QString legacy = dir.filePath("ggml-parakeet.bin");
  {
    QFile file(legacy);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The first four bytes are not GGUF's own, so this is refused as a file of another format,
    // with its path, whereas the truncated GGUF file is reported as a broken header.
    file.write(QByteArray("lmgg") + QByteArray(60, '\0'));
  }
  const QString missing = dir.filePath("missing.gguf");
  struct Case {
    QString path;
    bool loadFails;
    QString message;
  };
  for (const Case& c : {Case{truncated, false, QStringLiteral("Could not load Parakeet model at GGUF header.")},
                        Case{legacy, false, refusal(legacy)},
                        Case{missing, false, QStringLiteral("No such file or directory")},
                        Case{model, true, refusal(model)}}) {
    // Only the last row gets as far as the library. The reason scripted here does not show up in
    // the expected message, which is the same refusal with the path as for a wrong header.
    if (c.loadFails) library.refuseNextLoad(QByteArrayLiteral("not a legacy ggml file"));
    const auto checker = ParakeetWordChecker::load(c.path, library.table());
    ASSERT_FALSE(checker.hasValue()) << c.path.toStdString();
    EXPECT_EQ(checker.error(), c.message);
  }
  // Only the file whose header passed reached the library.
  EXPECT_EQ(loadedPaths(), std::vector<QByteArray>{QFile::encodeName(model)});
  // A refused load leaves no context behind that somebody would have to free.
  EXPECT_EQ(library.liveContexts(), 0);
}

// 3 s of audio whose every sample holds its own index, so that a call shows which stretch it was given.
std::vector<float> countingSamples(std::size_t count = 48000) {
  // 48,000 samples at 16,000 per second make the 3 s. Each index is far below 2^24, so a float
  // holds it exactly.
  std::vector<float> samples(count);
  for (std::size_t index = 0; index < count; ++index) samples[index] = static_cast<float>(index);
  return samples;
}

TEST_F(ParakeetWordCheckerTest, CutsEachWindowFromTheRecordingOrSkipsIt) {
  auto checker = loadChecker();
  ASSERT_NE(checker, nullptr);
  const auto samples = countingSamples();
  constexpr double inf = std::numeric_limits<double>::infinity();
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  // `stretch` is what the library should be given, as first sample and count after clamping to the
  // recording.
  struct Case {
    const char* name;
    WordCheck::Window window;
    std::optional<std::pair<qint64, qint64>> stretch;  // first sample and count; none: skipped
  };
  // Times are multiplied by 16,000 and truncated, then clamped to the 48,000 samples. So 2.5 to
  // 9.0 becomes 40,000 to 48,000, a count of 8,000, and 0.00006 to 0.10006 becomes 0.96 to
  // 1,600.96, hence 0 and 1,600. At least 1,600 samples must remain; 0.09 s gives 1,440. An end of
  // 5.0e14 s is sample 8e18, which fits a signed 64-bit integer, while 1.0e15 s is 1.6e19, which
  // does not, and such a window is skipped rather than clamped.
  const std::vector<Case> cases = {
      {"0.09 s", {1.0, 1.09}, std::nullopt},
      {"exactly 0.1 s", {1.0, 1.1}, std::pair<qint64, qint64>{16000, 1600}},
      {"from before 0", {-0.5, 0.5}, std::pair<qint64, qint64>{0, 8000}},
      {"past the end", {2.5, 9.0}, std::pair<qint64, qint64>{40000, 8000}},
      {"all of it", {0.0, 3.0}, std::pair<qint64, qint64>{0, 48000}},
      {"reversed", {2.0, 1.0}, std::nullopt},
      {"wholly past the end", {4.0, 5.0}, std::nullopt},
      {"wholly before 0", {-2.0, -1.0}, std::nullopt},
      {"fractional samples truncated", {0.00006, 0.10006}, std::pair<qint64, qint64>{0, 1600}},
      {"a huge end that still fits 64 bits", {1.0, 5.0e14}, std::pair<qint64, qint64>{16000, 32000}},
      {"an end whose sample index overflows", {1.0, 1.0e15}, std::nullopt},
      {"a start whose sample index overflows", {-1.0e15, 1.0}, std::nullopt},
      {"end infinite", {1.0, inf}, std::nullopt},
      {"start minus infinity", {-inf, 1.0}, std::nullopt},
      {"start NaN", {nan, 1.0}, std::nullopt},
      {"end NaN", {0.0, nan}, std::nullopt},
      {"the largest double", {0.0, std::numeric_limits<double>::max()}, std::nullopt},
  };
  for (const Case& c : cases) {
    // The library's call list grows through the whole loop, so each case compares with the count
    // before it.
    const std::size_t callsBefore = logitsCalls().size();
    // An answer is queued only where a call is expected. One left over would be handed to the next
    // case, and a call without one shows up in `unscriptedCalls` at the end.
    if (c.stretch) library.queueLogits(logits(0));
    const auto frames = checker->framesFor(samples, {c.window});
    ASSERT_TRUE(frames.hasValue()) << c.name;
    const auto calls = logitsCalls();
    // A skipped window is a success with no entry, not an error.
    if (!c.stretch) {
      EXPECT_TRUE(frames->empty()) << c.name;
      EXPECT_EQ(calls.size(), callsBefore) << c.name;
      continue;
    }
    ASSERT_EQ(frames->size(), 1u) << c.name;
    ASSERT_EQ(calls.size(), callsBefore + 1) << c.name;
    const auto [first, count] = *c.stretch;
    // A view into the recording itself, never a copy.
    EXPECT_EQ(calls.back().samples, samples.data() + first) << c.name;
    EXPECT_EQ(calls.back().sampleCount, count) << c.name;
    EXPECT_EQ(calls.back().sampleRate, 16000) << c.name;
    // The start reported is that of the first sample taken, not of the window asked for: -0.5
    // gives 0, and so does 0.00006. Times counted from it therefore match the recording.
    EXPECT_DOUBLE_EQ(frames->front().startSeconds, static_cast<double>(first) / 16000) << c.name;
  }
  EXPECT_EQ(library.unscriptedCalls(), 0);
}

// Two of the five windows reach the library, so two answers are queued and two entries come back,
// in window order.
TEST_F(ParakeetWordCheckerTest, AWindowThatGivesNoEntryLeavesTheOthersChecked) {
  auto checker = loadChecker();
  ASSERT_NE(checker, nullptr);
  const auto samples = countingSamples();
  const std::vector<WordCheck::Window> windows = {
      {0.0, 0.05},                                           // too short
      {std::numeric_limits<double>::quiet_NaN(), 1.0},       // not a number
      {0.5, 1.5},
      {1.0, 1.0e300},                                        // beyond any sample index
      {2.0, 2.5},
  };
  library.queueLogits(logits(0));
  library.queueLogits(logits(1));
  const auto frames = checker->framesFor(samples, windows);
  ASSERT_TRUE(frames.hasValue());
  // An entry's index is not its window's index: entry 0 belongs to the third window and entry 1 to
  // the fifth. `startSeconds` is what tells which stretch an entry covers.
  ASSERT_EQ(frames->size(), 2u);
  EXPECT_EQ(library.unscriptedCalls(), 0);
  EXPECT_DOUBLE_EQ((*frames)[0].startSeconds, 0.5);
  EXPECT_DOUBLE_EQ((*frames)[1].startSeconds, 2.0);
  // Each entry holds its own call's values, copied whole.
  ASSERT_EQ((*frames)[1].logProbabilities.size(), 2u * 1025);
  EXPECT_EQ((*frames)[1].logProbabilities.front(), 100000.0f);
  // The last of 2,050 values of answer 1, that is 102,049; a copy cut short or taken from answer 0
  // would end on another number.
  EXPECT_EQ((*frames)[1].logProbabilities.back(), 100000.0f + 2 * 1025 - 1);
  // One value for each of the 1,024 pieces and one for the blank.
  EXPECT_EQ((*frames)[1].width, 1025);
  EXPECT_EQ((*frames)[1].count(), 2);
  EXPECT_DOUBLE_EQ((*frames)[1].frameSeconds, 0.08);
}

TEST_F(ParakeetWordCheckerTest, RefusesAnAnswerThatIsNotOneRowOfPiecesAndBlankPerFrame) {
  auto checker = loadChecker();
  ASSERT_NE(checker, nullptr);
  const auto samples = countingSamples(16000);
  const auto withError = [](LogitsAnswer answer, const char* lastError) {
    answer.lastError = QByteArray(lastError);
    return answer;
  };
  // Gives two frames when there is a buffer and none when there is not, so the status is the only
  // thing wrong in the case that has a buffer.
  const auto failed = [](std::int32_t status, std::optional<std::vector<float>> values) {
    const std::int32_t frameCount = values ? 2 : 0;
    return LogitsAnswer{status, std::move(values), frameCount, 1025, std::nullopt};
  };
  struct Case {
    const char* name;
    LogitsAnswer answer;
    QString message;
  };
  // The message ends with the library's last error if it left one and with "unknown error" if not.
  // A status of 0 is not enough: the buffer, a positive frame count and a width of 1,025 are
  // needed too. Where a refused answer came with a buffer, TearDown still expects it to be given
  // back.
  const std::vector<Case> cases = {
      {"1,024 values per frame", withError(logits(0, 2, 1024), "logits width mismatch"),
       "Parakeet transcription failed: logits width mismatch"},
      {"1,026 values per frame", logits(0, 2, 1026), "Parakeet transcription failed: unknown error"},
      {"a failure status", withError(failed(-1, std::nullopt), "CTC models are not supported by this Parakeet library"),
       "Parakeet transcription failed: CTC models are not supported by this Parakeet library"},
      {"a failure status with a buffer", failed(3, std::vector<float>(2 * 1025)),
       "Parakeet transcription failed: unknown error"},
      {"no buffer", LogitsAnswer{0, std::nullopt, 2, 1025, std::nullopt}, "Parakeet transcription failed: unknown error"},
      {"no frames", logits(0, 0), "Parakeet transcription failed: unknown error"},
      {"negative frames", LogitsAnswer{0, std::vector<float>(), -3, 1025, std::nullopt},
       "Parakeet transcription failed: unknown error"},
  };
  for (const Case& c : cases) {
    // Clears the text of the case before, which would otherwise be able to stand in for "unknown
    // error".
    library.setLastError(std::nullopt);
    library.queueLogits(c.answer);
    const auto frames = checker->frames(samples, {{0.0, 1.0}});
    ASSERT_FALSE(frames.hasValue()) << c.name;
    EXPECT_EQ(frames.error(), c.message) << c.name;
    // The checker is still usable.
    library.queueLogits(logits(1));
    const auto again = checker->frames(samples, {{0.0, 1.0}});
    EXPECT_TRUE(again.hasValue()) << c.name;
  }
  EXPECT_EQ(library.unscriptedCalls(), 0);
}

TEST_F(ParakeetWordCheckerTest, TheFirstFailureEndsTheCallAndDropsWhatCameBefore) {
  auto checker = loadChecker();
  ASSERT_NE(checker, nullptr);
  const auto samples = countingSamples();
  library.queueLogits(logits(0));
  library.queueLogits(LogitsAnswer{-1, std::nullopt, 0, 0, QByteArray("out of memory")});
  // This answer stays in the queue: the second window fails, so the third is not sent, and the
  // library sees two calls.
  library.queueLogits(logits(2));
  const auto frames = checker->framesFor(samples, {{0.0, 1.0}, {1.0, 2.0}, {2.0, 3.0}});
  // The first window's good frames are not returned beside the error; the caller gets everything
  // or the failure.
  ASSERT_FALSE(frames.hasValue());
  EXPECT_EQ(frames.error(), ParakeetError::transcriptionFailed("out of memory"));
  EXPECT_EQ(logitsCalls().size(), 2u);
}

// This overload takes one stretch and its start time. Unlike a window that is too short, which is
// skipped, a stretch with no samples is an error here.
TEST_F(ParakeetWordCheckerTest, ASampleCountTheLibraryCannotTakeIsRefusedWithoutCallingIt) {
  auto checker = loadChecker();
  ASSERT_NE(checker, nullptr);
  const auto invalid = ParakeetError::transcriptionFailed("Invalid sample count");
  const auto none = checker->framesFor(std::span<const float>(), 0.0);
  ASSERT_FALSE(none.hasValue());
  EXPECT_EQ(none.error(), invalid);
  EXPECT_EQ(none.error().description(), "Parakeet transcription failed: Invalid sample count");
  // 2^31 samples, one past what a 32-bit count holds: address space only, never touched.
  const std::size_t tooMany = std::size_t{1} << 31;
  // At 4 bytes a sample this is 8 GiB of addresses, mapped without reserving memory, so the test
  // costs next to nothing as long as no sample is read.
  void* region = ::mmap(nullptr, tooMany * sizeof(float), PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  ASSERT_NE(region, MAP_FAILED);
  // The region is unmapped before the result is examined, because a failing ASSERT returns at once
  // and would leave it mapped.
  const auto over = checker->framesFor(std::span<const float>(static_cast<const float*>(region), tooMany), 0.0);
  ::munmap(region, tooMany * sizeof(float));
  ASSERT_FALSE(over.hasValue());
  EXPECT_EQ(over.error(), invalid);
  EXPECT_TRUE(logitsCalls().empty());
}

}  // namespace
}  // namespace pellumar
