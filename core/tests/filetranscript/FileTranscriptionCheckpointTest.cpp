/*
 * Checks the saved state of a partly transcribed recording: the samples processed, the pieces,
 * their formatted texts and a model name. Decoding tests just the form of the JSON, while isValid
 * tests whether the values fit together, so a caller needs both before resuming from stored bytes.
 */
#include "pellumar/core/filetranscript/FileTranscriptionCheckpoint.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <limits>

#include "FileTranscriptFixtures.h"

namespace pellumar {
namespace {

using fixtures::piece;

TEST(FileTranscriptionCheckpointTest, ValidityChecksCountsOrderOverlapAndTheProcessedAudio) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    qint64 samples;
    std::vector<FileTranscriptPiece> pieces;
    qsizetype formatted;
    bool valid;
  };
  // 160,000 samples stand for 10 s, so 16,000 make one second. Pieces must be numbered from 0, may
  // touch but not overlap, and need one formatted text each. The end may pass the processed audio
  // by a rounding error: 10.0009 s is accepted and 10.002 s is not. An empty checkpoint is valid.
  const Case cases[] = {
      {"empty", 0, {}, 0, true},
      {"negative samples", -1, {}, 0, false},
      {"one formatted text for two pieces", 160'000, {piece(0, 0, 4), piece(1, 4, 8)}, 1, false},
      {"indices from 1", 160'000, {piece(1, 0, 4), piece(2, 4, 8)}, 2, false},
      {"overlap", 160'000, {piece(0, 0, 4), piece(1, 3.9, 8)}, 2, false},
      {"touching", 160'000, {piece(0, 0, 4), piece(1, 4, 8)}, 2, true},
      {"start after end", 160'000, {piece(0, 3, 2)}, 1, false},
      {"zero length", 160'000, {piece(0, 2, 2)}, 1, true},
      {"ends 0.9 ms past 10 s", 160'000, {piece(0, 0, 10.0009)}, 1, true},
      {"ends 2 ms past 10 s", 160'000, {piece(0, 0, 10.002)}, 1, false},
      {"starts before 0", 160'000, {piece(0, -0.5, 2)}, 1, false},
      {"infinite end", 160'000, {piece(0, 0, inf)}, 1, false},
  };
  for (const auto& c : cases) {
    QStringList formatted;
    for (qsizetype i = 0; i < c.formatted; ++i) formatted.push_back(QStringLiteral("f%1").arg(i));
    EXPECT_EQ(FileTranscriptionCheckpoint(c.samples, c.pieces, formatted, QStringLiteral("m")).isValid(), c.valid) << c.name;
  }
}

TEST(FileTranscriptionCheckpointTest, TheStoredFormReadsBackEqualAndNeedsAllFourKeys) {
  // 480,000 samples are 30 s, the end of the last piece, and the two pieces have two texts.
  const FileTranscriptionCheckpoint checkpoint(480'000, {piece(0, 0, 12.5), piece(1, 12.5, 30)},
                                               {QStringLiteral("One."), QStringLiteral("Two.")},
                                               QStringLiteral("whisper-large-v3-turbo"));
  const QByteArray json = checkpoint.encoded();
  const auto decoded = FileTranscriptionCheckpoint::decoded(json);
  ASSERT_TRUE(decoded) << decoded.error().message.toStdString();
  EXPECT_EQ(*decoded, checkpoint);

  const QJsonObject stored = QJsonDocument::fromJson(json).object();
  // A change in the number of stored keys fails here first, a reminder that checkpoints saved
  // earlier may lack the new key.
  EXPECT_EQ(stored.keys().size(), 4);
  for (const QString& key : stored.keys()) {
    QJsonObject damaged = stored;
    damaged.remove(key);
    EXPECT_FALSE(FileTranscriptionCheckpoint::decoded(QJsonDocument(damaged).toJson())) << key.toStdString();
  }
  QJsonObject fractional = stored;
  // A sample count must be a whole number; a fraction is refused in reading, not rounded.
  fractional.insert(QStringLiteral("processedSamples"), 1.5);
  EXPECT_FALSE(FileTranscriptionCheckpoint::decoded(QJsonDocument(fractional).toJson()));
  // Reading does not judge: an invalid checkpoint reads back and is refused later by isValid.
  QJsonObject negative = stored;
  negative.insert(QStringLiteral("processedSamples"), -5);
  const auto invalid = FileTranscriptionCheckpoint::decoded(QJsonDocument(negative).toJson());
  ASSERT_TRUE(invalid);
  EXPECT_FALSE(invalid->isValid());
}

}  // namespace
}  // namespace pellumar
