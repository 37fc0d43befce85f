/*
 * Pins down the value semantics of the job, status and transcript records, and the JSON form of a
 * saved transcript. Equality has to notice a change in a single field or in a status's attached
 * value, while the id of a saved transcript depends on the transcript alone. The JSON cases encode
 * a record, read it back, and then decode hand-built objects.
 */
#include <gtest/gtest.h>

#include "filetranscription/CoordinatorRig.h"
#include "pellumar/testing/QtPrinters.h"

namespace pellumar::app {
namespace {

using testing::ScriptedTranscriber;
using Job = FileTranscriptionJob;
using Status = FileTranscriptionJob::Status;

TEST(FileTranscriptionRecords, AJobDiffersFromItsCopyInAnySingleField) {
  const Job job{QUuid::createUuid(), QUrl::fromLocalFile(QStringLiteral("/a.wav")), Status::running(), 1, 2, std::nullopt, {}, {}, 0};
  // Each change must give a value the base job does not have, such as 1.5 processed seconds
  // against 1, or a piece count of 1 against 0. A new field in the job's comparison needs its own
  // entry here.
  const std::vector<std::function<void(Job&)>> changes{
      [](Job& j) { j.id = QUuid::createUuid(); },
      [](Job& j) { j.processedSeconds = 1.5; },
      [](Job& j) { j.totalSeconds = 3; },
      [](Job& j) { j.startedAt = QDateTime::currentDateTimeUtc(); },
      [](Job& j) { j.rawPieces << QStringLiteral("x"); },
      [](Job& j) { j.formattedText = QStringLiteral("X."); },
      [](Job& j) { j.formattedPieceCount = 1; },
      [](Job& j) { j.status = Status::queued(); },
  };
  for (std::size_t i = 0; i < changes.size(); ++i) {
    // A fresh copy for each change keeps the differences from adding up, so a field left out of
    // the comparison cannot hide behind an earlier one.
    Job copy = job;
    changes[i](copy);
    EXPECT_NE(copy, job) << "change " << i;
  }
  // Guards against a comparison that finds everything unequal, which would pass the whole loop
  // above.
  EXPECT_EQ(Job(job), job);
}

TEST(FileTranscriptionRecords, StatusesCompareByCaseAndValue) {
  const QUuid a = QUuid::createUuid(), b = QUuid::createUuid();
  EXPECT_EQ(Status::queued(), Status::queued());
  EXPECT_NE(Status::finished(a), Status::finished(b));
  EXPECT_EQ(Status::finished(a), Status::finished(a));
  EXPECT_NE(Status::failed(QStringLiteral("one")), Status::failed(QStringLiteral("two")));
  EXPECT_NE(Status::cancelled(), Status::queued());
}

TEST(FileTranscriptionRecords, ASavedTranscriptWithAndWithoutPathHasOneIdButDiffers) {
  const FileTranscript transcript = ScriptedTranscriber::transcriptOf(QUrl::fromLocalFile(QStringLiteral("/a.wav")));
  const SavedTranscript without{transcript, std::nullopt};
  const SavedTranscript with{transcript, QStringLiteral("/out/a.txt")};
  EXPECT_EQ(without.id(), with.id());
  EXPECT_NE(without, with);
}

TEST(SavedTranscriptJson, ReadsMembersInAnyOrderIgnoresUnknownOnesAndRequiresTheTranscript) {
  // The quotes in both paths make the round trip depend on correct JSON escaping.
  const FileTranscript transcript = ScriptedTranscriber::transcriptOf(QUrl::fromLocalFile(QStringLiteral("/a \"b\".wav")));
  const SavedTranscript saved{transcript, QStringLiteral("/out/a \"b\".txt")};
  const QByteArray json = SavedTranscriptJson::encode(saved);
  const auto back = SavedTranscriptJson::decode(json);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, saved);

  const QByteArray inner = FileTranscriptJson::encode(transcript);
  // The path stands before the transcript and an unknown member comes first, so decoding cannot
  // rely on the order that encode writes.
  const auto reordered =
      SavedTranscriptJson::decode("{\"extra\":1,\"savedTextPath\":\"/p.txt\",\"transcript\":" + inner + "}");
  ASSERT_TRUE(reordered);
  EXPECT_EQ(reordered->savedTextPath, QStringLiteral("/p.txt"));
  // The path may be absent but the transcript may not. An array is valid JSON and is refused as
  // well, since the top level must be an object.
  EXPECT_FALSE(SavedTranscriptJson::decode("{\"savedTextPath\":\"/p.txt\"}"));
  EXPECT_FALSE(SavedTranscriptJson::decode("[]"));
}

}  // namespace
}  // namespace pellumar::app
