/*
 * Checks two independent text rules for Hindi dictated in Latin script: writing number words as
 * figures where the context calls for them, and adding sentence punctuation and capitals. Each is
 * a function from text to text, tested by a table of inputs and results.
 */
#include <gtest/gtest.h>

#include "pellumar/core/text/hinglish/HinglishRules.h"

namespace pellumar {
namespace {

struct HinglishCase {
  const char* input;
  const char* output;
};

// Units multiply and add up: "do hazaar paanch sau bees" is 2 x 1000 + 5 x 100 + 20 = 2,520. Lakh
// and crore stay as words, with the remainder written after them. A number standing alone, like
// "paanch", is kept in words, and "ek" becomes 1 before "taarikh" but not before "din".
TEST(HinglishRules, WritesSpokenNumbersWhereTheContextShowsThem) {
  // Quarter and half words shift the hour: "saadhe teen" is 3:30, "sava do" 2:15, and "paune ek",
  // a quarter to one, wraps to 12:45. Figures are grouped the Indian way, 1234567 x 1000 giving
  // 1,23,45,67,000. Where the product would exceed a signed 64-bit integer, as with
  // 9223372036854775807 hazaar, the text must come back unchanged.
  const std::vector<HinglishCase> cases{
      {"paanch sau rupaye.", "₹500."},
      {"do hazaar paanch sau bees", "2,520"},
      {"das lakh", "10 lakh"},
      {"do lakh rupaye", "₹2 lakh"},
      {"das lakh bees hazaar", "10 lakh 20,000"},
      {"paanch crore log", "5 crore log"},
      {"baarah lakh chauntis hazaar paanch sau sadsath", "12 lakh 34,567"},
      {"teen baje", "3 baje"},
      {"saadhe teen baje", "3:30 baje"},
      {"sava do baje", "2:15 baje"},
      {"paune ek baje", "12:45 baje"},
      {"dhai baje", "2:30 baje"},
      {"dedh baje", "1:30 baje"},
      {"paanch percent", "5%"},
      {"das%", "10%"},
      {"paanch taarikh", "5 taarikh"},
      {"ek taarikh", "1 taarikh"},
      {"ek din", "ek din"},
      {"do din", "2 din"},
      {"teen files", "3 files"},
      {"teen class", "teen class"},
      {"paanch", "paanch"},
      {"teen, chaar", "teen, chaar"},
      {"do teen log", "do 3 log"},
      {"sau log", "100 log"},
      {"sau", "sau"},
      {"1,000 rupaye", "1,000 rupaye"},
      {"1234567 hazaar", "1,23,45,67,000"},
      {"das hazaar sau", "10,000 sau"},
      {"mere paas paanch", "mere paas paanch"},
      {"99999999999999999999 rupaye", "99999999999999999999 rupaye"},
      {"9223372036854775807 hazaar", "9223372036854775807 hazaar"},
      {"9223372036854775807 lakh 9223372036854775807 crore", "9223372036854775807 lakh 9223372036854775807 crore"},
  };
  for (const HinglishCase& c : cases) {
    EXPECT_EQ(HinglishRules::writtenForms(QString::fromUtf8(c.input)), QString::fromUtf8(c.output)) << c.input;
  }
}

TEST(HinglishRules, PunctuatesSentences) {
  // An opening "haan ji" takes its comma after "ji" when a sentence follows, but between the words
  // when it stands alone. "kya" at the start or "na" at the end makes a question, and the latter
  // replaces a full stop already there; an ellipsis is kept. Text without letters comes back
  // untouched, outer spaces included. A lone "i" is capitalised, the one in "i'm" is not.
  const std::vector<HinglishCase> cases{
      {"haan ji main aa raha hoon", "Haan ji, main aa raha hoon."},
      {"haan ji", "Haan, ji."},
      {"haan bhai, chalo", "Haan bhai, chalo."},
      {"haan par click karo", "Haan par click karo."},
      {"kya tum aa rahe ho", "Kya tum aa rahe ho?"},
      {"tum aa rahe ho na.", "Tum aa rahe ho na?"},
      {"kya baat hai...", "Kya baat hai..."},
      {"  12 34  ", "  12 34  "},
      {"ok i'm here", "Ok, i'm here."},
      {"ok i am here", "Ok, I am here."},
      {"theek hai.Chalo", "Theek hai. Chalo."},
  };
  for (const HinglishCase& c : cases) {
    EXPECT_EQ(HinglishRules::punctuate(QString::fromUtf8(c.input)), QString::fromUtf8(c.output)) << c.input;
  }
}

}  // namespace
}  // namespace pellumar
