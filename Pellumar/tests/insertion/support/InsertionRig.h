#pragma once

#include <QCoreApplication>
#include <QDateTime>
#include <memory>
#include <optional>
#include <vector>

#include "flow/state/AppState.h"
#include "dictation/support/DictationTestDoubles.h"
#include "dictation/support/ManualDictationClock.h"
#include "flow/insertion/DictationInsertion.h"
#include "flow/insertion/LastDictationActions.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/testing/WaitFor.h"
#include "pellumar/testing/InertHooks.h"
#include "pellumar/storage/preferences/HistoryPreferences.h"
#include "pellumar/testing/fakes/insertion/FakeAccessibility.h"
#include "pellumar/testing/fakes/insertion/FakeCopiedTextReader.h"
#include "pellumar/testing/fakes/insertion/FakeKeyboardSynth.h"
#include "pellumar/testing/fakes/insertion/FakePasteboard.h"
#include "pellumar/testing/fakes/insertion/FakeTargetWindow.h"

namespace pellumar::app::testing {

inline constexpr qint64 ownProcess = 100;
inline constexpr qint64 editorProcess = 4242;
inline constexpr qint64 otherProcess = 5151;

inline const platform::Pasteboard::Item usersCopy{{QStringLiteral("text/plain"), QByteArray("the user's copy")}};

// The re-focus wait driven by the dictation clock the test moves by hand.
inline TargetFocus::Clock manualFocusClock(ManualDictationClock& clock,
                                           std::vector<std::unique_ptr<DictationClock::Scheduled>>& keep) {
  return TargetFocus::Clock{[&clock] { return clock.now().toMSecsSinceEpoch() * 1'000'000; },
                            [&clock, &keep](int milliseconds, std::function<void()> work) {
                              keep.push_back(clock.schedule(milliseconds / 1000.0, std::move(work)));
                            }};
}

// The insertion and the last-dictation actions over the real inserter on fake desktop services,
// a real history store and a clock moved by hand (for the re-focus and the clipboard restores);
// the hooks record how the dictation ended.
struct InsertionRig {
  InsertionRig() {
    pasteboard.copyFromAnotherApplication({usersCopy});
    windows.active = platform::TargetApplication{editorProcess, QStringLiteral("org.gnome.TextEditor"), std::nullopt};
    accessibility.focused = std::make_shared<pellumar::testing::FakeAccessibleElement>();
    accessibility.focused->pid = editorProcess;
    DictationInsertionHooks hooks;
    hooks.showNotice = [this](const QString& message) { notices.push_back(message); };
    hooks.showSuccess = [this] { ++successes; };
    hooks.secureInputAdvice = [] { return QStringLiteral("Pellumar does not paste into password fields."); };
    hooks.takeVoiceEditMessage = [this] { return std::exchange(voiceEditMessage, std::nullopt); };
    hooks.watchPastedSpelling = [this](const QString& text) { watched = text; };
    hooks.stopPastedSpellingWatcher = [this] { ++watcherStops; };
    hooks.isRunningProcess = [this](qint64 pid) { return pid != terminatedProcess; };
    hooks.isApplicationActive = [this] { return applicationActive; };
    hooks.releaseOverlayFocus = [this] { return overlayHeldFocus; };
    hooks.dictationDataChanged = [this] { ++dataChanges; };
    insertion = std::make_unique<DictationInsertion>(
        DictationInsertion::Services{state, inserter, windows, history, defaults,
                                     manualFocusClock(clock, scheduled), ownProcess},
        hooks);
    LastDictationActions::Hooks lastHooks;
    lastHooks.isCaptureRunning = [this] { return capturing; };
    lastHooks.showNotice = hooks.showNotice;
    lastHooks.showSuccess = hooks.showSuccess;
    lastHooks.secureInputAdvice = hooks.secureInputAdvice;
    lastDictation = std::make_unique<LastDictationActions>(
        LastDictationActions::Services{state, inserter, pasteboard, history, defaults}, lastHooks);
  }

  // A record of a dictation that reached its final text.
  QUuid beginRecord(const QString& finalText = QStringLiteral("dictated")) {
    std::optional<storage::DictationVault*> vault;
    history.resolveVault([&](auto opened) { vault = *opened; });
    const QUuid id = QUuid::createUuid();
    storage::DictationDraft draft{id, QDateTime::currentDateTimeUtc(), QStringLiteral("en"), QStringLiteral("whisper-base"),
                                  std::nullopt, std::nullopt, storage::DictationCategory::other,
                                  (*vault)->recoveryAudioPath(id)};
    EXPECT_TRUE((*vault)->begin(draft));
    EXPECT_TRUE((*vault)->markTranscribing(id, 2.0));
    EXPECT_TRUE((*vault)->storeTranscript(id, finalText, finalText, QDateTime::currentDateTimeUtc(), 0, false, 1));
    return id;
  }
  // Opens the store as the application does at its first history write.
  void openStore() {
    history.resolveVault([](auto) {});
  }
  std::optional<storage::DictationStatus> status(const QUuid& id) {
    auto found = history.vault->record(id);
    if (!found || !*found) return std::nullopt;
    return (*found)->status;
  }

  // Runs one insertion to its end, moving the clock through the re-focus wait.
  void paste(const QString& text, std::optional<QUuid> historyID, bool shouldPersist,
             std::optional<QString> historySaveError, std::optional<qint64> target) {
    bool done = false;
    insertion->pasteTranscript(text, historyID, shouldPersist, historySaveError, target, behavior, [&] { done = true; });
    // The paste keys go out on the inserter's own thread, in real time, which a loaded machine
    // stretches: the clock moves on until the insertion ends, however long that takes.
    const QDeadlineTimer deadline(60'000);
    while (!done && !deadline.hasExpired()) {
      pellumar::testing::spinFor(2);
      clock.advance(0.025);
    }
    EXPECT_TRUE(done) << "the insertion never ended";
  }

  InMemorySettingsStore defaults;
  AppState state{defaults, defaults, nullptr, nullptr};
  ManualDictationClock clock;
  std::vector<std::unique_ptr<DictationClock::Scheduled>> scheduled;
  // Shared with the inserter, as their owner shares them: a job of its keys' thread keeps them
  // until it returns.
  std::shared_ptr<pellumar::testing::FakePasteboard> sharedPasteboard =
      std::make_shared<pellumar::testing::FakePasteboard>();
  std::shared_ptr<pellumar::testing::FakeKeyboardSynth> sharedKeyboard =
      std::make_shared<pellumar::testing::FakeKeyboardSynth>();
  std::shared_ptr<pellumar::testing::FakeAccessibility> sharedAccessibility =
      std::make_shared<pellumar::testing::FakeAccessibility>();
  std::shared_ptr<pellumar::testing::FakeTargetWindow> sharedWindows =
      std::make_shared<pellumar::testing::FakeTargetWindow>();
  pellumar::testing::FakePasteboard& pasteboard = *sharedPasteboard;
  pellumar::testing::FakeKeyboardSynth& keyboard = *sharedKeyboard;
  platform::KeyboardLayout layout;
  pellumar::testing::FakeAccessibility& accessibility = *sharedAccessibility;
  pellumar::testing::FakeTargetWindow& windows = *sharedWindows;
  pellumar::testing::FakeCopiedTextReader copies{pasteboard};
  // The clipboard restores wait on the same clock as the re-focus.
  TextInserter inserter{TextInserterServices{sharedPasteboard, sharedKeyboard, layout, sharedAccessibility,
                                             sharedWindows, copies, nullptr, manualFocusClock(clock, scheduled)}};
  TemporaryHistoryAccess history;
  ActiveDictationBehavior behavior;
  std::unique_ptr<DictationInsertion> insertion;
  std::unique_ptr<LastDictationActions> lastDictation;

  std::vector<QString> notices;
  int successes = 0;
  std::optional<QString> voiceEditMessage;
  std::optional<QString> watched;
  int watcherStops = 0;
  qint64 terminatedProcess = -1;
  bool applicationActive = false;
  bool overlayHeldFocus = false;
  int dataChanges = 0;
  bool capturing = false;
};

}  // namespace pellumar::app::testing
