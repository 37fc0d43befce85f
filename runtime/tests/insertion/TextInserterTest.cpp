/*
 * Runs a TextInserter over in-memory fakes and checks which way a text goes in (paste keys, typed
 * keys, the accessibility interface, or left on the clipboard) and what the clipboard holds
 * afterwards. The fixture's SetUp builds the fakes and the inserter as one set, a test then
 * changes the fakes, and insert blocks until the result is known. Clipboard restores wait on a
 * clock that moves only when a test calls passTime, so a restore never comes by itself while
 * assertions run. Tests with several rows call SetUp again for each row, which discards everything
 * set on the fakes before.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>

#include "pellumar/runtime/insertion/TextInserter.h"
#include "pellumar/testing/WaitFor.h"
#include "pellumar/testing/fakes/insertion/FakeAccessibility.h"
#include "pellumar/testing/fakes/insertion/FakeKeyboardSynth.h"
#include "pellumar/testing/fakes/insertion/FakePasteboard.h"
#include "pellumar/testing/fakes/insertion/FakeTargetWindow.h"

namespace pellumar {
namespace {

using Result = TextInserter::InsertResult;
using Item = platform::Pasteboard::Item;
using testing::FakeAccessibleElement;

// Two formats, so that a restore which brings back only the plain text does not compare equal.
const Item usersCopy{{QStringLiteral("text/plain"), QByteArray("the user's copy")},
                     {QStringLiteral("text/html"), QByteArray("<b>the user's copy</b>")}};
// Its text differs from the clipboard's, so a restore that mixes up the clipboard and the primary
// selection shows in the comparison.
const Item usersSelection{{QStringLiteral("text/plain"), QByteArray("what the user selected")}};

// The restore delay of an ordinary application, written out as a number: the fetch rows below
// expect the copy still away at 399 and back at 400. A browser row expects 1000 instead.
constexpr int standardDelay = 400;
constexpr int manualPasteDelay = TextInserter::manualPasteRestoreMilliseconds;

// The time the clipboard restores wait on, moved by hand.
struct ManualClock {
  // Starts at zero and stands still during an insertion, so the times in the rows below count from
  // the first insertion.
  std::int64_t nowMilliseconds = 0;
  // Ordered by the time the work is due; a multimap keeps several works due at the same
  // millisecond, in the order they were added.
  std::multimap<std::int64_t, std::function<void()>> due;

  // Both functions hold a pointer to this object, so it must stay where it is and outlive whoever
  // was given the clock. The time is handed out in nanoseconds: 400 here reads as 400'000'000
  // there.
  TargetFocus::Clock clock() {
    return {[this] { return nowMilliseconds * 1'000'000; },
            [this](int milliseconds, std::function<void()> work) {
              // Work is only noted here, even with a delay of 0; it runs inside a later advance,
              // on the thread that calls it.
              due.emplace(nowMilliseconds + milliseconds, std::move(work));
            }};
  }
  // Runs the due work in order, setting the time to each work's own due moment first. Work that
  // schedules more is therefore measured from there, and the new work runs in the same call if it
  // falls inside the span: from 0, advance(1000) runs a work due at 400, and one it adds for 200
  // later runs at 600. Work that keeps adding itself with no delay would never let this return.
  void advance(int milliseconds) {
    const std::int64_t until = nowMilliseconds + milliseconds;
    while (!due.empty() && due.begin()->first <= until) {
      // The entry leaves the map before it runs, so it cannot run twice, and the extracted node
      // keeps the function alive while it adds new entries to the map.
      auto next = due.extract(due.begin());
      nowMilliseconds = next.key();
      next.mapped()();
    }
    // Covers the rest of the span after the last work, or all of it when nothing was due.
    nowMilliseconds = until;
  }
};

// The inserter over fakes, with the user's own copy on the clipboard and a native editor in front.
struct InserterParts {
  testing::FakePasteboard pasteboard;
  testing::FakePasteboard primarySelection;
  testing::FakeKeyboardSynth keyboard;
  platform::KeyboardLayout layout;
  testing::FakeAccessibility accessibility;
  testing::FakeTargetWindow windows;
  ManualClock time;
  // Declared last because it is built from the members above: they exist before it, and it is
  // destroyed before them. Moving it up would hand it members that are not yet constructed.
  TextInserter inserter{
      TextInserterServices{pasteboard, keyboard, layout, accessibility, windows, &primarySelection, time.clock()}};

  InserterParts() {
    pasteboard.copyFromAnotherApplication({usersCopy});
    primarySelection.copyFromAnotherApplication({usersSelection});
    // The process id must equal the focused field's below. A field of another process is not taken
    // for the one the keys reach, and the password-field rows would then paste.
    windows.active = platform::TargetApplication{4242, QStringLiteral("org.gnome.TextEditor"), std::nullopt};
    accessibility.focused = std::make_shared<FakeAccessibleElement>();
    accessibility.focused->pid = 4242;
  }
};

struct InserterFixture : ::testing::Test {
  std::unique_ptr<InserterParts> parts;
  void SetUp() override {
    // The old inserter and its fakes end before the new ones are built. With the assignment alone,
    // the new set would be built while the old one still lived.
    parts.reset();
    parts = std::make_unique<InserterParts>();
  }

  // Returns once the insertion has its result, which is before the clipboard is restored: that
  // work is still waiting on the manual clock. The defaults are a paste with restore and no
  // application rules.
  Result insert(const QString& text, bool copyOnly = false, bool restore = true, const InsertionAppRules& rules = {}) {
    return pellumar::testing::waitForResult(parts->inserter.insert(text, copyOnly, restore, rules));
  }
  void passTime(int milliseconds) { parts->time.advance(milliseconds); }
  // The target application fetches the pasted text, as its paste does.
  void targetFetches() { parts->pasteboard.readByAnotherApplication(); }
  // Compares the whole list of items with every format, so an added marker or a missing format
  // counts as not restored.
  bool clipboardIsUsersCopy() const { return parts->pasteboard.items() == std::vector<Item>{usersCopy}; }
};

// When the user's own copy is back on the clipboard.
enum class CopyBack { afterTheRestoreDelay, afterTheManualPaste, never };

// The defaults describe a plain insertion into an ordinary field, and a row names only what
// differs. Note that pasteKeysSent is false by default, so a row that pastes has to say so.
struct DecisionCase {
  const char* name;
  bool copyOnly = false;
  bool restore = true;
  bool trusted = true;
  bool secureInput = false;
  std::optional<QString> subrole = std::nullopt;
  bool fieldIgnoresText = false;
  // Counts from one: 1 makes the first posting of keys fail, 0 makes none fail.
  int failKeyCall = 0;
  Result expected = Result::pasted;
  bool pasteKeysSent = false;
  CopyBack usersCopyBack = CopyBack::afterTheRestoreDelay;
};

// Every way through the inserter, and what the clipboard holds as time passes. A text that did
// not go in stays for the user's own paste: the user's copy comes back only a minute later.
TEST_F(InserterFixture, DecisionTable) {
  const QString secure = QStringLiteral("AXSecureTextField");
  const std::vector<DecisionCase> cases = {
      {.name = "posted paste", .expected = Result::pasted, .pasteKeysSent = true},
      {.name = "posted paste, no restore", .restore = false, .expected = Result::pasted, .pasteKeysSent = true,
       .usersCopyBack = CopyBack::never},
      {.name = "copy only", .copyOnly = true, .expected = Result::copiedOnly, .usersCopyBack = CopyBack::never},
      {.name = "not trusted", .trusted = false, .expected = Result::copiedOnly,
       .usersCopyBack = CopyBack::afterTheManualPaste},
      {.name = "secure input, restore on, field ignores text", .secureInput = true, .fieldIgnoresText = true,
       .expected = Result::blockedBySecureInput, .usersCopyBack = CopyBack::afterTheManualPaste},
      {.name = "secure input, restore off, field ignores text", .restore = false, .secureInput = true,
       .fieldIgnoresText = true, .expected = Result::blockedBySecureInput, .usersCopyBack = CopyBack::never},
      {.name = "password field", .subrole = secure, .expected = Result::blockedBySecureInput,
       .usersCopyBack = CopyBack::afterTheManualPaste},
      {.name = "password field, restore off", .restore = false, .subrole = secure,
       .expected = Result::blockedBySecureInput, .usersCopyBack = CopyBack::never},
      {.name = "paste keys fail", .failKeyCall = 1, .expected = Result::copiedOnly,
       .usersCopyBack = CopyBack::afterTheManualPaste},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    SetUp();
    parts->keyboard.available = row.trusted;
    parts->keyboard.secureInput = row.secureInput;
    parts->keyboard.failAtCall = row.failKeyCall;
    parts->accessibility.focused->subroleName = row.subrole;
    parts->accessibility.focused->ignoresText = row.fieldIgnoresText;

    EXPECT_EQ(insert(QStringLiteral("dictated"), row.copyOnly, row.restore), row.expected);
    // Holds for each row, whatever the result: at this moment the text is on the clipboard, and
    // the rows differ only in how long it stays.
    EXPECT_EQ(parts->pasteboard.text(), QStringLiteral("dictated"));
    // A restore waits for the target's fetch as well as for the delay. Without this line the copy
    // would still be away at 1000 in the first row.
    if (row.pasteKeysSent) targetFetches();
    // 59 is Control and 9 is V on the default layout. Comparing to a bool checks both directions
    // at once: the keys went out where expected and did not go out elsewhere.
    EXPECT_EQ(parts->keyboard.keysDown() == (std::vector<quint16>{59, 9}), row.pasteKeysSent);
    // The row whose posting fails did try to send keys, so it is held only to the comparison
    // above.
    if (!row.pasteKeysSent && row.failKeyCall == 0) {
      EXPECT_TRUE(parts->keyboard.postings().empty());
    }
    // Past the ordinary delay of 400 but far short of the wait for a manual paste, which tells the
    // first two values of CopyBack apart.
    passTime(1000);
    EXPECT_EQ(clipboardIsUsersCopy(), row.usersCopyBack == CopyBack::afterTheRestoreDelay);
    if (row.usersCopyBack != CopyBack::afterTheRestoreDelay) {
      EXPECT_EQ(parts->pasteboard.text(), QStringLiteral("dictated")) << "still there for the user's paste";
    }
    // The clock is now past both kinds of restore, so a copy still missing was never due to come
    // back.
    passTime(manualPasteDelay);
    EXPECT_EQ(clipboardIsUsersCopy(), row.usersCopyBack != CopyBack::never);
    EXPECT_FALSE(parts->inserter.hasPendingRestore());
  }
}

// A field that another application still shows as focused after the target came back to the
// front is not the one the keys reach: its password subrole must not block the paste.
TEST_F(InserterFixture, OnlyAFieldOfTheApplicationInFrontCounts) {
  // Only the process id separates this from the password-field row of the decision table, which is
  // blocked: here the window in front is 4242 and the field belongs to 999.
  parts->accessibility.focused->pid = 999;
  parts->accessibility.focused->subroleName = QStringLiteral("AXSecureTextField");
  EXPECT_EQ(insert(QStringLiteral("dictated")), Result::pasted);
  EXPECT_EQ(parts->keyboard.keysDown(), (std::vector<quint16>{59, 9}));
}

TEST_F(InserterFixture, PastedTextCarriesTheMarkersThatKeepItOutOfClipboardHistories) {
  // The result is not waited for: with copyOnly set, the text has to be on the clipboard by the
  // time insert returns.
  parts->inserter.insert(QStringLiteral("x"), true, true, {});
  const auto item = parts->pasteboard.items().at(0);
  for (const char* marker : {"org.nspasteboard.TransientType", "org.nspasteboard.ConcealedType",
                             "org.nspasteboard.AutoGeneratedType"}) {
    EXPECT_EQ(item.at(QLatin1String(marker)), QByteArray()) << marker;
  }
  EXPECT_EQ(item.at(QStringLiteral("x-kde-passwordManagerHint")), QByteArray("secret"));
}

TEST_F(InserterFixture, SecureInputWithAFieldThatTakesTheTextLeavesTheClipboardAlone) {
  parts->keyboard.secureInput = true;
  // The count is compared and not the content, because a write followed by a restore would leave
  // the same content behind with a different count.
  const qint64 before = parts->pasteboard.changeCount();
  EXPECT_EQ(insert(QStringLiteral("set directly")), Result::pasted);
  EXPECT_EQ(parts->accessibility.focused->text, QStringLiteral("set directly"));
  EXPECT_EQ(parts->pasteboard.changeCount(), before);
  EXPECT_TRUE(parts->keyboard.postings().empty());
}

// Web content and terminals never get text through the accessibility interface.
TEST_F(InserterFixture, SecureInputRefusesWebContentAndTerminals) {
  parts->keyboard.secureInput = true;
  parts->accessibility.focused->web = true;
  EXPECT_EQ(insert(QStringLiteral("a")), Result::blockedBySecureInput);
  // A fresh set, so that the refusal below comes from the terminal and not from the web flag.
  // Secure input has to be set again because the new keyboard starts without it.
  SetUp();
  parts->keyboard.secureInput = true;
  parts->windows.active->applicationId = QStringLiteral("Gnome-terminal");
  EXPECT_EQ(insert(QStringLiteral("a")), Result::blockedBySecureInput);
  EXPECT_EQ(parts->accessibility.focused->text, QString());
}

TEST_F(InserterFixture, TwoQuickPastesPutTheUsersCopyBackOnce) {
  // Takes the longer delay of 1000, and the clock does not move between the two pastes, so the
  // first restore is still waiting when the second paste comes.
  parts->windows.active->applicationId = QStringLiteral("Google-chrome");
  EXPECT_EQ(insert(QStringLiteral("first")), Result::pasted);
  EXPECT_EQ(insert(QStringLiteral("second")), Result::pasted);
  EXPECT_EQ(parts->pasteboard.text(), QStringLiteral("second"));
  targetFetches();
  const int writesBefore = parts->pasteboard.writes();
  passTime(1000);
  EXPECT_TRUE(clipboardIsUsersCopy());
  // One write more is the single restore; the same count after the longer wait below shows that
  // the first paste's restore did not run as well.
  EXPECT_EQ(parts->pasteboard.writes(), writesBefore + 1);
  passTime(manualPasteDelay);
  EXPECT_EQ(parts->pasteboard.writes(), writesBefore + 1);
}

// What happens to the clipboard while a paste's restore waits, at a time after the keys went out.
enum class Meanwhile { targetFetches, historyAsksForTheHint, terminalFetchesTheSelection, userCopies, userSelects, anotherPaste };
// The time counts from the first insertion, not from the step before.
struct MeanwhileStep {
  int at;
  Meanwhile what;
};

// Each row pins the restore between two moments: still away at notBackAt, there at backAt. The
// rows with 399 and 400 pin it to the millisecond.
struct FetchCase {
  const char* name;
  QString application = QStringLiteral("org.gnome.TextEditor");
  std::vector<MeanwhileStep> steps;
  // The target fetches the text on the keys' own thread, as a quick reader served by the
  // desktop's clipboard thread can, before the inserter's thread has heard the keys are out.
  bool fetchedAsTheKeysLand = false;
  // The user's copy is not back yet at this time...
  int notBackAt = 0;
  // ...and what comes back is there at this one; none: nothing comes back.
  std::optional<int> backAt;
  // What the last paste found on the clipboard: the user's copy, unless a step copied something
  // newer before another paste.
  std::vector<Item> back = {usersCopy};
  // The primary selection that comes back with it, for a Shift-Insert host.
  std::vector<Item> selectionBack = {usersSelection};
};

// The user's copy comes back after the delay and once the paste fetched the text, or at the cap
// when it never does; a single restore, and none over a newer copy.
TEST_F(InserterFixture, TheUsersCopyComesBackOnceThePasteFetchedTheText) {
  constexpr int cap = TextInserter::pasteFetchCapMilliseconds;
  // The longest a restore takes after a late fetch: up to one poll until the fetch is noticed,
  // then the pause that follows it. A fetch at 2000 must have the copy back by 2000 plus both.
  constexpr int soonAfter = TextInserter::fetchPollMilliseconds + TextInserter::afterFetchMilliseconds;
  const Item newer{{QStringLiteral("text/plain"), QByteArray("newer")}};
  // XTerm gets typed keys unless a rule says otherwise, so this rule is needed to reach the
  // Shift-Insert paste at all.
  const InsertionAppRules pasteIntoXterm({{QStringLiteral("xterm"), QStringLiteral("XTerm"), InsertionMethod::paste}});
  // Another paste starts the delay again from its own time: one at 200 brings the copy back at 200
  // + 400 = 600, one at 1100 at 1500. If the user copied before that paste, the newer copy is the
  // one to give back; if no paste follows, it simply stays.
  const std::vector<FetchCase> cases = {
      {.name = "fetched before the delay ends", .steps = {{100, Meanwhile::targetFetches}}, .notBackAt = 399,
       .backAt = 400},
      {.name = "fetched as the keys land, before this thread heard they were out", .steps = {},
       .fetchedAsTheKeysLand = true,
       .notBackAt = 399, .backAt = 400},
      {.name = "fetched after the delay", .steps = {{2000, Meanwhile::targetFetches}}, .notBackAt = 2000,
       .backAt = 2000 + soonAfter},
      {.name = "never fetched", .steps = {}, .notBackAt = cap - 1, .backAt = cap},
      {.name = "a clipboard history asks for the password hint only",
       .steps = {{100, Meanwhile::historyAsksForTheHint}}, .notBackAt = cap - 1, .backAt = cap},
      {.name = "a slow host, fetched at once", .application = QStringLiteral("Google-chrome"),
       .steps = {{100, Meanwhile::targetFetches}}, .notBackAt = 999, .backAt = 1000},
      {.name = "Shift-Insert fetches the primary selection", .application = QStringLiteral("XTerm"),
       .steps = {{2000, Meanwhile::terminalFetchesTheSelection}}, .notBackAt = 2000, .backAt = 2000 + soonAfter},
      {.name = "the user copies meanwhile", .steps = {{1000, Meanwhile::userCopies}}, .notBackAt = 1000,
       .backAt = std::nullopt},
      {.name = "a second paste soon after",
       .steps = {{200, Meanwhile::anotherPaste}, {300, Meanwhile::targetFetches}}, .notBackAt = 599,
       .backAt = 600},
      {.name = "the user copies before the delay ends, then pastes again",
       .steps = {{200, Meanwhile::userCopies}, {300, Meanwhile::anotherPaste}, {350, Meanwhile::targetFetches}},
       .notBackAt = 699, .backAt = 700, .back = {newer}},
      {.name = "the user selects other text in a terminal, then pastes again", .application = QStringLiteral("XTerm"),
       .steps = {{100, Meanwhile::userSelects}, {200, Meanwhile::anotherPaste}, {250, Meanwhile::terminalFetchesTheSelection}},
       .notBackAt = 599, .backAt = 600, .selectionBack = {newer}},
      {.name = "the user copies, then pastes again",
       .steps = {{1000, Meanwhile::userCopies}, {1100, Meanwhile::anotherPaste}, {1200, Meanwhile::targetFetches}},
       .notBackAt = 1499, .backAt = 1500, .back = {newer}},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    SetUp();
    parts->windows.active->applicationId = row.application;
    const bool shiftInsert = row.application == QStringLiteral("XTerm");
    if (row.fetchedAsTheKeysLand) {
      // Reads the clipboard from inside the posting whose last event is a key going down, so the
      // fetch happens before insert has returned.
      parts->keyboard.onPost = [pasteboard = &parts->pasteboard](const std::vector<platform::SyntheticKeyEvent>& events) {
        if (!events.empty() && events.back().down) pasteboard->readByAnotherApplication();
      };
    }
    ASSERT_EQ(insert(QStringLiteral("dictated"), false, true, pasteIntoXterm), Result::pasted);
    // Removed before the steps, so that from here on only a step counts as a fetch.
    parts->keyboard.onPost = nullptr;
    for (const auto& step : row.steps) {
      // Turns the row's absolute time into a span. Steps must be listed in rising order, since a
      // negative span would set the clock back.
      passTime(step.at - static_cast<int>(parts->time.nowMilliseconds));
      switch (step.what) {
        case Meanwhile::targetFetches:
          targetFetches();
          break;
        case Meanwhile::historyAsksForTheHint:
          // Asks for one format only, not for the text: this must not count as the paste's fetch,
          // so the row expects the restore at the cap.
          parts->pasteboard.readByAnotherApplication(QStringLiteral("x-kde-passwordManagerHint"));
          break;
        case Meanwhile::terminalFetchesTheSelection:
          parts->primarySelection.readByAnotherApplication();
          break;
        case Meanwhile::userCopies:
          parts->pasteboard.copyFromAnotherApplication({newer});
          break;
        case Meanwhile::userSelects:
          parts->primarySelection.copyFromAnotherApplication({newer});
          break;
        case Meanwhile::anotherPaste:
          // Runs at the step's time, so its delay counts from there and replaces the one still
          // waiting.
          ASSERT_EQ(insert(QStringLiteral("again"), false, true, pasteIntoXterm), Result::pasted);
          break;
      }
    }
    passTime(row.notBackAt - static_cast<int>(parts->time.nowMilliseconds));
    EXPECT_FALSE(clipboardIsUsersCopy());
    if (shiftInsert) {
      const bool pastedAgain = std::any_of(row.steps.begin(), row.steps.end(),
                                           [](const MeanwhileStep& step) { return step.what == Meanwhile::anotherPaste; });
      // The selection still holds the last text pasted, which is the second one if the steps
      // include another paste.
      EXPECT_EQ(parts->primarySelection.text(), pastedAgain ? QStringLiteral("again") : QStringLiteral("dictated"));
    }
    // Taken after all the steps, so writes made by a second paste or by the user are not counted
    // as a restore.
    const int writesBefore = parts->pasteboard.writes();
    if (row.backAt) {
      passTime(*row.backAt - static_cast<int>(parts->time.nowMilliseconds));
      EXPECT_EQ(parts->pasteboard.items(), row.back);
      if (shiftInsert) {
        EXPECT_EQ(parts->primarySelection.items(), row.selectionBack);
      }
    }
    passTime(manualPasteDelay);
    // Exact in both directions: one write where a copy comes back, none where the user's newer
    // copy stays, even long after the last moment a restore could be due.
    EXPECT_EQ(parts->pasteboard.writes(), writesBefore + (row.backAt ? 1 : 0)) << "one restore at most";
    if (!row.backAt) {
      EXPECT_EQ(parts->pasteboard.items(), std::vector<Item>{newer});
    }
    EXPECT_FALSE(parts->inserter.hasPendingRestore());
  }
}

TEST_F(InserterFixture, ACopyMadeDuringTheDelayWins) {
  for (const bool keysFail : {false, true}) {
    SCOPED_TRACE(keysFail ? "left for a manual paste" : "pasted");
    SetUp();
    // The failing round goes through the fallback with its much longer wait, so the rule is
    // checked for both kinds of restore.
    parts->keyboard.failAtCall = keysFail ? 1 : 0;
    insert(QStringLiteral("dictated"));
    const Item newer{{QStringLiteral("text/plain"), QByteArray("newer")}};
    parts->pasteboard.copyFromAnotherApplication({newer});
    passTime(manualPasteDelay);
    EXPECT_EQ(parts->pasteboard.items(), std::vector<Item>{newer});
  }
}

// A text left for the user's paste after a paste shortly before: what comes back a minute later
// is the user's copy from before both, not the earlier dictation. The same after two fallbacks.
TEST_F(InserterFixture, AFallbackAfterAnotherInsertionGivesBackTheUsersCopy) {
  for (const bool firstPasted : {true, false}) {
    SCOPED_TRACE(firstPasted ? "a paste, then a password field" : "two password fields");
    SetUp();
    if (!firstPasted) parts->accessibility.focused->subroleName = QStringLiteral("AXSecureTextField");
    insert(QStringLiteral("first"));
    parts->accessibility.focused->subroleName = QStringLiteral("AXSecureTextField");
    EXPECT_EQ(insert(QStringLiteral("second")), Result::blockedBySecureInput);
    // The restore that the first insertion set up must not run over the second text, nor bring
    // back "first" later.
    passTime(1000);
    EXPECT_EQ(parts->pasteboard.text(), QStringLiteral("second"));
    passTime(manualPasteDelay);
    EXPECT_TRUE(clipboardIsUsersCopy());
  }
}

// The clipboard the application leaves for a dictation whose target could not be reached.
TEST_F(InserterFixture, ATextLeftForAManualPasteIsMarkedAndKeepsTheUsersCopy) {
  for (const bool keep : {true, false}) {
    SetUp();
    // The control character at the end is there to be removed: what lands on the clipboard is
    // "left".
    parts->inserter.leaveForManualPaste(QStringLiteral("left\x03"), keep);
    const auto item = parts->pasteboard.items().at(0);
    EXPECT_EQ(parts->pasteboard.text(), QStringLiteral("left"));
    EXPECT_TRUE(item.contains(QStringLiteral("org.nspasteboard.ConcealedType")));
    // One millisecond short of the restore, then the last one: this pins the moment exactly. With
    // keep false nothing is restored and the text stays.
    passTime(manualPasteDelay - 1);
    EXPECT_EQ(parts->pasteboard.text(), QStringLiteral("left"));
    passTime(1);
    EXPECT_EQ(clipboardIsUsersCopy(), keep);
  }
}

// A password manager's copy comes back with its content and its markers, and an empty clipboard
// comes back empty.
TEST_F(InserterFixture, ConcealedAndEmptyClipboardsComeBackAsTheyWere) {
  const std::vector<std::vector<Item>> before = {
      {{{QStringLiteral("text/plain"), QByteArray("hunter2")}, {QStringLiteral("x-kde-passwordManagerHint"), "secret"}}},
      {{{QStringLiteral("text/plain"), QByteArray("token")}, {QStringLiteral("org.nspasteboard.ConcealedType"), ""}}},
      {},
  };
  for (const auto& items : before) {
    SetUp();
    // Replaces the copy that SetUp put there; the empty list stands for a clipboard with nothing
    // on it.
    parts->pasteboard.copyFromAnotherApplication(items);
    const auto snapshot = TextInserter::capturePasteboard(parts->pasteboard);
    // Works as a shortcut because both filled rows carry a marker, each a different one. A row
    // with an unmarked copy would need its own expected value.
    EXPECT_EQ(snapshot.isConcealed, !items.empty());
    EXPECT_EQ(insert(QStringLiteral("dictated")), Result::pasted);
    targetFetches();
    passTime(standardDelay);
    EXPECT_EQ(parts->pasteboard.items(), items);
  }
}

TEST_F(InserterFixture, CopyOnlyCancelsARestoreStillPending) {
  EXPECT_EQ(insert(QStringLiteral("pasted")), Result::pasted);
  EXPECT_TRUE(parts->inserter.hasPendingRestore());
  // Without the cancel, the first paste's restore would later put the user's copy over "copied".
  EXPECT_EQ(insert(QStringLiteral("copied"), true), Result::copiedOnly);
  EXPECT_FALSE(parts->inserter.hasPendingRestore());
  passTime(manualPasteDelay);
  EXPECT_EQ(parts->pasteboard.text(), QStringLiteral("copied"));
}

struct ShortcutCase {
  QString applicationId;
  std::vector<platform::SyntheticKeyEvent> events;
};

// The flags on an event are the modifiers down once it has happened: in the konsole row the Shift
// release still carries Control, and the last release carries 0.
TEST_F(InserterFixture, EachApplicationGetsItsOwnPasteKeys) {
  using E = platform::SyntheticKeyEvent;
  constexpr quint32 ctrl = platform::KeyFlags::control, shift = platform::KeyFlags::shift;
  const std::vector<ShortcutCase> cases = {
      {QStringLiteral("org.gnome.TextEditor"), {E{59, true, ctrl}, E{9, true, ctrl}, E{9, false, ctrl}, E{59, false, 0}}},
      {QStringLiteral("konsole"),
       {E{59, true, ctrl}, E{56, true, ctrl | shift}, E{9, true, ctrl | shift}, E{9, false, ctrl | shift},
        E{56, false, ctrl}, E{59, false, 0}}},
      {QStringLiteral("XTerm"), {E{56, true, shift}, E{114, true, shift}, E{114, false, shift}, E{56, false, 0}}},
  };
  const InsertionAppRules pasteIntoXterm({{QStringLiteral("xterm"), QStringLiteral("XTerm"), InsertionMethod::paste}});
  for (const auto& [id, expected] : cases) {
    SetUp();
    parts->windows.active->applicationId = id;
    EXPECT_EQ(insert(QStringLiteral("x"), false, true, pasteIntoXterm), Result::pasted) << id.toStdString();
    std::vector<platform::SyntheticKeyEvent> events;
    // The postings are joined into one list, so the test fixes the order of the events but not how
    // they are grouped into postings.
    for (const auto& posting : parts->keyboard.postings()) events.insert(events.end(), posting.events.begin(), posting.events.end());
    EXPECT_EQ(events, expected) << id.toStdString();
  }
}

TEST_F(InserterFixture, ThePasteKeyFollowsTheLayoutsCommandLayer) {
  auto dvorak = KeyboardLayoutSnapshot::us();
  dvorak.commandKeys[QStringLiteral("v")] = 47;
  // The layout changes after the inserter was built, so the key has to be looked up at the time of
  // the insertion: 47 goes out instead of 9.
  parts->layout.replace(dvorak);
  EXPECT_EQ(insert(QStringLiteral("x")), Result::pasted);
  EXPECT_EQ(parts->keyboard.keysDown(), (std::vector<quint16>{59, 47}));
}

TEST_F(InserterFixture, HeldModifiersAreAwaitedBeforeThePasteKeys) {
  parts->keyboard.held = platform::KeyFlags::shift;
  // Three questions are answered with Shift down and the fourth finds it up, hence four in all.
  parts->keyboard.heldForQuestions = 3;
  EXPECT_EQ(insert(QStringLiteral("x")), Result::pasted);
  EXPECT_EQ(parts->keyboard.modifierQuestions.load(), 4);
  SetUp();
  parts->keyboard.held = platform::KeyFlags::command;
  // Command is not waited for: it would stay down for 100 questions, yet one question is enough
  // before the paste.
  parts->keyboard.heldForQuestions = 100;
  EXPECT_EQ(insert(QStringLiteral("x")), Result::pasted);
  EXPECT_EQ(parts->keyboard.modifierQuestions.load(), 1);
}

// A desktop that joins the user's keys with ours and does not say which are down: the paste and
// the typed keys wait the longest wait, as for a modifier held throughout.
TEST_F(InserterFixture, KeysTheDesktopDoesNotShowAreWaitedForTheLongestWait) {
  struct Case {
    const char* name;
    bool typed;
  };
  for (const Case& c : {Case{"paste", false}, Case{"typing", true}}) {
    SetUp();
    if (c.typed) {
      parts->windows.active->applicationId = QStringLiteral("org.remmina.Remmina");
      KeyboardLayoutSnapshot us = KeyboardLayoutSnapshot::us();
      // Gives "a" a key stroke of its own, so the typing round posts a key.
      us.keyStrokes = {{QStringLiteral("a"), {0}}};
      parts->layout.replace(us);
    }
    parts->keyboard.heldUnknown = true;
    // Minus one means that no key has gone out yet; if none ever does, the check for at least 250
    // fails too.
    std::atomic<std::int64_t> firstKeyAfter{-1};
    // Real time, not the manual clock: nothing moves that one during an insertion, so the wait for
    // modifiers cannot run on it.
    const auto start = std::chrono::steady_clock::now();
    parts->keyboard.onPost = [&](const auto&) {
      const auto since = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
      // Must be set anew on each call, because a failed exchange overwrites it. Only the first
      // posting finds -1 and stores its time.
      std::int64_t unset = -1;
      firstKeyAfter.compare_exchange_strong(unset, since.count());
    };
    EXPECT_EQ(insert(QStringLiteral("a")), Result::pasted) << c.name;
    EXPECT_FALSE(parts->keyboard.postings().empty()) << c.name;
    EXPECT_GE(firstKeyAfter.load(), 250) << c.name;
    EXPECT_GT(parts->keyboard.modifierQuestions.load(), 1) << c.name << ": polled, not one long sleep";
  }
}

// A remote-desktop viewer gets typed keys; the clipboard is not touched.
struct TypingFixture : InserterFixture {
  void SetUp() override {
    InserterFixture::SetUp();
    parts->windows.active->applicationId = QStringLiteral("org.remmina.Remmina");
    KeyboardLayoutSnapshot us = KeyboardLayoutSnapshot::us();
    // Small and capital B share key 11, the capital with Shift. Characters missing here, such as
    // the emoji in the next test, go out as characters instead of keys.
    us.keyStrokes = {{QStringLiteral("a"), {0}}, {QStringLiteral("b"), {11}}, {QStringLiteral("B"), {11, true, false}}};
    parts->layout.replace(us);
  }
};

TEST_F(TypingFixture, TypesKeysAndCharactersWithoutTouchingTheClipboard) {
  const qint64 before = parts->pasteboard.changeCount();
  EXPECT_EQ(insert(QStringLiteral("a B😀")), Result::pasted);
  // Reads as a (0), space (49), then Shift (56) with key 11 for the capital. The space has no
  // stroke in the layout above and is still sent as a key.
  EXPECT_EQ(parts->keyboard.keysDown(), (std::vector<quint16>{0, 49, 56, 11}));
  EXPECT_EQ(parts->keyboard.characters(), QStringLiteral("😀"));
  EXPECT_EQ(parts->keyboard.finishes.load(), 1);
  EXPECT_EQ(parts->pasteboard.changeCount(), before);
  // An empty text counts as inserted.
  EXPECT_EQ(insert(QString()), Result::pasted);
}

TEST_F(TypingFixture, AFailureHalfwayLeavesTheTypedPartAndTheWholeTextOnTheClipboard) {
  // The fifth posting fails, so four have gone out. The clipboard still gets all ten characters,
  // not just the part that was not typed.
  parts->keyboard.failAtCall = 5;
  EXPECT_EQ(insert(QStringLiteral("ababababab")), Result::copiedOnly);
  EXPECT_EQ(parts->keyboard.postings().size(), 4u);
  EXPECT_EQ(parts->pasteboard.text(), QStringLiteral("ababababab"));
  EXPECT_EQ(parts->pasteboard.items().at(0).size(), 1u);  // plain text, no markers
  passTime(1000);
  EXPECT_EQ(parts->pasteboard.text(), QStringLiteral("ababababab")) << "still there for the user's paste";
  passTime(manualPasteDelay);
  EXPECT_TRUE(clipboardIsUsersCopy());
}

TEST_F(TypingFixture, SecureEntryAndPasswordFieldsAreNotTyped) {
  parts->keyboard.secureInput = true;
  EXPECT_EQ(insert(QStringLiteral("ab")), Result::blockedBySecureInput);
  SetUp();
  parts->accessibility.focused->subroleName = QStringLiteral("AXSecureTextField");
  // With restore off as well, the text is blocked from the keys and left on the clipboard.
  EXPECT_EQ(insert(QStringLiteral("ab"), false, false), Result::blockedBySecureInput);
  EXPECT_TRUE(parts->keyboard.postings().empty());
  EXPECT_EQ(parts->pasteboard.text(), QStringLiteral("ab"));
}

// The main thread stays free while a long text is typed, and a cancel ends the run early.
TEST_F(TypingFixture, ACancelStopsTypingBetweenTwoKeys) {
  const QString text(2000, QLatin1Char('a'));
  auto future = parts->inserter.insert(text, false, true, {});
  // insert returns before the typing is done, which is what leaves the calling thread free.
  EXPECT_FALSE(future.isFinished());
  // Waits until typing is under way, so the cancel lands in the middle of the run and not before
  // its first key.
  ASSERT_TRUE(pellumar::testing::waitUntil([&] { return parts->keyboard.postings().size() >= 5; }, 30'000));
  parts->inserter.cancelTyping();
  EXPECT_EQ(pellumar::testing::waitForResult(future), Result::copiedOnly);
  // Fewer postings than the 2000 characters show that the run ended early; the whole text is then
  // on the clipboard, as after a failed key.
  EXPECT_LT(parts->keyboard.postings().size(), 2000u);
  EXPECT_EQ(parts->pasteboard.text(), text);
}

// A transcript that carries control characters: an interrupt, an end of input, a suspend, a
// terminal title sequence, DEL, a next line and an 8-bit CSI that would end a bracketed paste.
const QString hostile = QStringLiteral("ls\x03 -l\x04\x1a\x1b]0;owned\x07 x\x7f\u0085\u009b201~y\tz\nw");
// Only the control characters themselves go. The printable rest of a sequence stays, such as
// "]0;owned" and "201~", and so do the tab and the line break.
const QString hostileCleaned = QStringLiteral("ls -l]0;owned x201~y\tz\nw");

// None of them is inserted, whichever way the text goes in.
TEST_F(InserterFixture, NoControlCharacterIsInsertedOnAnyPath) {
  EXPECT_EQ(insert(hostile), Result::pasted);
  EXPECT_EQ(parts->pasteboard.text(), hostileCleaned) << "pasted";

  SetUp();
  parts->keyboard.secureInput = true;
  EXPECT_EQ(insert(hostile), Result::pasted);
  EXPECT_EQ(parts->accessibility.focused->text, hostileCleaned) << "set through the accessibility interface";

  SetUp();
  parts->windows.active->applicationId = QStringLiteral("org.remmina.Remmina");
  EXPECT_EQ(insert(hostile), Result::pasted);
  // Without a layout every character but space, tab and line break goes as itself.
  EXPECT_EQ(parts->keyboard.characters(), QStringLiteral("ls-l]0;ownedx201~yzw")) << "typed";
  // Together with the characters above this accounts for the whole cleaned text: 20 characters,
  // two spaces, one tab and one line break make its 24.
  EXPECT_EQ(parts->keyboard.keysDown(), (std::vector<quint16>{49, 49, 48, 56, 36})) << "space, space, tab, Shift-Return";

  SetUp();
  parts->inserter.leaveForManualPaste(hostile, true);
  EXPECT_EQ(parts->pasteboard.text(), hostileCleaned) << "left for a manual paste";
}

// A terminal runs its line on a line break at the end: none reaches it, pasted or typed.
TEST_F(InserterFixture, ATerminalNeverGetsATrailingLineBreak) {
  // This terminal gets a paste and XTerm gets typed keys, so the two halves cover both ways in.
  // All of the trailing breaks go, not just the last.
  parts->windows.active->applicationId = QStringLiteral("org.gnome.Terminal");
  EXPECT_EQ(insert(QStringLiteral("git status\n\r\n")), Result::pasted);
  EXPECT_EQ(parts->pasteboard.text(), QStringLiteral("git status"));
  SetUp();
  parts->windows.active->applicationId = QStringLiteral("XTerm");
  EXPECT_EQ(insert(QStringLiteral("ls\n")), Result::pasted);
  EXPECT_EQ(parts->keyboard.characters(), QStringLiteral("ls"));
  EXPECT_EQ(parts->keyboard.keysDown(), std::vector<quint16>{}) << "no Return";
}

// Shift-Insert pastes the primary selection: the text is put there as well as on the clipboard,
// and the user's selection comes back with the clipboard, unless the user selected meanwhile.
TEST_F(InserterFixture, AShiftInsertPasteGoesThroughThePrimarySelection) {
  const InsertionAppRules pasteIntoXterm({{QStringLiteral("xterm"), QStringLiteral("XTerm"), InsertionMethod::paste}});
  const Item newer{{QStringLiteral("text/plain"), QByteArray("selected meanwhile")}};
  for (const bool selectsMeanwhile : {false, true}) {
    SCOPED_TRACE(selectsMeanwhile ? "a new selection meanwhile" : "nothing meanwhile");
    SetUp();
    parts->windows.active->applicationId = QStringLiteral("XTerm");
    std::optional<QString> selectionAtThePaste;
    parts->keyboard.onPost = [&](const std::vector<platform::SyntheticKeyEvent>& events) {
      // Matches only the posting that presses Insert: in the release the second event is Shift
      // (56). The size check comes first because a posting may hold a single event.
      if (events.size() > 1 && events[1].keyCode == 114) selectionAtThePaste = parts->primarySelection.text();
    };
    EXPECT_EQ(insert(QStringLiteral("dictated"), false, true, pasteIntoXterm), Result::pasted);
    EXPECT_EQ(selectionAtThePaste, QStringLiteral("dictated"));
    EXPECT_EQ(parts->pasteboard.text(), QStringLiteral("dictated"));
    // For Shift-Insert the fetch that lets the restore go ahead is the one from the primary
    // selection; nothing reads the clipboard here.
    parts->primarySelection.readByAnotherApplication();
    if (selectsMeanwhile) parts->primarySelection.copyFromAnotherApplication({newer});
    passTime(standardDelay);
    EXPECT_TRUE(clipboardIsUsersCopy());
    // The two are judged separately: a new selection stays where it is, while the clipboard still
    // gets the user's copy back.
    EXPECT_EQ(parts->primarySelection.items(), std::vector<Item>{selectsMeanwhile ? newer : usersSelection});
  }
  SetUp();
  EXPECT_EQ(insert(QStringLiteral("dictated")), Result::pasted);
  EXPECT_EQ(parts->primarySelection.items(), std::vector<Item>{usersSelection}) << "Control-V leaves it alone";
}

// Whether text can be typed or pasted here at all is what the keyboard says.
TEST_F(InserterFixture, AutoPasteIsUnavailableExactlyWhenNoKeysCanBeSent) {
  EXPECT_EQ(parts->inserter.autoPasteUnavailableReason(), std::nullopt);
  // Changed on a living inserter: the answer has to follow the keyboard as it is now, not as it
  // was when the inserter was built.
  parts->keyboard.available = false;
  EXPECT_EQ(parts->inserter.autoPasteUnavailableReason(), QStringLiteral("no synthetic input here"));
}

struct ReplaceFixture : InserterFixture {
  void SetUp() override {
    InserterFixture::SetUp();
    parts->accessibility.focused->text = QStringLiteral("say helo world");
    // A caret with nothing selected. "say " takes places 0 to 3 and "helo" 4 to 7, so at 8 the
    // word to replace ends right before the caret.
    parts->accessibility.focused->selection = TextRange{8, 0};
  }
  TextInserter::ReplaceResult replace() { return parts->inserter.replaceTextBeforeCaret(QStringLiteral("helo"), QStringLiteral("hello")); }
};

TEST_F(ReplaceFixture, ReplacesTheTextJustBeforeTheCaret) {
  EXPECT_EQ(replace(), TextInserter::ReplaceResult::replaced);
  EXPECT_EQ(parts->accessibility.focused->text, QStringLiteral("say hello world"));
}

TEST_F(ReplaceFixture, ACaretElsewhereIsAMismatchAndChangesNothing) {
  // Only three characters stand before the caret, fewer than the four of "helo", so a start worked
  // out as 3 - 4 would fall before the text.
  parts->accessibility.focused->selection = TextRange{3, 0};
  EXPECT_EQ(replace(), TextInserter::ReplaceResult::mismatch);
  EXPECT_EQ(parts->accessibility.focused->text, QStringLiteral("say helo world"));
  // The mismatch is found by reading alone: neither the selection nor the text was set, not even
  // for a moment.
  EXPECT_EQ(parts->accessibility.focused->settings, 0);
}

// The field does not contain "same" at all, and the answer is still replaced: equal texts are
// settled before the field is read.
TEST_F(ReplaceFixture, EqualTextsNeedNoCall) {
  EXPECT_EQ(parts->inserter.replaceTextBeforeCaret(QStringLiteral("same"), QStringLiteral("same")),
            TextInserter::ReplaceResult::replaced);
  EXPECT_EQ(parts->accessibility.focused->reads, 0);
}

// A field that takes the replacement and still reports a failure has replaced it: answering
// "unsupported" would make the caller type it a second time.
TEST_F(ReplaceFixture, AFieldThatTookTheTextIsReplacedWhateverItAnswered) {
  parts->accessibility.focused->failsAfterTakingText = true;
  // The field's own answer is a failure here, so the result has to rest on what the field holds
  // afterwards.
  EXPECT_EQ(replace(), TextInserter::ReplaceResult::replaced);
  EXPECT_EQ(parts->accessibility.focused->text, QStringLiteral("say hello world"));
}

TEST_F(ReplaceFixture, AFieldThatRefusedIsUnsupportedWithItsSelectionBack) {
  parts->accessibility.focused->refusesText = true;
  EXPECT_EQ(replace(), TextInserter::ReplaceResult::unsupported);
  EXPECT_EQ(parts->accessibility.focused->text, QStringLiteral("say helo world"));
  // The caret must be back at 8 with nothing selected; a word left selected would be overwritten
  // by the user's next key.
  EXPECT_EQ(parts->accessibility.focused->selection, (TextRange{8, 0}));
  SetUp();
  // The new field would accept the text, so this refusal comes from the application alone.
  parts->windows.active->applicationId = QStringLiteral("kitty");
  EXPECT_EQ(replace(), TextInserter::ReplaceResult::unsupported);
}

}  // namespace
}  // namespace pellumar
