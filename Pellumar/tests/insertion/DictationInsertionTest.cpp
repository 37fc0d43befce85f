/*
 * Runs whole insertions through InsertionRig, whose fake clipboard, keyboard, windows and clock
 * stand for the desktop, and checks what the user is left with. A test sets the fakes and the
 * stored preferences first, calls paste or focusDictationTarget, then reads the notices, the
 * record and the clipboard. Delays pass on the rig's clock, so the restore and re-focus times are
 * checked to the millisecond without real waiting. The last three tests need no rig: they check
 * how stored settings are read and kept, and the wording of the secure input advice.
 */
#include <gtest/gtest.h>

#include "flow/insertion/InsertionNotices.h"
#include "flow/dictation/shared/InsertionPreferences.h"
#include "insertion/support/InsertionRig.h"

namespace pellumar::app::testing {
namespace {

using storage::DictationStatus;

const QString transcript = QStringLiteral("Meet me at noon.");
// The sentence after the dash is the one secureInputAdvice gives for a password field in the last
// test, so a change of wording has to be made in both places.
const QString passwordNotice = QStringLiteral("Copied\u2014Pellumar does not paste into password fields.");

// The defaults describe a paste into the running editor that succeeds with its history kept, and a
// row names only what differs. Designated initializers must follow the order of declaration, so
// moving a field here breaks the rows that set it.
struct NoticeCase {
  const char* name;
  std::optional<qint64> target = editorProcess;
  bool copyOnly = false;
  bool trusted = true;
  bool secureInput = false;
  bool learns = true;
  bool hasRecord = true;
  // An error in saving the history, handed to paste. Its notice goes before those of a blocked
  // paste and of an unreachable target.
  std::optional<QString> historyError = std::nullopt;
  std::optional<QString> voiceEditMessage = std::nullopt;
  // The notice shown, or none for the success phase.
  std::optional<QString> notice = std::nullopt;
  // The record's status afterwards (a record whose history failed stays `ready`).
  DictationStatus status = DictationStatus::inserted;
  // The text was left on the clipboard with the markers by the insertion itself.
  bool leftWithMarkers = false;
  // The watcher starts after a paste that has both a record and learning on. With either one
  // lacking, a paste stops it once instead; an insertion that ends as a copy does neither.
  bool watcherStarted = false;
  bool watcherStopped = false;
  // Zero lets the paste keys through; 1 makes the first call fail, which must end in keysNotSent
  // with the transcript left on the clipboard.
  int failKeyCall = 0;
};

// How every way through an insertion ends: the notice, the record and the clipboard.
TEST(DictationInsertionTest, EveryOutcomeEndsWithItsNoticeAndRecord) {
  // The rows also fix which message wins when several apply: a history error over a blocked paste,
  // and a blocked paste over a voice-edit message, which is shown when the paste itself went
  // through.
  const std::vector<NoticeCase> cases = {
      {.name = "pasted", .watcherStarted = true},
      {.name = "pasted, learning off", .learns = false, .watcherStopped = true},
      {.name = "pasted without a record", .hasRecord = false, .watcherStopped = true},
      {.name = "copy-only", .copyOnly = true, .status = DictationStatus::copiedOnly},
      {.name = "copy-only without a target", .target = std::nullopt, .copyOnly = true,
       .status = DictationStatus::copiedOnly},
      {.name = "no target", .target = std::nullopt, .notice = InsertionNotices::targetUnreachable,
       .status = DictationStatus::copiedOnly, .leftWithMarkers = true},
      {.name = "own process", .target = ownProcess, .notice = InsertionNotices::targetUnreachable,
       .status = DictationStatus::copiedOnly, .leftWithMarkers = true},
      {.name = "terminated target", .target = 777, .notice = InsertionNotices::targetUnreachable,
       .status = DictationStatus::copiedOnly, .leftWithMarkers = true},
      {.name = "target never comes back", .target = otherProcess, .notice = InsertionNotices::targetUnreachable,
       .status = DictationStatus::copiedOnly, .leftWithMarkers = true},
      {.name = "no synthetic keys here", .trusted = false, .notice = QStringLiteral("Copied\u2014auto-paste is not available here: no synthetic input here. "
                                                                    "Paste the transcript manually."),
       .status = DictationStatus::copiedOnly, .leftWithMarkers = true},
      {.name = "paste keys fail", .notice = InsertionNotices::keysNotSent, .status = DictationStatus::copiedOnly,
       .leftWithMarkers = true, .failKeyCall = 1},
      {.name = "secure input", .secureInput = true, .notice = passwordNotice, .status = DictationStatus::copiedOnly,
       .leftWithMarkers = true},
      {.name = "history error before a blocked paste", .secureInput = true,
       .historyError = QStringLiteral("The disk is full."),
       .notice = QStringLiteral("Output ready, but history was not saved: The disk is full."),
       .status = DictationStatus::ready},
      {.name = "history error before an unreachable target", .target = std::nullopt,
       .historyError = QStringLiteral("The disk is full."),
       .notice = QStringLiteral("Output ready, but history was not saved: The disk is full."),
       .status = DictationStatus::ready, .leftWithMarkers = true},
      {.name = "voice-edit message after a paste", .voiceEditMessage = QStringLiteral("Nothing to change."),
       .notice = QStringLiteral("Nothing to change."), .watcherStarted = true},
      {.name = "a blocked paste's notice wins over the voice-edit message", .secureInput = true,
       .voiceEditMessage = QStringLiteral("Nothing to change."), .notice = passwordNotice,
       .status = DictationStatus::copiedOnly},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    InsertionRig rig;
    // Matches the target of the "terminated target" row; the other rows aim at other processes and
    // are not touched by it.
    rig.terminatedProcess = 777;
    rig.defaults.setBool(InsertionPreferences::copyOnlyKey, row.copyOnly);
    rig.defaults.setBool(InsertionPreferences::analyzesHistoryKey, row.learns);
    rig.keyboard.available = row.trusted;
    rig.keyboard.secureInput = row.secureInput;
    rig.keyboard.failAtCall = row.failKeyCall;
    rig.accessibility.focused->refusesText = true;
    rig.voiceEditMessage = row.voiceEditMessage;
    // The record has to exist before the paste, as its status afterwards is what the row checks. A
    // row without one passes no id at all.
    const std::optional<QUuid> id = row.hasRecord ? std::optional<QUuid>(rig.beginRecord()) : std::nullopt;

    // The checks follow with no further step of the clock, so the insertion must have ended when
    // this returns, even for the target that never comes back.
    rig.paste(transcript, id, row.hasRecord, row.historyError, row.target);

    // A notice and the success phase exclude each other: a row expects exactly one notice and no
    // success, or one success and no notice.
    if (row.notice) {
      EXPECT_EQ(rig.notices, std::vector<QString>{*row.notice});
      EXPECT_EQ(rig.successes, 0);
    } else {
      // The message after the check is evaluated only when the check fails, so front() is not
      // called on an empty list.
      EXPECT_TRUE(rig.notices.empty()) << rig.notices.front().toStdString();
      EXPECT_EQ(rig.successes, 1);
    }
    // For "Nothing to change." after a paste, the notice equals the message, so it must be gone.
    // In secure input the password notice differs from it, so the message must still be there. A
    // row without a message expects none.
    EXPECT_EQ(rig.voiceEditMessage.has_value(), row.voiceEditMessage.has_value() && row.notice != row.voiceEditMessage)
        << "a shown message is cleared, another notice leaves it";
    if (id) {
      EXPECT_EQ(rig.status(*id), row.status);
    } else {
      EXPECT_EQ(rig.history.vault, nullptr) << "no record, no store";
    }
    const auto items = rig.pasteboard.items();
    // The size is tested first because items[0] needs an item. The three markers must sit on that
    // one item, beside the text.
    const bool marked = items.size() == 1 && items[0].contains(QStringLiteral("org.nspasteboard.TransientType")) &&
                        items[0].contains(QStringLiteral("org.nspasteboard.ConcealedType")) &&
                        items[0].contains(QStringLiteral("org.nspasteboard.AutoGeneratedType"));
    // A row that leaves this false makes no claim about the markers or the text, so a false value
    // does not mean that the clipboard was found unmarked.
    if (row.leftWithMarkers) {
      EXPECT_TRUE(marked);
      EXPECT_EQ(rig.pasteboard.text(), transcript);
    }
    EXPECT_EQ(rig.watched.has_value(), row.watcherStarted);
    EXPECT_EQ(rig.watcherStops, row.watcherStopped ? 1 : 0);
    if (row.copyOnly) {
      EXPECT_EQ(rig.windows.activationRequests, 0) << "copy-only never re-focuses";
    }
    EXPECT_EQ(rig.state.phase(), DictationPhase::inserting()) << "the phase after is the hooks' to set";
  }
}

TEST(DictationInsertionTest, TheTraceEndsInsertedOrCopied) {
  // The target alone decides the two runs: the editor gives a paste, no target gives a copy.
  for (const bool reachable : {true, false}) {
    InsertionRig rig;
    rig.behavior.performanceTrace = std::make_shared<DictationPerformanceTrace>(DictationPerformanceTrace::uptimeNanoseconds());
    rig.paste(transcript, std::nullopt, false, std::nullopt, reachable ? std::optional<qint64>(editorProcess) : std::nullopt);
    std::vector<DictationPerformanceTrace::Stage> stages;
    for (const auto& seen : rig.behavior.performanceTrace->snapshot()) stages.push_back(seen.stage);
    using Stage = DictationPerformanceTrace::Stage;
    // The whole list is compared, so a stage too many, a missing one or another order fails as
    // well as a wrong ending.
    EXPECT_EQ(stages, (std::vector<Stage>{Stage::insertionStarted, reachable ? Stage::inserted : Stage::copied}));
  }
}

// Every fallback leaves the transcript for the user's own paste, and gives the user's earlier copy
// back once there was time to paste, unless the user copied something else meanwhile.
TEST(DictationInsertionTest, TheFallbackKeepsTheTextForTheManualPasteAndTheUsersCopyRecoverable) {
  // The rows cross the ways into the fallback with the restore setting and a newer copy. With
  // restoring off, the transcript is what stays on the clipboard at the end.
  struct Case {
    const char* name;
    bool reachable;
    std::optional<QString> subrole;
    bool keyboard;
    bool restoreSetting;
    bool copiesMeanwhile;
    QString clipboardAtEnd;
  };
  const QString secure = QStringLiteral("AXSecureTextField");
  const std::vector<Case> cases = {
      {"unreachable target", false, std::nullopt, true, true, false, QStringLiteral("the user's copy")},
      {"unreachable target, a newer copy", false, std::nullopt, true, true, true, QStringLiteral("newer")},
      {"unreachable target, restoring off", false, std::nullopt, true, false, false, transcript},
      {"password field", true, secure, true, true, false, QStringLiteral("the user's copy")},
      {"password field, a newer copy", true, secure, true, true, true, QStringLiteral("newer")},
      {"password field, restoring off", true, secure, true, false, false, transcript},
      {"no synthetic keys", true, std::nullopt, false, true, false, QStringLiteral("the user's copy")},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    InsertionRig rig;
    rig.defaults.setBool(InsertionPreferences::restoreClipboardKey, row.restoreSetting);
    rig.accessibility.focused->subroleName = row.subrole;
    rig.keyboard.available = row.keyboard;
    rig.paste(transcript, std::nullopt, false, std::nullopt,
              row.reachable ? std::optional<qint64>(editorProcess) : std::nullopt);
    EXPECT_EQ(rig.pasteboard.text(), transcript);
    // The constant is in milliseconds and the clock takes seconds. This stops one second short of
    // the restore, so a restore that comes too early shows in the next check.
    rig.clock.advance(TextInserter::manualPasteRestoreMilliseconds / 1000.0 - 1);
    EXPECT_EQ(rig.pasteboard.text(), transcript) << "still there for the manual paste";
    // The newer copy is made while the restore is still pending, so the restore has to notice that
    // the clipboard no longer holds the transcript and leave it alone.
    if (row.copiesMeanwhile)
      rig.pasteboard.copyFromAnotherApplication({{{QStringLiteral("text/plain"), QByteArray("newer")}}});
    // Reaches the restore time exactly; the user's copy must be back at that moment, not some time
    // after it.
    rig.clock.advance(1);
    EXPECT_EQ(rig.pasteboard.text(), row.clipboardAtEnd);
  }
}

// The clock is not moved between the two pastes, so the second one finds "first" on the clipboard
// with its restore still due. Keeping that as the user's copy would bring back a transcript and
// lose the real copy.
TEST(DictationInsertionTest, TwoFallbacksInARowGiveBackTheUsersCopyNotTheFirstTranscript) {
  InsertionRig rig;
  rig.paste(QStringLiteral("first"), std::nullopt, false, std::nullopt, std::nullopt);
  // The second fallback comes through a password field, the first through a missing target, so
  // both ways must share the same kept copy.
  rig.accessibility.focused->subroleName = QStringLiteral("AXSecureTextField");
  rig.paste(QStringLiteral("second"), std::nullopt, false, std::nullopt, editorProcess);
  rig.clock.advance(TextInserter::manualPasteRestoreMilliseconds / 1000.0);
  EXPECT_EQ(rig.pasteboard.text(), QStringLiteral("the user's copy"));
}

struct FocusCase {
  const char* name;
  std::optional<qint64> target;
  bool force;
  // Milliseconds after the request at which the target comes to the front; none: never.
  std::optional<int> comesForwardAfter;
  // Milliseconds into the settle at which another application takes the front; none: never.
  std::optional<int> losesFrontAfter;
  bool expected;
  // When the answer came, in milliseconds after the call.
  int answeredAfter;
  int activations;
};

// The re-focus wait on the clock the test moves: 25 ms polls up to 1.5 s, then a 40 ms settle.
TEST(DictationInsertionTest, RefocusingPollsEveryQuarterTenthUpToOneAndAHalfSecondsThenSettles) {
  // The limit bounds the polling, not the settle: a target seen at 1475 ms is answered at 1475 +
  // 40 = 1515 ms. One that comes at 50 ms and loses the front 20 ms later, at 70, is still
  // answered at 90, with false, as the front is checked again when the settle ends. Force asks for
  // an activation and a settle even when the target is already in front.
  const std::vector<FocusCase> cases = {
      {"already in front", editorProcess, false, std::nullopt, std::nullopt, true, 0, 0},
      {"already in front, forced", editorProcess, true, std::nullopt, std::nullopt, true, 40, 1},
      {"comes forward at 100 ms", otherProcess, false, 100, std::nullopt, true, 140, 1},
      {"comes forward at the last poll", otherProcess, false, 1475, std::nullopt, true, 1515, 1},
      {"never comes forward", otherProcess, false, std::nullopt, std::nullopt, false, 1500, 1},
      {"loses the front while settling", otherProcess, false, 50, 20, false, 90, 1},
      {"no target", std::nullopt, false, 0, std::nullopt, false, 0, 0},
      {"own process", ownProcess, false, 0, std::nullopt, false, 0, 0},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    InsertionRig rig;
    // Holds the scheduled moves for the length of the row. Declared after the rig, it is destroyed
    // before the clock that issued them.
    std::vector<std::unique_ptr<DictationClock::Scheduled>> moves;
    rig.windows.onActivation = [&](qint64 pid) {
      if (!row.comesForwardAfter) return;
      // The pid is captured by copy because the parameter is gone by the time the clock runs this.
      // The loss of the front is scheduled from inside, so its delay counts from the moment the
      // target came forward, not from the request.
      moves.push_back(rig.clock.schedule(*row.comesForwardAfter / 1000.0, [&, pid] {
        rig.windows.active->processId = pid;
        if (row.losesFrontAfter)
          moves.push_back(rig.clock.schedule(*row.losesFrontAfter / 1000.0, [&] { rig.windows.active->processId = 1; }));
      }));
    };
    const QDateTime start = rig.clock.now();
    std::optional<bool> answer;
    std::optional<qint64> answeredAt;
    auto future = rig.insertion->focusDictationTarget(row.target, row.force);
    // Steps of 5 ms divide the 25 ms poll and the expected times, so the answer is seen at its
    // exact millisecond. The future is looked at before the clock moves, which lets an immediate
    // answer count as 0. The 2000 ms bound ends the loop if no answer comes.
    for (int ms = 0; ms <= 2000 && !answer; ms += 5) {
      if (future.isFinished()) {
        answer = future.result();
        answeredAt = start.msecsTo(rig.clock.now());
        break;
      }
      rig.clock.advance(0.005);
    }
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, row.expected);
    EXPECT_EQ(*answeredAt, row.answeredAfter);
    EXPECT_EQ(rig.windows.activationRequests, row.activations);
  }
}

TEST(DictationInsertionTest, TheInsertionSettingsAreReadAsStored) {
  struct Case {
    const char* name;
    std::optional<QVariant> restore;
    std::optional<QByteArray> rules;
    bool expectedRestore;
    bool expectedRules;
  };
  const QByteArray someRules = QByteArrayLiteral(
      R"({"rules":[{"bundleIdentifier":"xterm","name":"XTerm","method":"type"}]})");
  // A missing restore value counts as on, but a stored value that is not a boolean counts as off.
  // Rules that cannot be parsed read as no rules and do not disturb the restore setting.
  const std::vector<Case> cases = {
      {"nothing stored", std::nullopt, std::nullopt, true, false},
      {"restore off", QVariant(false), someRules, false, true},
      {"restore of another kind", QVariant(QStringLiteral("yes")), std::nullopt, false, false},
      {"rules that are not JSON", QVariant(true), QByteArrayLiteral("{not json"), true, false},
  };
  for (const auto& row : cases) {
    InMemorySettingsStore defaults;
    if (row.restore) defaults.setObject(InsertionPreferences::restoreClipboardKey, *row.restore);
    if (row.rules) defaults.setData(InsertionPreferences::appRulesKey, *row.rules);
    EXPECT_EQ(InsertionPreferences::restoreClipboard(defaults), row.expectedRestore) << row.name;
    EXPECT_EQ(!InsertionPreferences::appRules(defaults).rules().empty(), row.expectedRules) << row.name;
  }
}

TEST(DictationInsertionTest, RulesThatCannotBeWrittenKeepTheStoredOnes) {
  InMemorySettingsStore defaults;
  const InsertionAppRules rules({{QStringLiteral("xterm"), QStringLiteral("XTerm"), InsertionMethod::type}});
  // Asserted, because the check after the failed save means nothing unless there are stored rules
  // to keep.
  ASSERT_TRUE(InsertionPreferences::saveAppRules(rules, defaults));
  EXPECT_EQ(InsertionPreferences::appRules(defaults), rules);

  // No encoded bytes stands for an encoding that failed: the save answers false and must not
  // overwrite or clear what is stored.
  EXPECT_FALSE(InsertionPreferences::saveEncodedAppRules(std::nullopt, defaults));
  EXPECT_EQ(InsertionPreferences::appRules(defaults), rules);
}

// The first argument picks the sentence. When it is false, the application's name is ignored; when
// it is true without a name, the text says "another app" and leaves out the advice to click away
// or reopen it.
TEST(DictationInsertionTest, TheSecureInputAdviceNamesWhoBlocks) {
  EXPECT_EQ(InsertionNotices::secureInputAdvice(false, QStringLiteral("KeePassXC")),
            QStringLiteral("Pellumar does not paste into password fields."));
  EXPECT_EQ(InsertionNotices::secureInputAdvice(true, QStringLiteral("KeePassXC")),
            QStringLiteral("KeePassXC has secure input on, blocking auto-paste. Click another app and back, or reopen it."));
  EXPECT_EQ(InsertionNotices::secureInputAdvice(true, std::nullopt),
            QStringLiteral("another app has secure input on, blocking auto-paste."));
}

}  // namespace
}  // namespace pellumar::app::testing
