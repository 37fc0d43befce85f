/*
 * Checks how dictated text is handled when it is or contains code. A leading escape word hands
 * back the rest as spoken, the dictation rules turn spoken dashes into flags according to the
 * destination, and the token guard puts code spellings back after a rewrite has changed them. The
 * three helpers are called independently here, each with plain strings in and out.
 */
#include <gtest/gtest.h>

#include "pellumar/testing/QtPrinters.h"

#include "pellumar/core/text/formatting/CodeDictationRules.h"
#include "pellumar/core/text/formatting/CodeTokenGuard.h"
#include "pellumar/core/text/formatting/VerbatimEscape.h"

namespace pellumar {
namespace {

// The escape word counts in any case and after leading blanks, but it must come first and be a
// whole word. Punctuation and blanks after it are skipped; the remainder keeps its trailing
// blanks. When nothing but punctuation follows, the result is nullopt, so the word itself is
// ordinary text.
TEST(VerbatimEscape, ReturnsTheRestUntouchedOnlyWhenWordsFollow) {
  struct Case {
    const char* text;
    std::optional<QString> rest;
  };
  const std::vector<Case> cases{
      {"verbatim, um so this stays  ", QString("um so this stays  ")},
      {"  Verbatim: Keep THIS", QString("Keep THIS")},
      {"VERBATIM - dash l", QString("dash l")},
      {"verbatim", std::nullopt},
      {"verbatim , . ;", std::nullopt},
      {"verbatim\n\n", std::nullopt},
      {"verbatimly said", std::nullopt},
      {"say verbatim, please", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(VerbatimEscape::stripped(QString::fromUtf8(c.text)), c.rest) << c.text;
}

// "Ls dash l a." loses its final stop and the capital of its first word, and the single letters
// after the dash join into "-la". "hi" after "dash n" is longer than one letter and stays an
// argument. "NPM", "I" and "Über" keep their capitals, and "wait..." keeps its dots.
TEST(CodeDictationRules, TerminalGetsWrittenFlagsAndCommandShape) {
  struct Case {
    const char* spoken;
    const char* written;
  };
  const std::vector<Case> cases{
      {"Ls dash l a.", "ls -la"},
      {"git commit dash m", "git commit -m"},
      {"ls double dash all", "ls --all"},
      {"npm install dash dash save-dev", "npm install --save-dev"},
      {"Git status", "git status"},
      {"NPM run build.", "NPM run build"},
      {"I think.", "I think"},
      {"Über alles", "Über alles"},
      {"wait...", "wait..."},
      {"tar dash x v z f archive", "tar -xvzf archive"},
      {"rm \u2014 force", "rm --force"},
      {"  echo dash n hi  ", "echo -n hi"},
      {"dashboard dash h", "dashboard -h"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CodeDictationRules::apply(QString::fromUtf8(c.spoken), DictationDestination::terminal), QString::fromUtf8(c.written))
        << c.spoken;
  }
}

// "dash f" stays as words here because in ordinary writing it may be meant literally. Outer blanks
// and the final stop also survive, unlike in a terminal.
TEST(CodeDictationRules, OtherDestinationsGetOnlyLongFlagsAndAreNotTrimmed) {
  for (DictationDestination destination :
       {DictationDestination::codeEditor, DictationDestination::agentPrompt, DictationDestination::prose}) {
    EXPECT_EQ(CodeDictationRules::apply(" run it dash dash force. ", destination), " run it --force. ");
    EXPECT_EQ(CodeDictationRules::apply("Use dash f.", destination), "Use dash f.");
    EXPECT_EQ(CodeDictationRules::apply(QString::fromUtf8("Try \u2013verbose"), destination), "Try --verbose");
  }
}

TEST(CodeTokenGuard, TellsCodeShapedTokens) {
  for (const char* token : {"-v", "snake_case", "src/app", "camelCase", "file.txt", "1.2.3", "`x`"}) {
    EXPECT_TRUE(CodeTokenGuard::isCodeShaped(token)) << token;
  }
  // A dot marks code when it stands between characters, as in "file.txt"; a leading or trailing
  // one does not. Capitals count after a small letter, so "NASA" and "Hello" are plain words.
  for (const char* token : {"I", "NASA", "Hello", "end.", ".env", "-", "ab"}) EXPECT_FALSE(CodeTokenGuard::isCodeShaped(token)) << token;
}

TEST(CodeTokenGuard, RestoresSpellingsButNeverInsideLongerTokens) {
  struct Case {
    const char* original;
    const char* candidate;
    const char* restored;
  };
  // A token is restored at every place it occurs, whatever its case, but "my_var2" is a different
  // token from "my_var". Punctuation around the original, such as the brackets and comma of
  // "(src/App.tsx),", is not part of the token, and the candidate's own final stop stays.
  const std::vector<Case> cases{
      {"set my_var now", "Set My_Var now.", "Set my_var now."},
      {"set my_var now", "Set my_var2 now.", "Set my_var2 now."},
      {"open (src/App.tsx), then run", "Open src/app.tsx, then run.", "Open src/App.tsx, then run."},
      {"call getUser", "Call GETUSER and getuser.", "Call getUser and getUser."},
      {"costs $5 in a.b", "Costs $5 in A.B.", "Costs $5 in a.b."},
      {"plain words only", "Plain words only.", "Plain words only."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CodeTokenGuard::restoringCodeSpellings(c.original, c.candidate), QString::fromUtf8(c.restored)) << c.candidate;
  }
}

// A code word the dictation set off with a no-break, em, ideographic space or a line separator is
// still found and its spelling restored.
TEST(CodeTokenGuard, FindsCodeWordsBetweenTheBlanksOfEveryScript) {
  for (const char16_t blank : {u'\u00A0', u'\u2003', u'\u202F', u'\u3000', u'\u2028'}) {
    const QString original = QStringLiteral("call") + QChar(blank) + QStringLiteral("getUser") + QChar(blank) + QStringLiteral("now");
    EXPECT_EQ(CodeTokenGuard::restoringCodeSpellings(original, QStringLiteral("Call getuser now.")),
              QStringLiteral("Call getUser now."))
        << int(blank);
  }
}

}  // namespace
}  // namespace pellumar
