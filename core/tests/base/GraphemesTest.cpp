#include "base/Graphemes.h"

#include <gtest/gtest.h>

#include "pellumar/testing/QtPrinters.h"

namespace pellumar {
namespace {

// One pass over the text must cut where a walk from each character's start would: combined marks,
// flags, emoji sequences and a carriage return with its line feed stay whole.
TEST(GraphemesTest, SplitKeepsEachPerceivedCharacterWhole) {
  struct Case {
    const char* text;
    std::vector<const char*> characters;
  };
  const Case cases[] = {
      {"", {}},
      {"ab", {"a", "b"}},
      {"e\xCC\x81x", {"e\xCC\x81", "x"}},
      {"\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7\xF0\x9F\x87\xA9", {"\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7", "\xF0\x9F\x87\xA9"}},
      {"\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB!", {"\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB", "!"}},
      {"a\r\nb", {"a", "\r\n", "b"}},
  };
  for (const Case& c : cases) {
    const QString text = QString::fromUtf8(c.text);
    std::vector<QString> expected;
    for (const char* character : c.characters) expected.push_back(QString::fromUtf8(character));
    EXPECT_EQ(graphemes::split(text), expected) << c.text;
    EXPECT_EQ(graphemes::count(text), static_cast<qsizetype>(expected.size())) << c.text;
    // The views cut in the same places and lie in the text itself, one after the other.
    const std::vector<QStringView> views = graphemes::views(text);
    ASSERT_EQ(views.size(), expected.size()) << c.text;
    for (std::size_t i = 0; i < views.size(); ++i) {
      EXPECT_EQ(views[i], expected[i]) << c.text;
      EXPECT_EQ(views[i].data(), i == 0 ? text.constData() : views[i - 1].data() + views[i - 1].size()) << c.text;
    }
  }
}

}  // namespace
}  // namespace pellumar
