/*
 * Formats small hand-built pieces with null for both pointer arguments and compares the paragraphs
 * that come out. Two helpers fill in the fields a test does not care about, and the tests then
 * vary the mode, the language, the corrected text and the stop token. Where the whole output is
 * compared, its paragraphs stand one blank line apart, however many line breaks the input had.
 */
#include "pellumar/core/filetranscript/FileTranscriptFormatter.h"

#include <gtest/gtest.h>

namespace pellumar {
namespace {

// The piece has index 0 and runs from 0 to 30 s whatever times its segments carry. The default for
// corrected is nullopt, meaning no correction exists, which is not the same as an empty corrected
// text.
FileTranscriptPiece pieceOf(const QString& text, std::vector<FileTranscriptSegment> segments = {},
                            std::vector<FileTranscriptSilence> silences = {},
                            std::optional<QString> corrected = std::nullopt) {
  return FileTranscriptPiece{0, text, std::move(segments), 0, 30, std::move(silences), std::move(corrected)};
}

FileTranscriptSegment segment(const char* text, double start, double end) {
  return FileTranscriptSegment{QString::fromUtf8(text), start, end, {}, SubtitleTimingSource::segment};
}

TEST(FileTranscriptFormatterTest, OffKeepsTheWordsAndOnlyParagraphs) {
  const FileTranscriptFormatter off(TranscriptFormattingMode::off, QStringLiteral("en"), nullptr, nullptr, false);
  // The spaces around each paragraph go and four line breaks shrink to one blank line, but "um"
  // stays and no capital is added.
  EXPECT_EQ(off.format(pieceOf(QStringLiteral("  um so we met \n\n\n\n and then left  "))),
            QStringLiteral("um so we met\n\nand then left"));
}

TEST(FileTranscriptFormatterTest, CleanFormattingRefinesAndPunctuatesEachParagraph) {
  const FileTranscriptFormatter clean(TranscriptFormattingMode::clean, QStringLiteral("en"), nullptr, nullptr, false);
  const QString formatted = clean.format(pieceOf(QStringLiteral("um so we met on monday")));
  EXPECT_FALSE(formatted.contains(QStringLiteral("um ")));
  // Just the first letter is checked, so the wording of the cleanup may change without touching
  // this test. front() needs a non-empty string.
  EXPECT_TRUE(formatted.front().isUpper()) << formatted.toStdString();
}

TEST(FileTranscriptFormatterTest, AParagraphOpeningWithVerbatimKeepsItsWords) {
  const FileTranscriptFormatter clean(TranscriptFormattingMode::clean, QStringLiteral("en"), nullptr, nullptr, false);
  // This overload takes plain text instead of a piece. The opening word and its comma must come
  // back as spoken content.
  EXPECT_EQ(clean.format(QStringLiteral("Verbatim, the figures were wrong.")),
            QStringLiteral("Verbatim, the figures were wrong."));
}

TEST(FileTranscriptFormatterTest, ParagraphsComeFromTheCorrectedTextOrFromPausesBetweenSegments) {
  // One segment: its text, whatever the silences.
  EXPECT_EQ(FileTranscriptFormatter::paragraphs(pieceOf(QStringLiteral("one"), {segment("one", 0, 1)}, {{1, 9}})),
            QStringList{QStringLiteral("one")});
  // A corrected text wins over segments and silences; empty parts go.
  const FileTranscriptFormatter off(TranscriptFormattingMode::off, QStringLiteral("en"), nullptr, nullptr, false);
  // The corrected text splits into "A.", an empty part and "B."; neither the piece's own "x" nor
  // the segment texts may show up.
  EXPECT_EQ(off.format(pieceOf(QStringLiteral("x"), {segment("a", 0, 1), segment("b", 5, 6)}, {{1, 5}},
                               QStringLiteral("A.\n\n\n\nB."))),
            QStringLiteral("A.\n\nB."));
  // Two segments joined by the pause rule.
  EXPECT_FALSE(FileTranscriptFormatter::paragraphs(pieceOf(QStringLiteral("a b"), {segment("a", 0, 1), segment("b", 1, 2)}, {}))
                   .isEmpty());
}

TEST(FileTranscriptFormatterTest, TheModelAndTaggerServeEnglishOnly) {
  // The region in "en-US" must not stop the language from counting as English. Reading the request
  // shows which pass was picked without running it.
  const FileTranscriptFormatter english(TranscriptFormattingMode::smart, QStringLiteral("en-US"), nullptr, nullptr, true);
  EXPECT_EQ(english.request(QStringLiteral("x")).englishFormatter, FormattingPass::EnglishFormatter::cleanupRules);
  EXPECT_TRUE(english.request(QStringLiteral("x")).writesPlainWords);
  EXPECT_FALSE(english.request(QStringLiteral("x")).makesCountedLists);
  const FileTranscriptFormatter german(TranscriptFormattingMode::smart, QStringLiteral("de"), nullptr, nullptr, false);
  EXPECT_EQ(german.request(QStringLiteral("x")).englishFormatter, FormattingPass::EnglishFormatter::vornPolish);
  EXPECT_EQ(german.request(QStringLiteral("x")).model, nullptr);
}

TEST(FileTranscriptFormatterTest, AStoppedRunGetsItsParagraphsUnformatted) {
  const FileTranscriptFormatter clean(TranscriptFormattingMode::clean, QStringLiteral("en"), nullptr, nullptr, false);
  std::stop_source stop;
  // The stop is requested before the call, so the formatter meets it at once. The text must still
  // come back whole, with "um" and "uh" that clean mode would otherwise work on.
  stop.request_stop();
  EXPECT_EQ(clean.format(pieceOf(QStringLiteral("um so we met\n\nuh then left")), stop.get_token()),
            QStringLiteral("um so we met\n\nuh then left"));
}

}  // namespace
}  // namespace pellumar
