/*
 * Checks how spoken words become an edit instruction for selected text.
 * VoiceEditInstruction::resolve weighs the field, the selection and whether the edit was forced;
 * parse cleans the words and decides whether they are a command; kind sorts the command by
 * substrings; ruleEdit then makes the edit if plain rules can. An empty optional means "not an
 * instruction" from the first two and "no rule for this" from the last.
 */
#include <gtest/gtest.h>

#include "pellumar/testing/QtPrinters.h"

#include "pellumar/core/text/edit/VoiceEditInstruction.h"

namespace pellumar {

// GoogleTest finds PrintTo through the namespace of the printed type, so it must stay in pellumar
// and not move into the test namespace below.
inline void PrintTo(const VoiceEditInstruction& instruction, std::ostream* out) {
  *out << '"' << instruction.text().toStdString() << "\" ("
       << VoiceEditInstructionKinds::toString(instruction.kind()).toStdString() << ')';
}

namespace voiceeditinstructiontest {

using Kind = VoiceEditInstruction::Kind;
using Destination = DictationDestination;

std::optional<VoiceEditInstruction> instruction(const char* text) {
  return VoiceEditInstruction(QString::fromUtf8(text));
}

// It opens like the accepted "make this shorter", so its length is what keeps it from being taken
// as a command.
QString seventeenWordCommand() {
  return QStringLiteral("make this one a good deal shorter and also much clearer for all of the people reading");
}

TEST(VoiceEditInstruction, WhatIsSaidAboutASelectionIsResolvedByFieldAndAction) {
  const QString selection = QStringLiteral("The quarterly numbers look good.");
  struct Case {
    const char* what;
    QString spoken;
    QString selection;
    Destination destination;
    bool forced;
    std::optional<VoiceEditInstruction> expected;
  };
  // Without force, a command counts only in a prose field, so the same words in a terminal stay
  // dictation. Force lifts the limits on field, length and wording, but not the need for a
  // selection. It also cannot make an instruction from nothing: "please" and "Hey pellumar." are
  // empty once politeness and wake words are stripped. Only leading politeness goes, so "in French
  // please" keeps its last word.
  const Case cases[] = {
      {"a command in a prose field", "Please make this shorter.", selection, Destination::prose, false,
       instruction("make this shorter")},
      {"a command in a terminal", "Please make this shorter.", selection, Destination::terminal, false, std::nullopt},
      {"a command in a code editor", "Please make this shorter.", selection, Destination::codeEditor, false, std::nullopt},
      {"a command in an agent prompt", "Please make this shorter.", selection, Destination::agentPrompt, false,
       std::nullopt},
      {"forced in a terminal", "Please make this shorter.", selection, Destination::terminal, true,
       instruction("make this shorter")},
      {"nothing selected", "Please make this shorter.", QString(), Destination::prose, false, std::nullopt},
      {"nothing selected, forced", "Please make this shorter.", QString(), Destination::prose, true, std::nullopt},
      {"dictation that opens with make sure", "Make sure to call Anna tomorrow", selection, Destination::prose, false,
       std::nullopt},
      {"the same forced", "Make sure to call Anna tomorrow", selection, Destination::prose, true,
       instruction("Make sure to call Anna tomorrow")},
      {"seventeen words", seventeenWordCommand(), selection, Destination::prose, false, std::nullopt},
      {"seventeen words forced", seventeenWordCommand(), selection, Destination::prose, true,
       VoiceEditInstruction(seventeenWordCommand())},
      {"please alone, forced", "please", selection, Destination::prose, true, std::nullopt},
      {"the wake words, forced", "Hey pellumar.", selection, Destination::prose, true, std::nullopt},
      {"a comma after could you", "Could you, please, fix this", selection, Destination::prose, false, std::nullopt},
      {"a phrase, forced", "in French please", selection, Destination::prose, true, instruction("in French please")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(VoiceEditInstruction::resolve(c.spoken, c.selection, c.destination, c.forced), c.expected);
  }
}

TEST(VoiceEditInstruction, ParsingCleansTheEndsAndStripsPolitenessInAnyOrder) {
  struct Case {
    const char* spoken;
    std::optional<VoiceEditInstruction> expected;
  };
  // Openers are peeled off one after another, so "ok now Please Can you shorten this!?" comes down
  // to "shorten this". A comma right after an opener stops this, and "please, shorten this" is
  // dictation. The verb alone does not decide either: "turn this into a list" is a command, "turn
  // left at the station" is not.
  const Case cases[] = {
      {"Hey pellumar please make it shorter", instruction("make it shorter")},
      {"  ok now Please Can you shorten this!?  ", instruction("shorten this")},
      {"please, shorten this", std::nullopt},
      {"Summarize.", instruction("Summarize")},
      {"turn this into a list", instruction("turn this into a list")},
      {"turn left at the station", std::nullopt},
      {"change the tone", instruction("change the tone")},
      {"change of plans", std::nullopt},
      {"make a list", std::nullopt},
      {"make it 20% shorter", instruction("make it 20% shorter")},
      {"write this down", std::nullopt},
      {"...", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.spoken);
    EXPECT_EQ(VoiceEditInstruction::parse(QString::fromUtf8(c.spoken)), c.expected);
  }
  // Pins the size of the verb list, so adding or removing a verb has to be repeated here.
  EXPECT_EQ(VoiceEditInstruction::verbs().size(), 29);
}

TEST(VoiceEditInstruction, TheKindIsTheFirstSubstringTestThatHolds) {
  struct Case {
    const char* text;
    Kind kind;
  };
  // The order of the tests settles texts that match several. "Translate to all caps" is a
  // translation, and "fix the tone" is grammar although "tone" alone means professional. Matching
  // is by substring, so "remove the prefix" counts as grammar through its "fix". "informal"
  // contains "formal" yet must give casual, unless a separate "formal" stands beside it.
  const Case cases[] = {
      {"make this shorter", Kind::shorter},
      {"Translate to all caps", Kind::translate},
      {"translate it into German", Kind::translate},
      {"make it lower case", Kind::lowercase},
      {"ALL CAPS please", Kind::uppercase},
      {"title case", Kind::titleCase},
      {"number them", Kind::numbered},
      {"make a numbered list", Kind::numbered},
      {"make a list", Kind::bullets},
      {"turn it into a checklist", Kind::bullets},
      {"shorten and fix the typos", Kind::shorter},
      {"fix the number", Kind::grammar},
      {"remove the prefix", Kind::grammar},
      {"fix the tone", Kind::grammar},
      {"make the tone friendlier", Kind::professional},
      {"make it formal", Kind::professional},
      {"make it informal", Kind::casual},
      {"make it informal but formal", Kind::professional},
      {"make it chill", Kind::casual},
      {"capitalize this", Kind::other},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(VoiceEditInstruction(QString::fromUtf8(c.text)).kind(), c.kind);
  }
}

TEST(VoiceEditInstruction, RuleEditsNeedNoModel) {
  struct Case {
    const char* instruction;
    const char* selection;
    std::optional<QString> edited;
  };
  // No value tells the caller that the rules cannot make this edit, as with two items that form no
  // list or with any shortening. Title case changes letters only: the double blank and the line
  // break stay where they were, and "qUICK" becomes "Quick". Upper case may lengthen the text,
  // since ß turns into SS.
  const Case cases[] = {
      {"turn this into bullets", "milk, eggs and bread", QStringLiteral("- Milk\n- Eggs\n- Bread")},
      {"turn this into bullets", "milk and eggs", std::nullopt},
      {"number them", "milk, eggs and bread", QStringLiteral("1. Milk\n2. Eggs\n3. Bread")},
      {"lowercase", "Hello World", QStringLiteral("hello world")},
      {"uppercase", "straße now", QStringLiteral("STRASSE NOW")},
      {"title case", "the qUICK  brown\nfox", QStringLiteral("The Quick  Brown\nFox")},
      {"make this shorter", "milk, eggs and bread", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.instruction);
    EXPECT_EQ(VoiceEditInstruction(QString::fromUtf8(c.instruction)).ruleEdit(QString::fromUtf8(c.selection)), c.edited);
  }
}

}  // namespace voiceeditinstructiontest
}  // namespace pellumar
