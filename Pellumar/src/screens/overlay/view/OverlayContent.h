#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

#include "flow/state/HUDNotice.h"
#include "flow/state/InsertionSummary.h"
#include "flow/state/LastDictation.h"
#include "screens/overlay/drawing/VornDotMatrix.h"
#include "pellumar/core/dictation/DictationPhase.h"

namespace pellumar {
struct LanguageProfile;
}

namespace pellumar::app {

// What stands inside the overlay's surface for the phase it shows.
enum class OverlayContentKind {
  // At idle: the notice, the last-dictation card of the notch peek, or an invisible "Ready".
  notice,
  lastDictation,
  ready,
  listening,
  // A status label ("Transcribing…", "Inserting…", the success message).
  status,
  review,
  // Nothing: the plate shows the phase.
  spacer,
  // An invisible element labelled with the message; the plate letters it.
  noSpeech,
  error,
};

// What leads the listening row.
enum class ListeningLead { hint, liveWords, nothing };

// The application state the content is chosen from, with the phase the overlay shows.
struct OverlayContentInputs {
  DictationPhase displayedPhase;
  // The live phase, which the overlay's own may lag behind.
  DictationPhase::Kind phase = DictationPhase::Kind::idle;
  std::optional<HUDNotice> hudNotice;
  bool notchPeekVisible = false;
  bool errorIsNoSpeech = false;
  bool isPreparingSpeechEngine = false;
  bool livePreviewEnabled = false;
  std::optional<QString> listeningHint;
  QString liveTranscriptPreview;
  std::optional<InsertionSummary> lastInsertionSummary;
};

namespace OverlayContent {

OverlayContentKind content(const OverlayContentInputs& inputs);
// None: no plate.
std::optional<VornDotMatrixMode> plateMode(const OverlayContentInputs& inputs);
// None: the plate letters nothing.
std::optional<QString> plateMessage(const OverlayContentInputs& inputs);
// The content cross-fades whenever this changes.
QString contentIdentity(const OverlayContentInputs& inputs);

// The status row's text, its tint token ("accent" or "success"), whether its dot pulses (before
// reduced motion is applied) and the symbol that stands in for the dot once the work is done;
// empty outside the phases that show one.
struct Status {
  QString text;
  QString tint;
  bool pulses = false;
  QString symbol;
  friend bool operator==(const Status&, const Status&) = default;
};
Status status(const OverlayContentInputs& inputs);
QString successMessage(const std::optional<InsertionSummary>& summary);

ListeningLead listeningLead(const OverlayContentInputs& inputs);

// The language badge of the listening row: the short label, with an arrow to the next
// dictation's language when one is pending, and what it reads out.
QString badgeText(const LanguageProfile& current, const std::optional<LanguageProfile>& pending);
QString badgeAccessibleName(const LanguageProfile& current, const std::optional<LanguageProfile>& pending);

// "just now" under a minute (or for a date in the future), else the elapsed time in full words;
// led by the application's name and " · " when it has one.
QString lastDictationCaption(const LastDictation& last, const QDateTime& now);
// The elapsed time from `date` to `now` in full words ("5 minutes ago").
QString relativeTime(const QDateTime& date, const QDateTime& now);

}  // namespace OverlayContent

}  // namespace pellumar::app
