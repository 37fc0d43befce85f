/*
 * Checks how the computer's languages and the stored profile become the onboarding step's rows,
 * its preselected profile and its menu. Tables of cases go through the functions under test, and
 * two small helpers reduce the returned rows to titles, so one comparison covers both content and
 * order. System languages are passed in by the cases and not read from the machine.
 */
#include <gtest/gtest.h>

#include <QCollator>
#include <QLocale>

#include "screens/onboarding/OnboardingLanguageChoices.h"
#include "pellumar/testing/QtPrinters.h"

namespace pellumar::app {
namespace {

using namespace OnboardingLanguageChoices;

// Fixes the output mode to spokenLanguage, so a profile that translates into English has to be
// written out in full, as the "auto" case below does.
LanguageProfile spoken(const char* code) { return {QString::fromLatin1(code), TranscriptionOutputMode::spokenLanguage}; }

QStringList titles(const std::vector<Row>& rows) {
  QStringList result;
  for (const auto& row : rows) result << row.title;
  return result;
}

// Returns a list and not one title, so that no selected row and two selected rows both show up as
// a mismatch.
QStringList selected(const std::vector<Row>& rows) {
  QStringList result;
  for (const auto& row : rows) {
    if (row.selected) result << row.title;
  }
  return result;
}

const std::optional<QString> english = QStringLiteral("en");

TEST(OnboardingLanguageChoices, RowsForTheSystemLanguageAndTheProfile) {
  const struct {
    const char* system;
    LanguageProfile profile;
    QStringList titles;
    QStringList selected;
  } cases[] = {
      {"en-US", LanguageProfile::english(), {"English", "Hinglish", "Auto-detect"}, {"English"}},
      {"fr-FR", spoken("fr"), {"French", "English", "Hinglish", "Auto-detect"}, {"French"}},
      // German picked from the menu while the system is in French.
      {"fr_FR.UTF-8", spoken("de"), {"French", "English", "Hinglish", "German", "Auto-detect"}, {"German"}},
      {"nb-NO", LanguageProfile::english(), {"Norwegian", "English", "Hinglish", "Auto-detect"}, {"English"}},
      {"hi-IN", LanguageProfile::hinglish(), {"English", "Hinglish", "Auto-detect"}, {"Hinglish"}},
      // Hindi spoken as Hindi has no row of its own.
      {"en", spoken("hi"), {"English", "Hinglish", "Auto-detect"}, {}},
      {"en", {QStringLiteral("auto"), TranscriptionOutputMode::englishTranslation}, {"English", "Hinglish", "Auto-detect"},
       {"Auto-detect"}},
      {"xx-YY", spoken("de"), {"English", "Hinglish", "German", "Auto-detect"}, {"German"}},
  };
  for (const auto& c : cases) {
    // The qualified name is needed: the local variable rows already hides the function of that
    // name inside its own initializer.
    const auto rows = OnboardingLanguageChoices::rows(c.profile, {QString::fromLatin1(c.system)}, english);
    EXPECT_EQ(titles(rows), c.titles) << c.system << " " << qPrintable(c.profile.id());
    EXPECT_EQ(selected(rows), c.selected) << c.system << " " << qPrintable(c.profile.id());
  }
}

TEST(OnboardingLanguageChoices, RowTextsAndChoices) {
  const auto rows = OnboardingLanguageChoices::rows(spoken("de"), {QStringLiteral("fr")}, english);
  // Must stop the test on a mismatch, since the checks below index up to rows[4].
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0].detail, QStringLiteral("The language your computer uses"));
  EXPECT_EQ(rows[0].choice, spoken("fr"));
  EXPECT_EQ(rows[3].detail, QStringLiteral("Chosen from all languages"));
  EXPECT_EQ(rows[3].choice, std::nullopt) << "the picked language's row does nothing";
  EXPECT_EQ(rows[4].choice, spoken("auto"));
}

// Region, encoding and letter case don't count, and older or narrower codes land on the
// catalogue's one: "nn-NO" gives "no", "iw" gives "he", "FR-ca" gives "fr". English gives nothing
// here, as it has a row anyway.
TEST(OnboardingLanguageChoices, SystemCodesMapToTheCatalogue) {
  const struct {
    const char* system;
    const char* code;
  } cases[] = {{"nb", "no"}, {"nn-NO", "no"}, {"fil-PH", "tl"}, {"iw", "he"}, {"in_ID", "id"}, {"FR-ca", "fr"}};
  for (const auto& c : cases) {
    const auto language = offeredSystemLanguage({QString::fromLatin1(c.system)});
    // Guards the dereference below; a failure ends the whole test, not just this case.
    ASSERT_TRUE(language) << c.system;
    EXPECT_EQ(language->code, QString::fromLatin1(c.code)) << c.system;
  }
  EXPECT_EQ(offeredSystemLanguage({QStringLiteral("en-GB")}), std::nullopt);
  EXPECT_EQ(offeredSystemLanguage({}), std::nullopt);
}

// The first argument says whether a profile was saved. Even when none was, English and an unknown
// code such as "zz" preselect nothing.
TEST(OnboardingLanguageChoices, PreselectionHappensOnlyBeforeAnyProfileWasSaved) {
  EXPECT_EQ(preselection(false, {QStringLiteral("fr-FR")}), spoken("fr"));
  EXPECT_EQ(preselection(true, {QStringLiteral("fr-FR")}), std::nullopt);
  EXPECT_EQ(preselection(false, {QStringLiteral("en-US")}), std::nullopt);
  EXPECT_EQ(preselection(false, {QStringLiteral("zz")}), std::nullopt);
}

TEST(OnboardingLanguageChoices, MenuListsNeitherEnglishNorHindiSortedByName) {
  const auto items = menu(english);
  // An empty menu would let both loops below pass without checking anything.
  ASSERT_FALSE(items.empty());
  for (const auto& item : items) {
    EXPECT_NE(item.code, QStringLiteral("en"));
    EXPECT_NE(item.code, QStringLiteral("hi"));
  }
  // In the interface language's order, not by code points, as a reader expects.
  QCollator order{QLocale(QStringLiteral("en"))};
  order.setCaseSensitivity(Qt::CaseInsensitive);
  // Comparing neighbours is enough to prove the order; starting at 1 keeps items[i - 1] in range.
  for (size_t i = 1; i < items.size(); ++i)
    EXPECT_LE(order.compare(items[i - 1].title, items[i].title), 0) << qPrintable(items[i].title);
  const auto german = std::find_if(items.begin(), items.end(), [](const MenuItem& item) { return item.code == "de"; });
  ASSERT_NE(german, items.end());
  EXPECT_EQ(german->title, QStringLiteral("German · Deutsch"));
}

}  // namespace
}  // namespace pellumar::app
