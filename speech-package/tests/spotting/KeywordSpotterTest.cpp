/*
 * Checks the search for keywords in the per-frame log probabilities of a CTC model. Small
 * synthetic tables stand in for a model's output: the helpers make one class likely in each frame,
 * so the best path and its score can be worked out by hand. A score is the sum of the log
 * probabilities along the best path, divided by the length of the keyword with its word marks, and
 * the times come from the first and last frame of that path. Spotter and frames must share one
 * layout, or nothing is found.
 */
#include <gtest/gtest.h>

#include <optional>

#include "pellumar/tidewright/spotting/KeywordSpotter.h"

namespace pellumar::TidewrightAudio {
namespace {

// Seven pieces and the blank last.
const QStringList pieces{QStringLiteral("\u2581hi"), QStringLiteral("\u2581h"), QStringLiteral("i"),
                         QStringLiteral("\u2581he"), QStringLiteral("llo"), QStringLiteral("\u2581world"),
                         QStringLiteral("x")};
// The values are positions in the list above and must follow its order. They can serve as class
// numbers directly because the blank comes last; a blank in front would shift every piece by one.
enum Piece { hiWord = 0, hStart = 1, iPiece = 2, heStart = 3, llo = 4, world = 5, x = 6, blank = 7 };
// Seven pieces and the blank. It is also the length of one frame's row, so it has to change
// together with the list.
constexpr qint64 classes = 8;
// The two values lie far apart, so a path through even one unlikely frame loses clearly to a path
// of likely ones. They are log probabilities, hence negative, and every further frame on a path
// lowers its score.
constexpr float likely = -0.1f;
constexpr float unlikely = -5.0f;

// Both makers return a value or an error and are read here without a check, which holds as long as
// the list has exactly one piece for each class but the blank.
KeywordSpotter spotter() { return *KeywordSpotter::make(pieces, *CtcConfiguration::make(classes, blank, 0.08)); }

// One frame per entry, that class likely and every other unlikely.
CtcLogProbabilities frames(const std::vector<int>& likelyClasses, double frameDuration = 0.08) {
  // The rows are laid end to end, one value per class, so the length is always a whole number of
  // frames. No likely classes gives no values and thus zero frames.
  std::vector<float> values;
  for (const int likelyClass : likelyClasses) {
    for (qint64 c = 0; c < classes; ++c) values.push_back(c == likelyClass ? likely : unlikely);
  }
  return *CtcLogProbabilities::make(std::move(values), *CtcConfiguration::make(classes, blank, frameDuration));
}

TEST(KeywordSpotterTest, SpellingsOverSyntheticFrames) {
  struct Row {
    const char* name;
    QString keyword;
    std::vector<int> frames;
    std::optional<KeywordHit> expected;
  };
  // The length of "▁hi", word mark included, by which every "hi" score is divided. "hello world"
  // becomes "▁hello▁world" with 12 characters, so its three likely frames give -0.3 / 12 = -0.025.
  const float three = 3.0f;
  const std::vector<Row> rows{
      {"one piece spells the whole keyword", QStringLiteral("hi"), {blank, hiWord, blank},
       KeywordHit{QStringLiteral("hi"), likely / three, 0.08, 0.16}},
      {"two pieces in a row beat the single piece", QStringLiteral("hi"), {hStart, iPiece, blank},
       KeywordHit{QStringLiteral("hi"), (likely + likely) / three, 0.0, 0.16}},
      {"a blank may come between the pieces", QStringLiteral("hi"), {blank, hStart, blank, iPiece},
       KeywordHit{QStringLiteral("hi"), (likely + likely + likely) / three, 0.08, 0.32}},
      {"two words", QStringLiteral("hello world"), {heStart, llo, world},
       KeywordHit{QStringLiteral("hello world"), (likely * 3) / 12.0f, 0.0, 0.24}},
      {"two spaces mark like one", QStringLiteral("hello  world"), {heStart, llo, world},
       KeywordHit{QStringLiteral("hello  world"), (likely * 3) / 12.0f, 0.0, 0.24}},
      {"no piece spells a part", QStringLiteral("hello peace"), {heStart, llo, world}, std::nullopt},
      {"empty keyword", QString(), {hiWord}, std::nullopt},
      {"spaces only", QStringLiteral("   "), {hiWord}, std::nullopt},
      {"no frames", QStringLiteral("hi"), {}, std::nullopt},
  };
  const KeywordSpotter spotting = spotter();
  // Frames outside the match cost nothing, but a blank inside it counts. In blank, "▁h", blank,
  // "i" the path covers frames 1 to 3: the score is -0.3 / 3, the start 1 * 0.08 = 0.08 s, and the
  // end is the end of the last frame, 4 * 0.08 = 0.32 s.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const auto hit = spotting.score(row.keyword, frames(row.frames));
    ASSERT_EQ(hit.has_value(), row.expected.has_value());
    // Both sides are known to agree here, so a row that expects nothing is done; going on would
    // read an empty optional.
    if (!hit) continue;
    // The hit carries the keyword as it was given, with both of its spaces in that row, and not
    // the marked form that was searched for.
    EXPECT_EQ(hit->keyword, row.expected->keyword);
    EXPECT_FLOAT_EQ(hit->score, row.expected->score);
    EXPECT_DOUBLE_EQ(hit->start, row.expected->start);
    EXPECT_DOUBLE_EQ(hit->end, row.expected->end);
  }
}

TEST(KeywordSpotterTest, AnIdenticalPieceMayNotFollowItselfWithoutABlank) {
  // "aa" marked is "▁aa": the word mark, then the piece "a" twice. Without a blank between them
  // the frames only ever hold one "a", however long it lasts.
  const auto layout = *CtcConfiguration::make(3, 2, 0.08);
  const auto spotting = *KeywordSpotter::make({QStringLiteral("\u2581"), QStringLiteral("a")}, layout);
  const auto frameOf = [](int likelyClass) {
    std::vector<float> row(3, -9.0f);
    row[static_cast<size_t>(likelyClass)] = -0.1f;
    return row;
  };
  const auto heard = [&](const std::vector<int>& likelyClasses) {
    std::vector<float> values;
    for (const int c : likelyClasses) {
      const auto row = frameOf(c);
      values.insert(values.end(), row.begin(), row.end());
    }
    return *CtcLogProbabilities::make(std::move(values), layout);
  };
  // Three frames cannot hold the word mark, "a", a blank and "a" again, so no path exists at all
  // and the answer is none instead of a low score. The fourth frame in the next call makes room:
  // four likely frames over three characters give -0.4 / 3.
  EXPECT_FALSE(spotting.score(QStringLiteral("aa"), heard({0, 1, 1})));
  const auto hit = spotting.score(QStringLiteral("aa"), heard({0, 1, 2, 1}));
  ASSERT_TRUE(hit);
  EXPECT_FLOAT_EQ(hit->score, -0.4f / 3.0f);
  EXPECT_DOUBLE_EQ(hit->end, 0.32);
}

// A spotter without a vocabulary answers with nothing instead of failing, so callers need no
// separate branch. The last line uses a working spotter and frames of 0.04 s instead of 0.08 s:
// one differing layout field is enough to find nothing.
TEST(KeywordSpotterTest, NothingIsFoundWithoutTheSpottersLayout) {
  EXPECT_FALSE(KeywordSpotter::unavailable().isAvailable());
  EXPECT_FALSE(KeywordSpotter::unavailable().score(QStringLiteral("hi"), frames({hiWord})));
  // The threshold is far below any score these frames could give, so the empty list cannot be
  // blamed on it.
  EXPECT_TRUE(KeywordSpotter::unavailable().detect({QStringLiteral("hi")}, frames({hiWord}), -100).empty());
  EXPECT_FALSE(spotter().score(QStringLiteral("hi"), frames({hiWord}, 0.04)));
}

TEST(KeywordSpotterTest, DetectKeepsHitsAtTheThresholdBestFirstAndTiesInOrder) {
  const KeywordSpotter spotting = spotter();
  // "▁hi" and "▁world" each take one likely frame; "▁he"+"llo" two.
  const CtcLogProbabilities heard = frames({hiWord, blank, world, blank, heStart, llo});
  const auto hi = spotting.score(QStringLiteral("hi"), heard);
  ASSERT_TRUE(hi);
  // The order matters: "hello" is given before "hi" so that their equal scores test the order of
  // ties. "peace" cannot be spelled from the pieces and must drop out quietly.
  const QStringList keywords{QStringLiteral("world"), QStringLiteral("hello"), QStringLiteral("hi"),
                             QStringLiteral("peace")};
  // The threshold is exactly hi's score: a hit there is kept.
  const auto hits = spotting.detect(keywords, heard, hi->score);
  QStringList found;
  for (const KeywordHit& hit : hits) found << hit.keyword;
  // hi: -0.1/3; world: -0.1/6; hello: -0.2/6 = -0.1/3, equal to hi and given before it.
  EXPECT_EQ(found, (QStringList{QStringLiteral("world"), QStringLiteral("hello"), QStringLiteral("hi")}));
  // Every frame's value is negative, so every score is too, and a threshold of zero leaves none.
  EXPECT_TRUE(spotting.detect(keywords, heard, 0.0f).empty());
}

TEST(KeywordSpotterTest, LayoutsAreChecked) {
  const auto layout = *CtcConfiguration::make(1025, 1024, 0.08);
  // 2050 values are two rows of 1025. The one extra value below would be the start of a third row,
  // and it is refused instead of being dropped.
  EXPECT_EQ(CtcLogProbabilities::make(std::vector<float>(2050), layout)->frameCount(), 2);
  const auto partial = CtcLogProbabilities::make(std::vector<float>(2051), layout);
  ASSERT_FALSE(partial);
  EXPECT_EQ(partial.error().errorDescription(),
            QStringLiteral("Invalid CTC configuration: Probabilities must contain whole frames for the configured class count"));

  // With the blank as class 0 the pieces take classes 1 to 3, so a piece's class is its list
  // position plus one: "a" is 1 and "c" is 3.
  const auto blankFirst = *CtcConfiguration::make(4, 0, 0.08);
  const auto made = KeywordSpotter::make({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, blankFirst);
  ASSERT_TRUE(made);
  EXPECT_EQ(made->index().value(QStringLiteral("a")), 1);
  EXPECT_EQ(made->index().value(QStringLiteral("c")), 3);
  // Every class keeps its piece, a duplicate too, for the callers that name classes by the list.
  const QStringList twice{QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("a")};
  EXPECT_EQ(KeywordSpotter::make(twice, blankFirst)->vocabulary(), twice);
  // The index can hold only one class for a piece and the first one wins: "a" stands at list
  // positions 0 and 2 and maps to class 1, not 3.
  EXPECT_EQ(KeywordSpotter::make(twice, blankFirst)->index().value(QStringLiteral("a")), 1);
  EXPECT_TRUE(KeywordSpotter::unavailable().vocabulary().isEmpty());
  // Four classes with one blank need exactly three pieces, so one too few and one too many are
  // both refused.
  for (const QStringList& wrong : {QStringList{QStringLiteral("a"), QStringLiteral("b")},
                                   QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}}) {
    const auto refused = KeywordSpotter::make(wrong, blankFirst);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().errorDescription(),
              QStringLiteral("Invalid CTC configuration: The keyword vocabulary must contain one piece per non-blank class"));
  }
  // Made without a layout, the spotter numbers the pieces by their list position, so the first "a"
  // is 0 here and not 1 as above.
  const KeywordSpotter duplicates({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("a")});
  EXPECT_EQ(duplicates.index().value(QStringLiteral("a")), 0);
}

}  // namespace
}  // namespace pellumar::TidewrightAudio
