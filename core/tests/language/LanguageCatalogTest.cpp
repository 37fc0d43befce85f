/*
 * Pins the language catalogue as a fixed list: its size, its ends, the place where the support
 * level changes and the uniqueness of its codes. Lookup by code is tested as exact, while the
 * choice from the system's preferred languages is tested as lenient about region, case and
 * separator. The entry type is then tested alone, for its name in the interface language and its
 * JSON form. Those last tests take their entries from the catalogue, so they also depend on "fr"
 * and "el" staying in it.
 */
#include <gtest/gtest.h>

#include "pellumar/testing/QtPrinters.h"

#include <QJsonDocument>

#include "pellumar/core/language/LanguageCatalog.h"

namespace pellumar {
namespace {

TEST(LanguageCatalog, HoldsTheOfferedLanguagesInOrderWithTheirLevels) {
  const auto& languages = LanguageCatalog::languages();
  ASSERT_EQ(languages.size(), 110u);
  EXPECT_EQ(languages.front(), (SupportedLanguage{"en", "English", "English", LanguageSupportLevel::recommended}));
  // Entries 27 and 28 are the neighbours where the level goes from recommended to preview. A
  // language inserted before them moves both indexes as well as the total of 110.
  EXPECT_EQ(languages[27].code, "hu");
  EXPECT_EQ(languages[27].supportLevel, LanguageSupportLevel::recommended);
  EXPECT_EQ(languages[28].code, "bn");
  EXPECT_EQ(languages[28].supportLevel, LanguageSupportLevel::preview);
  EXPECT_EQ(languages.back(), (SupportedLanguage{"fj", "Fijian", "Na Vosa Vakaviti", LanguageSupportLevel::preview}));
  EXPECT_EQ(LanguageCatalog::language("hi")->nativeName, QString::fromUtf8("हिन्दी"));
  EXPECT_EQ(LanguageCatalog::language("mi")->displayName, QString::fromUtf8("Māori"));

  // A set drops duplicates, so a repeated code would leave it smaller than the list.
  QSet<QString> codes;
  for (const auto& language : languages) codes.insert(language.code);
  EXPECT_EQ(codes.size(), 110) << "codes are unique";
  for (const QString& code : LanguageCatalog::omnilingualOnlyCodes()) EXPECT_TRUE(codes.contains(code)) << code.toStdString();
  EXPECT_EQ(LanguageCatalog::omnilingualOnlyCodes().size(), 21);
  EXPECT_TRUE(LanguageCatalog::omnilingualOnlyCodes().contains("or"));
  EXPECT_FALSE(LanguageCatalog::omnilingualOnlyCodes().contains("as"));
}

TEST(LanguageCatalog, LooksCodesUpExactly) {
  struct Case {
    const char* code;
    bool hasEntry;
    bool supported;
    bool whisperRecommended;
  };
  // "auto" is supported without having an entry, so isSupported does not promise that language()
  // finds something. "nb" is unknown here although macLanguage turns it into "no": aliases do not
  // apply to a plain lookup. "bn" has an entry but only at preview level, and is not recommended
  // for Whisper.
  const Case cases[] = {
      {"en", true, true, true},     {"EN", false, false, false}, {"en-US", false, false, false},
      {"auto", false, true, false}, {"nb", false, false, false}, {"no", true, true, true},
      {"hu", true, true, true},     {"bn", true, true, false}, {"", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(LanguageCatalog::language(c.code).has_value(), c.hasEntry);
    EXPECT_EQ(LanguageCatalog::isSupported(c.code), c.supported);
    EXPECT_EQ(LanguageCatalog::isWhisperRecommended(c.code), c.whisperRecommended);
  }
}

TEST(LanguageCatalog, MacLanguageUsesOnlyTheFirstPreferredLanguageAndItsAliases) {
  struct Case {
    QStringList preferred;
    std::optional<QString> expected;
  };
  // "nb-NO" is reduced to "nb", whose alias is "no". With "xx-YY" in front the result is empty,
  // although "fr-FR" behind it would match.
  const Case cases[] = {
      {{"nb-NO", "en-US"}, "no"}, {{"nn"}, "no"},       {{"fil"}, "tl"},         {{"iw_IL"}, "he"},
      {{"in-ID"}, "id"},          {{"pt-BR"}, "pt"},    {{"zh_Hans"}, "zh"},     {{"FR-ca"}, "fr"},
      {{"xx-YY", "fr-FR"}, {}},   {{}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.preferred.join(",").toStdString());
    const auto language = LanguageCatalog::macLanguage(c.preferred);
    ASSERT_EQ(language.has_value(), c.expected.has_value());
    if (language) {
      EXPECT_EQ(language->code, *c.expected);
    }
  }
}

TEST(SupportedLanguage, LocalizedNameFollowsTheInterfaceLanguage) {
  const SupportedLanguage french = *LanguageCatalog::language("fr");
  EXPECT_EQ(french.localizedName(QString("de")), QString::fromUtf8("Französisch"));
  EXPECT_EQ(french.localizedName(QString("fr-FR")), QString::fromUtf8("Français"));
  EXPECT_EQ(french.localizedName(QString("en-GB")), "French");
  EXPECT_EQ(french.localizedName(std::nullopt), "French");
  // The static form gives nothing for an English or missing interface language, which is where the
  // member form above answers "French".
  EXPECT_EQ(SupportedLanguage::localizedName("fr", QString("en")), std::nullopt);
  EXPECT_EQ(SupportedLanguage::localizedName("fr", std::nullopt), std::nullopt);
  // A code the system has no name for falls back rather than showing the code as a name.
  EXPECT_EQ(SupportedLanguage::localizedName("qx", QString("de")), std::nullopt);
}

TEST(SupportedLanguage, JsonNeedsAllFourKeys) {
  const SupportedLanguage greek = *LanguageCatalog::language("el");
  EXPECT_EQ(SupportedLanguage::fromJson(greek.toJson()), greek);
  EXPECT_EQ(greek.toJson().value("supportLevel").toString(), "recommended");
  for (const char* key : {"code", "displayName", "nativeName", "supportLevel"}) {
    // A fresh copy for each key means that exactly one key is missing at a time.
    QJsonObject object = greek.toJson();
    object.remove(key);
    EXPECT_EQ(SupportedLanguage::fromJson(object), std::nullopt) << key;
  }
  // An unknown level makes the whole entry unreadable; it is not lowered to preview.
  QJsonObject unknownLevel = greek.toJson();
  unknownLevel.insert("supportLevel", "beta");
  EXPECT_EQ(SupportedLanguage::fromJson(unknownLevel), std::nullopt);
}

}  // namespace
}  // namespace pellumar
