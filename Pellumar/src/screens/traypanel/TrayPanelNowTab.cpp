/*
 * Derives the Now tab's properties on each read from the application state, the panel's model and
 * the optional view models, keeping only the copy feedback itself. The constructor ties the
 * sources' change signals to the tab's own, which tell the view what to read again. User actions
 * go the other way, to the clipboard or to the settings and models view models. A missing service
 * gives a default, an empty value or no action.
 */
#include "screens/traypanel/TrayPanelNowTab.h"

#include <QLocale>
#include <QPointer>
#include <algorithm>

#include "screens/models/ModelBrand.h"
#include "screens/models/ModelManagerViewModel.h"
#include "screens/onboarding/OnboardingViewModel.h"
#include "pellumar/core/engine/EngineIdentifiers.h"
#include "screens/settings/SettingsViewModel.h"
#include "screens/brand/ModelBrandMark.h"

namespace pellumar::app {

// The body tests services_, not the parameter, which has been moved from by then. Signals are
// connected to signals, so a source's change is passed on directly. A property that starts to read
// another source needs a connection here, or the view keeps the old value.
TrayPanelNowTab::TrayPanelNowTab(const TrayPanelModel& model, const AppState& state, Services services, QObject* parent)
    : QObject(parent), model_(model), state_(state), services_(std::move(services)) {
  connect(&state_, &AppState::changed, this, &TrayPanelNowTab::dictationChanged);
  connect(&state_, &AppState::phaseChanged, this, &TrayPanelNowTab::dictationChanged);
  // recentTranscripts() falls back on the state's last transcript, so it depends on the state as
  // well as on the model's records.
  connect(&state_, &AppState::changed, this, &TrayPanelNowTab::transcriptsChanged);
  connect(&model_, &TrayPanelModel::recordsChanged, this, &TrayPanelNowTab::transcriptsChanged);
  // The microphone row is disabled while a dictation runs.
  connect(this, &TrayPanelNowTab::dictationChanged, this, &TrayPanelNowTab::microphonesChanged);
  if (services_.settings) {
    connect(services_.settings, &SettingsViewModel::microphonesChanged, this, &TrayPanelNowTab::microphonesChanged);
    connect(services_.settings, &SettingsViewModel::microphoneCheckChanged, this, &TrayPanelNowTab::microphonesChanged);
  }
  if (services_.models) {
    connect(services_.models, &ModelManagerViewModel::engineAvailabilitiesChanged, this, &TrayPanelNowTab::enginesChanged);
    connect(services_.models, &ModelManagerViewModel::selectedEngineIDChanged, this, &TrayPanelNowTab::enginesChanged);
    connect(services_.models, &ModelManagerViewModel::installedEngineIDsChanged, this, &TrayPanelNowTab::enginesChanged);
  }
  // modelNotice() words its advice by whether the first run is presented, hence enginesChanged for
  // an onboarding signal.
  if (services_.onboarding)
    connect(services_.onboarding, &OnboardingViewModel::isPresentedChanged, this, &TrayPanelNowTab::enginesChanged);
}

QString TrayPanelNowTab::phase() const {
  switch (state_.phase().kind) {
    case DictationPhase::Kind::idle: return QStringLiteral("idle");
    case DictationPhase::Kind::listening: return QStringLiteral("listening");
    case DictationPhase::Kind::transcribing: return QStringLiteral("transcribing");
    case DictationPhase::Kind::reviewing: return QStringLiteral("reviewing");
    case DictationPhase::Kind::inserting: return QStringLiteral("inserting");
    case DictationPhase::Kind::success: return QStringLiteral("success");
    case DictationPhase::Kind::error: return QStringLiteral("error");
  }
  return {};
}

// Static and fed by its arguments alone, so a text can be had for any phase without a tab. The
// preparing flag matters only while transcribing; an error shows the message carried by the phase.
QString TrayPanelNowTab::statusText(const DictationPhase& phase, bool preparingSpeechEngine) {
  switch (phase.kind) {
    case DictationPhase::Kind::idle: return {};
    case DictationPhase::Kind::listening: return tr("Listening\u2026");
    case DictationPhase::Kind::transcribing:
      return preparingSpeechEngine ? tr("Getting ready\u2026") : tr("Transcribing\u2026");
    case DictationPhase::Kind::reviewing: return tr("Waiting for your review");
    case DictationPhase::Kind::inserting: return tr("Inserting\u2026");
    case DictationPhase::Kind::success: return tr("Done");
    case DictationPhase::Kind::error: return phase.message;
  }
  return {};
}

QString TrayPanelNowTab::statusText() const { return statusText(state_.phase(), state_.isPreparingSpeechEngine()); }

bool TrayPanelNowTab::listening() const { return state_.phase().kind == DictationPhase::Kind::listening; }

bool TrayPanelNowTab::recordEnabled() const {
  const auto kind = state_.phase().kind;
  // Listening stays enabled, as do idle, success and error; only the three phases between the end
  // of recording and the result block the button.
  return kind != DictationPhase::Kind::transcribing && kind != DictationPhase::Kind::reviewing &&
         kind != DictationPhase::Kind::inserting;
}

bool TrayPanelNowTab::showsAtAllTimes() const { return state_.showsPellumarAtAllTimes(); }

QStringList TrayPanelNowTab::recentTranscripts() const {
  QStringList texts;
  for (const auto& record : model_.records()) {
    // Skipped texts do not count towards the three, so the loop looks further down the list until
    // it has three or runs out.
    if (!record.finalTranscript || record.finalTranscript->isEmpty()) continue;
    texts << *record.finalTranscript;
    if (texts.size() == copyButtonCount) break;
  }
  // The fallback is used only when the records gave nothing; it never fills up a list of one or
  // two.
  if (texts.isEmpty() && !state_.lastTranscript().isEmpty()) texts << state_.lastTranscript();
  return texts;
}

QString TrayPanelNowTab::copyLabel(int index) {
  if (index == 0) return tr("Copy latest transcription");
  if (index == 1) return tr("Copy second latest transcription");
  return tr("Copy third latest transcription");
}

QString TrayPanelNowTab::copyButtonTitle(int index) {
  // A bare number under "Last Transcripts": 1 the latest; the tool tip says what it copies.
  return QLocale().toString(std::clamp(index, 0, copyButtonCount - 1) + 1);
}

void TrayPanelNowTab::setCopiedIndex(int index) {
  if (index == copiedIndex_) return;
  copiedIndex_ = index;
  emit copiedIndexChanged();
}

void TrayPanelNowTab::copyTranscript(int index) {
  const QStringList texts = recentTranscripts();
  // The list is built afresh at the click, so the index is checked against the texts there are
  // now, which may be fewer than when the button was drawn.
  if (index < 0 || index >= texts.size() || !services_.pasteboard) return;
  // "Copied" is shown only for a text the clipboard really holds.
  if (!platform::copyPlainText(*services_.pasteboard, texts.at(index))) {
    setCopiedIndex(-1);
    return;
  }
  // A new token for each copy. If button 0 is copied and then button 1 within 1.4 seconds, a reset
  // from the first copy finds another token and leaves the mark on button 1.
  const QUuid token = QUuid::createUuid();
  copyFeedbackID_ = token;
  setCopiedIndex(index);
  // Without a timer the mark stays until a failed copy or resetViewState() removes it.
  if (!services_.copiedReset) return;
  QPointer<TrayPanelNowTab> self(this);
  // Only the latest copy's reset clears the feedback.
  services_.copiedReset->arm(copiedFeedbackSeconds, [self, token] {
    if (self && self->copyFeedbackID_ == token) self->setCopiedIndex(-1);
  });
}

QVariantList TrayPanelNowTab::microphoneOptions() const {
  const SettingsViewModel* settings = services_.settings;
  const std::optional<QString> selected = settings ? settings->selectedMicrophoneUID() : std::nullopt;
  // The default entry is checked when no uid is selected. A selected microphone that is not
  // connected is left out below, and then no entry is checked.
  QVariantList options{QVariantMap{{QStringLiteral("title"), tr("System Default")},
                                   {QStringLiteral("uid"), QString()},
                                   {QStringLiteral("checked"), !selected.has_value()}}};
  if (!settings) return options;
  for (const auto& device : settings->microphones()) {
    if (!device.isConnected) continue;
    options << QVariantMap{{QStringLiteral("title"), device.name},
                           {QStringLiteral("uid"), device.id},
                           {QStringLiteral("checked"), selected == device.id}};
  }
  return options;
}

QString TrayPanelNowTab::microphoneName() const {
  return services_.settings ? services_.settings->selectedMicrophoneName() : tr("System Default");
}

bool TrayPanelNowTab::microphoneMenuEnabled() const {
  // Listening is tested by itself, so the menu is disabled in that phase whatever isBusy()
  // reports.
  if (state_.isBusy() || listening()) return false;
  return !(services_.settings && services_.settings->isCheckingMicrophone());
}

QVariantList TrayPanelNowTab::engineOptions() const {
  QVariantList options;
  if (!services_.models) return options;
  const std::optional<QString> active = services_.models->activeEngineID();
  for (const auto& entry : services_.models->engineAvailabilities()) {
    if (!entry.isAvailable) continue;
    // The listed id is brought to its canonical form before the comparison, while the active id is
    // compared as it is. Without an active engine nothing is checked.
    options << QVariantMap{{QStringLiteral("title"), entry.engine.displayName},
                           {QStringLiteral("id"), entry.engine.id},
                           {QStringLiteral("checked"), active && *active == EngineIdentifiers::canonical(entry.engine.id)}};
  }
  return options;
}

QString TrayPanelNowTab::engineName() const {
  return services_.models ? services_.models->activeEngineDisplayName() : tr("Not installed");
}

QVariantMap TrayPanelNowTab::engineBrand() const {
  if (!services_.models) return {};
  const auto brand = ModelBrands::speechEngine(services_.models->activeEngineID());
  return brand ? ModelBrands::mark(*brand) : QVariantMap{};
}

QString TrayPanelNowTab::modelNotice() const {
  const ModelManagerViewModel* models = services_.models;
  // Any installed engine, or an active one even with none installed, suppresses the notice.
  if (!models || !models->installedEngineIDs().isEmpty() || models->activeEngineID()) return {};
  // The Models page is out of reach while the first run is unfinished: its engine step is the way.
  if (services_.onboarding && services_.onboarding->isPresented())
    return tr("No speech model is installed yet. Open Pellumar to download one on the setup's Engine step.");
  return tr("No speech model is installed yet. Download one in Models: Speech Model, then Manage models\u2026");
}

bool TrayPanelNowTab::engineMenuEnabled() const {
  const auto kind = state_.phase().kind;
  // Stricter than recordEnabled(): listening also disables this menu, so the engine cannot be
  // changed from it during a recording.
  return kind == DictationPhase::Kind::idle || kind == DictationPhase::Kind::success ||
         kind == DictationPhase::Kind::error;
}

void TrayPanelNowTab::chooseMicrophone(const QString& uid) {
  SettingsViewModel* settings = services_.settings;
  // Checked again here, since a choice can arrive from a menu that was opened before the
  // microphone check began.
  if (!settings || settings->isCheckingMicrophone()) return;
  settings->selectMicrophone(uid);
}

void TrayPanelNowTab::chooseEngine(const QString& id) {
  if (services_.models) services_.models->selectEngine(id, true);
}

void TrayPanelNowTab::resetViewState() {
  // The new token comes first, so a reset armed for an earlier copy no longer matches even if it
  // still runs.
  copyFeedbackID_ = QUuid::createUuid();
  if (services_.copiedReset) services_.copiedReset->cancel();
  setCopiedIndex(-1);
  if (services_.settings) services_.settings->refreshMicrophones();
}

}  // namespace pellumar::app
