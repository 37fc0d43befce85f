#include <gtest/gtest.h>

#include "pellumar/core/insertion/InsertableText.h"

namespace pellumar {
namespace {

TEST(InsertableText, EveryControlCharacterButTabAndLineBreaksGoes) {
  QString c0AndC1;
  for (char16_t unit = 0; unit < 0x20; ++unit) c0AndC1.append(QChar(unit));
  for (char16_t unit = 0x7f; unit <= 0x9f; ++unit) c0AndC1.append(QChar(unit));
  EXPECT_EQ(InsertableText::withoutControlCharacters(c0AndC1), QStringLiteral("\t\n\r"));
  const QString text = QStringLiteral("Ça va? 👨‍👩‍👧 नमस्ते\u00a0\u2028ok");
  EXPECT_EQ(InsertableText::withoutControlCharacters(text), text) << "printable text and its separators stay";
}

TEST(InsertableText, OnlyTheTrailingLineBreaksAreDropped) {
  EXPECT_EQ(InsertableText::withoutTrailingLineBreaks(QStringLiteral("a\nb\r\n\n")), QStringLiteral("a\nb"));
  EXPECT_EQ(InsertableText::withoutTrailingLineBreaks(QStringLiteral("a\n ")), QStringLiteral("a\n "));
  EXPECT_EQ(InsertableText::withoutTrailingLineBreaks(QStringLiteral("\n")), QString());
}

}  // namespace
}  // namespace pellumar
