/*
 * Tests the check a snippet goes through before it may be saved. A SnippetValidation is built from
 * the snippet and the list of others and then holds errors, which forbid saving, and warnings,
 * which do not. The tests look at a snippet alone, against one other, with invisible characters,
 * and against several others at once. Messages are compared as whole lists, so their order and
 * number count as well as their wording.
 */
#include <gtest/gtest.h>

#include "pellumar/core/text/snippets/SnippetValidation.h"
#include "pellumar/testing/QtPrinters.h"
#include "text/snippets/SnippetFixtures.h"

namespace pellumar {
namespace {

using testing::snippetNamed;
using testing::u8;

// The full wording of the messages, gathered here so that a changed text needs one edit in these
// tests.
const QString noName = u8("Enter a name.");
const QString noContent = u8("Enter content to insert.");
const QString emptyPhrase = u8("Each trigger must contain a word or number.");
const QString repeatedPhrase = u8("Use a different phrase for each alias.");
const QString singleWord = u8("A single-word trigger can fire in ordinary speech. Try ‘insert my …’.");
// Joined with + instead of QString::arg, so a name that contains "%1" goes in unchanged, as the
// row with "  %1 Home " expects.
QString taken(const char* name) { return u8("A trigger is already used by ‘") + u8(name) + u8("’."); }
QString shared(const char* name) {
  return u8("Shares a trigger with ‘") + u8(name) + u8("’. The app-specific snippet takes priority.");
}
QString overlaps(const char* name) {
  return u8("Overlaps ‘") + u8(name) + u8("’. Exact matches win, then longer phrases.");
}

TEST(SnippetValidation, TheSnippetOnItsOwn) {
  struct Case {
    const char* what;
    VoiceSnippet snippet;
    // Errors come in a fixed order: name, content, empty phrase, repeated phrase. Each appears
    // once however many phrases cause it, so two empty aliases give one emptyPhrase and one
    // repeatedPhrase.
    QStringList errors;
    QStringList warnings;
  };
  const Case cases[] = {
      {"fine", snippetNamed("Sig", "insert my signature", "Ana", {"sign off please"}), {}, {}},
      {"nothing filled in", snippetNamed("", "", ""), {noName, noContent, emptyPhrase}, {}},
      {"white space and line breaks only", snippetNamed(" \n\t", "insert my signature", "\n "), {noName, noContent}, {}},
      {"a trigger of punctuation", snippetNamed("Sig", "!!!", "Ana"), {emptyPhrase}, {}},
      {"an alias that differs in case and punctuation only",
       snippetNamed("Sig", "insert my signature", "Ana", {"Insert my, signature!"}), {repeatedPhrase}, {}},
      {"two empty aliases", snippetNamed("Sig", "insert my signature", "Ana", {"", ""}), {emptyPhrase, repeatedPhrase},
       {}},
      {"one-word phrases warn once", snippetNamed("Sig", "signature", "Ana", {"sig", "autograph"}), {}, {singleWord}},
      {"a one-word alias", snippetNamed("Sig", "insert my signature", "Ana", {"sig"}), {}, {singleWord}},
      {"a Devanagari trigger and its Latin spelling as alias",
       snippetNamed("Pata", "मेरा पता", "1 Main St", {"Mera Pata"}), {repeatedPhrase}, {}},
  };
  for (const Case& c : cases) {
    // An empty list of others, so that every message comes from the snippet itself.
    const SnippetValidation validation(c.snippet, {});
    EXPECT_EQ(validation.errors, c.errors) << c.what;
    EXPECT_EQ(validation.warnings, c.warnings) << c.what;
    // Warnings do not count here: the rows with one-word phrases have a warning and can still be
    // saved.
    EXPECT_EQ(validation.canSave(), c.errors.isEmpty()) << c.what;
  }
}

// The same phrase is an error when both snippets are global or have an application in common. It
// is a warning when just one of them is global, and no conflict when their applications are
// disjoint.
TEST(SnippetValidation, TheSnippetAgainstOneOther) {
  const QStringList mail{"org.example.Mail"};
  const QStringList notes{"org.example.Notes"};
  struct Case {
    const char* what;
    VoiceSnippet snippet;
    // In the first row both are named "Sig", which gives them one id: an earlier state of the same
    // snippet is no conflict. In the other rows the names differ.
    VoiceSnippet other;
    QStringList errors;
    // An overlap needs one phrase to be an unbroken run of words in the other. "my signature" lies
    // inside "insert my signature", but "insert my signature" is interrupted by "work" in "insert
    // my work signature", so that row has no warning.
    QStringList warnings;
  };
  const Case cases[] = {
      {"its own old version", snippetNamed("Sig", "insert my signature", "Ana"),
       snippetNamed("Sig", "insert my signature", "Old Ana"), {}, {}},
      {"both global", snippetNamed("Sig", "insert my signature", "Ana"),
       snippetNamed("Home", "Insert my signature.", "1 Main St"), {taken("Home")}, {}},
      {"an alias of the other", snippetNamed("Sig", "insert my signature", "Ana"),
       snippetNamed("Home", "insert my address", "1 Main St", {"insert my signature"}), {taken("Home")}, {}},
      {"a disabled other counts too", snippetNamed("Sig", "insert my signature", "Ana"),
       snippetNamed("Home", "insert my signature", "x", {}, {}, false), {taken("Home")}, {}},
      {"global against one application", snippetNamed("Sig", "insert my signature", "Ana"),
       snippetNamed("Mail", "insert my signature", "x", {}, mail), {}, {shared("Mail")}},
      {"one application against global", snippetNamed("Sig", "insert my signature", "Ana", {}, mail),
       snippetNamed("Home", "insert my signature", "x"), {}, {shared("Home")}},
      {"applications with none in common", snippetNamed("Sig", "insert my signature", "Ana", {}, mail),
       snippetNamed("Notes", "insert my signature", "x", {}, notes), {}, {}},
      {"applications with one in common", snippetNamed("Sig", "insert my signature", "Ana", {}, mail + notes),
       snippetNamed("Notes", "insert my signature", "x", {}, notes), {taken("Notes")}, {}},
      {"a longer phrase that is not a run of it", snippetNamed("Sig", "insert my signature", "Ana"),
       snippetNamed("Work", "insert my work signature", "x"), {}, {}},
      {"a shorter phrase inside it", snippetNamed("Sig", "insert my signature", "Ana"),
       snippetNamed("Short", "my signature", "x"), {}, {overlaps("Short")}},
      {"it inside a longer phrase", snippetNamed("Sig", "my signature", "Ana"),
       snippetNamed("Long", "insert my signature now", "x"), {}, {overlaps("Long")}},
      {"empty phrases share nothing", snippetNamed("Sig", "", "Ana"), snippetNamed("Other", "...", "x"), {emptyPhrase},
       {}},
      {"a Latin trigger taken by a Devanagari one", snippetNamed("Sig", "mera pata", "Ana"),
       snippetNamed("Pata", "मेरा पता", "x"), {taken("Pata")}, {}},
      {"the name as the other stores it", snippetNamed("Sig", "insert my signature", "Ana"),
       snippetNamed("  %1 Home ", "insert my signature", "x"), {taken("  %1 Home ")}, {}},
  };
  for (const Case& c : cases) {
    const SnippetValidation validation(c.snippet, {c.other});
    EXPECT_EQ(validation.errors, c.errors) << c.what;
    EXPECT_EQ(validation.warnings, c.warnings) << c.what;
  }
}

// A right-to-left override in a snippet would turn round what the user sees where it is typed;
// a control character would act as a command there. Neither is ever typed, so neither is saved.
TEST(SnippetValidation, AControlOrTextDirectionCharacterInAnyFieldIsAnError) {
  const QString hidden = u8("Remove the invisible control or text-direction characters; retype any text you pasted.");
  // Content is replaced afterwards because the fixture takes C strings, which end at the first
  // NUL; three NULs passed that way would arrive as empty content.
  VoiceSnippet withNuls = snippetNamed("Sig", "insert my signature", "Ana");
  withNuls.content = QString(3, QChar(0));
  struct Case {
    const char* what;
    VoiceSnippet snippet;
    // Three NULs give only this message and not the one for missing content, so they count as
    // content that is present but not allowed.
    QStringList errors;
  };
  const Case cases[] = {
      {"an override in the content", snippetNamed("Sig", "insert my signature", "invoice_\u202Efdp.exe"), {hidden}},
      {"an isolate in the trigger", snippetNamed("Sig", "insert my \u2067signature", "Ana"), {hidden}},
      {"a mark in an alias", snippetNamed("Sig", "insert my signature", "Ana", {"sign \u200Foff"}), {hidden}},
      {"an Arabic letter mark in the name", snippetNamed("Si\u061Cg", "insert my signature", "Ana"), {hidden}},
      {"an escape in the content", snippetNamed("Sig", "insert my signature", "Ana\x1b[2J"), {hidden}},
      {"three NULs as content", withNuls, {hidden}},
      {"tabs, line breaks and joiners stay fine", snippetNamed("Sig", "insert my signature", "Ana\tB\r\n\u200d"), {}},
  };
  // Only errors are compared. The last row shows the limits of the rule: tab, carriage return,
  // line feed and the zero-width joiner are accepted.
  for (const Case& c : cases) EXPECT_EQ(SnippetValidation(c.snippet, {}).errors, c.errors) << c.what;
}

TEST(SnippetValidation, SeveralConflictsGiveOneMessageEachInListOrder) {
  // Has two phrases, so others can conflict with the trigger or with the alias; "Mail" and "Away"
  // do so through "sign off".
  const VoiceSnippet snippet = snippetNamed("Sig", "insert my signature", "Ana", {"sign off"});
  const QList<VoiceSnippet> others{
      snippetNamed("Short", "my signature", "x"),
      snippetNamed("Home", "insert my signature", "x", {"my signature"}),  // taken, and would overlap too
      snippet,
      snippetNamed("Mail", "sign off", "x", {}, {"org.example.Mail"}),
      snippetNamed("Away", "sign off", "x"),
      snippetNamed("Unrelated", "insert my address", "x"),
  };
  // The snippet is in the list itself and must not conflict with itself. "Unrelated" shares the
  // words "insert my", but neither phrase contains the other, so it gives no message.
  const SnippetValidation validation(snippet, others);
  // "Home" both repeats the trigger and has an overlapping alias, yet it is reported only as taken
  // and is absent from the warnings. Each of the two lists follows the order of the others.
  EXPECT_EQ(validation.errors, (QStringList{taken("Home"), taken("Away")}));
  EXPECT_EQ(validation.warnings, (QStringList{overlaps("Short"), shared("Mail")}));
}

}  // namespace
}  // namespace pellumar
