// The user's own words handed to the speech engine with a dictation, read from a real history
// store: the store's order decides which of them are taken, and at most 40 are.
#include <gtest/gtest.h>

#include <QDateTime>
#include <memory>

#include "dictation/support/DictationTestDoubles.h"
#include "flow/dictation/transcript/TranscriptCorrections.h"
#include "pellumar/core/learning/LocalLearningPreferences.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/storage/vault/DictationVault.h"
#include "pellumar/testing/QtPrinters.h"

namespace pellumar::app {
namespace {

using Scope = CorrectionLanguageScope;

// The helpers reach the store through `history` at the time of the call, so a test may swap in a
// new store midway and go on adding words.
class PreferredVocabularyTest : public ::testing::Test {
 protected:
  storage::DictationVault& vault() {
    // Opens the store on first use. The callback drops its result because the pointer is read
    // again below, unchecked, so the store must be open by the time resolveVault returns.
    if (!history->openVault()) {
      history->resolveVault([](Expected<storage::DictationVault*, storage::VaultError>) {});
    }
    return *history->openVault();
  }
  // `count` words of `scope`, the oldest first.
  QStringList addWords(const QString& prefix, int count, Scope scope) {
    QStringList added;
    for (int i = 0; i < count; ++i) {
      const QString text = prefix + QString::number(i);
      const auto stored = vault().addDictionaryTerm(text, scope, QUuid::createUuid(), next_);
      EXPECT_TRUE(stored.hasValue()) << qPrintable(text);
      // No two words share an age, and the clock runs on between calls, so a later call's words
      // are younger.
      next_ = next_.addSecs(1);
      added.append(text);
    }
    return added;
  }

  std::unique_ptr<testing::TemporaryHistoryAccess> history = std::make_unique<testing::TemporaryHistoryAccess>();
  InMemorySettingsStore defaults;

 private:
  QDateTime next_ = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
};

TEST_F(PreferredVocabularyTest, AtMostFortyWordsAreHandedOnTheActiveLanguagesFirstThenTheOldest) {
  struct Case {
    const char* what;
    int everyLanguage;
    int english;
    int expected;
  };
  const Case cases[] = {
      {"fewer than the limit", 12, 3, 15},
      {"exactly the limit", 30, 10, 40},
      {"more than the limit", 60, 10, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    history = std::make_unique<testing::TemporaryHistoryAccess>();
    // These go in first and are the older ones: an order by age alone would put them ahead of the
    // English words and fail.
    const QStringList all = addWords(QStringLiteral("Omnilang"), c.everyLanguage, Scope::all);
    const QStringList english = addWords(QStringLiteral("Anglo"), c.english, Scope::english);

    const QStringList handed = TranscriptCorrections::preferredVocabulary(defaults, vault(), Scope::english);
    // With 60 and 10 words this is Anglo0 to Anglo9, then Omnilang0 to Omnilang29; the 30 youngest
    // are left out.
    const QStringList expected = (english + all).mid(0, c.expected);
    EXPECT_EQ(handed, expected);
  }
}

TEST_F(PreferredVocabularyTest, NoWordsAreHandedOnWhileTheRulesAreOff) {
  addWords(QStringLiteral("Omnilang"), 5, Scope::all);
  // The five words stay in the store, so the empty answer comes from the setting.
  LocalLearningPreferences(defaults).setAppliesCorrectionRules(false);
  EXPECT_TRUE(TranscriptCorrections::preferredVocabulary(defaults, vault(), Scope::english).isEmpty());
}

}  // namespace
}  // namespace pellumar::app
