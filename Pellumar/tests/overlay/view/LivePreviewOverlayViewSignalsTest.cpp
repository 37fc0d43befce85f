/*
 * Runs a table of small changes against the overlay's view and checks that Qt property
 * notifications match what really changed. For each case a fresh rig builds the view over its own
 * settings, state and clock, and records by name the signals the view sends. The test brings the
 * rig to a starting state, reads every property the view declares, clears the record, makes one
 * change and reads again. The properties whose values differ decide, through the meta-object,
 * which signals are owed, and the record is held against that. Signals caused by the setup never
 * count, because the record is cleared between setup and change.
 */
#include <gtest/gtest.h>

#include <QMetaProperty>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "dictation/support/ManualDictationClock.h"
#include "screens/overlay/OverlayPreferences.h"
#include "screens/overlay/view/LivePreviewOverlayView.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/testing/InertHooks.h"

namespace pellumar::app {
namespace {

using Phase = DictationPhase;
using Names = std::set<std::string>;

// Every signal the overlay's QML may be told a change by.
const std::pair<const char*, void (LivePreviewOverlayView::*)()> viewSignals[] = {
    {"surfaceChanged", &LivePreviewOverlayView::surfaceChanged},
    {"shownChanged", &LivePreviewOverlayView::shownChanged},
    {"displayedPhaseChanged", &LivePreviewOverlayView::displayedPhaseChanged},
    {"contentChanged", &LivePreviewOverlayView::contentChanged},
    {"plateChanged", &LivePreviewOverlayView::plateChanged},
    {"statusChanged", &LivePreviewOverlayView::statusChanged},
    {"errorChanged", &LivePreviewOverlayView::errorChanged},
    {"noticeChanged", &LivePreviewOverlayView::noticeChanged},
    {"listeningChanged", &LivePreviewOverlayView::listeningChanged},
    {"liveTranscriptChanged", &LivePreviewOverlayView::liveTranscriptChanged},
    {"badgeChanged", &LivePreviewOverlayView::badgeChanged},
    {"reviewChanged", &LivePreviewOverlayView::reviewChanged},
    {"lastDictationChanged", &LivePreviewOverlayView::lastDictationChanged},
    {"islandChanged", &LivePreviewOverlayView::islandChanged},
    {"capsuleWidthChanged", &LivePreviewOverlayView::capsuleWidthChanged},
    {"floatingChanged", &LivePreviewOverlayView::floatingChanged},
    {"reviewFieldFocusedChanged", &LivePreviewOverlayView::reviewFieldFocusedChanged},
};

// The view over a dictation's state, with a record of the signals it sent since `listen`.
struct SignalRig {
  // The floating style is written to the settings before the view is built, so the view finds it
  // from the start. The lambdas connected below hold this rig's address, so a rig has to stay
  // where it was constructed.
  explicit SignalRig(bool floating, bool clipboardTakesIt) {
    if (floating) defaults.setObject(OverlayPreferences::hudStyleKey, QStringLiteral("floatingPanel"));
    LivePreviewOverlayView::Actions actions;
    pellumar::testing::setInert(actions.confirmReview, actions.discardReview, actions.pasteLastDictation,
                                actions.openModels);
    // Copying is the one action with an outcome a case depends on: its result is fixed here, so no
    // real clipboard is involved.
    actions.copyLastDictation = [clipboardTakesIt] { return clipboardTakesIt; };
    view = std::make_unique<LivePreviewOverlayView>(state, defaults, clock, LivePreviewOverlayView::Inputs{},
                                                    std::move(actions));
    for (const auto& [name, signal] : viewSignals) {
      // A set keeps the names, so a signal sent twice in one change looks the same as one sent
      // once, and the order is lost. The name is captured with an initializer because C++17 does
      // not let a lambda capture a structured binding directly.
      QObject::connect(view.get(), signal, [this, name = name] { sent.insert(name); });
    }
  }

  // What every property of the view reads now, by its name.
  std::map<std::string, QVariant> properties() const {
    std::map<std::string, QVariant> values;
    const QMetaObject& meta = LivePreviewOverlayView::staticMetaObject;
    // Starting at the offset leaves out the properties inherited from the base class, such as
    // QObject's objectName. A property newly declared on the view is covered without touching this
    // test.
    for (int index = meta.propertyOffset(); index < meta.propertyCount(); ++index) {
      values[meta.property(index).name()] = meta.property(index).read(view.get());
    }
    return values;
  }
  // The signal that tells a change of the property `name`; empty for one that never changes.
  static std::string notifierOf(const std::string& name) {
    const QMetaObject& meta = LivePreviewOverlayView::staticMetaObject;
    const QMetaProperty property = meta.property(meta.indexOfProperty(name.c_str()));
    // The bare method name, without a parameter list, is what the names in viewSignals are
    // compared with. A property whose notify signal is absent from that table would fail the test
    // as soon as its value changed, since nothing would record the signal. An unknown property
    // name also gives the empty string.
    return property.hasNotifySignal() ? std::string(property.notifySignal().name().constData()) : std::string();
  }

  // Members are destroyed in reverse order, so the view goes before the clock, state and settings
  // it was built with. Keep the view declared after them.
  InMemorySettingsStore defaults;
  AppState state{defaults, defaults, nullptr, nullptr};
  testing::ManualDictationClock clock;
  // Held by pointer because it can be built only in the constructor's body, once the style is in
  // the settings.
  std::unique_ptr<LivePreviewOverlayView> view;
  Names sent;
};

// One row of the table. With 'sends' left out only the general comparison applies, while an empty
// set demands that the change sends nothing at all.
struct Case {
  const char* name;
  bool floating = false;
  // Brings the state to where the change starts; its signals are not looked at.
  std::function<void(SignalRig&)> before;
  std::function<void(SignalRig&)> change;
  // Where given, exactly the signals the change must send.
  std::optional<Names> sends;
};

// The common start of the listening cases. An empty transcript gives a strip with no words yet,
// and the width of 180 is the known value that the widening case moves to 220.
void listening(SignalRig& rig, const QString& transcript) {
  rig.state.setLivePreviewEnabled(true);
  rig.state.setShowsLanguageBadge(true);
  rig.state.setOverlayVisible(true);
  rig.state.setPhase(Phase::listening());
  rig.state.setLiveTranscriptPreview(transcript);
  rig.state.setHUDCapsuleWidth(180);
}

const Case cases[] = {
    {"a new live word", false, [](SignalRig& rig) { listening(rig, QStringLiteral("and then")); },
     [](SignalRig& rig) { rig.state.setLiveTranscriptPreview(QStringLiteral("and then we")); },
     Names{"liveTranscriptChanged"}},
    {"a new live word, floating capsule", true, [](SignalRig& rig) { listening(rig, QStringLiteral("and then")); },
     [](SignalRig& rig) { rig.state.setLiveTranscriptPreview(QStringLiteral("and then we")); },
     Names{"liveTranscriptChanged"}},
    {"a live word heard anew", false, [](SignalRig& rig) { listening(rig, QStringLiteral("and then we")); },
     [](SignalRig& rig) { rig.state.setLiveTranscriptPreview(QStringLiteral("and then he")); },
     Names{"liveTranscriptChanged"}},
    {"the first live word after the hint", false,
     [](SignalRig& rig) {
       // The hint is in place before listening starts with no words, so the change that follows is
       // the arrival of the first word.
       rig.state.setListeningHint(QStringLiteral("Speak now"));
       listening(rig, QString());
     },
     [](SignalRig& rig) { rig.state.setLiveTranscriptPreview(QStringLiteral("and")); }, std::nullopt},
    {"the capsule widens to the words", false, [](SignalRig& rig) { listening(rig, QStringLiteral("and then")); },
     [](SignalRig& rig) { rig.state.setHUDCapsuleWidth(220); }, Names{"capsuleWidthChanged", "floatingChanged"}},
    {"the listening ends", false, [](SignalRig& rig) { listening(rig, QStringLiteral("and then")); },
     [](SignalRig& rig) { rig.state.setPhase(Phase::transcribing()); }, std::nullopt},
    {"the engine gets ready", false,
     [](SignalRig& rig) {
       rig.state.setOverlayVisible(true);
       rig.state.setPhase(Phase::transcribing());
     },
     [](SignalRig& rig) { rig.state.setPreparingSpeechEngine(true); }, std::nullopt},
    {"an error", false, [](SignalRig& rig) { listening(rig, QStringLiteral("and then")); },
     [](SignalRig& rig) { rig.state.setPhase(Phase::error(QStringLiteral("The microphone went away"))); },
     std::nullopt},
    {"a notice at idle", false, [](SignalRig&) {},
     [](SignalRig& rig) {
       rig.state.setHUDNotice(HUDNotice{QUuid::createUuid(), QStringLiteral("DE"), QStringLiteral("German"), std::nullopt});
     },
     std::nullopt},
    {"the overlay shows", false, [](SignalRig&) {}, [](SignalRig& rig) { rig.state.setOverlayVisible(true); },
     std::nullopt},
    {"a camera housing", false, [](SignalRig& rig) { rig.state.setOverlayVisible(true); },
     [](SignalRig& rig) { rig.state.setOverlayCameraHousing(QSizeF(185, 32)); }, std::nullopt},
    {"the island opens on the next turn", false,
     [](SignalRig& rig) {
       // The clock is not advanced here, so the opening is still pending when the record is
       // cleared, and advancing by 0 in the change is what lets it happen.
       rig.state.setOverlayCameraHousing(QSizeF(185, 32));
       rig.state.setOverlayVisible(true);
     },
     [](SignalRig& rig) { rig.clock.advance(0); }, Names{"islandChanged"}},
    {"the floating capsule springs out on the next turn", true, [](SignalRig& rig) { rig.state.setOverlayVisible(true); },
     [](SignalRig& rig) { rig.clock.advance(0); }, Names{"floatingChanged"}},
    {"another floating position", true, [](SignalRig& rig) { rig.state.setOverlayVisible(true); },
     [](SignalRig& rig) { rig.state.setFloatingHUDPosition(QStringLiteral("topLeft")); }, Names{"floatingChanged"}},
    {"room for the review card", true,
     [](SignalRig& rig) {
       rig.state.setOverlayVisible(true);
       rig.state.setPhase(Phase::reviewing());
     },
     [](SignalRig& rig) { rig.view->setFloatingRoom(240); }, Names{"floatingChanged"}},
    {"the next dictation's language", false, [](SignalRig& rig) { listening(rig, QStringLiteral("and")); },
     [](SignalRig& rig) { rig.state.setPendingLanguageProfile(LanguageProfile{}); }, std::nullopt},
    {"the badge is switched off", false, [](SignalRig& rig) { listening(rig, QStringLiteral("and")); },
     [](SignalRig& rig) { rig.state.setShowsLanguageBadge(false); }, Names{"badgeChanged"}},
    {"a last dictation", false, [](SignalRig&) {},
     [](SignalRig& rig) {
       rig.state.setLastDictation(LastDictation{"hello there", QStringLiteral("Editor"), std::nullopt, rig.clock.now()});
     },
     Names{"lastDictationChanged"}},
    {"the last dictation copied", false,
     [](SignalRig& rig) {
       // The change needs a dictation to copy, and the rig's copy action reports success, which is
       // what alters the last dictation's properties.
       rig.state.setLastDictation(LastDictation{"hello there", QStringLiteral("Editor"), std::nullopt, rig.clock.now()});
       rig.state.setNotchPeekVisible(true);
     },
     [](SignalRig& rig) { rig.view->copyLastDictation(); }, Names{"lastDictationChanged"}},
    {"the review's header comes in", false,
     [](SignalRig& rig) {
       rig.state.setOverlayVisible(true);
       rig.state.setPhase(Phase::reviewing());
       rig.view->reviewShown();
       // Lets the editor's request for the keyboard pass during the setup. Without this turn, the
       // 0.07 step in the change would also send reviewFieldFocusedChanged and the exact set would
       // not match.
       rig.clock.advance(0);
     },
     [](SignalRig& rig) { rig.clock.advance(0.07); }, Names{"reviewChanged"}},
    {"the review's draft edited", false,
     [](SignalRig& rig) {
       rig.state.setOverlayVisible(true);
       rig.state.setPhase(Phase::reviewing());
     },
     [](SignalRig& rig) { rig.view->setReviewDraft(QStringLiteral("Ship it")); }, Names{"reviewChanged"}},
    {"the review's editor asks for the keyboard", false,
     [](SignalRig& rig) {
       // The same start as the header's case but without the turn of the clock, so the request for
       // the keyboard is still to come and falls within the change.
       rig.state.setOverlayVisible(true);
       rig.state.setPhase(Phase::reviewing());
       rig.view->reviewShown();
     },
     [](SignalRig& rig) { rig.clock.advance(0); }, Names{"reviewFieldFocusedChanged"}},
    // Nothing the overlay shows changed: nothing is told.
    {"the settings read again unchanged", false, [](SignalRig& rig) { listening(rig, QStringLiteral("and")); },
     [](SignalRig& rig) { rig.view->settingsChanged(); }, Names{}},
    {"state the overlay does not show", false, [](SignalRig& rig) { listening(rig, QStringLiteral("and")); },
     [](SignalRig& rig) { rig.state.setLastTranscript(QStringLiteral("earlier words")); }, Names{}},
};

// Each change tells the QML through the signal of every property whose value it changed, and
// through no other: a binding is evaluated again when what it reads changed, never left stale,
// and not for what it does not read (a new live word reaches the strip alone).
TEST(LivePreviewOverlayViewSignals, EachChangeSendsTheSignalsOfThePropertiesItChangedAndNoOthers) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new rig for each case keeps one case's state, clock and record from reaching the next.
    SignalRig rig(c.floating, true);
    c.before(rig);
    const auto before = rig.properties();
    // Must come after the setup and before the change: later it would drop signals under test,
    // earlier it would count those of the setup.
    rig.sent.clear();
    c.change(rig);
    const auto after = rig.properties();
    Names owed;
    for (const auto& [name, value] : after) {
      // Only the values at both ends are compared. A property that changes and returns within one
      // change owes no signal, so a signal sent for it is reported below unless another property
      // owes the same one.
      if (before.at(name) == value) continue;
      const std::string notifier = SignalRig::notifierOf(name);
      EXPECT_FALSE(notifier.empty()) << name << " changed but is declared constant";
      EXPECT_TRUE(rig.sent.count(notifier)) << name << " changed without " << notifier;
      // Properties sharing a notifier add it once. For example, when the width goes from 180 to
      // 220, what is owed comes to capsuleWidthChanged and floatingChanged, however many
      // properties stand behind each.
      owed.insert(notifier);
    }
    for (const std::string& signal : rig.sent) {
      EXPECT_TRUE(owed.count(signal)) << signal << " sent, but none of its properties changed";
    }
    if (c.sends) {
      // The checks above follow whichever notifier each property declares, so they would still
      // pass if a property were moved to another signal. The names written in the case pin that
      // grouping too.
      EXPECT_EQ(rig.sent, *c.sends);
    }
  }
}

}  // namespace
}  // namespace pellumar::app
