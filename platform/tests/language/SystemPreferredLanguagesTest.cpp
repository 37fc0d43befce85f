/*
 * Checks how the desktop's languages and region are derived from locale variables, and how
 * language names are then shown. The real class reads variables through a function passed to it,
 * so the tests supply a table and leave the process environment untouched. The later tests pass
 * the real class, and then the fake, to the language catalogue and profiles that ask for a display
 * language.
 */
#include <gtest/gtest.h>

#include <QHash>

#include "pellumar/core/language/LanguageCatalog.h"
#include "pellumar/core/language/LanguageProfile.h"
#include "pellumar/platform/language/SystemPreferredLanguages.h"
#include "pellumar/testing/fakes/FakePreferredLanguages.h"

namespace pellumar::platform {
namespace {

SystemPreferredLanguages withEnvironment(QHash<QString, QString> variables) {
  // The table is captured by value because the returned object keeps no tie to the parameter,
  // which ends with this call.
  return SystemPreferredLanguages([variables](const char* name) -> std::optional<QString> {
    const auto it = variables.constFind(QString::fromLatin1(name));
    // An absent name gives nullopt, while a name set to "" gives an empty string. The last case of
    // the table needs that difference.
    if (it == variables.constEnd()) return std::nullopt;
    return it.value();
  });
}

TEST(SystemPreferredLanguages, ReadsTheLocaleEnvironmentLikeGettext) {
  struct Case {
    const char* name;
    QHash<QString, QString> environment;
    QStringList languages;
    std::optional<QString> region;
  };
  // Languages and region can come from different variables. With LANG de_DE and LANGUAGE
  // fr_CA:en_GB:fr_CA, the list is fr-CA, en-GB with the repeat dropped, and the region is still
  // DE. LC_MESSAGES likewise changes the language alone, whereas LC_ALL changes both. Under the C
  // locale LANGUAGE counts for nothing.
  const Case cases[] = {
      {"LANG alone", {{"LANG", "pt_BR.UTF-8"}}, {"pt-BR"}, "BR"},
      {"LANGUAGE orders the list", {{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "fr_CA:en_GB:fr_CA"}}, {"fr-CA", "en-GB"}, "DE"},
      {"LC_ALL wins over LANG", {{"LANG", "de_DE.UTF-8"}, {"LC_ALL", "nb_NO.UTF-8"}}, {"nb-NO"}, "NO"},
      {"LC_MESSAGES names the language", {{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "sv_SE"}}, {"sv-SE"}, "DE"},
      {"modifier dropped", {{"LANG", "ca_ES.UTF-8@valencia"}}, {"ca-ES"}, "ES"},
      {"C locale ignores LANGUAGE", {{"LC_ALL", "C"}, {"LANGUAGE", "fr"}}, {}, std::nullopt},
      {"language without region", {{"LANG", "fi"}}, {"fi"}, std::nullopt},
      {"empty variables count as unset", {{"LC_ALL", ""}, {"LANG", "it_IT.UTF-8"}}, {"it-IT"}, "IT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SystemPreferredLanguages languages = withEnvironment(c.environment);
    EXPECT_EQ(languages.preferredLanguages(), c.languages);
    // Only English texts ship, so the interface is English whatever the desktop prefers.
    EXPECT_EQ(languages.preferredLocalizations(), QStringList{QStringLiteral("en")});
    EXPECT_EQ(languages.regionCode(), c.region);
  }
}

TEST(SystemPreferredLanguages, FeedsTheLanguageCatalogue) {
  const auto norwegian = withEnvironment({{"LANG", "nb_NO.UTF-8"}});
  // The system gives nb-NO, but the catalogue lists Norwegian as "no", so the lookup has to map
  // one code to the other.
  EXPECT_EQ(LanguageCatalog::macLanguage(norwegian.preferredLanguages())->code, "no");
  // Names follow the interface language, not the desktop's: the interface has English texts only.
  const auto german = withEnvironment({{"LANG", "de_DE.UTF-8"}});
  EXPECT_EQ(LanguageCatalog::language("fr")->localizedName(german), QStringLiteral("French"));
  EXPECT_EQ(german.interfaceLanguage(), QStringLiteral("en"));
}

TEST(FakePreferredLanguages, ServesWhatTheTestSets) {
  FakePreferredLanguages languages;
  // With nothing set the fake has no interface language, and the names below come out in English.
  EXPECT_EQ(languages.interfaceLanguage(), std::nullopt);
  EXPECT_EQ(LanguageProfile::hinglish().displayName(languages), "Hinglish");
  EXPECT_EQ(LanguageProfile({"fr", TranscriptionOutputMode::spokenLanguage}).displayName(languages), "French");
  // The same object now answers with French, so "de" is named "Allemand": the name is looked up at
  // each call from the current setting.
  languages.setPreferredLocalizations({"fr-FR"});
  EXPECT_EQ(LanguageProfile({"de", TranscriptionOutputMode::spokenLanguage}).displayName(languages), "Allemand");
}

}  // namespace
}  // namespace pellumar::platform
