/*
 * Checks how a transcript is cut to its last five words and how the list model moves from one
 * transcript to the next with as few row changes as it can. A word's id joins its position in the
 * whole transcript with its text in lower case and without the punctuation around it. The model
 * goes by these ids: a word whose id stays keeps its row, and one whose id changes is removed and
 * inserted again.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "screens/overlay/view/LiveWordsModel.h"

namespace pellumar::app {
namespace {

// Compares words by id alone, so a change of capitals or punctuation does not show here.
QStringList ids(const std::vector<LiveWord>& words) {
  QStringList out;
  for (const LiveWord& word : words) out << word.id;
  return out;
}

TEST(LiveWords, TheLastFiveWordsKeepThePositionsOfTheWholeTranscript) {
  struct Case {
    QString transcript;
    QStringList ids;
  };
  // With seven words the window starts at "2:c" and not at "0:c". Positions counted within the
  // window would shift with every new word and give all five rows new ids. The position also keeps
  // the two words of "Well, well." apart.
  const Case cases[] = {
      {"", {}},
      {"   ", {}},
      {"Hello", {"0:hello"}},
      {"one two  three", {"0:one", "1:two", "2:three"}},
      {"a b c d e f g", {"2:c", "3:d", "4:e", "5:f", "6:g"}},
      // Only spaces separate words.
      {"one\ttwo three", {"0:one\ttwo", "1:three"}},
      {"Well, well.", {"0:well", "1:well"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(qPrintable(c.transcript));
    EXPECT_EQ(ids(LiveWords::of(c.transcript)), c.ids);
  }
}

// The first row of every insertion and removal, and how many text changes were announced, for as
// long as it lives (its connections go with it).
struct Changes {
  explicit Changes(LiveWordsModel& model) {
    // Only the first row is kept, so a range of several rows counts as one entry.
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, &listening,
                     [this](const QModelIndex&, int first, int) { inserted.push_back(first); });
    QObject::connect(&model, &QAbstractItemModel::rowsRemoved, &listening,
                     [this](const QModelIndex&, int first, int) { removed.push_back(first); });
    QObject::connect(&model, &QAbstractItemModel::dataChanged, &listening, [this] { ++changed; });
  }
  std::vector<int> inserted;
  std::vector<int> removed;
  int changed = 0;
  QObject listening;  // last, so that its connections go first
};

TEST(LiveWordsModel, AnAppendedWordArrivesAloneAndPushesTheOldestOut) {
  LiveWordsModel model;
  model.setTranscript("one two three four five six");
  // Attached after the first transcript, so that the rows it inserted are not counted.
  Changes changes(model);
  model.setTranscript("one two three four five six seven");
  EXPECT_EQ(ids(model.words()), (QStringList{"2:three", "3:four", "4:five", "5:six", "6:seven"}));
  EXPECT_EQ(changes.removed, std::vector<int>{0}) << "the oldest shown word departs";
  // Row 4 shows that the removal comes first: the four words left fill rows 0 to 3. Inserting
  // before removing would report row 5.
  EXPECT_EQ(changes.inserted, std::vector<int>{4}) << "only the new word arrives";
  EXPECT_EQ(changes.changed, 0);
}

TEST(LiveWordsModel, ACorrectedWordDepartsAndArrivesWhileNewPunctuationOnlyChangesTheText) {
  LiveWordsModel model;
  model.setTranscript("meet me there");
  {
    Changes changes(model);
    model.setTranscript("meet me There,");
    // "there" and "There," both give the id "2:there", so the row stays and only its text is
    // announced as changed.
    EXPECT_TRUE(changes.inserted.empty());
    EXPECT_TRUE(changes.removed.empty());
    EXPECT_EQ(changes.changed, 1);
    EXPECT_EQ(model.data(model.index(2), LiveWordsModel::textRole).toString(), "There,");
  }
  Changes changes(model);
  model.setTranscript("meet me their");
  // "2:there" and "2:their" are different ids, so the word is replaced in the same row and its
  // neighbours are left alone.
  EXPECT_EQ(changes.removed, std::vector<int>{2});
  EXPECT_EQ(changes.inserted, std::vector<int>{2});
  EXPECT_EQ(ids(model.words()), (QStringList{"0:meet", "1:me", "2:their"}));
}

TEST(LiveWordsModel, AnEmptiedTranscriptRemovesEveryWord) {
  LiveWordsModel model;
  model.setTranscript("one two");
  model.setTranscript("");
  EXPECT_EQ(model.rowCount(), 0);
}

}  // namespace
}  // namespace pellumar::app
