/*
 * Checks how engine output becomes the stored text of a recording. Cleaning strips markers and
 * repeated phrases, joining puts pieces together as paragraphs, and rawText chooses between the
 * engine's raw and final text by output mode before cleaning it. Devanagari is romanised in the
 * case where the language was left to detection.
 */
#include "pellumar/core/filetranscript/FileTranscriptText.h"

#include <gtest/gtest.h>

#include "pellumar/core/language/HinglishRomanizer.h"

namespace pellumar {
namespace {

// The raw and final texts are passed separately, so a test can tell which one was used.
TranscriptionResult resultWith(const QString& raw, const QString& final) {
  return TranscriptionResult(raw, final, 0, false, QStringLiteral("m"), 0, {}, 0, {}, {}, false, false,
                             SubtitleTimingSource::word);
}

TEST(FileTranscriptTextTest, CleaningRemovesEngineMarkersAndCollapsesSpace) {
  struct Case {
    const char* input;
    const char* expected;
  };
  // A marker is recognised by its capitals: "[MUSIC]" goes, while "[Music]", "[laughs]" and "[2]"
  // stay as speech. Empty brackets go too. Spaces must collapse after the removal, since "hello
  // [MUSIC] world" first leaves two spaces in the middle. In the last case five times "go on"
  // shrink to one.
  const Case cases[] = {
      {"[BLANK_AUDIO]", ""},
      {"hello [MUSIC] world", "hello world"},
      {"a [] b [ ] c", "a b c"},
      {"[laughs] and [Music] and [2]", "[laughs] and [Music] and [2]"},
      {"  one\n\ttwo   three ", "one two three"},
      {"[SOUND-EFFECT_2 X]tail", "tail"},
      {"go on go on go on go on go on now", "go on now"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FileTranscriptText::cleaned(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected)) << c.input;
  }
}

TEST(FileTranscriptTextTest, JoiningTrimsDropsEmptyTextsAndPutsABlankLineBetween) {
  // Empty texts must go before joining, or the gap would grow to four line breaks.
  EXPECT_EQ(FileTranscriptText::joined({QStringLiteral("  a  "), QString(), QStringLiteral("\nb\n")}),
            QStringLiteral("a\n\nb"));
  EXPECT_EQ(FileTranscriptText::joined({}), QString());
  EXPECT_EQ(FileTranscriptText::joined({QStringLiteral(" "), QStringLiteral("\n")}), QString());
}

TEST(FileTranscriptTextTest, TheRawTextFollowsTheOutputModeAndRomanisesOnlyDetectedDevanagari) {
  const QString devanagari = QStringLiteral("नमस्ते दोस्त");
  struct Case {
    const char* name;
    LanguageProfile profile;
    TranscriptionResult result;
    bool romanised;
    QString expected;
  };
  // The last two cases differ just in the language code: a chosen "hi" keeps its script, "auto"
  // does not. The first case also shows that the chosen text is cleaned.
  const Case cases[] = {
      {"translation takes the final text",
       {QStringLiteral("fr"), TranscriptionOutputMode::englishTranslation},
       resultWith(QStringLiteral("bonjour"), QStringLiteral("hello  [MUSIC]")), false, QStringLiteral("hello")},
      {"latin script takes the final text",
       {QStringLiteral("ru"), TranscriptionOutputMode::latinScript},
       resultWith(QStringLiteral("привет"), QStringLiteral("privet")), false, QStringLiteral("privet")},
      {"spoken language takes the raw text",
       {QStringLiteral("en"), TranscriptionOutputMode::spokenLanguage},
       resultWith(QStringLiteral(" raw "), QStringLiteral("final")), false, QStringLiteral("raw")},
      {"hindi as spoken stays in Devanagari",
       {QStringLiteral("hi"), TranscriptionOutputMode::spokenLanguage},
       resultWith(devanagari, devanagari), false, devanagari},
      {"detected Devanagari is romanised",
       {QStringLiteral("auto"), TranscriptionOutputMode::spokenLanguage},
       resultWith(devanagari, devanagari), true, QString()},
  };
  for (const auto& c : cases) {
    const QString text = FileTranscriptText::rawText(c.result, c.profile);
    // The exact romanised spelling is left open. The check for a non-empty text is needed because
    // an empty one contains no Devanagari either.
    if (c.romanised) {
      EXPECT_FALSE(text.isEmpty()) << c.name;
      EXPECT_FALSE(HinglishRomanizer::containsDevanagari(text)) << c.name;
    } else {
      EXPECT_EQ(text, c.expected) << c.name;
    }
  }
}

}  // namespace
}  // namespace pellumar
