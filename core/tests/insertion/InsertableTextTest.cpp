/*
 * Checks which characters may be inserted into another program's field and which are removed
 * first. One function strips control and bidirectional characters, a second tells whether a text
 * could go in unchanged, and a third trims line breaks from the end only. The samples mix scripts
 * and joined emoji to show that ordinary text passes through whole.
 */
#include <gtest/gtest.h>

#include "pellumar/core/insertion/InsertableText.h"

namespace pellumar {
namespace {

TEST(InsertableText, EveryControlCharacterButTabAndLineBreaksGoes) {
  // Holds 32 characters below 0x20 and 33 from 0x7f to 0x9f, NUL included. Of these 65 only tab,
  // line feed and carriage return survive, in code order.
  QString c0AndC1;
  for (char16_t unit = 0; unit < 0x20; ++unit) c0AndC1.append(QChar(unit));
  for (char16_t unit = 0x7f; unit <= 0x9f; ++unit) c0AndC1.append(QChar(unit));
  EXPECT_EQ(InsertableText::withoutControlCharacters(c0AndC1), QStringLiteral("\t\n\r"));
  // The family emoji needs its zero-width joiners; stripping them would break it into separate
  // people.
  const QString text = QStringLiteral("Ça va? 👨‍👩‍👧 नमस्ते\u00a0\u2028ok");
  EXPECT_EQ(InsertableText::withoutControlCharacters(text), text) << "printable text and its separators stay";
}

// A rule, a snippet or a Dictionary replacement that carries a right-to-left override would make
// "invoice_\u202Efdp.exe" show as "invoice_exe.pdf" where it lands; speech never gives one.
TEST(InsertableText, EveryBidirectionalControlGoesAndTheTextAsItWasIsNotInsertableAsIs) {
  const char16_t controls[] = {0x061c, 0x200e, 0x200f, 0x202a, 0x202b, 0x202c,
                               0x202d, 0x202e, 0x2066, 0x2067, 0x2068, 0x2069};
  for (const char16_t control : controls) {
    const QString text = QStringLiteral("invoice_") + QChar(control) + QStringLiteral("fdp.exe");
    EXPECT_EQ(InsertableText::withoutControlCharacters(text), QStringLiteral("invoice_fdp.exe")) << int(control);
    EXPECT_FALSE(InsertableText::isInsertableAsIs(text)) << int(control);
  }
  // Built by count, because a QString keeps its length and can hold NUL characters like any
  // others.
  const QString nuls(3, QChar(0));
  EXPECT_FALSE(InsertableText::isInsertableAsIs(nuls));
  for (const QString& kept : {QStringLiteral("Ça va?\tnon\r\n👨‍👩‍👧"), QStringLiteral("שלום عربي नमस्ते\u200d\u200c\u00a0")}) {
    EXPECT_TRUE(InsertableText::isInsertableAsIs(kept)) << kept.toStdString();
    EXPECT_EQ(InsertableText::withoutControlCharacters(kept), kept) << "joiners and right-to-left letters stay";
  }
}

TEST(InsertableText, OnlyTheTrailingLineBreaksAreDropped) {
  // The break between a and b stays, while the mixed run at the end goes completely. In the next
  // line a final space shields the line feed before it.
  EXPECT_EQ(InsertableText::withoutTrailingLineBreaks(QStringLiteral("a\nb\r\n\n")), QStringLiteral("a\nb"));
  EXPECT_EQ(InsertableText::withoutTrailingLineBreaks(QStringLiteral("a\n ")), QStringLiteral("a\n "));
  EXPECT_EQ(InsertableText::withoutTrailingLineBreaks(QStringLiteral("\n")), QString());
}

}  // namespace
}  // namespace pellumar
