/*
 * Puts words to spell checkers and compares the verdicts: correct, misspelled, or unknown when the
 * asked locale has no dictionary. The first tests ask the system's checker, so they depend on the
 * dictionaries installed there. The last builds a Hunspell checker over a temporary folder of its
 * own and hands it to OrdinaryEnglishWords, whose contains() is what it judges.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "pellumar/core/text/OrdinaryEnglishWords.h"
#include "pellumar/platform/language/SystemSpellChecker.h"

namespace pellumar::platform {
namespace {

TEST(SystemSpellChecker, KnowsUSAndBritishSpellings) {
  const auto checker = systemSpellChecker();
  EXPECT_EQ(checker->spelling("color", "en_US"), Spelling::correct);
  EXPECT_EQ(checker->spelling("colour", "en_GB"), Spelling::correct);
  EXPECT_EQ(checker->spelling("colour", "en_US"), Spelling::misspelled);
  EXPECT_EQ(checker->spelling("xqzvbrt", "en_US"), Spelling::misspelled);
}

TEST(SystemSpellChecker, AMissingDictionaryKnowsNoSpelling) {
  // The real word shows that the answer comes from the missing locale, not from the word.
  for (const char* word : {"xqzvbrt", "house"}) EXPECT_EQ(systemSpellChecker()->spelling(word, "zz_ZZ"), Spelling::unknown) << word;
}

// A desktop with only some of the English dictionaries installed: a word is ordinary when a
// dictionary that is there knows it, and the missing one vouches for no word at all.
TEST(SystemSpellChecker, AMissingDictionaryMakesNoWordOrdinary) {
  struct Case {
    const char* what;
    QStringList installed;
    QString word;
    bool ordinary;
  };
  const Case cases[] = {
      {"only US English, a made-up word", {"en_US"}, "xqzvbrt", false},
      {"only US English, a US word", {"en_US"}, "color", true},
      {"only British English, a US-only spelling", {"en_GB"}, "color", false},
      {"only British English, a British word", {"en_GB"}, "colour", true},
      {"no English dictionary, a common word", {}, "house", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // A fresh folder starts empty, so the checker finds just the locales linked here. Both files
    // of a pair are needed, as Hunspell takes its rules from the .aff and its words from the .dic.
    for (const QString& locale : c.installed) {
      for (const char* extension : {".aff", ".dic"}) {
        const QString name = locale + QLatin1String(extension);
        ASSERT_TRUE(QFile::link(QStringLiteral("/usr/share/hunspell/") + name, folder.filePath(name))) << qPrintable(name);
      }
    }
    const OrdinaryEnglishWords words(hunspellSpellChecker(folder.path()));
    EXPECT_EQ(words.contains(c.word), c.ordinary) << qPrintable(c.word);
  }
}

}  // namespace
}  // namespace pellumar::platform
