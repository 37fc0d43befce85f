/*
 * Pins the exact text of exported transcripts: SRT and WebVTT subtitles, plain text and Markdown,
 * together with the clocks and file names they use. Subtitle text is built from cues, here given
 * directly or derived from a transcript's segments, while the plain and Markdown bodies come from
 * its formatted or raw text. TranscriptExportFormats sits on top: it names the formats and its
 * render function hands a transcript to the writer for the chosen one. The transcripts come from a
 * shared fixture, so several expected strings depend on its contents.
 */
#include "pellumar/core/filetranscript/TranscriptExport.h"

#include <gtest/gtest.h>

#include <limits>

#include "FileTranscriptFixtures.h"
#include "pellumar/core/filetranscript/TranscriptExportFormat.h"

namespace pellumar {
namespace {

// The first cue has two lines and the second has one, so the output shows both separators: one
// line break between lines and a blank line between cues.
const std::vector<SubtitleCue> twoCues{{1.0, 3.5, {QStringLiteral("Hello"), QStringLiteral("world")}},
                                       {4.0, 6.0, {QStringLiteral("Bye")}}};

// SRT numbers its cues from 1 and puts a comma before the milliseconds; WebVTT has a header, no
// numbers and a full stop. The blank line stands between cues and not after the last one.
TEST(TranscriptExportTest, SubtitlesOfTwoCuesReadExactly) {
  EXPECT_EQ(TranscriptExport::srt(twoCues).toStdString(),
            "1\n00:00:01,000 --> 00:00:03,500\nHello\nworld\n\n2\n00:00:04,000 --> 00:00:06,000\nBye\n");
  EXPECT_EQ(TranscriptExport::vtt(twoCues).toStdString(),
            "WEBVTT\n\n00:00:01.000 --> 00:00:03.500\nHello\nworld\n\n00:00:04.000 --> 00:00:06.000\nBye\n");
  // Without cues SRT is empty, but WebVTT keeps its header and the blank line after it.
  EXPECT_EQ(TranscriptExport::srt({}), QString());
  EXPECT_EQ(TranscriptExport::vtt({}), QStringLiteral("WEBVTT\n\n"));
}

// The ampersand has to be escaped before the angle brackets, or the "&" of a fresh "&lt;" would be
// escaped again. A literal "&lt;" in the text becomes "&amp;lt;", so a player shows it as it was
// written.
TEST(TranscriptExportTest, WebVTTEscapesMarkupAndSRTLeavesItAlone) {
  const std::vector<SubtitleCue> cues{{0, 1, {QStringLiteral("a < b & c > d"), QStringLiteral("&lt;")}}};
  EXPECT_EQ(TranscriptExport::vtt(cues).toStdString(), "WEBVTT\n\n00:00:00.000 --> 00:00:01.000\na &lt; b &amp; c &gt; d\n&amp;lt;\n");
  EXPECT_EQ(TranscriptExport::srt(cues).toStdString(), "1\n00:00:00,000 --> 00:00:01,000\na < b & c > d\n&lt;\n");
}

TEST(TranscriptExportTest, TimestampsRoundHalvesAwayAndNeverWrapTheHours) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double seconds;
    const char* expected;
  };
  // 0.0625 s is exactly 62.5 ms in binary, so the half is real and rounds up to 63. Rounding comes
  // before the split into fields: 59.9996 s becomes 60000 ms and carries into the minute. Hours
  // simply grow past two digits, as 360000 s gives 100. NaN and negative values give zero. The
  // upper stop works out to 9007199254740992 ms, which is 2^53.
  const Case cases[] = {
      {0.0625, "00:00:00,063"},   {-0.2, "00:00:00,000"},       {360'000, "100:00:00,000"}, {3661.0004, "01:01:01,000"},
      {59.9996, "00:01:00,000"},  {nan, "00:00:00,000"},        {-inf, "00:00:00,000"},
      // Past the largest count the clock stops there instead of overflowing.
      {inf, "2501999792:59:00,992"}, {1e300, "2501999792:59:00,992"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TranscriptExport::timestamp(c.seconds, QLatin1Char(',')).toStdString(), c.expected) << c.seconds;
  }
  EXPECT_EQ(TranscriptExport::timestamp(0.0625, QLatin1Char('.')), QStringLiteral("00:00:00.063"));
}

// The form is chosen after rounding to whole seconds: 3599.5 becomes 3600 and gets the hours form,
// where choosing first would give "60:00". The first field is not padded, the later ones are.
// Infinity stops at 2^53 again, here counted in seconds and not milliseconds.
TEST(TranscriptExportTest, ClockDurationsUseTheRoundedValueToChooseTheirForm) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double seconds;
    const char* expected;
  };
  const Case cases[] = {
      {7, "0:07"},          {59.5, "1:00"},          {3599, "59:59"},         {3599.5, "1:00:00"}, {3600, "1:00:00"},
      {3661, "1:01:01"},    {100'000, "27:46:40"},   {-3, "0:00"},            {nan, "0:00"},
      {std::numeric_limits<double>::infinity(), "2501999792983:36:32"},
  };
  for (const auto& c : cases) EXPECT_EQ(TranscriptExport::clockDuration(c.seconds).toStdString(), c.expected) << c.seconds;
}

// Either text is trimmed at both ends and then closed with exactly one line break, so "
// Formatted.\n" and " raw words " end alike.
TEST(TranscriptExportTest, TheBodyPrefersTheFormattedTextUnlessRawIsAsked) {
  FileTranscript transcript = fixtures::interviewTranscript();
  transcript.formattedText = QStringLiteral("   Formatted.\n");
  transcript.rawText = QStringLiteral(" raw words ");
  EXPECT_EQ(TranscriptExport::plainText(transcript, false), QStringLiteral("Formatted.\n"));
  EXPECT_EQ(TranscriptExport::plainText(transcript, true), QStringLiteral("raw words\n"));
  // An empty formatted text falls back to the raw one even though raw wasn't asked for. With both
  // empty, only the closing line break is left.
  transcript.formattedText.clear();
  EXPECT_EQ(TranscriptExport::plainText(transcript, false), QStringLiteral("raw words\n"));
  transcript.rawText.clear();
  EXPECT_EQ(TranscriptExport::plainText(transcript, false), QStringLiteral("\n"));
}

TEST(TranscriptExportTest, MarkdownHasTheHeadingTheDetailsAndTheBody) {
  FileTranscript transcript = fixtures::interviewTranscript();
  transcript.language = LanguageProfile::english();
  transcript.mediaDurationSeconds = 3600;
  // The heading drops only the last extension, while the source line keeps the full name. The
  // placeholders are %1 for the formatting label, %2 for the body and %3 for the day; they are
  // filled by number, not by their position in the text. Passing all three to one arg() call
  // replaces them in a single pass, so a "%" in a body is not taken for a placeholder.
  const QString expected = QStringLiteral(
      "# interview.final\n"
      "\n"
      "- **Source:** interview.final.m4a\n"
      "- **Duration:** 1:00:00\n"
      "- **Language:** English\n"
      "- **Model:** whisper-large-v3-turbo\n"
      "- **Formatting:** %1\n"
      "- **Transcribed:** %3\n"
      "\n"
      "%2\n");
  // The day is the one of this computer's time zone.
  const QString day = transcript.createdAt.toLocalTime().date().toString(QStringLiteral("yyyy-MM-dd"));
  EXPECT_EQ(TranscriptExport::markdown(transcript, false, QStringLiteral("en")),
            expected.arg(QStringLiteral("Clean"), QStringLiteral("Hello there.\n\nSecond piece."), day));
  // Asking for raw changes two places: the body and the formatting line, which then reads "As
  // heard" instead of the stored mode.
  EXPECT_EQ(TranscriptExport::markdown(transcript, true, QStringLiteral("en")),
            expected.arg(QStringLiteral("As heard"), QStringLiteral("hello there\n\nsecond piece"), day));
  // Nothing formatted: the raw text, while the formatting line still names the mode.
  transcript.formattedText.clear();
  EXPECT_EQ(TranscriptExport::markdown(transcript, false, QStringLiteral("en")),
            expected.arg(QStringLiteral("Clean"), QStringLiteral("hello there\n\nsecond piece"), day));
}

TEST(TranscriptExportTest, FormatsKnowTheirNamesAndRawValues) {
  using F = TranscriptExportFormat;
  namespace Fs = TranscriptExportFormats;
  // The rows must stand in the order of allCases, since the loop below steps through both
  // together.
  const struct {
    F format;
    const char* raw;
    const char* extension;
    const char* name;
    bool subtitles;
  } cases[] = {{F::plainText, "plainText", "txt", "Plain Text", false},
               {F::markdown, "markdown", "md", "Markdown", false},
               {F::srt, "srt", "srt", "SRT Subtitles", true},
               {F::vtt, "vtt", "vtt", "WebVTT Subtitles", true}};
  size_t i = 0;
  for (const auto& c : cases) {
    EXPECT_EQ(Fs::allCases[i++], c.format);
    EXPECT_EQ(Fs::toString(c.format), QString::fromUtf8(c.raw));
    EXPECT_EQ(Fs::fromString(QString::fromUtf8(c.raw)), c.format);
    EXPECT_EQ(Fs::fileExtension(c.format), QString::fromUtf8(c.extension));
    EXPECT_EQ(Fs::displayName(c.format), QString::fromUtf8(c.name));
    EXPECT_EQ(Fs::isSubtitles(c.format), c.subtitles);
  }
  // Only raw values are read back, not file extensions: "plainText" is known, "txt" is not.
  EXPECT_EQ(Fs::fromString(QStringLiteral("txt")), std::nullopt);
}

// The name of an export comes from the recording's name, which may be read back from a stored
// transcript: it used to give hidden files (".m4a.txt") and paths ("../x.txt").
TEST(TranscriptExportTest, ExportNamesAreNeverHiddenFilesOrPaths) {
  using F = TranscriptExportFormat;
  struct Case {
    const char* source;
    F format;
    const char* expected;
  };
  // Only the last extension is replaced, so "talk.final.mp3" keeps "talk.final". Slashes and
  // leading dots are removed but folder names stay, joined to the rest: "../../etc/passwd" becomes
  // "etcpasswd". In ".m4a" the dot leads the name and doesn't start an extension, which leaves
  // "m4a". When nothing remains, the name is "Transcript".
  const Case cases[] = {
      {"interview.m4a", F::vtt, "interview.vtt"},     {"notes", F::markdown, "notes.md"},
      {"talk.final.mp3", F::srt, "talk.final.srt"},   {".m4a", F::plainText, "m4a.txt"},
      {"../../etc/passwd", F::plainText, "etcpasswd.txt"}, {"a/b.wav", F::srt, "ab.srt"},
      {"...", F::plainText, "Transcript.txt"},        {"/", F::vtt, "Transcript.vtt"},
  };
  for (const auto& c : cases) {
    FileTranscript transcript = fixtures::interviewTranscript();
    transcript.sourceFileName = QString::fromUtf8(c.source);
    EXPECT_EQ(TranscriptExportFormats::fileName(c.format, transcript).toStdString(), c.expected) << c.source;
  }
}

TEST(TranscriptExportTest, RenderingSubtitlesComesFromTheStoredSegments) {
  FileTranscript transcript = fixtures::interviewTranscript();
  // The last argument asks for raw text. It makes no difference to subtitles, which are built from
  // the segments and not from either body text.
  const QString srt = TranscriptExportFormats::render(TranscriptExportFormat::srt, transcript, true);
  EXPECT_EQ(srt, TranscriptExportFormats::render(TranscriptExportFormat::srt, transcript, false));
  EXPECT_TRUE(srt.startsWith(QStringLiteral("1\n00:00:00,500 --> 00:00:01,750\nhello there\n"))) << srt.toStdString();
  EXPECT_EQ(TranscriptExportFormats::render(TranscriptExportFormat::plainText, transcript, false),
            TranscriptExport::plainText(transcript, false));
}

}  // namespace
}  // namespace pellumar
