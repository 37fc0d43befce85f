/*
 * Checks how the tone of a thread is inferred from its visible texts. The texts are cut into
 * lines, lines too short to be messages are dropped, and fewer than three remaining lines give no
 * answer. A formal phrase then settles the tone as professional; failing that, the share of
 * chat-like lines decides whether it is casual or left open.
 */
#include <gtest/gtest.h>

#include "pellumar/core/insertion/ThreadTone.h"

namespace pellumar {
namespace {

// The rows fence in the casual share: two of four lines is not enough, three of five is.
TEST(ThreadToneTest, FormalCuesThenTheShareOfChatLines) {
  const std::optional<TranscriptTone> none;
  const auto professional = TranscriptTone::professional;
  const auto casual = TranscriptTone::casual;
  const struct {
    const char* what;
    // Lines are counted across all texts together: two lines in one text and one in the next reach
    // the minimum of three.
    QStringList texts;
    std::optional<TranscriptTone> tone;
  } cases[] = {
      {"two message lines are too few", {QStringLiteral("Dear team, hello there\nkind regards from us")}, none},
      {"short and one-word lines are not message lines",
       {QStringLiteral("Dear team, hello there\nok\nAttachments\nkind regards from us")}, none},
      {"a third line makes an answer possible",
       {QStringLiteral("hello there friend\nsee you soon"), QStringLiteral("Kind Regards, Mara")}, professional},
      {"dear with a space, in a longer word too",
       {QStringLiteral("We endear ourselves\nThe report is ready.\nPlease read it.")}, professional},
      {"three of five chat lines is casual",
       {QStringLiteral("sure thing mate\nsounds good to me\nsee you there\nThe meeting is at ten.\nPlease bring the file.")}, casual},
      {"two of five is not",
       {QStringLiteral("sure thing mate\nsounds good to me\nThe meeting is at ten.\nPlease bring the file.\nThank you all.")}, none},
      {"laughter is case-sensitive; lol counts despite the full stop",
       {QStringLiteral("LOL that was great.\nthat was great lol.\nhaha nice one there\nThe meeting is at ten.")}, none},
      {"laughter lines are casual",
       {QStringLiteral("that was great lol.\nhaha nice one.\nThat was fun haha.\nThe meeting is at ten.")}, casual},
      {"an emoji makes a capitalised line casual",
       {QStringLiteral("Great news, see you Friday \U0001F600\nAnother fine day \U0001F44D\nOn my way now \U0001F697")}, casual},
      {"lower case ended by a full stop is not casual",
       {QStringLiteral("yes that works.\nok see you then.\nfine by me too.")}, none},
      {"formal beats casual", {QStringLiteral("hey there mate\nyo whats up\nsincerely yours, bob")}, professional},
  };
  // In the last row two of three lines are chatty, enough for casual by themselves, so it fails if
  // the formal cue is not looked at first.
  for (const auto& c : cases) EXPECT_EQ(ThreadTone::infer(c.texts), c.tone) << c.what;
  EXPECT_EQ(ThreadTone::infer({}), none);
}

}  // namespace
}  // namespace pellumar
