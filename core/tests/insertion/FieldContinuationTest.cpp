/*
 * Checks how dictated text is fitted to the text already before the caret.
 * FieldContinuation::apply may add a leading space, lower the first letter and drop a single
 * closing full stop, depending on how the existing text ends. Whether a capitalised first word may
 * be lowered is left to a callback, which the test replaces with a small word set.
 */
#include <gtest/gtest.h>

#include <QSet>

#include "pellumar/core/insertion/FieldContinuation.h"

namespace pellumar {
namespace {

TEST(FieldContinuationTest, SpacingFirstWordCaseAndTheLoneFullStop) {
  // The set holds lower-case words and compares exactly, so a word has to be asked for in lower
  // case: How is found as how. Sam and NASA are absent and keep their capitals.
  const QSet<QString> common = {QStringLiteral("how"), QStringLiteral("thanks"), QStringLiteral("yes"),
                                QStringLiteral("follows")};
  // After Hello world, the text How are you. gains a space and loses its capital and full stop.
  // After a finished sentence it keeps both. Yes. It works. keeps its last full stop because it
  // holds another one.
  const struct {
    QString before;
    QString text;
    QString expected;
  } cases[] = {
      {QStringLiteral("Hello world"), QStringLiteral("How are you."), QStringLiteral(" how are you")},
      {QStringLiteral("Dear Sam,"), QStringLiteral("Thanks for the update."), QStringLiteral(" thanks for the update")},
      {QStringLiteral("Hello world."), QStringLiteral("How are you."), QStringLiteral(" How are you.")},
      {QStringLiteral("Hello world. "), QStringLiteral("How are you."), QStringLiteral("How are you.")},
      {QStringLiteral("Hello world\n"), QStringLiteral("How are you."), QStringLiteral("How are you.")},
      {QStringLiteral("I told"), QStringLiteral("Sam said hi."), QStringLiteral(" Sam said hi")},
      {QStringLiteral("we need"), QStringLiteral("NASA approval."), QStringLiteral(" NASA approval")},
      {QStringLiteral("and then"), QStringLiteral("I left."), QStringLiteral(" I left")},
      {QStringLiteral("so"), QStringLiteral("Yes. It works."), QStringLiteral(" yes. It works.")},
      {QStringLiteral("item 3"), QStringLiteral("Follows."), QStringLiteral(" follows")},
      {QStringLiteral("word"), QStringLiteral(", and more"), QStringLiteral(", and more")},
      {QStringLiteral("he said \u201Cno\u201D"), QStringLiteral("Next."), QStringLiteral(" Next.")},
      {QString(), QStringLiteral("How are you."), QStringLiteral("How are you.")},
      {QStringLiteral("x"), QStringLiteral(":)"), QStringLiteral(":)")},
      {QStringLiteral("wait \u2014"), QStringLiteral("How odd."), QStringLiteral(" how odd")},
      {QStringLiteral("note ("), QStringLiteral("\"How\" is it."), QStringLiteral(" \"How\" is it")},
      {QStringLiteral("done?\t"), QStringLiteral("How so."), QStringLiteral("How so.")},
      {QStringLiteral("Hello"), QStringLiteral("   "), QStringLiteral("    ")},
  };
  for (const auto& c : cases) {
    // Declared inside the loop so that each row starts from zero.
    int asked = 0;
    const auto isCommon = [&](const QString& word) {
      ++asked;
      return common.contains(word);
    };
    EXPECT_EQ(FieldContinuation::apply(c.text, c.before, isCommon), c.expected)
        << "before «" << c.before.toStdString() << "» text «" << c.text.toStdString() << "»";
    // Allows at most one lookup per call. Rows that start with punctuation may need none, so the
    // check is an upper bound.
    EXPECT_LE(asked, 1);
  }
}

}  // namespace
}  // namespace pellumar
