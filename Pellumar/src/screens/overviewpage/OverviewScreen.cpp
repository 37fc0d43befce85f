/*
 * Backs the home page by caching what it displays and passing changes on to the settings model.
 * Signals from the insights, models and settings objects lead to refresh methods that rebuild one
 * cached value, compare it with the old one and emit a change signal when it differs. The
 * constructor and the page's appearance run these refreshes directly as well, and the setters
 * re-read the state they depend on before they write.
 */
#include "screens/overviewpage/OverviewScreen.h"

#include <QCoreApplication>
#include <QVariantMap>

#include "pellumar/core/engine/EngineIdentifiers.h"
#include "screens/insights/InsightsViewModel.h"
#include "screens/models/ModelManagerViewModel.h"
#include "screens/overlay/RecordingHUDPosition.h"
#include "screens/overviewpage/OverviewUsageCards.h"
#include "screens/settings/SettingsViewModel.h"

namespace pellumar::app {

namespace {
QString text(const char* source) { return QCoreApplication::translate("OverviewScreen", source); }
}  // namespace

// services_ is declared before pillSize_, so it is initialised first and its settings reference is
// ready for the pill section. Swapping the two members would break that.
OverviewScreen::OverviewScreen(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)), pillSize_(services_.settings) {
  if (services_.insights)
    connect(services_.insights, &InsightsViewModel::snapshotChanged, this, &OverviewScreen::refreshCards);
  if (auto* models = services_.models) {
    // One loop variable can hold these signals because their pointers have the same type; a signal
    // with other parameters would need its own connect.
    for (auto signal : {&ModelManagerViewModel::selectedEngineIDChanged, &ModelManagerViewModel::installedEngineIDsChanged,
                        &ModelManagerViewModel::engineAvailabilitiesChanged})
      connect(models, signal, this, &OverviewScreen::refreshModelName);
    // A change of the installed engines affects both the model name and the streaming detail, so
    // this signal has a second slot.
    connect(models, &ModelManagerViewModel::installedEngineIDsChanged, this, &OverviewScreen::refreshNemotronStreaming);
  }
  // The engine is chosen per language.
  connect(&services_.settings, &SettingsViewModel::languageChanged, this, &OverviewScreen::refreshModelName);
  // The cached values are filled here so that the first read of a property does not see an empty
  // default.
  refreshCards();
  refreshModelName();
  refreshDictationActive();
  refreshNemotronStreaming();
}

QObject* OverviewScreen::settingsObject() const { return &services_.settings; }

QString OverviewScreen::activityTooltip() const {
  return text("Daily activity over the last %lld days").replace(QStringLiteral("%lld"), QString::number(journalDayCount));
}

QString OverviewScreen::liveTranscriptTooltip() const {
  return dictationActive_ ? text("Unavailable while dictating.") : QString();
}

QVariantList OverviewScreen::positions() {
  QVariantList rows;
  for (const RecordingHUDPosition position : RecordingHUDPositions::allCases) {
    rows << QVariantMap{{QStringLiteral("name"), RecordingHUDPositions::toString(position)},
                        {QStringLiteral("displayName"), RecordingHUDPositions::displayName(position)}};
  }
  return rows;
}

bool OverviewScreen::usesTwoRows(double contentWidth) { return OverviewUsageCards::usesTwoRows(contentWidth); }

void OverviewScreen::appeared() {
  services_.settings.refreshMicrophones();
  refreshNemotronStreaming();
  refreshModelName();
  refreshDictationActive();
  // The cards are not rebuilt here: they follow through snapshotChanged when the insights model
  // publishes a new snapshot.
  if (services_.insights) services_.insights->refresh();
}

void OverviewScreen::setLiveTranscript(bool enabled) {
  // dictationActive_ is a cached copy that changes just when it is re-read, so the switch is
  // brought up to date before the setting is written.
  refreshDictationActive();
  services_.settings.setLivePreviewEnabled(enabled);
}

void OverviewScreen::setNemotronStreaming(bool enabled) {
  refreshNemotronStreaming();
  // Availability is the flag refreshed one line earlier, so that order matters. When streaming is
  // unavailable the requested value is replaced by the stored one, and the write below leaves the
  // preference unchanged.
  if (!nemotronStreamingAvailable()) enabled = services_.settings.nemotronStreamingPreviewEnabled();
  services_.settings.setNemotronStreamingPreviewEnabled(enabled);
}

void OverviewScreen::refreshNemotronStreaming() {
  const QString& id = EngineIdentifiers::nemotronSpeech;
  std::pair<QString, bool> detail;
  // The missing model comes first because the later branches dereference it. Whether the engine
  // can run is asked before whether it is installed, so nobody is told to download a file that
  // this computer cannot run.
  if (!services_.models) {
    detail = {text("The Nemotron model is not installed."), false};
  } else if (!services_.models->runsOnThisComputer(id)) {
    // The Models page's own words for why its file cannot run here.
    detail = {services_.models->unsupportedReason(id), false};
  } else if (!services_.models->installedEngineIDs().contains(id)) {
    detail = {text("Download Nemotron 3.5 on the Models page to stream the live transcript."), false};
  } else {
    detail = {text("English dictation whose engine cannot stream shows the words as they are heard. Not used with "
                   "commit on pause."),
              true};
  }
  // The pair holds the text and the availability flag, so a change of either one sends the single
  // signal that both properties share.
  if (detail == nemotronStreamingDetail_) return;
  nemotronStreamingDetail_ = std::move(detail);
  emit nemotronStreamingChanged();
}

void OverviewScreen::choosePosition(const QString& position) {
  if (const auto chosen = RecordingHUDPositions::fromString(position)) services_.settings.setRecordingHUDPosition(*chosen);
}

void OverviewScreen::openInsights() { go(OverviewDestination::insights); }

void OverviewScreen::openModels() { go(OverviewDestination::models); }

void OverviewScreen::go(OverviewDestination destination) {
  // The callback is empty until setNavigate is called, and calling an empty std::function would
  // throw.
  if (navigate_) navigate_(destination);
}

void OverviewScreen::refreshDictationActive() {
  const bool active = services_.settings.isDictationActive();
  if (active == dictationActive_) return;
  dictationActive_ = active;
  emit dictationActiveChanged();
}

void OverviewScreen::refreshModelName() {
  // The fallback text is looked up under the model manager's context, not this page's, so its
  // translation has to be filed there.
  const QString name = services_.models ? services_.models->activeEngineDisplayName()
                                        : QCoreApplication::translate("pellumar::app::ModelManagerViewModel", "Not installed");
  if (name == modelName_) return;
  modelName_ = name;
  emit modelNameChanged();
}

void OverviewScreen::refreshCards() {
  // If the expression yields a temporary, binding it to a const reference keeps it alive through
  // the loop below.
  const auto& snapshot =
      services_.insights ? services_.insights->snapshot() : storage::LocalInsightsSnapshot::empty();
  QVariantList cards;
  for (const auto& card : OverviewUsageCards::cards(snapshot, journalDayCount, services_.locale))
    cards << OverviewUsageCards::toVariant(card);
  // An equal list returns without a signal, so a republished snapshot with the same figures does
  // not make the page rebuild its cards.
  if (cards == cards_) return;
  cards_ = std::move(cards);
  emit cardsChanged();
}

}  // namespace pellumar::app
