#include "pellumar/core/text/DictationWordCounter.h"

#include <gtest/gtest.h>

namespace pellumar {
namespace {

struct WordCase {
  const char* text;
  int words;
};

TEST(DictationWordCounterTest, CountsTheBreakTokensThatHoldALetterMarkOrDigit) {
  const WordCase cases[] = {
      {"", 0},
      {"Hello, world!", 2},
      {"\u2014 !", 0},                 // punctuation alone is no word
      {"  \n\t ", 0},
      {"  -- , . ", 0},
      {"Meet me at 10, okay?", 5},   // a number is a word
      {"don't stop", 2},             // the apostrophe stays inside its word
      {"e-mail", 2},                 // the hyphen breaks
      {"na\u00efve caf\u00e9", 2},
      {"cafe\u0301 au lait", 3},       // a combining accent belongs to its letter
      {"3.14 is pi", 3},
      {"\U0001F600 great \U0001F44D", 1},  // emoji are not words
  };
  for (const auto& c : cases) EXPECT_EQ(DictationWordCounter::count(QString::fromUtf8(c.text)), c.words) << c.text;
}

// Languages written without spaces: a whitespace split would see one word in each of these.
TEST(DictationWordCounterTest, CountsTheWordsOfTextWrittenWithoutSpaces) {
  const WordCase cases[] = {
      {"\u6211\u559c\u6b22\u5403\u82f9\u679c", 4},                   // 我 喜欢 吃 苹果
      {"\u79c1\u306f\u5b66\u751f\u3067\u3059\u3002", 4},             // 私 は 学生 です 。
      {"\u0e2a\u0e27\u0e31\u0e2a\u0e14\u0e35\u0e04\u0e23\u0e31\u0e1a", 2},  // สวัสดี ครับ
  };
  for (const auto& c : cases) EXPECT_EQ(DictationWordCounter::count(QString::fromUtf8(c.text)), c.words) << c.text;
}

TEST(DictationWordCounterTest, CountsALongTranscriptInFull) {
  EXPECT_EQ(DictationWordCounter::count(QStringLiteral("word, ").repeated(20000)), 20000);
}

}  // namespace
}  // namespace pellumar
