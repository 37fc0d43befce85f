/*
 * Opens real recognisers over generated model folders on the CPU and takes them through warm-up,
 * transcription, ranked alternatives and keyword spotting. The calls answer with futures, which
 * `waitForResult` turns into a value or a failure. Because the text cannot be predicted, the
 * shared helpers check structure instead: word order and time bounds, frame counts, and frames
 * that sum to one. Two tests go the other way and check how opening fails, for a decoder of the
 * wrong kind and for an absent folder.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>
#include <cmath>

#include "folder/GeneratedFolders.h"
#include "pellumar/testing/WaitFor.h"
#include "pellumar/testing/fixtures/SpeechFixtures.h"
#include "pellumar/tidewright/recognizer/SpeechRecognizer.h"
#include "support/Tiny110M.h"

// The recogniser over the Parakeet runtimes' generated model folders: random weights, so the words
// mean nothing; what is checked is that every path runs and every shape and time is right.
namespace pellumar::TidewrightAudio {
namespace {

using parakeetruntime::testsupport::V3Folder;
using pellumar::testing::SpeechFixtures;
using pellumar::testing::waitForResult;

// A failure that is neither of the first two kinds is reported as a cancellation.
QString describeFailure(const AsrFailure& failure) {
  if (const auto* own = std::get_if<TidewrightAudioError>(&failure)) return own->errorDescription();
  if (const auto* passed = std::get_if<PassedOnFailure>(&failure)) return passed->message;
  return QStringLiteral("cancelled");
}

// Gives null after recording the failure, so each caller asserts the pointer before using it.
// `ADD_FAILURE` is used because the fatal `ASSERT_` macros cannot stand in a function that returns
// a value.
std::shared_ptr<SpeechRecognizer> opened(const QString& directory, const AsrModel& model, DecodingMode mode,
                                         const QString& cache) {
  auto recognizer = SpeechRecognizer::open(directory, model, mode, ComputeUnits::cpu, cache);
  if (!recognizer) {
    ADD_FAILURE() << describeFailure(recognizer.error()).toStdString();
    return nullptr;
  }
  return *recognizer;
}

// A word the folder's vocabulary spells with one word-start piece.
QString oneWordPiece(const QString& folder) {
  // Empty when the file cannot be opened or no piece qualifies; the caller asserts against that.
  QFile file(QDir(folder).filePath(QStringLiteral("vocab.json")));
  if (!file.open(QIODevice::ReadOnly)) return {};
  for (const QJsonValue& piece : QJsonDocument::fromJson(file.readAll()).array()) {
    const QString text = piece.toString();
    // U+2581 marks the start of a word and is cut off the answer. The length test asks for at
    // least two characters after it: "▁hi" has size 3 and gives "hi", while "▁a" has size 2 and is
    // passed over.
    if (text.startsWith(QChar(0x2581)) && text.size() > 2) return text.mid(1);
  }
  return {};
}

// Words in order, each inside the audio and not ending before it starts.
void expectTimedWords(const Transcript& transcript) {
  // A fatal assertion here leaves only this helper; the calling test runs on, already marked as
  // failed.
  ASSERT_FALSE(transcript.tokens.empty());
  ASSERT_FALSE(transcript.words.empty());
  double previous = 0;
  for (const TimedWord& word : transcript.words) {
    // Compared with the start of the word before, not its end, so words may overlap. The tiny
    // allowance absorbs floating-point rounding.
    EXPECT_GE(word.start, previous - 1e-9);
    EXPECT_LE(word.start, word.end);
    // A word may end up to one 0.08 s frame past the audio, since times fall on frame steps and
    // the last frame need not be full.
    EXPECT_LE(word.end, transcript.duration + 0.08);
    previous = word.start;
  }
  for (const TimedToken& token : transcript.tokens) {
    // Token text has to be readable as it stands, with the word-start marker already removed.
    EXPECT_FALSE(token.text.contains(QChar(0x2581)));
    EXPECT_LE(token.time, transcript.duration);
  }
}

TEST(GeneratedFolderRecognizerTest, TheV3FolderTranscribesAWavAndAnMp3WithWordTimes) {
  const auto& speech = SpeechFixtures::shared();
  ASSERT_TRUE(speech.ready) << speech.problem.toStdString();
  V3Folder folder(parakeetruntime::testsupport::v3Model());
  ASSERT_TRUE(folder.ok);
  auto recognizer = opened(folder.directory(), AsrModel::experimentalParakeetV3(), DecodingMode::tdt, folder.cache());
  ASSERT_TRUE(recognizer);
  EXPECT_EQ(recognizer->capabilities().rawValue(), 77);
  EXPECT_FALSE(recognizer->keywordSpotter().isAvailable());
  auto warmed = waitForResult(recognizer->prepare({}));
  ASSERT_TRUE(warmed.hasValue()) << describeFailure(warmed.error()).toStdString();
  EXPECT_GT(*warmed, 0.0);

  // Both files go through the same recogniser, so the second pass also shows that it can be used
  // again after a transcription.
  for (const QString& file : {speech.speechWav16k, speech.speechMp3}) {
    SCOPED_TRACE(file.toStdString());
    auto transcript = waitForResult(recognizer->transcribe(file, false, {}));
    ASSERT_TRUE(transcript.hasValue()) << describeFailure(transcript.error()).toStdString();
    EXPECT_GT(transcript->duration, 1.0);
    EXPECT_GT(transcript->processingTime, 0.0);
    // No CTC output may appear here: the request did not ask for probabilities, and this model
    // offers none.
    EXPECT_FALSE(transcript->ctcTranscript.has_value());
    EXPECT_FALSE(transcript->ctcLogProbabilities.has_value());
    expectTimedWords(*transcript);
  }
}

TEST(GeneratedFolderRecognizerTest, TheV3FolderRanksAlternativesOfAFiveSecondClip) {
  const auto& speech = SpeechFixtures::shared();
  ASSERT_TRUE(speech.ready) << speech.problem.toStdString();
  V3Folder folder(parakeetruntime::testsupport::v3Model());
  ASSERT_TRUE(folder.ok);
  auto recognizer = opened(folder.directory(), AsrModel::experimentalParakeetV3(), DecodingMode::tdt, folder.cache());
  ASSERT_TRUE(recognizer);
  auto samples = SpeechRecognizer::loadAudio(speech.speechWav16k);
  ASSERT_TRUE(samples.hasValue());
  std::vector<float> fiveSeconds = *samples;
  // At 16,000 samples a second, 80,000 samples are five seconds. A longer recording is cut and a
  // shorter one is padded with silence, so the length does not depend on the fixture.
  fiveSeconds.resize(80'000, 0.0f);
  // A beam of 4 and at most 3 results; the random weights may lead to fewer, so only the upper
  // limit and a non-empty list are checked.
  auto alternatives = waitForResult(recognizer->alternatives(fiveSeconds, 4, 3, {}));
  ASSERT_TRUE(alternatives.hasValue()) << describeFailure(alternatives.error()).toStdString();
  ASSERT_FALSE(alternatives->empty());
  EXPECT_LE(alternatives->size(), 3u);
  // Starts at 1 because each entry is compared with the one before it: best score first, equal
  // scores allowed.
  for (size_t i = 1; i < alternatives->size(); ++i) {
    EXPECT_GE((*alternatives)[i - 1].normalizedScore, (*alternatives)[i].normalizedScore);
  }
}

TEST(GeneratedFolderRecognizerTest, AFolderWhoseDecoderDoesNotFitTheModelFailsToLoad) {
  V3Folder v3(parakeetruntime::testsupport::v3Model());
  V3Folder unified(parakeetruntime::testsupport::unifiedModel());
  ASSERT_TRUE(v3.ok && unified.ok);
  struct Row {
    const char* name;
    QString directory;
    QString cache;
    AsrModel model;
  };
  // The pairs are crossed on purpose: each folder is sound in itself and is opened with the record
  // of the other kind, so only the mismatch can cause the failure.
  const Row rows[] = {
      {"a v3 record over a plain RNN-T folder", unified.directory(), unified.cache(), AsrModel::experimentalParakeetV3()},
      {"a unified record over a TDT folder", v3.directory(), v3.cache(), AsrModel::experimentalParakeetUnifiedEn()},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto recognizer = SpeechRecognizer::open(row.directory, row.model, DecodingMode::tdt, ComputeUnits::cpu, row.cache);
    ASSERT_FALSE(recognizer.hasValue());
    // Checked first because `std::get` throws when the variant holds another kind of failure.
    ASSERT_TRUE(std::holds_alternative<TidewrightAudioError>(recognizer.error()));
    EXPECT_EQ(std::get<TidewrightAudioError>(recognizer.error()).errorDescription(),
              QStringLiteral("Model failed to load: invalidModelConfiguration(\"The model folder's decoder does not "
                             "match the selected model\")"));
  }
}

TEST(GeneratedFolderRecognizerTest, AMissingFolderFailsToLoadWithTheRuntimesOwnError) {
  QTemporaryDir dir;
  // The temporary folder exists but "absent" below it was never created, so the path is sure to be
  // missing.
  auto recognizer = SpeechRecognizer::open(dir.filePath(QStringLiteral("absent")), AsrModel::parakeetTdtCtc110M(),
                                           DecodingMode::ctc, ComputeUnits::cpu, dir.filePath(QStringLiteral("cache")));
  ASSERT_FALSE(recognizer.hasValue());
  const auto& error = std::get<TidewrightAudioError>(recognizer.error());
  EXPECT_EQ(error.kind, TidewrightAudioError::Case::modelLoadFailed);
  // Only the prefix is pinned; the rest of the message is left open.
  EXPECT_TRUE(error.errorDescription().startsWith(QStringLiteral("Model failed to load: "))) << error.errorDescription().toStdString();
}

// Each frame a distribution: its probabilities add up to one.
void expectContractFrames(const CtcLogProbabilities& frames, double duration) {
  EXPECT_EQ(frames.configuration(), CtcConfiguration::parakeet110M());
  // Each frame holds 1,025 values, 1,024 pieces and the blank, so a remainder would mean a frame
  // cut short.
  EXPECT_EQ(frames.values().size() % 1025, 0u);
  const double expected = duration / 0.08;
  // Allows two frames of slack on either side of the rounded count. For 2.05 s the quotient is
  // 25.625, so anything from 23 to 28 frames passes.
  EXPECT_GE(static_cast<double>(frames.frameCount()), std::floor(expected) - 2);
  EXPECT_LE(static_cast<double>(frames.frameCount()), std::ceil(expected) + 2);
  // Looks at every seventh frame. The values are natural logarithms, so each is raised back with
  // `exp` before adding, in double to keep the rounding error well under the 1e-3 allowed.
  for (qint64 f = 0; f < frames.frameCount(); f += 7) {
    double total = 0;
    for (const float value : frames[f]) total += std::exp(static_cast<double>(value));
    EXPECT_NEAR(total, 1.0, 1e-3) << "frame " << f;
  }
}

TEST(GeneratedFolderRecognizerTest, The110MFolderGivesCtcFramesOfItsLayoutAndSpotsKeywordsInThem) {
  const auto& speech = SpeechFixtures::shared();
  ASSERT_TRUE(speech.ready) << speech.problem.toStdString();
  const QString& folder = parakeetruntime::testsupport::tiny110MFolder();
  ASSERT_FALSE(folder.isEmpty());
  QTemporaryDir cache;
  struct Row {
    const char* name;
    AsrModel model;
    DecodingMode mode;
    std::uint16_t capabilities;
  };
  // Both rows open the same folder with the same cache, so only the model record and the decoding
  // mode differ.
  const Row rows[] = {
      {"TDT and CTC", AsrModel::parakeetTdtCtc110M(), DecodingMode::tdt, 39},
      {"CTC only", AsrModel::parakeetCtc110M(), DecodingMode::ctc, 34},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto recognizer = opened(folder, row.model, row.mode, cache.path());
    ASSERT_TRUE(recognizer);
    EXPECT_EQ(recognizer->capabilities().rawValue(), row.capabilities);
    EXPECT_TRUE(recognizer->keywordSpotter().isAvailable());
    ASSERT_TRUE(waitForResult(recognizer->prepare({})).hasValue());

    auto transcript = waitForResult(recognizer->transcribe(speech.speechWav16k, true, {}));
    ASSERT_TRUE(transcript.hasValue()) << describeFailure(transcript.error()).toStdString();
    EXPECT_TRUE(transcript->ctcTranscript.has_value());
    // Holds for the TDT row too: this model gives no word times, whichever decoder produced the
    // text.
    EXPECT_TRUE(transcript->words.empty());
    ASSERT_TRUE(transcript->ctcLogProbabilities.has_value());
    expectContractFrames(*transcript->ctcLogProbabilities, transcript->duration);

    auto plain = waitForResult(recognizer->transcribe(SpeechRecognizer::loadAudio(speech.speechMp3).value(), false, {}));
    ASSERT_TRUE(plain.hasValue());
    // The CTC transcript comes without being asked for; only the probabilities depend on the flag.
    EXPECT_TRUE(plain->ctcTranscript.has_value());
    EXPECT_FALSE(plain->ctcLogProbabilities.has_value());

    // A word the vocabulary spells in one piece is found somewhere at a threshold nothing fails.
    const QString keyword = oneWordPiece(folder);
    ASSERT_FALSE(keyword.isEmpty());
    // With the threshold at -1e9 practically any score passes, so the random weights cannot make
    // the search come back empty.
    auto hits = waitForResult(recognizer->spot({keyword}, speech.speechWav16k, -1e9f, {}));
    ASSERT_TRUE(hits.hasValue()) << describeFailure(hits.error()).toStdString();
    EXPECT_EQ(hits->size(), 1u);
    for (const KeywordHit& hit : *hits) {
      EXPECT_EQ(hit.keyword, keyword);
      EXPECT_LT(hit.start, hit.end);
      // The transcript was made from the same WAV, so its duration is a fair bound for the hit,
      // again with one frame of slack.
      EXPECT_LE(hit.end, transcript->duration + 0.08);
    }
  }
}

}  // namespace
}  // namespace pellumar::TidewrightAudio
