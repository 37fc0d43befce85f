/*
 * Chooses what the overlay shows for a phase and words its labels, as functions of their arguments
 * that keep no state. The plate decision comes first: the content kind depends on it, and the
 * status row in turn depends on the content kind. The remaining functions build the cross-fade
 * identity, the language badge and the caption of the last dictation.
 */
#include "screens/overlay/view/OverlayContent.h"

#include <QCoreApplication>
#include <algorithm>

#include "flow/state/AppState.h"
#include "pellumar/core/language/LanguageProfile.h"

namespace pellumar::app::OverlayContent {

namespace {

using Kind = DictationPhase::Kind;

// Texts are looked up under this fixed context, so a translation has to be filed under the same
// name to be found.
QString tr(const char* text) { return QCoreApplication::translate("LivePreviewOverlayView", text); }

// The hint gives way as soon as any transcript text has arrived.
bool hintShown(const OverlayContentInputs& in) { return in.listeningHint && in.liveTranscriptPreview.isEmpty(); }

}  // namespace

std::optional<VornDotMatrixMode> plateMode(const OverlayContentInputs& in) {
  switch (in.displayedPhase.kind) {
    case Kind::idle:
      if (in.hudNotice || in.notchPeekVisible) return std::nullopt;
      return VornDotMatrixMode::voice;
    case Kind::listening:
      // Live words or the hint take the listening row, so the plate stands aside for either.
      if (in.livePreviewEnabled || hintShown(in)) return std::nullopt;
      return VornDotMatrixMode::voice;
    case Kind::transcribing:
      // While the engine gets ready its status row and working strip say so; dots moving under
      // the words would only make them hard to read.
      if (in.livePreviewEnabled || in.isPreparingSpeechEngine) return std::nullopt;
      return VornDotMatrixMode::working;
    case Kind::inserting:
      if (in.livePreviewEnabled) return std::nullopt;
      return VornDotMatrixMode::working;
    case Kind::success:
      // Success is said in words beside a check mark: the plate's finishing sweep leaves an empty
      // pill behind it, and stands still as the working rake under reduced motion.
      return std::nullopt;
    case Kind::reviewing: return std::nullopt;
    case Kind::error:
      if (in.errorIsNoSpeech) return VornDotMatrixMode::failed;
      return std::nullopt;
  }
  return std::nullopt;
}

// This does not consult plateMode: at idle the text is returned even while a notice hides the
// plate, so a value here does not mean that a plate is shown.
std::optional<QString> plateMessage(const OverlayContentInputs& in) {
  switch (in.displayedPhase.kind) {
    case Kind::idle: return QStringLiteral("PELLUMAR");
    case Kind::error:
      if (in.errorIsNoSpeech) return tr("No speech detected");
      return std::nullopt;
    default: return std::nullopt;
  }
}

OverlayContentKind content(const OverlayContentInputs& in) {
  // Asking plateMode here keeps the plate and the status row from both reporting the same phase:
  // when transcribing or inserting has a plate, the content is a spacer. Success has no plate, so
  // it ends up as a status.
  const bool plate = plateMode(in).has_value();
  switch (in.displayedPhase.kind) {
    case Kind::idle:
      if (in.hudNotice) return OverlayContentKind::notice;
      if (in.notchPeekVisible) return OverlayContentKind::lastDictation;
      return OverlayContentKind::ready;
    case Kind::listening: return OverlayContentKind::listening;
    case Kind::transcribing: return plate ? OverlayContentKind::spacer : OverlayContentKind::status;
    case Kind::reviewing: return OverlayContentKind::review;
    case Kind::inserting:
    case Kind::success: return plate ? OverlayContentKind::spacer : OverlayContentKind::status;
    case Kind::error: return in.errorIsNoSpeech ? OverlayContentKind::noSpeech : OverlayContentKind::error;
  }
  return OverlayContentKind::ready;
}

QString contentIdentity(const OverlayContentInputs& in) {
  if (in.displayedPhase.kind == Kind::idle) {
    // The notice's own id is part of the identity, so one notice following another also
    // cross-fades. The notice is tested before the peek, in the same order as in content().
    if (in.hudNotice) return QStringLiteral("notice-") + in.hudNotice->id.toString(QUuid::WithoutBraces).toUpper();
    if (in.notchPeekVisible) return QStringLiteral("last-dictation");
  }
  return AppState::label(in.displayedPhase);
}

QString successMessage(const std::optional<InsertionSummary>& summary) {
  if (!summary) return tr("Inserted");
  // The key keeps the integer placeholders of the other languages' tables; each is filled in order.
  QString text = tr("Inserted · %lld words · %lld wpm");
  // Each pass replaces the first placeholder left, so the word count must come before the speed in
  // a translation too. 42 and 120 give "Inserted · 42 words · 120 wpm". The 4 is the length of the
  // placeholder; a text without one is left as it is.
  for (const int value : {summary->wordCount, summary->wordsPerMinute}) {
    const qsizetype at = text.indexOf(QStringLiteral("%lld"));
    if (at >= 0) text.replace(at, 4, QString::number(value));
  }
  return text;
}

Status status(const OverlayContentInputs& in) {
  // Without this check a phase shown by the plate, such as transcribing without live preview,
  // would get a status text as well.
  if (content(in) != OverlayContentKind::status) return {};
  switch (in.displayedPhase.kind) {
    case Kind::transcribing:
      return {in.isPreparingSpeechEngine ? tr("Getting ready…") : tr("Transcribing…"), QStringLiteral("accent"), true, {}};
    case Kind::inserting: return {tr("Inserting…"), QStringLiteral("success"), true, {}};
    case Kind::success:
      return {successMessage(in.lastInsertionSummary), QStringLiteral("success"), false,
              QStringLiteral("checkmark.circle.fill")};
    default: return {};
  }
}

ListeningLead listeningLead(const OverlayContentInputs& in) {
  // The hint is tested before the live words, so it leads even with live preview on, until the
  // first words arrive.
  if (hintShown(in)) return ListeningLead::hint;
  if (in.livePreviewEnabled) return ListeningLead::liveWords;
  return ListeningLead::nothing;
}

QString badgeText(const LanguageProfile& current, const std::optional<LanguageProfile>& pending) {
  if (!pending) return current.shortLabel();
  return current.shortLabel() + QStringLiteral(" → ") + pending->shortLabel();
}

QString badgeAccessibleName(const LanguageProfile& current, const std::optional<LanguageProfile>& pending) {
  const QString name = current.displayName(std::nullopt);
  if (!pending) return tr("Language: %1").arg(name);
  // The two-argument form fills both places in one pass, so a percent sign and digit inside the
  // first name would not be taken for a placeholder.
  return tr("Language: %1. Next dictation: %2").arg(name, pending->displayName(std::nullopt));
}

QString relativeTime(const QDateTime& date, const QDateTime& now) {
  struct Unit {
    qint64 seconds;
    const char* one;
    const char* many;
  };
  // Ordered from largest to smallest, since the loop stops at the first unit that fits. A month
  // counts as 30 days and a year as 365, so 360 days read as "12 months ago".
  static constexpr Unit units[] = {
      {365 * 86400, "1 year ago", "%lld years ago"}, {30 * 86400, "1 month ago", "%lld months ago"},
      {7 * 86400, "1 week ago", "%lld weeks ago"},   {86400, "1 day ago", "%lld days ago"},
      {3600, "1 hour ago", "%lld hours ago"},        {60, "1 minute ago", "%lld minutes ago"},
  };
  const qint64 elapsed = std::max<qint64>(date.secsTo(now), 0);
  for (const Unit& unit : units) {
    const qint64 count = elapsed / unit.seconds;
    // Units that do not fit are skipped, except the minute, which is last and catches the rest: 30
    // seconds give "1 minute ago". Counts are rounded down, so 13 days give "1 week ago".
    if (count == 0 && unit.seconds > 60) continue;
    if (count <= 1) return tr(unit.one);
    return tr(unit.many).replace(QStringLiteral("%lld"), QString::number(count));
  }
  return {};
}

QString lastDictationCaption(const LastDictation& last, const QDateTime& now) {
  // The first minute is handled here because relativeTime would call it "1 minute ago". A future
  // date gives a negative difference and lands here too.
  const QString relative = last.date.secsTo(now) < 60 ? tr("just now") : relativeTime(last.date, now);
  if (last.appName && !last.appName->isEmpty()) return *last.appName + QStringLiteral(" · ") + relative;
  return relative;
}

}  // namespace pellumar::app::OverlayContent
