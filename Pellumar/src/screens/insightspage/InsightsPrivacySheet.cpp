#include "screens/insightspage/InsightsPrivacySheet.h"

#include "screens/insightspage/InsightsTexts.h"

namespace pellumar::app {

using InsightsTexts::text;

InsightsPrivacySheet::InsightsPrivacySheet(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {}

QString InsightsPrivacySheet::heading() { return text("Insights privacy"); }

QString InsightsPrivacySheet::explanation() {
  return text("Pellumar calculates these stats on this computer. It uses app names and leaves out window titles, "
              "URLs and text.");
}

QString InsightsPrivacySheet::switchLabel() { return text("Keep stats after transcripts expire"); }

// Everything the alert says is kept, so that the sheet and the alert agree.
QString InsightsPrivacySheet::keptNote() {
  return text("Keeps dates, counts, durations, categories and app names, never text or audio. Deleting dictations "
              "removes them too.");
}

QString InsightsPrivacySheet::alertTitle() const {
  if (!pendingRetention_) return {};
  return *pendingRetention_ ? text("Keep local usage metadata?") : text("Stop keeping usage metadata?");
}

QString InsightsPrivacySheet::alertMessage() const {
  if (!pendingRetention_) return {};
  return *pendingRetention_
             ? text("Keep dates, counts, durations, app identity and categories on this computer after automatic "
                    "transcript expiry? No text, audio, URLs or window titles are retained by this setting. Earlier "
                    "gaps cannot be recovered.")
             : text("Archived usage metadata will be removed. Saved transcripts are not deleted and still contribute "
                    "to Insights.");
}

QString InsightsPrivacySheet::alertConfirmTitle() const {
  if (!pendingRetention_) return {};
  return *pendingRetention_ ? text("Keep metadata on this computer") : text("Turn off and remove metadata");
}

void InsightsPrivacySheet::flip(bool wanted) {
  // The switch is disabled while a change is applied; a flip that still arrives asks nothing.
  if (services_.isUpdatingRetention()) return;
  pendingRetention_ = wanted;
  emit pendingChanged();
}

void InsightsPrivacySheet::cancel() {
  if (!pendingRetention_) return;
  pendingRetention_.reset();
  emit pendingChanged();
}

void InsightsPrivacySheet::confirm() {
  if (!pendingRetention_) return;
  const bool wanted = *pendingRetention_;
  // The alert goes first; the change follows and the model says when it is done.
  pendingRetention_.reset();
  emit pendingChanged();
  services_.setRetentionEnabled(wanted);
}

}  // namespace pellumar::app
