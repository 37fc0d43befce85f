/*
 * Turns the state of the model manager and the stored language into the lists and values the
 * Models page shows, and sends the page's presses back as actions. Data runs one way: a signal
 * makes a fresh set of inputs, ModelsPageRules evaluates them into content, and the content
 * becomes variant maps and lists. Choosing an engine or a language changes nothing here by itself;
 * the new state arrives through the next setInputs. Only the expanded row and the memory mode are
 * kept and announced by the model directly.
 */
#include "screens/settingswindow/ModelsPageModel.h"

#include <QColor>
#include <QUrl>

#include "screens/models/ModelBrand.h"
#include "screens/models/ModelManagerViewModel.h"
#include "pellumar/core/engine/EngineIdentifiers.h"
#include "pellumar/core/language/LanguagePreferences.h"
#include "screens/settings/SettingsViewModel.h"
#include "screens/brand/ModelBrandMark.h"

namespace pellumar::app {

namespace {

// These texts are the "action" values in rowMap, so whoever reads the maps depends on their
// spelling. The switch has no default, which lets the compiler warn when a new action lacks a
// name.
QString actionName(ModelRowAction action) {
  switch (action) {
    case ModelRowAction::comingSoon:
      return QStringLiteral("comingSoon");
    case ModelRowAction::cancel:
      return QStringLiteral("cancel");
    case ModelRowAction::active:
      return QStringLiteral("active");
    case ModelRowAction::use:
      return QStringLiteral("use");
    case ModelRowAction::download:
      return QStringLiteral("download");
    case ModelRowAction::unsupported:
      return QStringLiteral("unsupported");
  }
  return QStringLiteral("download");
}

// Renders a section as a list of {title, rows} maps. Plain values are used all through so that
// shownContent can compare two renderings with !=.
QVariantList groupList(const ModelSectionContent& section) {
  QVariantList groups;
  for (const auto& group : section.groups) {
    QVariantList rows;
    for (const auto& row : group.rows) rows.append(ModelsPageModel::rowMap(row));
    groups.append(QVariantMap{{QStringLiteral("title"), group.title}, {QStringLiteral("rows"), rows}});
  }
  return groups;
}

}  // namespace

ModelsPageModel::ModelsPageModel(SettingsStore& defaults, Actions actions, QObject* parent)
    : QObject(parent),
      defaults_(defaults),
      actions_(std::move(actions)),
      content_(ModelsPageRules::evaluate(inputs_)),
      memoryMode_(MemoryModePreferences::load(defaults)) {
  // The groups are kept rendered beside content_ and must be rebuilt wherever content_ is
  // replaced, here and in setInputs.
  voiceGroups_ = groupList(content_.voice);
  formattingGroups_ = groupList(content_.formatting);
}

// Wires a page to the manager and, where there is one, the settings model. The actions and the
// follower hold the manager, the store and the settings by reference or bare pointer, so all three
// must outlive the page's use of them.
std::unique_ptr<ModelsPageModel> ModelsPageModel::forModelManager(ModelManagerViewModel& manager, SettingsStore& defaults,
                                                                  SettingsViewModel* settings, QObject* parent) {
  Actions actions;
  actions.selectEngine = [&manager](const QString& id) {
    // The id may belong to a formatting card or to a speech engine: the formatting side is asked
    // first, and only when it answers false does the id go to selectEngine.
    if (!manager.chooseFormattingCard(id)) manager.selectEngine(id, true);
  };
  actions.cancelDownload = [&manager](const QString& id) { manager.cancelCardDownload(id); };
  actions.refresh = [&manager] {
    manager.refreshEngineSelection();
    manager.refresh();
  };
  // Without settings the stored language is shown and no change is asked for.
  actions.setLanguageProfile = [settings](const LanguageProfile& profile) {
    if (settings) settings->setLanguageProfile(profile);
  };
  auto page = std::make_unique<ModelsPageModel>(defaults, std::move(actions), parent);
  ModelsPageModel* model = page.get();
  // Reads everything again whichever signal fired, so the order in which the signals arrive does
  // not matter. The page is the context object of the connections, which therefore end when it is
  // destroyed.
  auto follow = [model, &manager, settings, &defaults] {
    ModelsPageInputs inputs = inputsOf(manager);
    inputs.languageProfile = settings ? settings->languageProfile() : LanguagePreferences::load(defaults);
    model->setInputs(std::move(inputs));
  };
  if (settings) QObject::connect(settings, &SettingsViewModel::languageChanged, model, follow);
  using M = ModelManagerViewModel;
  // The list deduces one element type, so only signals with the same signature can stand in it;
  // one with other parameters needs its own connect.
  for (auto signal : {&M::installedModelIDsChanged, &M::installedEngineIDsChanged, &M::selectedEngineIDChanged,
                      &M::errorMessageChanged, &M::engineAvailabilitiesChanged, &M::engineDownloadStatesChanged,
                      &M::engineDownloadFailuresChanged, &M::selectedEnhancementChanged,
                      &M::downloadingEnhancementChanged, &M::enhancementDownloadProgressChanged,
                      &M::isVerifyingEnhancementChanged, &M::localInventoryChanged}) {
    QObject::connect(&manager, signal, model, follow);
  }
  // The signals tell later changes only, so the present state is read once before the page is
  // handed out.
  follow();
  return page;
}

ModelsPageInputs ModelsPageModel::inputsOf(const ModelManagerViewModel& manager) {
  ModelsPageInputs inputs;
  inputs.activeEngineID = manager.activeEngineID();
  // Brought to its canonical form here, before the rules see it; an absent id stays absent.
  if (inputs.activeEngineID) inputs.activeEngineID = EngineIdentifiers::canonical(*inputs.activeEngineID);
  inputs.activeEngineDisplayName = manager.activeEngineDisplayName();
  inputs.installedEngineIDs = manager.installedEngineIDs();
  inputs.installedModelIDs = manager.installedModelIDs();
  inputs.downloads = manager.engineDownloadStates();
  inputs.failures = manager.engineDownloadFailures();
  inputs.localRunners = manager.localRunners();
  inputs.unavailableReasons = manager.unavailableReasons();
  inputs.errorMessage = manager.errorMessage();
  inputs.selectedEnhancement = manager.selectedEnhancement();
  for (const VornPolishModelChoice choice : VornPolishModelChoices::allCases) {
    const auto id = manager.formattingCardID(choice);
    // A choice without a card has no id to file its state under, so it is left out of the sets
    // below.
    if (!id) continue;
    if (manager.isFormattingInstalled(choice)) inputs.installedFormattingIDs.insert(*id);
    if (!manager.isFormattingPublished(choice)) inputs.unpublishedFormattingIDs.insert(*id);
    if (choice == manager.selectedEnhancement()) inputs.selectedFormattingID = *id;
    if (manager.downloadingEnhancement() == choice) {
      // A download that has not reported progress yet counts as 0.0, so the row shows as
      // downloading from the start.
      inputs.formattingDownload = ModelManagerViewModel::EngineDownloadState{
          manager.enhancementDownloadProgress().value_or(0.0), manager.isVerifyingEnhancement()};
    }
  }
  if (manager.downloadingEnhancement()) inputs.downloadingFormattingID = manager.formattingCardID(*manager.downloadingEnhancement());
  inputs.whisperModels = manager.whisperModels();
  inputs.engines = manager.engines();
  inputs.hardware = manager.hardware();
  return inputs;
}

void ModelsPageModel::setInputs(ModelsPageInputs inputs) {
  // Must be taken before the inputs and groups are replaced, or there would be nothing old to
  // compare with.
  const QVariantList before = shownContent();
  inputs_ = std::move(inputs);
  content_ = ModelsPageRules::evaluate(inputs_);
  voiceGroups_ = groupList(content_.voice);
  formattingGroups_ = groupList(content_.formatting);
  // The manager tells many changes no row shows (a formatting file looked at again, the space
  // used by a folder it did not count): told anyway, the page made every row of its lists anew.
  if (shownContent() != before) emit contentChanged();
}

// The values whose change contentChanged announces. A newly shown value has to be added here too,
// otherwise a change in it alone would leave the page stale. The expanded row and the memory mode
// are absent because they have signals of their own.
QVariantList ModelsPageModel::shownContent() const {
  return {activeRow(),         activeWithoutCard(),        activeAccuracyFill(), activeSpeedFill(),
          voiceInstalledCount(), voiceGroups_,             formattingInstalledCount(), formattingGroups_,
          errorMessage(),      recommendation(),           spokenLanguage(),     translatesToEnglish(),
          translationNote()};
}

void ModelsPageModel::choose(const QString& id) {
  actions_.selectEngine(id);
}

void ModelsPageModel::cancelDownload(const QString& id) {
  // Only the pressed row's download: another model downloading or waiting keeps going.
  actions_.cancelDownload(id);
}

// At most one row is open. With "a" open, toggling "b" gives "b", and toggling "b" again gives the
// empty id, which means none.
void ModelsPageModel::toggle(const QString& id) {
  expandedID_ = expandedID_ == id ? QString() : id;
  emit expandedIDChanged();
}

void ModelsPageModel::setMemoryMode(const QString& rawValue) {
  const auto mode = MemoryModes::fromString(rawValue);
  if (!mode) return;
  // Saved even when the mode equals the one shown; only the signal is skipped then. A text that
  // names no mode has already returned without touching the store.
  MemoryModePreferences::save(*mode, defaults_);
  if (*mode == memoryMode_) return;
  memoryMode_ = *mode;
  emit memoryModeChanged();
}

// Asks for the change without altering content_, so until the new profile comes back through
// setInputs the old option still counts as the current one.
void ModelsPageModel::setSpokenLanguage(const QString& option) {
  if (option == content_.language.spokenLanguage) return;
  actions_.setLanguageProfile(ModelsPageRules::profileForSpokenLanguage(option));
}

void ModelsPageModel::setTranslatesToEnglish(bool translates) {
  if (translates == content_.language.translatesToEnglish) return;
  // Starts from the current profile, since the switch alone does not say which language is spoken.
  actions_.setLanguageProfile(ModelsPageRules::profileForTranslation(inputs_.languageProfile, translates));
}

QVariant ModelsPageModel::recommendation() const {
  // An invalid QVariant stands for no banner.
  if (!content_.recommendation) return {};
  const auto& banner = *content_.recommendation;
  QVariantMap map = ModelBrands::mark(banner.glyph);
  map.insert(QStringLiteral("cardID"), banner.cardID);
  map.insert(QStringLiteral("title"), banner.title);
  map.insert(QStringLiteral("message"), banner.message);
  return map;
}

QVariantList ModelsPageModel::spokenLanguageOptions() const {
  // Over a hundred languages, each titled in the interface language: worked out at the first read
  // only, since the page reads them each time it is built.
  if (spokenLanguageOptions_.isEmpty()) {
    for (const auto& option : ModelsPageRules::spokenLanguageOptions()) {
      spokenLanguageOptions_.append(
          QVariantMap{{QStringLiteral("value"), option.value}, {QStringLiteral("title"), option.title}});
    }
  }
  return spokenLanguageOptions_;
}

void ModelsPageModel::pageShown() {
  actions_.refresh();
}

QVariant ModelsPageModel::activeRow() const {
  if (!content_.active) return {};
  return rowMap(*content_.active);
}

QVariantList ModelsPageModel::memoryOptions() const {
  QVariantList options;
  for (const MemoryMode mode : MemoryModes::allCases) {
    // The value is the text that setMemoryMode parses back, so both have to go through
    // MemoryModes.
    options.append(QVariantMap{{QStringLiteral("value"), MemoryModes::toString(mode)},
                               {QStringLiteral("title"), MemoryModes::title(mode)}});
  }
  return options;
}

// The one rendering of a row, shared by the groups and the active row, so both carry the same
// keys. The brand mark's entries go in first, and a key that is also in the list below takes the
// value given there. A missing accuracy or speed becomes -1, which keeps it apart from a real fill
// of 0.
QVariantMap ModelsPageModel::rowMap(const ModelRowContent& row) {
  const auto& card = row.card;
  QVariantMap map = ModelBrands::mark(card.glyph);
  map.insert({
      {QStringLiteral("id"), card.id},
      {QStringLiteral("title"), card.title},
      {QStringLiteral("summary"), card.summary},
      {QStringLiteral("facts"), row.facts},
      // A selected row says "Active" instead.
      {QStringLiteral("badge"), row.selected ? QString() : card.badge.value_or(QString())},
      {QStringLiteral("sizeText"), row.sizeText},
      {QStringLiteral("accuracyFill"), row.accuracyFill.value_or(-1)},
      {QStringLiteral("speedFill"), row.speedFill.value_or(-1)},
      {QStringLiteral("qualitySource"), row.qualitySource},
      {QStringLiteral("qualitySpoken"), row.qualitySpoken},
      {QStringLiteral("action"), actionName(row.action)},
      {QStringLiteral("unsupportedReason"), row.unsupportedReason},
      {QStringLiteral("selected"), row.selected},
      {QStringLiteral("downloading"), row.downloading},
      {QStringLiteral("verifying"), row.verifying},
      {QStringLiteral("progress"), row.progress},
      {QStringLiteral("preparingNote"), row.preparingNote},
      // How the row's last download failed, in its own words; empty when it did not.
      {QStringLiteral("failure"), row.failure ? row.failure->message : QString()},
      {QStringLiteral("benchmarkLine"), row.benchmarkLine},
      {QStringLiteral("benchmarkSource"), row.benchmarkSource},
  });
  return map;
}

}  // namespace pellumar::app
