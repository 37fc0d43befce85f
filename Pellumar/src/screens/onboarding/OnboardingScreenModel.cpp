/*
 * Turns the state of the step machine and of the models it is handed into the values the setup
 * window shows, and turns the window's presses into calls on them. Rows, cards and labels are
 * derived afresh on each read, so a signal just has to announce that something changed. Step moves
 * go through `stepDidChange`, which ends what the old step needed and starts what the new one
 * needs; engine and formatting actions end in `afterAction`, and changes in the models arrive at
 * `sourcesChanged`. All three reach `startPreparationIfNeeded`, which restarts the engine
 * preparation when the flow's key differs from the last one used. `appear` has to come first:
 * until it sets `shown_`, neither the preparation nor the system model watch starts.
 */
#include "screens/onboarding/OnboardingScreenModel.h"

#include <QCoreApplication>
#include <QStringList>
#include <QVariantMap>
#include <algorithm>
#include <array>
#include <variant>

#include "screens/onboarding/OnboardingEngineCards.h"
#include "screens/onboarding/OnboardingFormattingCards.h"
#include "screens/onboarding/OnboardingLanguageChoices.h"
#include "screens/onboarding/OnboardingOrbit.h"
#include "screens/onboarding/OnboardingTestStep.h"
#include "pellumar/core/catalog/ModelSize.h"
#include "pellumar/core/concurrency/MainLoopOneShotTimer.h"
#include "pellumar/core/engine/EngineIdentifiers.h"
#include "pellumar/core/language/LanguagePreferences.h"
#include "pellumar/core/onboarding/TryItExamples.h"
#include "screens/settings/SettingsViewModel.h"
#include "screens/brand/ModelBrandMark.h"

namespace pellumar::app {

namespace {
// The translation context is fixed here, so these texts are looked up under "OnboardingScreen"
// whatever class asks; without a translation Qt returns the source text itself.
QString text(const char* source) { return QCoreApplication::translate("OnboardingScreen", source); }

QString rowKindName(OnboardingLanguageChoices::RowKind kind) {
  using Kind = OnboardingLanguageChoices::RowKind;
  // There is no default case, so a compiler that checks enum switches can point out a kind added
  // later without a name.
  switch (kind) {
    case Kind::system: return QStringLiteral("system");
    case Kind::english: return QStringLiteral("english");
    case Kind::hinglish: return QStringLiteral("hinglish");
    case Kind::other: return QStringLiteral("other");
    case Kind::automatic: return QStringLiteral("automatic");
  }
  // Reached just for a value outside the named kinds; the row then has an empty kind.
  return {};
}

// The sizes the welcome step tries, largest first; it never scales between them.
constexpr std::array<int, 10> orbitSizes{420, 400, 390, 380, 360, 320, 280, 240, 160, 0};
// Counted in the welcome column only when there is an orbit above the gap.
constexpr double orbitSpacing = 16;
// Taken off the shortcut step's height in addition to the heading's own measured height.
constexpr double shortcutHeadingAllowance = 60;

// The parts of a card both steps draw alike: its mark (a brand's, or a plain symbol) and texts.
QVariantMap cardBase(const QString& icon, const std::optional<ModelBrand>& brand, const QString& title,
                     const QString& maker, const std::optional<QString>& badge, const QString& badgeKind,
                     const QString& detail, bool selected, const OnboardingCardFooter& footer) {
  // The brand's mark goes in first, so a key set below replaces one of the same name in the mark.
  // Without a brand the map starts empty and `hasBrand` tells the view to draw the plain symbol.
  QVariantMap card = brand ? ModelBrands::mark(*brand) : QVariantMap{};
  card[QStringLiteral("icon")] = icon;
  card[QStringLiteral("hasBrand")] = brand.has_value();
  card[QStringLiteral("title")] = title;
  card[QStringLiteral("maker")] = maker;
  // A missing badge becomes an empty string, so the key is present on every card.
  card[QStringLiteral("badge")] = badge.value_or(QString());
  card[QStringLiteral("badgeKind")] = badgeKind;
  card[QStringLiteral("detail")] = detail;
  card[QStringLiteral("selected")] = selected;
  card[QStringLiteral("footer")] = footer.toVariant();
  return card;
}

// "<maker> · <size>", or the maker alone when the size is not known; empty without a maker.
QString makerLine(const QString& maker, std::optional<qint64> bytes) {
  // An empty maker returns empty even when the size is known, so a line never starts with the
  // separator.
  if (maker.isEmpty() || !bytes) return maker;
  return maker + QStringLiteral(" · ") + ModelSize::gigabytes(*bytes);
}
}  // namespace

// `Services` holds references, so the models behind them must outlive this object. `services_` is
// declared before `flow_` and `pillSize_` and is therefore built first, which their initialisers
// rely on as they read from it.
OnboardingScreenModel::OnboardingScreenModel(Services services, QObject* parent)
    : QObject(parent),
      services_(std::move(services)),
      flow_(services_.sources, services_.onboarding, services_.standard, services_.identity),
      pillSize_(services_.settings),
      systemModelTimer_(services_.systemModelTimer ? services_.systemModelTimer
                                                   : std::make_shared<MainLoopOneShotTimer>()) {
  // These four are passed straight on as `changed`: the view reads its values again, but the
  // preparation key is not compared.
  for (auto signal : {&OnboardingViewModel::isPreparingEngineChanged, &OnboardingViewModel::preparationErrorChanged,
                      &OnboardingViewModel::testSucceededChanged, &OnboardingViewModel::testErrorChanged})
    connect(&services_.onboarding, signal, this, &OnboardingScreenModel::changed);
  // The shortcuts installed at launch (a stored one may have been replaced); a change made later on
  // the Shortcuts page comes through `sourcesChanged` from the assembly.
  connect(&services_.settings, &SettingsViewModel::shortcutsChanged, this, &OnboardingScreenModel::changed);
  // The signals from here on go through `sourcesChanged` instead, because besides refreshing the
  // view they may call for a new preparation or, on the formatting step, a fresh look at the
  // system model.
  connect(&services_.onboarding, &OnboardingViewModel::isPresentedChanged, this, &OnboardingScreenModel::sourcesChanged);
  connect(&services_.onboarding, &OnboardingViewModel::preparedEngineIDChanged, this,
          &OnboardingScreenModel::sourcesChanged);
  connect(&services_.onboarding, &OnboardingViewModel::preparedProfileChanged, this,
          &OnboardingScreenModel::sourcesChanged);
  connect(&services_.settings, &SettingsViewModel::permissionsChanged, this, &OnboardingScreenModel::sourcesChanged);
  connect(&services_.settings, &SettingsViewModel::languageChanged, this, &OnboardingScreenModel::sourcesChanged);
  connect(&services_.settings, &SettingsViewModel::shortcutErrorChanged, this, &OnboardingScreenModel::sourcesChanged);
}

OnboardingScreenModel::~OnboardingScreenModel() {
  // Destroying a stop source does not request a stop, so a running preparation has to be told
  // here.
  if (preparation_) preparation_->request_stop();
  // The timer is shared and may outlive this object, while its callback holds a bare `this`;
  // cancelling keeps it from firing into a destroyed model.
  systemModelTimer_->cancel();
}

// These strings are the values of the `step` property, so renaming one also means changing
// whatever compares against it.
QString OnboardingScreenModel::stepName() const {
  switch (flow_.step()) {
    case OnboardingStep::welcome: return QStringLiteral("welcome");
    case OnboardingStep::permissions: return QStringLiteral("permissions");
    case OnboardingStep::shortcut: return QStringLiteral("shortcut");
    case OnboardingStep::language: return QStringLiteral("language");
    case OnboardingStep::model: return QStringLiteral("model");
    case OnboardingStep::formatting: return QStringLiteral("formatting");
    case OnboardingStep::hud: return QStringLiteral("hud");
    case OnboardingStep::test: return QStringLiteral("test");
  }
  return {};
}

// The title is filled in last: a later `arg` would otherwise take a percent marker inside it for a
// place of its own.
QString OnboardingScreenModel::counterText() const {
  return text("Step %1 of %2 · %3")
      .arg(stepNumber())
      .arg(stepCount())
      .arg(OnboardingSteps::title(flow_.step()));
}

QString OnboardingScreenModel::pageLabel() const {
  return text("Pellumar setup, step %1 of %2").arg(stepNumber()).arg(stepCount());
}

QString OnboardingScreenModel::continueTitle() const {
  return flow_.step() == OnboardingStep::test ? text("Start using Pellumar") : text("Continue");
}

// The order matters beyond display, since `chooseLanguage` takes an index into this list and
// builds it again from the same three inputs. A change to the inputs here has to be made there
// too.
QVariantList OnboardingScreenModel::languageRows() const {
  QVariantList rows;
  // The language service may be null; the rows are then built with no interface language and no
  // preferred languages.
  const auto interface = services_.languages ? services_.languages->interfaceLanguage() : std::nullopt;
  const QStringList preferred = services_.languages ? services_.languages->preferredLanguages() : QStringList{};
  for (const auto& row : OnboardingLanguageChoices::rows(services_.settings.languageProfile(), preferred, interface)) {
    rows << QVariantMap{{QStringLiteral("kind"), rowKindName(row.kind)},
                        {QStringLiteral("title"), row.title},
                        {QStringLiteral("detail"), row.detail},
                        {QStringLiteral("selected"), row.selected}};
  }
  return rows;
}

QVariantList OnboardingScreenModel::languageMenu() const {
  QVariantList items;
  const auto interface = services_.languages ? services_.languages->interfaceLanguage() : std::nullopt;
  for (const auto& item : OnboardingLanguageChoices::menu(interface)) {
    items << QVariantMap{{QStringLiteral("code"), item.code}, {QStringLiteral("title"), item.title}};
  }
  return items;
}

QString OnboardingScreenModel::languageError() const { return services_.settings.languageErrorText(); }

QStringList OnboardingScreenModel::orbitModelsThatRunHere() const {
  // The emblem draws the families of every model; what it says counts only those the Models page
  // runs here, by the page's own reasons, so that the system recogniser and text model of
  // another platform are not promised.
  QStringList names;
  for (const auto& model : OnboardingOrbit::models()) {
    // An entry is either a speech engine's identifier or a formatting choice, and each kind has
    // its own check. In both, an empty reason means that the model runs here.
    const bool runs = std::holds_alternative<QString>(model.entry)
                          ? services_.sources.engineUnsupportedReason(std::get<QString>(model.entry)).isEmpty()
                          : services_.sources.formattingUnsupportedReason(std::get<VornPolishModelChoice>(model.entry)).isEmpty();
    if (runs) names << model.name;
  }
  return names;
}

QString OnboardingScreenModel::orbitLabel() const {
  const qsizetype count = orbitModelsThatRunHere().size();
  // Zero takes the plural text, giving "Pellumar runs 0 on-device models".
  return count == 1 ? text("Pellumar runs 1 on-device model") : text("Pellumar runs %1 on-device models").arg(count);
}

QString OnboardingScreenModel::orbitValue() const { return orbitModelsThatRunHere().join(QStringLiteral(", ")); }

void OnboardingScreenModel::appear() {
  // Taken before `flow_.appear()`, which may move to another step, so that `stepDidChange` can
  // compare the two.
  const OnboardingStep before = flow_.step();
  // The correction of the restored step reads the permissions as the desktop reports them now.
  services_.settings.refreshSystemStatus();
  services_.sources.refreshEngineSelection();
  services_.sources.refreshModels();
  flow_.appear();
  // Set before `stepDidChange`, because the preparation and the system model watch it starts both
  // do nothing while the screen is not shown.
  shown_ = true;
  // Called even when the step stayed the same, unlike in `continueForward` and `back`: the step on
  // show still needs its entry work, such as the permission watch, after the screen was away.
  stepDidChange(before);
  emit changed();
}

void OnboardingScreenModel::disappear() {
  // A second call, or one without an `appear` before it, does nothing, so the permission watch is
  // not ended twice.
  if (!shown_) return;
  shown_ = false;
  if (flow_.step() == OnboardingStep::permissions) services_.settings.endWatchingPermissions();
  if (preparation_) preparation_->request_stop();
  // With the key forgotten, the next `appear` starts the preparation stopped here again, even
  // though the flow gives the same key as before.
  preparationKey_.clear();
  systemModelTimer_->cancel();
  flow_.disappear();
}

void OnboardingScreenModel::continueForward() {
  const OnboardingStep before = flow_.step();
  flow_.continueForward();
  // The flow may refuse to move; the step's leaving and entering work then must not run again,
  // though the view is still refreshed.
  if (flow_.step() != before) stepDidChange(before);
  emit changed();
}

void OnboardingScreenModel::back() {
  const OnboardingStep before = flow_.step();
  flow_.back();
  if (flow_.step() != before) stepDidChange(before);
  emit changed();
}

void OnboardingScreenModel::chooseLanguage(int row) {
  const auto interface = services_.languages ? services_.languages->interfaceLanguage() : std::nullopt;
  const QStringList preferred = services_.languages ? services_.languages->preferredLanguages() : QStringList{};
  const auto rows = OnboardingLanguageChoices::rows(services_.settings.languageProfile(), preferred, interface);
  // The rows are rebuilt at the time of the press, so an index outside the current list is
  // ignored.
  if (row < 0 || row >= static_cast<int>(rows.size())) return;
  const auto& choice = rows[static_cast<size_t>(row)].choice;
  // A row may carry no profile of its own; pressing it changes nothing here.
  if (choice) services_.settings.setLanguageProfile(*choice);
}

// Only a code found in the menu is stored, and an unknown one is ignored. The interface language
// can be left out because just the codes are compared, not the titles.
void OnboardingScreenModel::chooseMenuLanguage(const QString& code) {
  for (const auto& item : OnboardingLanguageChoices::menu(std::nullopt)) {
    if (item.code == code) return services_.settings.setLanguageProfile({code, TranscriptionOutputMode::spokenLanguage});
  }
}

void OnboardingScreenModel::sourcesChanged() {
  // A download that ends while the formatting step shows can make the system model available
  // (it is the installed local text model's formatter): its card comes at once, not on the next
  // visit to the step.
  if (shown_ && flow_.step() == OnboardingStep::formatting) {
    // The availability is read again before the watch is updated, since the watch decides by that
    // value.
    flow_.refreshFormattingAvailability();
    updateSystemModelWatch();
  }
  // Cheap to call on every change: it returns at once while the key is the same.
  startPreparationIfNeeded();
  emit changed();
}

void OnboardingScreenModel::applicationBecameActive() {
  flow_.applicationBecameActive();
  // Comes after the flow has handled the return, so the watch goes by the availability the flow
  // holds then.
  updateSystemModelWatch();
  emit changed();
}

// Work for the step being left and for the step being entered. `appear` may pass a `from` equal to
// the current step; the `to != from` tests keep that call from ending a watch or hiding the test
// for a step that is still shown.
void OnboardingScreenModel::stepDidChange(OnboardingStep from) {
  const OnboardingStep to = flow_.step();
  if (from == OnboardingStep::permissions && to != from) services_.settings.endWatchingPermissions();
  if (to == OnboardingStep::permissions) services_.settings.beginWatchingPermissions();
  if (from == OnboardingStep::test && to != from) services_.onboarding.hideTest();
  // From now on a dictation begun while this window is in front is the test.
  if (to == OnboardingStep::test) services_.onboarding.setTestVisible(true);
  if (to == OnboardingStep::model) flow_.modelStepAppeared();
  if (to == OnboardingStep::formatting) flow_.refreshFormattingAvailability();
  if (to == OnboardingStep::language) {
    const QStringList preferred = services_.languages ? services_.languages->preferredLanguages() : QStringList{};
    // The preselection is given whether a profile has already been saved, and it may return none;
    // the current profile is then left as it is.
    if (const auto profile =
            OnboardingLanguageChoices::preselection(LanguagePreferences::hasSavedProfile(services_.identity), preferred))
      services_.settings.setLanguageProfile(*profile);
  }
  // Runs after the step's own work, so the key is taken once a preselected language or a refreshed
  // availability is in place.
  startPreparationIfNeeded();
  updateSystemModelWatch();
}

// Keeps at most one preparation wanted at a time. If the flow's key goes from "a" to "a" nothing
// happens; from "a" to "b" the run for "a" is asked to stop and a new one starts with its own
// token. A run that ended in an error is not repeated here while the key stays the same;
// `retryPreparation` asks the flow directly.
void OnboardingScreenModel::startPreparationIfNeeded() {
  if (!shown_) return;
  const QString key = flow_.preparationKey();
  if (key == preparationKey_) return;
  // Stored before the run starts: a change signalled during `runPreparation` can come back here
  // through `sourcesChanged`, and it must find the key already current or it would start a second
  // run.
  preparationKey_ = key;
  // The old token shares its state with the source, so the earlier run still sees this stop after
  // the source is replaced on the next line.
  if (preparation_) preparation_->request_stop();
  preparation_ = std::make_unique<std::stop_source>();
  flow_.runPreparation(preparation_->get_token());
}

QString OnboardingScreenModel::modelDetail() const {
  // A language no engine here can dictate would leave the step with nothing to choose and
  // Continue off for good: the step says so and where to go instead.
  const QStringList offered = flow_.offeredEngineIDs();
  // `all_of` is true for an empty list, so a language with no offered engine at all gets the same
  // message as one whose engines are all unsupported.
  const bool noneRuns = std::all_of(offered.begin(), offered.end(), [this](const QString& id) {
    return !services_.sources.engineUnsupportedReason(id).isEmpty();
  });
  if (noneRuns) {
    return text("No speech engine on this computer can dictate %1. Go Back and choose another language to continue.")
        .arg(services_.settings.languageProfileName());
  }
  return text("These engines support %1. Continue becomes available after your choice is downloaded and prepared.")
      .arg(services_.settings.languageProfileName());
}

QVariantList OnboardingScreenModel::engineCards() const {
  const auto& sources = services_.sources;
  const QStringList offered = flow_.offeredEngineIDs();
  const QString chosen = flow_.chosenEngineID();
  const bool ready = flow_.hasReadySpeechEngine();
  const QSet<QString> installed = sources.installedEngineIDs();
  QVariantList cards;
  for (const QString& id : offered) {
    const auto entry = sources.engineEntry(id);
    const auto download = sources.engineDownload(id);
    // Without a catalogue entry, or with one that has no size, this stays empty; the maker line
    // then leaves the size out.
    const std::optional<qint64> size = entry ? entry->fileSizeBytes : std::nullopt;
    OnboardingEngineCards::FooterInputs inputs;
    inputs.isDownloading = download.has_value();
    inputs.downloadProgress = download ? std::optional<double>(download->progress) : std::nullopt;
    inputs.isVerifying = download && download->isVerifying;
    inputs.isChosen = id == chosen;
    inputs.isPreparing = services_.onboarding.isPreparingEngine();
    // One answer for the whole flow, the same on each card; `isChosen` and `isInstalled` are what
    // tell the cards apart in the footer.
    inputs.isReady = ready;
    inputs.isInstalled = installed.contains(id);
    inputs.sizeBytes = size;
    if (const auto failure = sources.engineDownloadFailure(id)) {
      inputs.failure = failure->message;
      inputs.byHand = failure->byHand;
    }
    // Set only for a non-empty reason, so having a value at all means that the engine does not run
    // here.
    if (const QString reason = sources.engineUnsupportedReason(id); !reason.isEmpty()) inputs.unsupportedReason = reason;
    // Only an engine that runs here is ever recommended.
    const bool first = id == offered.first() && !inputs.unsupportedReason;
    QVariantMap card = cardBase(
        id == EngineIdentifiers::systemSpeech ? QStringLiteral("laptopcomputer") : QStringLiteral("waveform"),
        OnboardingEngineCards::brand(id), OnboardingEngineCards::name(id, entry),
        makerLine(entry ? entry->descriptor.publisher : QString(), size),
        first ? std::optional<QString>(text("Recommended")) : std::nullopt, QStringLiteral("accent"),
        OnboardingEngineCards::detail(id), id == chosen, OnboardingEngineCards::footer(inputs));
    card[QStringLiteral("id")] = id;
    cards << card;
  }
  return cards;
}

QString OnboardingScreenModel::managerError() const {
  const auto error = services_.sources.managerError();
  if (!error) return {};
  // A failed download is told on its own card; the banner keeps what belongs to no card.
  for (const QString& id : flow_.offeredEngineIDs()) {
    const auto failure = services_.sources.engineDownloadFailure(id);
    // The two are matched by exact text, so the failure's detail has to stay the same string as
    // the manager's error or the message shows twice. A failure of an engine that is not offered
    // has no card and stays in the banner.
    if (failure && failure->detail == *error) return {};
  }
  // The formatting downloads report through the same manager error, so their cards are checked as
  // well.
  for (const auto choice : VornPolishModelChoices::allCases) {
    const auto failure = services_.sources.formattingDownloadFailure(choice);
    if (failure && failure->detail == *error) return {};
  }
  return *error;
}

QVariantList OnboardingScreenModel::formattingCards() const {
  const auto& sources = services_.sources;
  const VornPolishModelChoice selected = sources.selectedEnhancement();
  QVariantList cards;
  // Whether this one local text model runs here is passed on as a whole, because it bears on which
  // cards are built and not just on a footer.
  const bool localTextModelRuns = sources.formattingUnsupportedReason(VornPolishModelChoice::qwen3_1_7b).isEmpty();
  for (const auto& card : OnboardingFormattingCards::cards(flow_.systemModelAvailability(), localTextModelRuns)) {
    OnboardingFormattingCards::FooterInputs inputs;
    inputs.choice = card.choice;
    // The download, queue, verifying and progress values describe the manager, not this card, so
    // the footer needs `inputs.choice` to know whether they concern it.
    inputs.downloading = sources.downloadingEnhancement();
    inputs.queued = sources.queuedEnhancement();
    inputs.isVerifying = sources.isVerifyingEnhancement();
    inputs.progress = sources.enhancementProgress();
    inputs.isReady = flow_.isFormattingReady(card.choice);
    inputs.bundleBytes = sources.formattingBundleBytes(card.choice);
    // Passed on even when empty, unlike the engine cards' optional: here the empty string stands
    // for a choice that runs.
    inputs.unsupportedReason = sources.formattingUnsupportedReason(card.choice);
    if (const auto failure = sources.formattingDownloadFailure(card.choice)) inputs.failure = failure->message;
    const bool tagger = VornPolishModelChoices::isFormattingTagger(card.choice);
    // A tagger formats exactly when it is installed here (its bundle and the ONNX runner): the
    // same test makes it ready. It is never downloaded, so one not installed is not offered.
    inputs.formattingUsesChoice = !tagger || inputs.isReady;
    // The size is given just for the taggers and the local qwen3_1_7b model; the other cards show
    // the maker alone.
    QVariantMap row = cardBase(card.icon, card.brand, card.title,
                               makerLine(card.maker, tagger || card.choice == VornPolishModelChoice::qwen3_1_7b
                                                         ? inputs.bundleBytes
                                                         : std::nullopt),
                               card.badge,
                               card.badgeKind, card.detail, card.choice == selected,
                               OnboardingFormattingCards::footer(inputs));
    row[QStringLiteral("choice")] = VornPolishModelChoices::toString(card.choice);
    cards << row;
  }
  return cards;
}

QVariantList OnboardingScreenModel::hudPositions() const {
  QVariantList options;
  for (const auto position : RecordingHUDPositions::allCases) {
    options << QVariantMap{{QStringLiteral("value"), RecordingHUDPositions::toString(position)},
                           {QStringLiteral("title"), RecordingHUDPositions::displayName(position)}};
  }
  return options;
}

QVariantMap OnboardingScreenModel::pillSizeLimits() const {
  return {{QStringLiteral("minimumWidth"), VornBarSize::minimumWidth},
          {QStringLiteral("maximumWidth"), VornBarSize::maximumWidth},
          {QStringLiteral("minimumHeight"), VornBarSize::minimumHeight},
          {QStringLiteral("maximumHeight"), VornBarSize::maximumHeight}};
}

QString OnboardingScreenModel::testDetail() const {
  const QStringList preferred = services_.languages ? services_.languages->preferredLanguages() : QStringList{};
  return OnboardingTestStep::detail(
      services_.sources.shortcutName(),
      TryItExamples::example(services_.settings.languageProfile().inputLanguageCode, preferred));
}

QString OnboardingScreenModel::testStatus() const {
  const auto& sources = services_.sources;
  return OnboardingTestStep::statusName(OnboardingTestStep::status(services_.onboarding.isPreparingEngine(),
                                                                   sources.isListening(), sources.isBusy(),
                                                                   services_.onboarding.testSucceeded()));
}

// The engine and formatting tiles carry a real readiness check as their last value, while language
// and shortcut pass a fixed true.
QVariantList OnboardingScreenModel::summaryTiles() const {
  const auto& sources = services_.sources;
  const QString shortcut = services_.sources.shortcutName();
  const QString chosen = flow_.chosenEngineID();
  const VornPolishModelChoice formatting = sources.selectedEnhancement();
  return OnboardingTestStep::tiles(
      {QStringLiteral("globe"), text("Language"), services_.settings.languageProfileName(), true},
      {QStringLiteral("waveform"), text("Speech engine"), OnboardingEngineCards::name(chosen, sources.engineEntry(chosen)),
       flow_.hasReadySpeechEngine()},
      {QStringLiteral("wand.and.stars"), text("Formatting"), OnboardingFormattingCards::onboardingName(formatting),
       flow_.isFormattingReady(formatting)},
      {QStringLiteral("keyboard"), text("Shortcut"), shortcut, true});
}

// Announced by `levelChanged` and not by `changed`, so a moving level does not make the view read
// the rows and cards again.
double OnboardingScreenModel::microphoneLevel() const { return services_.sources.audioLevel(); }

QString OnboardingScreenModel::microphoneLabel() const {
  return OnboardingTestStep::levelLabel(services_.sources.audioLevel());
}

void OnboardingScreenModel::chooseEngine(const QString& id) {
  // The flag says whether to download as well: false just chooses, while `downloadEngine` passes
  // true through the same call.
  flow_.chooseEngine(id, false);
  afterAction();
}

void OnboardingScreenModel::downloadEngine(const QString& id) {
  flow_.chooseEngine(id, true);
  afterAction();
}

void OnboardingScreenModel::cancelEngineDownload(const QString& id) {
  services_.sources.cancelEngineDownload(id);
  afterAction();
}

void OnboardingScreenModel::retryPreparation() {
  flow_.retryPreparation();
  afterAction();
}

void OnboardingScreenModel::chooseFormatting(const QString& choice) {
  // A string that names no choice is ignored, though the view is still refreshed.
  if (const auto parsed = VornPolishModelChoices::fromString(choice)) flow_.chooseFormatting(*parsed);
  afterAction();
}

void OnboardingScreenModel::downloadFormatting(const QString& choice) {
  // The taggers' files are not published for this computer: a tagger is used when installed and
  // never fetched.
  const auto parsed = VornPolishModelChoices::fromString(choice);
  if (parsed && !VornPolishModelChoices::isFormattingTagger(*parsed)) {
    flow_.downloadFormatting(*parsed);
  }
  afterAction();
}

void OnboardingScreenModel::cancelFormattingDownload(const QString& choice) {
  if (const auto parsed = VornPolishModelChoices::fromString(choice)) services_.sources.cancelEnhancementDownload(*parsed);
  afterAction();
}

// Does without `afterAction`: the position is stored in the settings, and `hudPositions` is a
// constant list that does not show which one is selected.
void OnboardingScreenModel::chooseHUDPosition(const QString& position) {
  if (const auto parsed = RecordingHUDPositions::fromString(position))
    services_.settings.setRecordingHUDPosition(*parsed);
}

// A choice can change the preparation key, so the key is compared first; `changed` follows even
// when nothing new was started.
void OnboardingScreenModel::afterAction() {
  startPreparationIfNeeded();
  emit changed();
}

void OnboardingScreenModel::updateSystemModelWatch() {
  // Polling is needed only while the formatting step is on show and the system model reports that
  // it is not ready yet. Any other availability, or leaving the step, cancels the timer.
  const bool watching = shown_ && flow_.step() == OnboardingStep::formatting &&
                        flow_.systemModelAvailability() == LocalIntelligenceAvailability::modelNotReady;
  if (!watching) return systemModelTimer_->cancel();
  // An armed timer is left alone: this runs on many changes, and arming again each time could keep
  // pushing the next reading back.
  if (!systemModelTimer_->isArmed())
    systemModelTimer_->arm(systemModelWatchSeconds, [this] { systemModelWatchFired(); });
}

// The one-shot timer becomes a repeating one through `updateSystemModelWatch`, which arms it again
// while the model is still not ready. That needs a timer whose `isArmed` is already false when its
// callback runs.
void OnboardingScreenModel::systemModelWatchFired() {
  flow_.refreshFormattingAvailability();
  updateSystemModelWatch();
  emit changed();
}

double OnboardingScreenModel::shortcutTilesHeight(double height, double headingHeight) {
  // A height of 700 with a heading of 120 leaves 700 - 120 - 60 = 520; a height of 150 would give
  // -30 and is held at 0.
  return std::max(height - headingHeight - shortcutHeadingAllowance, 0.0);
}

int OnboardingScreenModel::welcomeOrbitSize(double availableHeight, double restHeight) {
  // Takes the first size that fits, which is the largest just because the list runs downwards.
  // With 600 available and 250 for the rest, 360 needs 360 + 16 + 250 = 626 and fails, while 320
  // needs 586 and is chosen.
  for (int size : orbitSizes) {
    const double ideal = (size > 0 ? size + orbitSpacing : 0) + restHeight;
    if (ideal <= availableHeight) return size;
  }
  // Reached when `restHeight` alone is more than the room available, so that not even size 0
  // passed the test; the last entry is that same 0.
  return orbitSizes.back();
}

}  // namespace pellumar::app
