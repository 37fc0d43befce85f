/*
 * Plays short histories of events against a TranscriptSelection and checks the selected id after
 * every step. The steps of a case share one selection, so each expectation rests on the events
 * before it. Letters stand for transcripts and are turned into ids both for the call and for the
 * comparison.
 */
#include <gtest/gtest.h>

#include <vector>

#include "pellumar/testing/QtPrinters.h"
#include "screens/transcribepage/TranscriptSelection.h"

namespace pellumar::app {
namespace {

// Transcripts by letter; a step names what happened and the selection it leaves.
enum class Event { appeared, front, select, removed };

// An id of 0 fits appeared and front, where it means an empty history. The select and removed
// steps dereference the id and need a letter.
struct Step {
  Event event;
  char id;         // 0 for none
  char selected;   // 0 for none
};

struct SelectionCase {
  const char* name;
  std::vector<Step> steps;
};

// The letter's code fills the last two hex digits, so 'a' (0x61) gives an id ending in 61. The
// same letter gives the same id every time, which lets steps refer back to earlier ones.
std::optional<QUuid> idOf(char letter) {
  if (!letter) return std::nullopt;
  return QUuid::fromString(QStringLiteral("00000000-0000-0000-0000-0000000000%1").arg(int(letter), 2, 16, QLatin1Char('0')));
}

class SelectionTable : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(SelectionTable, TheNewestTranscriptWinsAndARemovedOneIsLetGo) {
  TranscriptSelection selection;
  int index = 0;
  for (const Step& step : GetParam().steps) {
    switch (step.event) {
      case Event::appeared:
        selection.appeared(idOf(step.id));
        break;
      case Event::front:
        // Passes the id now at the front of the history, whether or not it differs from the last
        // one.
        selection.historyChanged(idOf(step.id));
        break;
      case Event::select:
        selection.select(*idOf(step.id));
        break;
      case Event::removed:
        selection.removed(*idOf(step.id));
        break;
    }
    // The index counts from 0 and tells which step of a longer case failed.
    EXPECT_EQ(selection.selected(), idOf(step.selected)) << "after step " << index;
    ++index;
  }
}

using E = Event;
// What counts is whether the front changed, not whether it differs from the selection. With 'a' in
// front and 'c' chosen, a second report of 'a' keeps 'c', while 'd' takes over. So after 'a' is
// removed 'c' stays for one step, and then the new front 'b' replaces it.
INSTANTIATE_TEST_SUITE_P(
    TranscriptSelection, SelectionTable,
    ::testing::Values(
        SelectionCase{"AppearingSelectsTheNewest", {{E::appeared, 'a', 'a'}}},
        SelectionCase{"AnEmptyHistorySelectsNothingUntilItLoads", {{E::appeared, 0, 0}, {E::front, 'a', 'a'}}},
        SelectionCase{"AppearingKeepsAnEarlierChoice", {{E::select, 'b', 'b'}, {E::appeared, 'a', 'b'}}},
        SelectionCase{"AFinishedJobWinsOverAnOlderTranscriptBeingRead",
                      {{E::appeared, 'a', 'a'}, {E::select, 'c', 'c'}, {E::front, 'd', 'd'}}},
        SelectionCase{"AChangeBehindTheFrontKeepsTheChoice", {{E::appeared, 'a', 'a'}, {E::select, 'c', 'c'}, {E::front, 'a', 'c'}}},
        // Removal clears first; the new front is noticed after it.
        SelectionCase{"RemovingTheNewestSelectsTheNextNewest",
                      {{E::appeared, 'a', 'a'}, {E::select, 'c', 'c'}, {E::removed, 'a', 'c'}, {E::front, 'b', 'b'}}},
        SelectionCase{"RemovingTheSelectedOlderOneClearsIt", {{E::appeared, 'a', 'a'}, {E::select, 'c', 'c'}, {E::removed, 'c', 0}}},
        SelectionCase{"RemovingAnotherOlderOneKeepsTheChoice", {{E::appeared, 'a', 'a'}, {E::select, 'c', 'c'}, {E::removed, 'b', 'c'}}},
        SelectionCase{"RemovingTheOnlyEntryLeavesNothing", {{E::appeared, 'a', 'a'}, {E::removed, 'a', 0}, {E::front, 0, 0}}},
        // Everything erased: the id stays, naming nothing, until a new transcript comes.
        SelectionCase{"AnEmptiedHistoryChangesNothing", {{E::appeared, 'a', 'a'}, {E::front, 0, 'a'}, {E::front, 'e', 'e'}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pellumar::app
