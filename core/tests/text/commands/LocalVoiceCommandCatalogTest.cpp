/*
 * Pins down the spoken commands of each language, first as data and then in use. The catalogue
 * yields an ordered list per language code, each command holding its phrases, its replacement and
 * a category; one test then sends every phrase through LocalVoiceCommandEngine::apply. Several
 * checks use fixed counts and list positions, so adding or moving a command means updating them
 * together. The end of the file covers the category names and the setting that turns the commands
 * on.
 */
#include "text/commands/LocalVoiceCommandCatalog.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/core/text/commands/LocalVoiceCommandEngine.h"
#include "pellumar/core/text/commands/LocalVoiceCommandPreferences.h"
#include "pellumar/testing/QtPrinters.h"

namespace pellumar {
namespace {

// Finds the first command that lists exactly this phrase, case included, and gives null when there
// is none. The pointer leads into the list passed in, so that list must live as long as the result
// is used.
const QString* replacementOf(const QList<LocalVoiceCommand>& commands, const QString& phrase) {
  for (const LocalVoiceCommand& command : commands) {
    if (command.phrases.contains(phrase)) return &command.replacement;
  }
  return nullptr;
}

// Takes the text by value because remove() edits it in place. The engine decides on the blanks
// around a mark, so comparing without them checks just what was written: «alpha, omega» and
// «alpha» + «,» + «omega» both become «alpha,omega».
QString withoutWhiteSpace(QString text) { return text.remove(QRegularExpression(QStringLiteral("\\s"))); }

TEST(LocalVoiceCommandCatalogTest, CodesWithoutTablesGetTheEnglishCommands) {
  const QList<LocalVoiceCommand> english = LocalVoiceCommandCatalog::commands("en");
  ASSERT_EQ(english.size(), 199);
  for (const char* code : {"auto", "ja", "en-US", ""}) {
    const QList<LocalVoiceCommand> commands = LocalVoiceCommandCatalog::commands(code);
    // ASSERT ends the test on a wrong size, which keeps the index into the English list below
    // within its bounds.
    ASSERT_EQ(commands.size(), 199) << code;
    for (qsizetype i = 0; i < commands.size(); ++i) {
      EXPECT_EQ(commands[i].phrases, english[i].phrases) << code;
      EXPECT_EQ(commands[i].replacement, english[i].replacement) << code;
    }
    const SentenceMarks marks = LocalVoiceCommandCatalog::punctuation(code);
    EXPECT_EQ(QStringList({marks.period, marks.comma, marks.questionMark, marks.exclamationMark}),
              QStringList({".", ",", "?", "!"}));
  }
  // One slot for each category, indexed by the enum's value; a seventh category needs a larger
  // array. The counts below add up to 199 (12 + 3 + 18 + 10 + 156), so the escape category has no
  // commands of its own in this list.
  int perCategory[6] = {};
  for (const LocalVoiceCommand& command : english) ++perCategory[static_cast<int>(command.category)];
  EXPECT_EQ(perCategory[static_cast<int>(LocalVoiceCommandCategory::punctuation)], 12);
  EXPECT_EQ(perCategory[static_cast<int>(LocalVoiceCommandCategory::structure)], 3);
  EXPECT_EQ(perCategory[static_cast<int>(LocalVoiceCommandCategory::symbols)], 18);
  EXPECT_EQ(perCategory[static_cast<int>(LocalVoiceCommandCategory::pairs)], 10);
  EXPECT_EQ(perCategory[static_cast<int>(LocalVoiceCommandCategory::emoji)], 156);
}

// The English phrase keeps working in other languages but writes the local mark: «comma» gives «،»
// in Arabic. Where a language shares the Latin mark, that one is written, as with the Arabic full
// stop.
TEST(LocalVoiceCommandCatalogTest, LanguagesWriteTheirOwnMarks) {
  const auto zh = LocalVoiceCommandCatalog::commands("zh");
  EXPECT_EQ(*replacementOf(zh, "句号"), QStringLiteral("。"));
  EXPECT_EQ(*replacementOf(zh, "full stop"), QStringLiteral("。"));
  EXPECT_EQ(*replacementOf(zh, "period"), QStringLiteral("。"));
  EXPECT_EQ(*replacementOf(zh, "逗号"), QStringLiteral("，"));
  EXPECT_EQ(*replacementOf(zh, "comma"), QStringLiteral("，"));
  const auto ar = LocalVoiceCommandCatalog::commands("ar");
  EXPECT_EQ(*replacementOf(ar, "comma"), QStringLiteral("،"));
  EXPECT_EQ(*replacementOf(ar, "فاصلة"), QStringLiteral("،"));
  EXPECT_EQ(*replacementOf(ar, "full stop"), QStringLiteral("."));
  EXPECT_EQ(*replacementOf(ar, "question mark"), QStringLiteral("؟"));
  const auto es = LocalVoiceCommandCatalog::commands("es");
  EXPECT_EQ(*replacementOf(es, "emoji fuego"), QStringLiteral("🔥"));
  EXPECT_EQ(*replacementOf(es, "fire emoji"), QStringLiteral("🔥"));
  // The temporary list lives until the end of this whole expression, so the pointer into it is
  // still good when it is read.
  EXPECT_EQ(*replacementOf(LocalVoiceCommandCatalog::commands("pt"), "joinha"), QStringLiteral("👍"));
  EXPECT_EQ(LocalVoiceCommandCatalog::sentencePunctuation().size(), 13);
}

TEST(LocalVoiceCommandCatalogTest, HindiEmojiNamesComeInEverySpelling) {
  const auto hi = LocalVoiceCommandCatalog::commands("hi");
  // Position 43 is the first emoji command, after the 43 commands of the other categories (12 + 3
  // + 18 + 10).
  const LocalVoiceCommand& thinking = hi[43];
  ASSERT_EQ(thinking.replacement, QStringLiteral("🤔"));
  // The order matters, since the lists are compared element by element. In all there are 82
  // phrases: «thinking emoji», its 8 spellings, the Devanagari name, and 2 names × 4 forms of
  // «wala» × 9 endings.
  const QStringList spellings{"emaji", "imoji", "imaji", "amoji", "emo ji", "emo g", "ama ji", "emojee"};
  QStringList expected{"thinking emoji"};
  for (const QString& s : spellings) expected.append("thinking " + s);
  expected.append("सोचने वाला इमोजी");
  for (const QString& name : {QString("sochne wala emoji"), QString("thinking wala emoji")}) {
    for (const char* wala : {"wala", "vaala", "waala", "vala"}) {
      QString variant = name;
      variant.replace(" wala ", QString(" ") + wala + " ");
      expected.append(variant);
      // Cuts the five letters of «emoji» and keeps the blank before them, so «sochne vaala emoji»
      // gives «sochne vaala emaji».
      for (const QString& s : spellings) expected.append(variant.left(variant.size() - 5) + s);
    }
  }
  EXPECT_EQ(thinking.phrases, expected);
  // A name without «wala» stands alone, without the emoji spellings.
  const QStringList& fire = hi[48].phrases;
  EXPECT_TRUE(fire.contains("aag emoji"));
  EXPECT_FALSE(fire.contains("aag emaji"));
  EXPECT_TRUE(fire.contains("aag vaala emoji"));
  EXPECT_TRUE(fire.contains("aag vaala emojee"));

  const auto de = LocalVoiceCommandCatalog::commands("de");
  EXPECT_EQ(de[43].phrases, QStringList({"thinking emoji", "Denk-Emoji", "Denk Emoji", "nachdenkendes Emoji"}));
  EXPECT_EQ(de[4].phrases, QStringList({"comma"}));
}

// There are more pairs than the 156 emoji commands because a command with several phrases appears
// once for each of them, always with the same emoji.
TEST(LocalVoiceCommandCatalogTest, EmojiPhrasesInCatalogueOrder) {
  const auto pairs = LocalVoiceCommandEngine::emojiPhrases("en");
  ASSERT_EQ(pairs.size(), 253);
  EXPECT_EQ(pairs.front(), std::make_pair(QString("thinking emoji"), QString("🤔")));
  EXPECT_EQ(pairs.back(), std::make_pair(QString("british flag emoji"), QString("🇬🇧")));
  // Nine emoji keep their variation selector.
  int selectors = 0;
  for (const LocalVoiceCommand& command : LocalVoiceCommandCatalog::commands("en")) {
    // U+FE0F follows the character that it asks to be drawn as an emoji, hence the look at the
    // end. A replacement that lost it could look the same in an editor, and only a count like this
    // would tell.
    if (command.replacement.endsWith(QChar(0xFE0F))) ++selectors;
  }
  EXPECT_EQ(selectors, 9);
}

// Every phrase of every language, said between two words, is written as its command's
// replacement: no shorter phrase, protection or other command gets in the way.
TEST(LocalVoiceCommandCatalogTest, EveryPhraseOfEveryLanguageResolvesToItsOutput) {
  for (const char* code : {"en", "hi", "es", "fr", "zh", "ar", "de", "pt", "it"}) {
    int checked = 0;
    for (const LocalVoiceCommand& command : LocalVoiceCommandCatalog::commands(code)) {
      for (const QString& phrase : command.phrases) {
        const InstantRefineResult result =
            LocalVoiceCommandEngine::apply("alpha " + phrase + " omega", code, true);
        EXPECT_EQ(withoutWhiteSpace(result.text), "alpha" + withoutWhiteSpace(command.replacement) + "omega")
            << code << ": " << phrase.toStdString();
        // A count of one shows that the phrase was taken whole, not put together from two shorter
        // commands.
        EXPECT_EQ(result.correctionCount, 1) << code << ": " << phrase.toStdString();
        ++checked;
      }
    }
    // Having more phrases than commands also proves that the loops ran: an empty list would
    // otherwise pass without a single check.
    EXPECT_GT(checked, 199) << code;
  }
}

// Each name must lead back to its category, and only the exact name does: a capital or a trailing
// blank gives no value. The order of allCases is also the order of the groups in
// SpokenCommandReference.
TEST(LocalVoiceCommandCatalogTest, CategoriesByRawValue) {
  QStringList raw;
  for (LocalVoiceCommandCategory category : LocalVoiceCommandCategories::allCases) {
    raw.append(LocalVoiceCommandCategories::toString(category));
    EXPECT_EQ(LocalVoiceCommandCategories::fromString(raw.back()), category);
  }
  EXPECT_EQ(raw, QStringList({"punctuation", "symbols", "pairs", "structure", "emoji", "escape"}));
  EXPECT_EQ(LocalVoiceCommandCategories::displayName(LocalVoiceCommandCategory::pairs), QStringLiteral("PAIRS"));
  for (const char* other : {"Emoji", "", "punctuation "}) {
    EXPECT_FALSE(LocalVoiceCommandCategories::fromString(other).has_value()) << other;
  }
}

TEST(LocalVoiceCommandPreferencesTest, OffUntilTurnedOn) {
  InMemorySettingsStore defaults;
  EXPECT_FALSE(LocalVoiceCommandPreferences::isEnabled(defaults));
  LocalVoiceCommandPreferences::setEnabled(true, defaults);
  EXPECT_EQ(defaults.boolValue("Pellumar.localVoiceCommandsEnabled"), true);
  EXPECT_TRUE(LocalVoiceCommandPreferences::isEnabled(defaults));
  // Writes text under the same key, replacing the true stored above. A value that is not a boolean
  // counts as off, even one that reads like consent.
  defaults.setString("Pellumar.localVoiceCommandsEnabled", "yes");
  EXPECT_FALSE(LocalVoiceCommandPreferences::isEnabled(defaults));
}

}  // namespace
}  // namespace pellumar
