#include "screens/shortcuts/ShortcutTileMetrics.h"

#include <gtest/gtest.h>

namespace pellumar::app {
namespace {

// Every character half as wide as the font is large: titles 7, descriptions 6, a keycap label
// of size s takes s / 2 for each character.
double fixedWidth(const QString& text, TileTextFont font, double size) {
  const double fontSize = font == TileTextFont::title ? 14 : font == TileTextFont::description ? 12 : size;
  return static_cast<double>(text.size()) * fontSize * 0.5;
}

// The last number of a header is the width that a switch takes from its title's line; 0 means the
// title has the whole line.
const std::vector<ShortcutTileMetrics::Header> keyboardHeaders{
    {"Hands-free", "Press to start, again to insert", 0},
    {"Paste latest dictation", "Re-inserts your last dictation", 0},
    {"Next language", "Moves to the next language you speak", 0},
    {"Edit selection", "Select text, then say the change", 0},
};
const std::vector<ShortcutTileMetrics::Header> setupHeaders{
    {"Hands-free", "Press to start, again to insert", 0},
    {"Paste latest dictation", "Re-inserts your last dictation", 0},
    {"Hold to dictate", "Hold and release, or tap to lock", 48},
    {"Edit selection", "Select text, then say the change", 0},
};

TEST(ShortcutTileMetrics, KeySizeTileHeightAndHeaderFollowTheWidthAndTheTexts) {
  struct Case {
    const char* name;
    double rowWidth;
    bool compact;
    std::optional<double> maximumTileHeight;
    QStringList combos;
    std::vector<ShortcutTileMetrics::Header> headers;
    ShortcutTileMetrics expected;
  };
  // Expected values are key size, tile height and header height. Where height decides the key, 88
  // remains beside header and key: 164 - 36 - 40, 189 - 69 - 32 and 200 - 54 - 58. In the two-line
  // case the text width is (336 - 12) / 2 - 32 = 130: "Hold to dictate" needs 15 × 7 = 105 and
  // fits alone, but not with the switch's 48 (153). The short title "A" gets the taller header
  // too, because one height serves the whole row.
  const std::vector<Case> cases = {
      {"600 wide: the widest shortcut sets the key size", 600, false, std::nullopt,
       {"Ctrl+Alt+Space", "Ctrl+Alt+V", "Ctrl+Alt+L", "Ctrl+Alt+E"}, keyboardHeaders, {60, 200, 36}},
      {"compact: the height cap sets the key size", 600, true, std::nullopt,
       {"Ctrl+Alt+Space", "Ctrl+Alt+V", "Right Control", "Ctrl+Alt+E"}, setupHeaders, {40, 164, 36}},
      {"compact and lower than the minimum: tall enough for the smallest keys", 100, true, 50,
       {"Ctrl+Alt+Space"}, setupHeaders, {32, 189, 69}},
      {"the maximum height is ignored outside the compact layout", 600, false, 50,
       {"Ctrl+Alt+Space"}, keyboardHeaders, {60, 200, 36}},
      {"a title that fits only without the switch's room makes every header two lines", 336, false, std::nullopt,
       {"+"}, {{"Hold to dictate", "x", 48}, {"A", "b", 0}}, {58, 200, 54}},
      {"no shortcut: the largest key the height allows", 600, false, std::nullopt, {}, {}, {72, 200, 36}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // 12 is the gap between tiles and 2 the number of columns, so a 600 wide row has tiles of (600
    // - 12) / 2 = 294.
    const auto metrics = ShortcutTileMetrics::make(c.rowWidth, 12, 2, c.compact, c.maximumTileHeight, c.combos,
                                                   c.headers, fixedWidth);
    EXPECT_EQ(metrics.keySize, c.expected.keySize);
    EXPECT_EQ(metrics.tileHeight, c.expected.tileHeight);
    EXPECT_EQ(metrics.headerHeight, c.expected.headerHeight);
  }
}

TEST(ShortcutTileMetrics, TheChosenKeySizeFitsEveryShortcutAndTheNextLargerDoesNot) {
  const QStringList combos{"Ctrl+Alt+Shift+Page Down", "Ctrl+Alt+V"};
  const auto metrics = ShortcutTileMetrics::make(600, 12, 2, false, std::nullopt, combos, keyboardHeaders, fixedWidth);
  // Repeats the tile's inner width by hand, 294 - 32 = 262, so that the result is checked against
  // a number `make` didn't supply.
  const double textWidth = (600 - 12) / 2.0 - 32;
  EXPECT_LE(ShortcutTileMetrics::keycapRowWidth(combos[0], metrics.keySize, fixedWidth), textWidth);
  // Key sizes are tried in steps of 2. The shortcut has to be long enough for width to be the
  // limit; if height stopped the key first, the next size could still fit and this would fail.
  EXPECT_GT(ShortcutTileMetrics::keycapRowWidth(combos[0], metrics.keySize + 2, fixedWidth), textWidth);
}

TEST(ShortcutTileMetrics, AShortcutThatNeverFitsGetsTheSmallestKeys) {
  // The text width is (200 - 12) / 2 - 32 = 62, far too little for five keycaps. The size stops at
  // its lower bound instead of shrinking further.
  const auto metrics =
      ShortcutTileMetrics::make(200, 12, 2, false, std::nullopt, {"Ctrl+Alt+Shift+Super+Forward Delete"}, {}, fixedWidth);
  EXPECT_EQ(metrics.keySize, ShortcutTileMetrics::smallestKeySize);
}

TEST(ShortcutTileKeys, AShortcutsTextSplitsIntoItsKeycaps) {
  // A plus sign separates keys unless it stands where a key is due, so "Ctrl++" ends in the key
  // "+". Outer spaces go, but those inside a key's name stay, even doubled. Modifier symbols need
  // no separator, and empty text gives one empty key, not an empty list.
  const std::vector<std::pair<QString, QStringList>> cases = {
      {"Ctrl+Alt+Space", {"Ctrl", "Alt", "Space"}},
      // A key named in words is one keycap: a hold key is not a chord of "Right" and "Control".
      {"Right Control", {"Right Control"}},
      {"Ctrl + Alt + D", {"Ctrl", "Alt", "D"}},
      {"Ctrl + +", {"Ctrl", "+"}},
      {"Ctrl++", {"Ctrl", "+"}},
      {"Ctrl+Alt++", {"Ctrl", "Alt", "+"}},
      {"+", {"+"}},
      {"Ctrl+Page Down", {"Ctrl", "Page Down"}},
      {"Ctrl+Page  Down ", {"Ctrl", "Page  Down"}},
      {"Space", {"Space"}},
      {"", {""}},
      {QString::fromUtf8("\u2303\u2325Space"), {QString::fromUtf8("\u2303"), QString::fromUtf8("\u2325"), "Space"}},
      {QString::fromUtf8("\u2318 K"), {QString::fromUtf8("\u2318"), "K"}},
  };
  for (const auto& [combo, keys] : cases) EXPECT_EQ(ShortcutTileMetrics::keys(combo), keys) << qPrintable(combo);
}

TEST(ShortcutTileKeys, OneCharacterIsASquareKeyAndLongerLabelsArePadded) {
  // The padded width would be 24 + 7 = 31 here, less than the key size.
  EXPECT_EQ(ShortcutTileMetrics::keycapWidth("V", 40, fixedWidth), 40);
  // "Space" at 40: 0.6 × 40 + 5 × 7 = 59.
  EXPECT_EQ(ShortcutTileMetrics::keycapWidth("Space", 40, fixedWidth), 59);
  // "Fn" at 40: 24 + 14 = 38, never narrower than the key.
  EXPECT_EQ(ShortcutTileMetrics::keycapWidth("Fn", 40, fixedWidth), 40);
}

}  // namespace
}  // namespace pellumar::app
