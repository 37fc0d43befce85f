/*
 * Builds a text inserter over fake clipboard, keyboard, accessibility and window services, and
 * gives tests a fixture to drive it. A test inserts text and waits for the result, may let the
 * target read the clipboard, then moves the clock by hand to run the delayed work. The fakes and
 * the clock are shared state: the inserter acts on them and the test inspects them. Nothing
 * scheduled on the clock runs until the test passes time.
 */
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "pellumar/runtime/insertion/TextInserter.h"
#include "pellumar/testing/WaitFor.h"
#include "pellumar/testing/fakes/insertion/FakeAccessibility.h"
#include "pellumar/testing/fakes/insertion/FakeCopiedTextReader.h"
#include "pellumar/testing/fakes/insertion/FakeKeyboardSynth.h"
#include "pellumar/testing/fakes/insertion/FakePasteboard.h"
#include "pellumar/testing/fakes/insertion/FakeTargetWindow.h"

#include <gtest/gtest.h>

// The inserter over fakes, as the inserter's tests drive it.
namespace pellumar::inserter_test {

using Result = TextInserter::InsertResult;
using Item = platform::Pasteboard::Item;
using testing::FakeAccessibleElement;

// Two formats in one item, so a restore that brought back only the plain text would not compare
// equal.
inline const Item usersCopy{{QStringLiteral("text/plain"), QByteArray("the user's copy")},
                     {QStringLiteral("text/html"), QByteArray("<b>the user's copy</b>")}};
inline const Item usersSelection{{QStringLiteral("text/plain"), QByteArray("what the user selected")}};

inline constexpr int standardDelay = 400;
inline constexpr int manualPasteDelay = TextInserter::manualPasteRestoreMilliseconds;

// The time the clipboard restores wait on, moved by hand.
struct ManualClock {
  std::int64_t nowMilliseconds = 0;
  // Keyed by due time. A multimap keeps several works due at the same millisecond and runs them in
  // the order they were added.
  std::multimap<std::int64_t, std::function<void()>> due;

  // Both closures hold a pointer to this object, so it must stay where it is and outlive whatever
  // uses the clock.
  TargetFocus::Clock clock() {
    return {[this] { return nowMilliseconds * 1'000'000; },
            [this](int milliseconds, std::function<void()> work) {
              due.emplace(nowMilliseconds + milliseconds, std::move(work));
            }};
  }
  // Work runs at its own due time and may schedule more. If work due at 400 adds another 100
  // later, advance(600) from 0 runs them at 400 and 500 and ends at 600, while advance(450) leaves
  // the second waiting.
  void advance(int milliseconds) {
    const std::int64_t until = nowMilliseconds + milliseconds;
    while (!due.empty() && due.begin()->first <= until) {
      // Taken out of the map before it is called, so the work can add entries freely and is not
      // run twice.
      auto next = due.extract(due.begin());
      nowMilliseconds = next.key();
      next.mapped()();
    }
    nowMilliseconds = until;
  }
};

// The inserter over fakes, with the user's own copy on the clipboard and a native editor in front.
struct InserterParts {
  // Shared with the inserter, as their owner shares them: a job of its keys' thread keeps them
  // until it returns.
  std::shared_ptr<testing::FakePasteboard> sharedPasteboard = std::make_shared<testing::FakePasteboard>();
  std::shared_ptr<testing::FakePasteboard> sharedPrimarySelection = std::make_shared<testing::FakePasteboard>();
  std::shared_ptr<testing::FakeKeyboardSynth> sharedKeyboard = std::make_shared<testing::FakeKeyboardSynth>();
  std::shared_ptr<testing::FakeAccessibility> sharedAccessibility = std::make_shared<testing::FakeAccessibility>();
  std::shared_ptr<testing::FakeTargetWindow> sharedWindows = std::make_shared<testing::FakeTargetWindow>();
  testing::FakePasteboard& pasteboard = *sharedPasteboard;
  testing::FakePasteboard& primarySelection = *sharedPrimarySelection;
  testing::FakeKeyboardSynth& keyboard = *sharedKeyboard;
  platform::KeyboardLayout layout;
  testing::FakeAccessibility& accessibility = *sharedAccessibility;
  testing::FakeTargetWindow& windows = *sharedWindows;
  testing::FakeCopiedTextReader copies{pasteboard, &primarySelection};
  ManualClock time;
  // Built by services() before the constructor body runs, so every member that services() reads
  // must be declared above this one. Being last, it is also destroyed first, while the clock it
  // points to still exists.
  TextInserter inserter{services()};

  TextInserterServices services() {
    return {sharedPasteboard, sharedKeyboard, layout, sharedAccessibility, sharedWindows, copies, sharedPrimarySelection,
            time.clock()};
  }

  InserterParts() {
    pasteboard.copyFromAnotherApplication({usersCopy});
    primarySelection.copyFromAnotherApplication({usersSelection});
    windows.active = platform::TargetApplication{4242, QStringLiteral("org.gnome.TextEditor"), std::nullopt};
    accessibility.focused = std::make_shared<FakeAccessibleElement>();
    // The same process id as the active window, so that the focused element belongs to the
    // application in front.
    accessibility.focused->pid = 4242;
  }
};

struct InserterFixture : ::testing::Test {
  std::unique_ptr<InserterParts> parts;
  void SetUp() override {
    // The old parts go before the new ones are made; assigning alone would keep both alive for a
    // moment.
    parts.reset();
    parts = std::make_unique<InserterParts>();
  }

  Result insert(const QString& text, bool copyOnly = false, bool restore = true, const InsertionAppRules& rules = {}) {
    // Returns once the insertion has its result; a restore put on the manual clock is still
    // pending then, until passTime reaches it.
    return pellumar::testing::waitForResult(parts->inserter.insert(text, copyOnly, restore, rules));
  }
  void passTime(int milliseconds) { parts->time.advance(milliseconds); }
  // The target application fetches the pasted text, as its paste does.
  void targetFetches() { parts->pasteboard.readByAnotherApplication(); }
  bool clipboardIsUsersCopy() const { return parts->pasteboard.items() == std::vector<Item>{usersCopy}; }
};

}  // namespace pellumar::inserter_test
