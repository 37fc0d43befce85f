/*
 * Checks the light finishing given to a plain transcript: a capital at the start and the closing
 * mark that suits the language. The language code picks the mark, and for an unlisted code the
 * script of the text does. Text that is too short, has several lines or already ends in a mark
 * comes back unchanged.
 */
#include <gtest/gtest.h>

#include "pellumar/core/text/PlainTranscriptPunctuation.h"

namespace pellumar {
namespace {

struct Plain {
  const char* code;
  const char* input;
  const char* output;
};

TEST(PlainTranscriptPunctuation, ClosesBareWordsForTheirLanguage) {
  // A single word stays bare, and so does the short "你好", while the longer Chinese sentence gets
  // its mark. Outer spaces are trimmed when a sentence is closed, but a text of spaces alone is
  // returned as it is. Hindi in Latin letters still ends in U+0964, because the listed language
  // goes before the script.
  const std::vector<Plain> cases{
      {"en", "hello there", "Hello there."},
      {"en", "hello", "hello"},
      {"en", "hello there.", "hello there."},
      {"en", "hello\nthere", "hello\nthere"},
      {"en", "  two words  ", "Two words."},
      {"en", "call me at 5", "Call me at 5."},
      {"en", "see the notes (below)", "See the notes (below)"},
      {"en", "great work 🎉", "Great work 🎉"},
      {"en", "", ""},
      {"en", "   ", "   "},
      {"hi-IN", "namaste aap kaise hain", "Namaste aap kaise hain\u0964"},
      {"hi_IN", "मैं ठीक हूँ", "मैं ठीक हूँ\u0964"},
      {"zh-Hans", "今天天气很好", "今天天气很好\u3002"},
      {"zh", "你好", "你好"},
      {"th", "สวัสดีครับทุกคน", "สวัสดีครับทุกคน"},
      {"ur", "آپ کیسے ہیں", "آپ کیسے ہیں\u06D4"},
      {"gu", "કેમ છો મિત્ર", "કેમ છો મિત્ર."},
      {"xx", "नमस्ते दोस्त", "नमस्ते दोस्त\u0964"},
      {"ja", "今日は晴れです", "今日は晴れです\u3002"},
      {"de", "guten morgen", "Guten morgen."},
      {"ar", "مرحبا بكم؟", "مرحبا بكم؟"},
  };
  for (const Plain& c : cases) {
    EXPECT_EQ(PlainTranscriptPunctuation::apply(QString::fromUtf8(c.input), QString::fromUtf8(c.code)).toStdString(),
              c.output)
        << c.code << " «" << c.input << "»";
  }
}

TEST(PlainTranscriptPunctuation, StopsByScriptWhenTheLanguageIsUnlisted) {
  // The digits are passed over and the Ethiopic letters decide; with digits alone, as in the next
  // check, the full stop is used.
  EXPECT_EQ(PlainTranscriptPunctuation::stop(QStringLiteral("xx"), QStringLiteral("12 ሰላም")), QStringLiteral("\u1362"));
  EXPECT_EQ(PlainTranscriptPunctuation::stop(QStringLiteral("xx"), QStringLiteral("123")), QStringLiteral("."));
  EXPECT_EQ(PlainTranscriptPunctuation::stop(QStringLiteral("lo"), QStringLiteral("anything")), QString());
  EXPECT_EQ(PlainTranscriptPunctuation::stop(QStringLiteral("xx"), QStringLiteral("ภาษาไทย")), QString());
}

}  // namespace
}  // namespace pellumar
