/*
 * Checks which sample sentence is shown for a language code, with the preferred languages
 * consulted when the code is "auto".
 */
#include <gtest/gtest.h>

#include "pellumar/testing/QtPrinters.h"

#include "pellumar/core/onboarding/TryItExamples.h"

namespace pellumar {
namespace {

TEST(TryItExamples, PicksTheSentenceByBaseLanguage) {
  const auto& examples = TryItExamples::byLanguage();
  ASSERT_EQ(examples.size(), 12);
  struct Case {
    QString code;
    QStringList preferred;
    std::optional<QString> expected;
  };
  // Region, case and separator are ignored. Hindi falls back to English, whereas Russian gets no
  // sentence, and an explicit code never turns to the preferred list.
  const Case cases[] = {
      {"pt-BR", {}, examples.value("pt")},
      {"PT_pt", {}, examples.value("pt")},
      {"auto", {"ja-JP", "en-US"}, examples.value("ja")},
      {"auto", {}, examples.value("en")},
      {"auto", {"ru-RU"}, std::nullopt},
      {"ru", {"de-DE"}, std::nullopt},
      {"hi", {}, examples.value("en")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code.toStdString());
    EXPECT_EQ(TryItExamples::example(c.code, c.preferred), c.expected);
  }
  // The French quotation marks need no-break spaces inside them.
  EXPECT_TRUE(examples.value("fr").startsWith(QString::fromUtf8("«\u00A0On")));
  EXPECT_TRUE(examples.value("fr").endsWith(QString::fromUtf8("mercredi\u00A0»")));
  EXPECT_EQ(examples.value("de"), QString::fromUtf8("„Wir treffen uns am Dienstag, nein, am Mittwoch“"));
}

}  // namespace
}  // namespace pellumar
