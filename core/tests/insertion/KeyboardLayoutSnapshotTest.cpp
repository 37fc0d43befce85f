#include <gtest/gtest.h>

#include "pellumar/core/insertion/KeyboardLayoutSnapshot.h"

namespace pellumar {
namespace {

using Layer = KeyboardLayoutSnapshots::Layer;

// A small layout given as a table: key code and layer to what the key gives.
struct TableLayout {
  std::map<std::pair<quint16, Layer>, QString> keys;
  KeyboardLayoutSnapshots::Translate translate() const {
    return [this](quint16 code, Layer layer) -> std::optional<QString> {
      const auto found = keys.find({code, layer});
      if (found == keys.end()) return std::nullopt;
      return found->second;
    };
  }
};

TEST(KeyboardLayoutSnapshot, TheFirstLayerAndTheLowestKeyWin) {
  TableLayout layout{{
      {{0, Layer::plain}, "a"}, {{0, Layer::shift}, "A"}, {{0, Layer::option}, "a"},
      {{0, Layer::command}, "a"},
      {{11, Layer::plain}, "b"}, {{12, Layer::plain}, "b"},           // two plain keys give b
      {{14, Layer::option}, "é"}, {{14, Layer::shiftOption}, "É"},
      {{27, Layer::plain}, "ß"},                                        // upper case is SS
      {{33, Layer::plain}, "´"},                                        // a dead key shows itself
      {{7, Layer::plain}, "\t"}, {{8, Layer::plain}, " "},            // control and space: skipped
      {{36, Layer::plain}, "\r"}, {{49, Layer::plain}, "x"}, {{51, Layer::plain}, "y"},  // never read
      {{9, Layer::plain}, "ab"},                                        // two characters: no stroke
  }};
  const auto snapshot = KeyboardLayoutSnapshots::build(layout.translate());
  const std::map<QString, KeyStroke> strokes = {
      {"a", {0, false, false}}, {"A", {0, true, false}}, {"b", {11, false, false}},
      {"é", {14, false, true}}, {"É", {14, true, true}}, {"ß", {27, false, false}}, {"´", {33, false, false}},
  };
  EXPECT_EQ(snapshot.keyStrokes, strokes);
  const std::map<quint16, QString> labels = {{0, "A"}, {9, "AB"}, {11, "B"}, {12, "B"}, {27, "ß"}, {33, "´"}};
  EXPECT_EQ(snapshot.labels, labels);
  EXPECT_EQ(snapshot.commandKeys, (std::map<QString, quint16>{{"a", 0}}));
}

// A layout that turns to QWERTY while the command key is held: the paste key follows the command
// layer, the strokes and labels the plain one.
TEST(KeyboardLayoutSnapshot, CommandKeysFollowTheCommandLayer) {
  TableLayout layout{{
      {{9, Layer::plain}, "k"}, {{9, Layer::command}, "V"}, {{40, Layer::plain}, "v"}, {{40, Layer::command}, "k"},
      {{8, Layer::command}, "c"}, {{10, Layer::command}, "c"},
  }};
  const auto snapshot = KeyboardLayoutSnapshots::build(layout.translate());
  EXPECT_EQ(snapshot.commandKeys, (std::map<QString, quint16>{{"v", 9}, {"k", 40}, {"c", 8}}));
  EXPECT_EQ(snapshot.keyStrokes.at("v"), (KeyStroke{40, false, false}));
  EXPECT_EQ(snapshot.labels.at(9), QStringLiteral("K"));
}

TEST(KeyboardLayoutSnapshot, TheUsFallbackKnowsOnlyFourCommandKeys) {
  const auto& us = KeyboardLayoutSnapshot::us();
  EXPECT_EQ(us.commandKeys, (std::map<QString, quint16>{{"a", 0}, {"c", 8}, {"v", 9}, {"z", 6}}));
  EXPECT_TRUE(us.keyStrokes.empty());
  EXPECT_TRUE(us.labels.empty());
  EXPECT_EQ(KeyboardLayoutSnapshots::typingKeys().size(), 48u);
}

}  // namespace
}  // namespace pellumar
