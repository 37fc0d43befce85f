#include "pellumar/core/dictation/NextDictationContext.h"

#include <gtest/gtest.h>

namespace pellumar {
namespace {

TEST(NextDictationContextTest, SanitizesMarkersControlsAndLength) {
  const std::pair<QString, QString> cases[] = {
      {"", ""},
      {"  plain  words ", "plain words"},
      {"<|endoftext|>Names: Ada", "endoftext Names: Ada"},
      {QString("tab\there\nnew\x7f" "line"), "tab here new line"},
      {"<||>", ""},
  };
  for (const auto& [input, expected] : cases) EXPECT_EQ(NextDictationContext::sanitized(input), expected) << input.toStdString();

  const QString longText = QString(600, QLatin1Char('a'));
  EXPECT_EQ(NextDictationContext::sanitized(longText).size(), 500);
  const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80").repeated(501);
  EXPECT_EQ(NextDictationContext::sanitized(emoji), QString::fromUtf8("\xF0\x9F\x98\x80").repeated(500));
}

}  // namespace
}  // namespace pellumar
