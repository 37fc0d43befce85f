/*
 * Runs the paste, copy, insert-again and load actions on the last dictation against an
 * InsertionRig and checks what each leaves behind. A test sets the rig's state, preferences,
 * history and fake desktop first, calls the action, then reads the notices, success count and
 * pasteboard. The table tests build a new rig per row, so no count or notice carries over from one
 * row to the next. Pasting and inserting again report their end through a callback that the tests
 * wait for, while the copy and load calls are checked as soon as they return.
 */
#include <gtest/gtest.h>

#include "flow/insertion/InsertionNotices.h"
#include "flow/dictation/shared/InsertionPreferences.h"
#include "insertion/support/InsertionRig.h"

namespace pellumar::app::testing {
namespace {

// An ASSERT that fails in here leaves only this helper, so after a timeout the calling test still
// goes on to its own expectations.
void pasteLast(InsertionRig& rig) {
  bool done = false;
  rig.lastDictation->pasteLastTranscript([&] { done = true; });
  ASSERT_TRUE(pellumar::testing::waitUntil([&] { return done; }, 30'000));
}

struct PasteCase {
  const char* name;
  QString lastTranscript;
  bool everEnabled;
  bool storeOpen;
  QString newestRecord;  // empty: no record
  // The text pasted, or none with the nothing-to-paste notice.
  std::optional<QString> pasted;
};

// The first row fills both sources with different texts, so "from this run" on the pasteboard
// shows that this run's transcript wins over "stored". The third and fourth rows do have a record:
// their notice comes from the closed store or the unset preference, not from a lack of text.
TEST(LastDictationActionsTest, PasteLastTakesThisRunsTranscriptOrTheOpenStoresNewest) {
  const std::vector<PasteCase> cases = {
      {"this run's transcript", QStringLiteral("from this run"), true, true, QStringLiteral("stored"),
       QStringLiteral("from this run")},
      {"the open store's newest", QString(), true, true, QStringLiteral("stored"), QStringLiteral("stored")},
      {"the store not open yet", QString(), true, false, QStringLiteral("stored"), std::nullopt},
      {"history never enabled", QString(), false, true, QStringLiteral("stored"), std::nullopt},
      {"an empty store", QString(), true, true, QString(), std::nullopt},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    InsertionRig rig;
    rig.state.setLastTranscript(row.lastTranscript);
    // A false everEnabled leaves the preference unwritten, which is not the same as storing false.
    if (row.everEnabled) storage::HistoryPreferences(rig.defaults).setHistoryEnabled(true);
    if (!row.newestRecord.isEmpty()) rig.beginRecord(row.newestRecord);
    // The store is opened or closed only after the record is begun, so a closed store is one that
    // holds a text paste-last could have found.
    if (row.storeOpen) {
      rig.openStore();
    } else {
      rig.history.vault.reset();
    }

    pasteLast(rig);

    if (row.pasted) {
      EXPECT_EQ(rig.successes, 1);
      EXPECT_TRUE(rig.notices.empty());
      EXPECT_EQ(rig.pasteboard.text(), *row.pasted) << "pasted through the clipboard";
    } else {
      EXPECT_EQ(rig.notices, std::vector<QString>{InsertionNotices::nothingToPaste});
      // Nothing in this test writes this text: it is what the rig's pasteboard starts with, so
      // finding it shows the clipboard was left alone.
      EXPECT_EQ(rig.pasteboard.text(), QStringLiteral("the user's copy"));
    }
    if (!row.storeOpen) {
      EXPECT_EQ(rig.history.vault, nullptr) << "paste-last never opens the store";
    }
  }
}

// A row without a notice expects one success, and a row with a notice expects none; copy-only
// counts as a success although the user still has to paste.
struct ResultCase {
  const char* name;
  bool copyOnly;
  bool trusted;
  bool secureInput;
  std::optional<QString> notice;
  int failKeyCall = 0;
};

TEST(LastDictationActionsTest, InsertAgainEndsLikeAnInsertionWithoutTheHistory) {
  const std::vector<ResultCase> cases = {
      {"pasted", false, true, false, std::nullopt},
      {"copy-only", true, true, false, std::nullopt},
      {"no synthetic keys here", false, false, false,
       QStringLiteral("Copied\u2014auto-paste is not available here: no synthetic input here. Paste the transcript manually.")},
      {"paste keys fail", false, true, false, InsertionNotices::keysNotSent, 1},
      {"secure input", false, true, true, QStringLiteral("Copied\u2014Pellumar does not paste into password fields.")},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    InsertionRig rig;
    rig.defaults.setBool(InsertionPreferences::copyOnlyKey, row.copyOnly);
    rig.keyboard.available = row.trusted;
    rig.keyboard.secureInput = row.secureInput;
    rig.keyboard.failAtCall = row.failKeyCall;
    rig.accessibility.focused->refusesText = true;
    rig.windows.active->processId = otherProcess;  // whatever has the focus now
    bool done = false;
    rig.lastDictation->insertAgain(QStringLiteral("again"), [&] { done = true; });
    ASSERT_TRUE(pellumar::testing::waitUntil([&] { return done; }, 30'000));
    EXPECT_EQ(rig.notices.empty(), !row.notice);
    if (row.notice) {
      EXPECT_EQ(rig.notices.front(), *row.notice);
    }
    EXPECT_EQ(rig.successes, row.notice ? 0 : 1);
    EXPECT_EQ(rig.windows.activationRequests, 0) << "no application is brought back";
    EXPECT_EQ(rig.watcherStops, 0);
    // The rig was never told to open its store, so a vault here could only come from inserting
    // again.
    EXPECT_EQ(rig.history.vault, nullptr);
  }
}

TEST(LastDictationActionsTest, CopyLastPutsThePlainTextOnTheClipboardOrSaysThereIsNone) {
  InsertionRig rig;
  storage::HistoryPreferences(rig.defaults).setHistoryEnabled(true);
  rig.openStore();
  rig.lastDictation->copyLastTranscript();
  EXPECT_EQ(rig.notices, std::vector<QString>{InsertionNotices::nothingToCopy}) << "an empty history";

  // The store is still empty, so the text copied next can come only from the state.
  rig.state.setLastTranscript(QStringLiteral("from this run"));
  rig.lastDictation->copyLastTranscript();
  EXPECT_EQ(rig.successes, 1);
  // The whole item list is compared, so one extra format beside the plain text would fail.
  EXPECT_EQ(rig.pasteboard.items(),
            (std::vector<platform::Pasteboard::Item>{{{QStringLiteral("text/plain"), QByteArray("from this run")}}}))
      << "a copy the user asked for carries no markers";
}

TEST(LastDictationActionsTest, CopyingTheLastDictationSaysWhetherTheClipboardHoldsIt) {
  InsertionRig rig;
  EXPECT_FALSE(rig.lastDictation->copyLastDictation()) << "nothing dictated";
  rig.state.setLastDictation(LastDictation{QString(), std::nullopt, std::nullopt, QDateTime::currentDateTimeUtc()});
  // Writes are counted because comparing the text alone would miss a write that put the same text
  // back.
  const int writesBefore = rig.pasteboard.writes();
  EXPECT_FALSE(rig.lastDictation->copyLastDictation());
  EXPECT_EQ(rig.pasteboard.writes(), writesBefore) << "an empty text copies nothing";

  rig.state.setLastDictation(LastDictation{QStringLiteral("said last"), std::nullopt, std::nullopt,
                                           QDateTime::currentDateTimeUtc()});
  EXPECT_TRUE(rig.lastDictation->copyLastDictation());
  EXPECT_EQ(rig.pasteboard.items(),
            (std::vector<platform::Pasteboard::Item>{{{QStringLiteral("text/plain"), QByteArray("said last")}}}));

  // The state still holds "said last", which was copied a moment ago, so only the lost write can
  // turn the result to false.
  rig.pasteboard.loseEveryWrite();
  EXPECT_FALSE(rig.lastDictation->copyLastDictation());
}

TEST(LastDictationActionsTest, AfterARestartCopyAndPasteTakeTheNewestStoredText) {
  for (const bool paste : {false, true}) {
    SCOPED_TRACE(paste ? "paste" : "copy");
    InsertionRig rig;
    storage::HistoryPreferences(rig.defaults).setHistoryEnabled(true);
    rig.beginRecord(QStringLiteral("said before the restart"));
    rig.beginRecord(QString());  // a newer dictation that ended without a text
    // With no transcript in the state, the text checked below must come from the history, past the
    // newer record that has none.
    ASSERT_TRUE(rig.state.lastTranscript().isEmpty()) << "this run has dictated nothing";

    if (paste) {
      pasteLast(rig);
    } else {
      rig.lastDictation->copyLastTranscript();
    }
    EXPECT_TRUE(rig.notices.empty()) << (rig.notices.empty() ? std::string() : rig.notices.front().toStdString());
    EXPECT_EQ(rig.successes, 1);
    EXPECT_EQ(rig.pasteboard.text(), QStringLiteral("said before the restart"));
    EXPECT_EQ(rig.history.waits, 0) << "the main thread waited for the history's queue";
  }
}

// The last two rows keep the phase idle, so each flag has to block the actions by itself.
TEST(LastDictationActionsTest, EveryActionIsIgnoredWhileADictationIsUnderWay) {
  struct Case {
    const char* name;
    DictationPhase phase;
    bool starting;
    bool capturing;
  };
  const std::vector<Case> cases = {
      {"listening", DictationPhase::listening(), false, false},
      {"transcribing", DictationPhase::transcribing(), false, false},
      {"reviewing", DictationPhase::reviewing(), false, false},
      {"inserting", DictationPhase::inserting(), false, false},
      {"starting", DictationPhase::idle(), true, false},
      {"capturing", DictationPhase::idle(), false, true},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    InsertionRig rig;
    rig.state.setPhase(row.phase);
    rig.state.setStartingRecording(row.starting);
    rig.capturing = row.capturing;
    // The wait inside means an ignored paste must still call its callback. This rig has no
    // transcript and no enabled history, so a paste that was not ignored would show the
    // nothing-to-paste notice.
    pasteLast(rig);
    rig.lastDictation->copyLastTranscript();
    EXPECT_TRUE(rig.notices.empty());
    EXPECT_EQ(rig.successes, 0);
    EXPECT_EQ(rig.pasteboard.text(), QStringLiteral("the user's copy"));
  }
}

TEST(LastDictationActionsTest, LoadingFillsOnlyAnEmptyLastDictationFromTheNewestText) {
  InsertionRig rig;
  storage::HistoryPreferences(rig.defaults).setHistoryEnabled(true);
  rig.beginRecord(QStringLiteral("older"));
  rig.beginRecord(QString());
  // Closed after the records are begun, so the first load finds no open store even though a text
  // is there to load.
  rig.history.vault.reset();
  rig.lastDictation->loadLastDictationFromHistory();
  EXPECT_FALSE(rig.state.lastDictation()) << "a closed store is not opened";

  rig.openStore();
  rig.lastDictation->loadLastDictationFromHistory();
  ASSERT_TRUE(rig.state.lastDictation());
  EXPECT_EQ(rig.state.lastDictation()->text, QStringLiteral("older")) << "a record without text is skipped";

  // The newest stored text is still "older", so a load that replaced a dictation already present
  // would show it here.
  rig.state.setLastDictation(LastDictation{QStringLiteral("dictated meanwhile"), {}, {}, QDateTime::currentDateTimeUtc()});
  rig.lastDictation->loadLastDictationFromHistory();
  EXPECT_EQ(rig.state.lastDictation()->text, QStringLiteral("dictated meanwhile"));
}

}  // namespace
}  // namespace pellumar::app::testing
