/*
 * Tests how a speech locale is picked from the supported ones, given a language code, the user's
 * preferred languages and a region. A matching preferred locale or the region outranks the common
 * variant of the language, and that outranks the first supported candidate. With "auto" the
 * language itself comes from the preferred list, with English as the fallback. When nothing fits,
 * the result is empty.
 */
#include <gtest/gtest.h>

#include "pellumar/testing/QtPrinters.h"

#include "pellumar/core/language/SpeechLocaleChoice.h"

namespace pellumar {
namespace {

TEST(SpeechLocaleChoice, RegionOfAnIdentifier) {
  struct Case {
    const char* identifier;
    std::optional<QString> region;
  };
  // A region is two letters or three digits, so "419" counts while "Latn" and "1996" do not. It
  // may stand behind a script, as in "zh-Hans-CN", is returned in capitals, and is still found
  // behind the empty part of "en--GB".
  const Case cases[] = {{"zh-Hans-CN", "CN"}, {"es-419", "419"}, {"en-us", "US"}, {"en", std::nullopt},
                        {"sr-Latn", std::nullopt}, {"en--GB", "GB"}, {"de-1996", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(SpeechLocaleChoice::region(c.identifier), c.region) << c.identifier;
  EXPECT_EQ(SpeechLocaleChoice::normalized("zh_Hant_TW"), "zh-Hant-TW");
  EXPECT_EQ(SpeechLocaleChoice::commonVariants().size(), 32);
}

TEST(SpeechLocaleChoice, PicksTheLocaleForALanguage) {
  struct Case {
    const char* name;
    QString code;
    QStringList supported;
    QStringList preferred;
    std::optional<QString> region;
    std::optional<QString> expected;
  };
  const QStringList portuguese{"pt-PT", "pt-BR"};
  // "pt-PT" stands first in the Portuguese list, so the answer "pt-BR" must come from the common
  // variants and not from the order. For "auto", "de-DE" has no supported match and is passed
  // over; "fr-CA" then matches by language alone and gives "fr-FR". English is used only when no
  // preferred language matches, with "en-US" chosen even if "en-GB" is listed before it.
  const Case cases[] = {
      {"common variant", "pt", portuguese, {"en-US"}, std::nullopt, "pt-BR"},
      {"preferred variant", "pt", portuguese, {"pt-PT", "en-US"}, std::nullopt, "pt-PT"},
      {"region", "pt", portuguese, {"en-US"}, "PT", "pt-PT"},
      {"region given in lower case", "pt", portuguese, {}, "pt", "pt-PT"},
      {"unsupported preferred region leaves it to the common variant", "pt", portuguese, {"pt-AO", "en-US"}, std::nullopt, "pt-BR"},
      {"preferred region", "fr", {"fr-CA", "fr-FR", "fr-CH"}, {"fr-CH"}, std::nullopt, "fr-CH"},
      {"preferred language without region", "fr", {"fr-CA", "fr-FR"}, {"fr"}, "CA", "fr-CA"},
      {"France", "fr", {"fr-CA", "fr-FR"}, {}, std::nullopt, "fr-FR"},
      {"first candidate", "sr", {"sr-RS", "sr-ME"}, {}, std::nullopt, "sr-RS"},
      {"no candidate", "fr", {"en-US"}, {"fr-FR"}, std::nullopt, std::nullopt},
      {"auto follows a preferred language", "auto", {"en-GB", "fr-FR"}, {"de-DE", "fr-CA"}, std::nullopt, "fr-FR"},
      {"auto falls back to an English locale", "auto", {"en-GB", "fr-FR"}, {"de-DE"}, std::nullopt, "en-GB"},
      {"auto prefers en-US", "auto", {"fr-FR", "en-GB", "en-US"}, {}, std::nullopt, "en-US"},
      {"auto without English", "auto", {"fr-FR"}, {"de-DE"}, std::nullopt, std::nullopt},
      {"auto without locales", "auto", {}, {"de-DE"}, std::nullopt, std::nullopt},
      {"underscores are normalised", "en", {"en_GB", "en_US"}, {}, std::nullopt, "en-US"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SpeechLocaleChoice::identifier(c.code, c.supported, c.preferred, c.region), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace pellumar
