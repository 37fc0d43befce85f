/*
 * Covers turning file names that were dictated back into their exact written form. spokenForm
 * gives the words a name is said with, and repair finds such words in a text and puts the real
 * name in their place. Both work on strings alone, with the project's names passed in as a list. A
 * wrong replacement would damage ordinary prose, so many rows expect the text to come back
 * unchanged.
 */
#include <gtest/gtest.h>

#include "pellumar/core/insertion/ProjectFileNames.h"

namespace pellumar {
namespace {

// Words end where the case changes, where letters meet digits and at _ or -, and each dot is
// spoken. In HTMLParser the last capital of the run starts the next word, which gives html parser
// and not htmlp arser.
TEST(ProjectFileNamesTest, SpokenFormsSplitNamesAsTheyAreSaid) {
  const struct {
    QString name;
    QString spoken;
  } cases[] = {
      {QStringLiteral("ReportView.tsx"), QStringLiteral("report view dot tsx")},
      {QStringLiteral("HTMLParser.ts"), QStringLiteral("html parser dot ts")},
      {QStringLiteral("README.md"), QStringLiteral("readme dot md")},
      {QStringLiteral("user_profile-v2.ts"), QStringLiteral("user profile v 2 dot ts")},
      {QStringLiteral("v2beta"), QStringLiteral("v 2 beta")},
      {QStringLiteral("a..b"), QStringLiteral("a dot dot b")},
      {QStringLiteral(".env"), QStringLiteral("dot env")},
  };
  for (const auto& c : cases) EXPECT_EQ(ProjectFileNames::spokenForm(c.name), c.spoken) << c.name.toStdString();
}

// A name takes part only if it has a dot and at least three spoken words: main dot go is replaced,
// dot env is left alone.
TEST(ProjectFileNamesTest, RepairWritesSpokenFileNamesExactly) {
  const QStringList report = {QStringLiteral("ReportView.tsx")};
  const struct {
    const char* what;
    QString text;
    // The order of this list must not decide the result. View.tsx is listed before ReportView.tsx
    // in one row, and replacing it first would leave "report View.tsx".
    QStringList files;
    QString expected;
  } cases[] = {
      {"spoken", QStringLiteral("open report view dot tsx"), report, QStringLiteral("open ReportView.tsx")},
      {"hyphen, spaced literal dot, capitals", QStringLiteral("open Report-View . TSX now"), report, QStringLiteral("open ReportView.tsx now")},
      {"run together", QStringLiteral("see reportview.tsx"), report, QStringLiteral("see ReportView.tsx")},
      {"may not follow a letter", QStringLiteral("myreport view dot tsx"), report, QStringLiteral("myreport view dot tsx")},
      {"may not be followed by a letter", QStringLiteral("report view dot tsxs"), report, QStringLiteral("report view dot tsxs")},
      {"longer spoken name first", QStringLiteral("report view dot tsx"), {QStringLiteral("View.tsx"), QStringLiteral("ReportView.tsx")}, QStringLiteral("ReportView.tsx")},
      {"a word the transcript lacks", QStringLiteral("the main file"), {QStringLiteral("main.go")}, QStringLiteral("the main file")},
      {"every word present", QStringLiteral("open main dot go"), {QStringLiteral("main.go")}, QStringLiteral("open main.go")},
      {"every occurrence", QStringLiteral("main dot go and main dot go"), {QStringLiteral("main.go")}, QStringLiteral("main.go and main.go")},
      {"no dot, no candidate", QStringLiteral("make file"), {QStringLiteral("MakeFile")}, QStringLiteral("make file")},
      {"fewer than three spoken words", QStringLiteral("dot env"), {QStringLiteral(".env")}, QStringLiteral("dot env")},
      {"a group reference in a name is written literally", QStringLiteral("open cost$1 dot ts"), {QStringLiteral("cost$1.ts")}, QStringLiteral("open cost$1.ts")},
      {"a backslash in a name is written literally", QStringLiteral("open cost\\1 dot ts"), {QStringLiteral("cost\\1.ts")}, QStringLiteral("open cost\\1.ts")},
      {"no file names", QStringLiteral("open report view dot tsx"), {}, QStringLiteral("open report view dot tsx")},
  };
  // Names are data and not replacement patterns, so $1 and \1 inside a name must come out as typed
  // even if the replacement is done with a regular expression.
  for (const auto& c : cases) EXPECT_EQ(ProjectFileNames::repair(c.text, c.files), c.expected) << c.what;
}

}  // namespace
}  // namespace pellumar
