/*
 * Keeps the state behind choosing a speech engine or model: which Whisper files passed their
 * check, which engine is selected for the current language profile, and how each engine stands on
 * this computer. Whisper files are checked on a serial queue, and the answer comes back through
 * the application's event loop. It joins the folder survey in applyEngineInstallStatus, which
 * works out the installed engine ids again. Selection reads those ids and the availability list,
 * writes the choice to the settings and tells the owner through callbacks. A generation number
 * drops answers overtaken by a newer refresh, and a shared flag abandons queued checks once the
 * manager is being destroyed.
 */
#include "screens/models/ModelManagerViewModel.h"

#include <QCoreApplication>
#include <QPointer>
#include <algorithm>

#include "screens/models/ModelsPageContent.h"
#include "screens/models/WhisperModelVerification.h"
#include "pellumar/core/catalog/ModelProfileTransition.h"
#include "pellumar/core/catalog/ModelRecommendationEngine.h"
#include "pellumar/core/catalog/ModelSelectionPreferences.h"
#include "pellumar/core/concurrency/QueueAssertion.h"
#include "pellumar/core/catalog/VornPolishPreferences.h"
#include "pellumar/core/engine/EngineIdentifiers.h"
#include "pellumar/core/engine/SelectedEnginePreferences.h"
#include "pellumar/core/language/LanguagePreferences.h"

namespace pellumar::app {

// The test entries are taken to be the last testEntryCount models of the launch list, so the order
// of that list matters. With 12 models and a count of 2, indexes 10 and 11 each get a Whisper
// engine appended after the built-in engines.
ModelManagerViewModel::Catalogue ModelManagerViewModel::Catalogue::forLaunch(const LaunchModelCatalogue::Catalogue& launch) {
  Catalogue catalogue{launch.models, VerifiedEngineCatalog::engines()};
  // The count is capped at the list's size because the subtraction is unsigned and would otherwise
  // wrap round to a huge index. With 3 models and a count of 5 it gives 3 - 3 = 0, so all three
  // are treated as test entries.
  const size_t firstTestEntry = launch.models.size() - std::min(launch.testEntryCount, launch.models.size());
  for (size_t index = firstTestEntry; index < launch.models.size(); ++index) {
    catalogue.engines.push_back(VerifiedEngineCatalog::whisperEngine(launch.models[index]));
  }
  // A test catalogue's engine file pins: the Models list checks the generated file against them.
  for (const auto& pin : launch.testEngineFiles) {
    for (auto& entry : catalogue.engines) {
      // Ids are compared exactly as written, not in canonical form. The loop goes on after a
      // match, so every entry with that id takes the pin, and a pin that matches nothing changes
      // nothing.
      if (entry.descriptor.id != pin.engineID) continue;
      entry.sha256 = pin.sha256;
      entry.fileSizeBytes = pin.sizeBytes;
    }
  }
  return catalogue;
}

// Members are initialised in the order the class declares them, so dependencies_ has to stay
// declared ahead of engines_, whisperModels_ and selectedEnhancement_, which read it. An empty
// catalogue list falls back to the built-in one, each list on its own. The settings store and
// engineRegistryProvider must be set by the caller: both are used before the constructor returns.
ModelManagerViewModel::ModelManagerViewModel(Dependencies dependencies, Callbacks callbacks, QObject* parent)
    : QObject(parent),
      dependencies_(std::move(dependencies)),
      callbacks_(std::move(callbacks)),
      engines_(dependencies_.catalogue.engines.empty() ? VerifiedEngineCatalog::engines() : dependencies_.catalogue.engines),
      whisperModels_(dependencies_.catalogue.whisperModels.empty() ? VerifiedModelCatalog::allModels()
                                                                   : dependencies_.catalogue.whisperModels),
      selectedEnhancement_(VornPolishPreferences::loadChoice(*dependencies_.defaults)),
      verificationQueue_(std::make_unique<SerialDispatchQueue>(QStringLiteral("com.pellumar.app.modelVerification"))),
      surveyQueue_(std::make_unique<SerialDispatchQueue>(QStringLiteral("com.pellumar.app.modelFolderSurvey"))) {
  // This has to come before refresh(), which hands the pointer to the queue, where it is
  // dereferenced without a test.
  if (!dependencies_.verificationCache) {
    dependencies_.verificationCache = std::make_shared<VerifiedModelCatalog::VerificationCache>();
  }
  refreshBenchmarks();
  refreshEngineSelection();
  // What the folder holds is known from the start; a refresh looks again off this thread.
  refreshEngineInstallStatus();
  // The answer about the Whisper files arrives only once the event loop runs, so Whisper engines
  // do not count as installed yet when the constructor returns.
  refresh();
}

// Everything is asked to stop before anything is waited for, so the downloads wind down side by
// side and the wait lasts about as long as the slowest one, not the sum of them all.
ModelManagerViewModel::~ModelManagerViewModel() {
  // A check in progress finishes its file; the ones after it are skipped.
  abandonVerification_->store(true);
  for (auto& [id, slot] : engineDownloadSlots_) slot.stop->request_stop();
  if (enginePreparation_) enginePreparation_->request_stop();
  if (vornPolishDownloadTask_) vornPolishDownloadTask_->request_stop();
  for (auto& download : downloadsInFlight_) download.stop->request_stop();
  // This blocks until each download kept by keepUntilFinished has ended, while the manager's
  // members still exist.
  for (auto& download : downloadsInFlight_) download.done.waitForFinished();
}

// Holds on to a download so that the destructor can stop it and wait for it. Finished ones are
// swept out only here, so an ended download may stay in the list until the next call; waiting on
// it then returns at once.
void ModelManagerViewModel::keepUntilFinished(std::shared_ptr<std::stop_source> stop, QFuture<void> done) {
  std::erase_if(downloadsInFlight_, [](const DownloadInFlight& download) { return download.done.isFinished(); });
  downloadsInFlight_.push_back(DownloadInFlight{std::move(stop), std::move(done)});
}

// ---- Helpers ----

LanguageProfile ModelManagerViewModel::currentProfile() const { return LanguagePreferences::load(*dependencies_.defaults); }

// Gives nothing both when no locations were supplied and when the lookup failed. The reason for a
// failure is lost here, which is why refresh() does its own lookup and keeps the message.
std::optional<QString> ModelManagerViewModel::modelsDirectory() const {
  if (!dependencies_.locations) return std::nullopt;
  auto folder = VerifiedModelCatalog::modelsDirectory(*dependencies_.locations);
  return folder ? std::optional<QString>(*folder) : std::nullopt;
}

// The id is compared as given, so callers holding an engine id make it canonical first. The answer
// is a copy and stays valid whatever happens to the list.
std::optional<VerifiedModel> ModelManagerViewModel::whisperModel(const QString& id) const {
  for (const auto& model : whisperModels_) {
    if (model.id == id) return model;
  }
  return std::nullopt;
}

std::optional<VerifiedModel> ModelManagerViewModel::savedModel() const {
  // Read over this run's catalogue, which may pin more files than the built-in one.
  const auto id = dependencies_.defaults->stringValue(ModelSelectionPreferences::preferenceKey);
  // A stored id that this run's catalogue does not list reads as no saved model at all.
  return id ? whisperModel(*id) : std::nullopt;
}

// Only the catalogue's side is made canonical here, so the argument must already be. The pointer
// leads into engines_ and is good only as long as that list is not changed.
const VerifiedEngine* ModelManagerViewModel::catalogueEngine(const QString& canonicalID) const {
  for (const auto& engine : engines_) {
    if (EngineIdentifiers::canonical(engine.descriptor.id) == canonicalID) return &engine;
  }
  return nullptr;
}

// Known means only that the id can be a stored choice; it says nothing about whether the engine is
// installed or can run here.
bool ModelManagerViewModel::isKnownEngine(const QString& id) const {
  const QString canonical = EngineIdentifiers::canonical(id);
  return EngineIdentifiers::fixedEngineIdentifiers().contains(canonical) || whisperModel(canonical).has_value();
}

// Every Whisper model of the catalogue counts as runnable, while any other engine must be listed
// in localRunners under its canonical id.
bool ModelManagerViewModel::runsOnThisComputer(const QString& id) const {
  const QString canonical = EngineIdentifiers::canonical(id);
  return whisperModel(canonical).has_value() || dependencies_.localRunners.contains(canonical);
}

// An empty answer means that the engine does run here, and selectEngine relies on that to fall
// back to the general label. Speech engines get the Models page's wording; formatting choices get
// the wording of unavailabilityLabel.
QString ModelManagerViewModel::unsupportedReason(const QString& id) const {
  const QString canonical = EngineIdentifiers::canonical(id);
  if (runsOnThisComputer(canonical)) return {};
  const VerifiedEngine* engine = catalogueEngine(canonical);
  const auto formatting = formattingChoice(canonical);
  if (!formatting) {
    // The Models page's own line, so that every screen says the same.
    ModelsPageInputs inputs;
    inputs.whisperModels = whisperModels_;
    inputs.localRunners = dependencies_.localRunners;
    inputs.unavailableReasons = dependencies_.unavailableReasons;
    const auto& cards = EngineCardSpec::picker();
    // The card of that very id first: a Core ML preset shares its canonical id with its GGUF form.
    auto card = std::find_if(cards.begin(), cards.end(), [&](const EngineCardSpec& spec) { return spec.id == id; });
    // With no card of that exact id, the first card sharing the canonical id lends its title.
    // Failing that, the title is the catalogue's display name, and last the bare id.
    if (card == cards.end()) {
      card = std::find_if(cards.begin(), cards.end(), [&](const EngineCardSpec& spec) {
        return EngineIdentifiers::canonical(spec.id) == canonical;
      });
    }
    const QString title = card != cards.end() ? card->title : engine ? engine->descriptor.displayName : canonical;
    return ModelsPageRules::unsupportedReason(inputs, canonical, title);
  }
  // Only a formatting choice gets this far. A descriptor is put together just to reuse
  // unavailabilityLabel, which reads nothing from it but the display name.
  EngineDescriptor card;
  card.id = canonical;
  card.displayName = engine ? engine->descriptor.displayName : formatting ? formattingTitle(*formatting) : canonical;
  return unavailabilityLabel(EngineAvailability(card, false, EngineUnavailabilityReason::platformNotSupported()));
}

bool ModelManagerViewModel::offersDownload(const QString& id) const {
  const QString canonical = EngineIdentifiers::canonical(id);
  // Formatting choices are settled here and never reach the engine test below, because their
  // installed state is not kept in installedEngineIDs_.
  if (const auto formatting = formattingChoice(canonical)) {
    return runsOnThisComputer(canonical) && isFormattingPublished(*formatting) && !isEnhancementInstalled(*formatting);
  }
  const VerifiedEngine* engine = catalogueEngine(canonical);
  return engine && engine->descriptor.requiresDownload && runsOnThisComputer(canonical) &&
         !installedEngineIDs_.contains(canonical);
}

// Like the setters below, it must run on the main thread and signals only a real change. Setting
// the text already shown therefore tells listeners nothing.
void ModelManagerViewModel::setErrorMessage(std::optional<QString> message) {
  PELLUMAR_ASSERT_ON_MAIN_THREAD();
  if (errorMessage_ == message) return;
  errorMessage_ = std::move(message);
  emit errorMessageChanged();
}

void ModelManagerViewModel::setInstalledModelIDs(QSet<QString> ids) {
  PELLUMAR_ASSERT_ON_MAIN_THREAD();
  if (installedModelIDs_ == ids) return;
  installedModelIDs_ = std::move(ids);
  emit installedModelIDsChanged();
}

void ModelManagerViewModel::setSelectedEngineID(std::optional<QString> id) {
  PELLUMAR_ASSERT_ON_MAIN_THREAD();
  if (selectedEngineID_ == id) return;
  selectedEngineID_ = std::move(id);
  emit selectedEngineIDChanged();
}

void ModelManagerViewModel::setPendingEngineSelectionID(std::optional<QString> id) {
  PELLUMAR_ASSERT_ON_MAIN_THREAD();
  if (pendingEngineSelectionID_ == id) return;
  pendingEngineSelectionID_ = std::move(id);
  emit pendingEngineSelectionIDChanged();
}

QStringList ModelManagerViewModel::installedModelIDList() const {
  // A QSet has no dependable order, so the ids are sorted to keep the list the same from one call
  // to the next.
  QStringList ids(installedModelIDs_.begin(), installedModelIDs_.end());
  ids.sort();
  return ids;
}

QVariantList ModelManagerViewModel::engineAvailabilityList() const {
  QVariantList list;
  for (const auto& entry : engineAvailabilities_) {
    list.append(QVariantMap{{QStringLiteral("id"), entry.engine.id},
                            {QStringLiteral("displayName"), entry.engine.displayName},
                            {QStringLiteral("isAvailable"), entry.isAvailable},
                            {QStringLiteral("reason"), entry.isAvailable ? QString() : unavailabilityLabel(entry)}});
  }
  return list;
}

QStringList ModelManagerViewModel::installedEngineIDList() const {
  QStringList ids(installedEngineIDs_.begin(), installedEngineIDs_.end());
  ids.sort();
  return ids;
}

// ---- Verification of the Whisper files ----

void ModelManagerViewModel::refresh() {
  PELLUMAR_ASSERT_ON_MAIN_THREAD();
  refreshBenchmarks();
  // The folder is read on a queue of its own, never behind the checks of the Whisper files.
  refreshEngineInstallStatusInTheBackground();
  // Raising the number makes every check already queued or running out of date:
  // publishVerification compares it and drops their answers.
  const quint64 generation = ++verificationGeneration_;
  // Each round starts with an empty set. What is recorded in it while the check runs is added to
  // the verified ids on publishing, so a model that arrives midway does not drop out of the
  // installed set.
  downloadedDuringVerification_.clear();
  // A missing location and a failed lookup both end as a message, which goes to the check in place
  // of a folder.
  const auto folder = dependencies_.locations ? VerifiedModelCatalog::modelsDirectory(*dependencies_.locations)
                                              : Expected<QString, FileSystemError>(unexpected(FileSystemError{
                                                    FileSystemError::Kind::notFound, tr("No models folder is set.")}));
  std::optional<QString> directory = folder ? std::optional<QString>(*folder) : std::nullopt;
  const QString folderError = folder ? QString() : folder.error().message;
  QPointer<ModelManagerViewModel> self(this);
  // The job works on copies and shared pointers, so it can outlive the manager. It only carries
  // self along; the pointer is tested back on the main thread.
  verificationQueue_->post([self, generation, models = whisperModels_, directory, folderError,
                            cache = dependencies_.verificationCache, abandon = abandonVerification_] {
    const auto found = WhisperModelVerification::run(models, directory, folderError, *cache, abandon.get());
    // An abandoned run may have skipped files, so its partial answer must not be published.
    if (abandon->load()) return;
    // The call is posted to the application object because the manager may be gone by the time it
    // is delivered.
    QMetaObject::invokeMethod(
        qApp,
        [self, generation, found] {
          if (self) self->publishVerification(generation, found.verifiedIDs, found.uncheckedIDs);
        },
        Qt::QueuedConnection);
  });
}

void ModelManagerViewModel::publishVerification(quint64 generation, const QSet<QString>& verifiedIDs,
                                                const QHash<QString, QString>& unchecked) {
  // The generation is the main thread's: an answer compared anywhere else could race a refresh.
  PELLUMAR_ASSERT_ON_MAIN_THREAD();
  // A newer refresh has started: its answer is the one that counts.
  if (generation != verificationGeneration_) return;
  // The new set is built from three sources. Say a is verified, b was downloaded meanwhile, c and
  // d could not be checked, and only c was installed before: the result is a, b and c. A model
  // that was checked and found wrong is in none of them and drops out.
  QSet<QString> installed = verifiedIDs;
  installed.unite(downloadedDuringVerification_);
  // A model that could not be checked this time keeps the standing it had.
  for (auto it = unchecked.begin(); it != unchecked.end(); ++it) {
    if (installedModelIDs_.contains(it.key())) installed.insert(it.key());
  }
  // This has to follow the loop above, which reads the old set, and come before
  // applyEngineInstallStatus, which reads the new one.
  setInstalledModelIDs(installed);

  // A saved model that could not be checked but was installed before is still in the set, so it
  // raises no message. The message below is for one without earlier standing, as on the first
  // check after launch.
  if (const auto saved = savedModel(); saved && !installed.contains(saved->id)) {
    if (const auto failure = unchecked.constFind(saved->id); failure != unchecked.constEnd()) {
      // Only a file seen to be wrong disables the choice; a failing disk or folder keeps it.
      setErrorMessage(tr("The selected model could not be checked: %1").arg(*failure));
    } else {
      // The choice is cleared before the owner is told, so an owner that reads the settings in the
      // callback no longer finds it.
      ModelSelectionPreferences::clear(*dependencies_.defaults);
      setErrorMessage(tr("The selected model could not be verified and was disabled."));
      callbacks_.selectionInvalidated();
    }
  }
  // The Whisper engines follow their checked files; the others keep the folder's last survey.
  applyEngineInstallStatus();
}

// ---- Engine selection ----

void ModelManagerViewModel::refreshEngineSelection() {
  SettingsStore& defaults = *dependencies_.defaults;
  const LanguageProfile profile = currentProfile();
  std::optional<QString> selection;
  if (const auto stored = SelectedEnginePreferences::load(profile, defaults)) {
    if (isKnownEngine(*stored)) {
      selection = EngineIdentifiers::canonical(*stored);
      // An id stored in another form is rewritten in its canonical form, so later comparisons
      // against canonical ids match.
      if (*selection != *stored) SelectedEnginePreferences::save(*selection, profile, defaults);
    } else {
      // A stored id that is no longer known is removed, which leaves the profile without a
      // selection.
      SelectedEnginePreferences::clear(profile, defaults);
    }
  }
  setSelectedEngineID(selection);

  std::vector<EngineAvailability> list;
  QSet<QString> registered;
  if (const auto registry = callbacks_.engineRegistryProvider();
      registry && dependencies_.languages) {
    for (auto entry : registry->availability(profile, *dependencies_.languages)) {
      const QString id = EngineIdentifiers::canonical(entry.engine.id);
      // The id is noted whatever the entry's state, so the catalogue loop below does not list the
      // same engine a second time.
      registered.insert(id);
      // A registered engine whose runtime this computer lacks would otherwise read as a missing
      // download, and choosing it would silently decode with the fallback. A remote engine needs
      // a service, not a runtime here, and keeps the registry's answer.
      const bool runsHere = entry.engine.family == EngineFamily::whisper || runsOnThisComputer(id);
      if (!runsHere && !entry.engine.requiresInternet) entry = EngineAvailability(entry.engine, false, EngineUnavailabilityReason::platformNotSupported());
      list.push_back(std::move(entry));
    }
  }
  for (const auto& engine : engines_) {
    const QString id = EngineIdentifiers::canonical(engine.descriptor.id);
    if (registered.contains(id)) continue;
    // The platform is tested first, so an engine that cannot run here is never shown as merely
    // needing a download.
    if (!runsOnThisComputer(id)) {
      list.emplace_back(engine.descriptor, false, EngineUnavailabilityReason::platformNotSupported());
    } else if (installedEngineIDs_.contains(id)) {
      // An installed Whisper model that is not the one loaded: choosing it makes it the one.
      list.emplace_back(engine.descriptor, true, std::nullopt);
    } else if (engine.descriptor.requiresDownload) {
      list.emplace_back(engine.descriptor, false, EngineUnavailabilityReason::requiresDownload());
    } else {
      // What is left can run here and has nothing to download, yet does not count as installed.
      list.emplace_back(engine.descriptor, false, EngineUnavailabilityReason::runtimeNotReady(id));
    }
  }
  if (list != engineAvailabilities_) {
    engineAvailabilities_ = std::move(list);
    emit engineAvailabilitiesChanged();
  }
}

// A choice passes up to three gates before it is stored: the engine must not be refused by its
// availability, its download must be present, and a Whisper model must be accepted by the owner.
// Stopping at any of them leaves the earlier selection in place.
void ModelManagerViewModel::selectEngine(const QString& id, bool downloadIfNeeded) {
  const QString canonical = EngineIdentifiers::canonical(id);
  const LanguageProfile profile = currentProfile();
  // Clearing first also means that the same refusal twice in a row is signalled twice, since
  // setErrorMessage ignores a text equal to the current one.
  setErrorMessage(std::nullopt);

  const auto entry = std::find_if(engineAvailabilities_.begin(), engineAvailabilities_.end(),
                                  [&](const EngineAvailability& a) { return a.engine.id == canonical; });
  // A missing download is not a refusal here: that case goes on to the download branch below. An
  // engine absent from the list passes as well.
  if (entry != engineAvailabilities_.end() && !entry->isAvailable && entry->reason &&
      entry->reason->kind() != EngineUnavailabilityReason::Kind::requiresDownload) {
    // An engine this computer cannot run is refused in the words its row uses.
    const QString unsupported = entry->reason->kind() == EngineUnavailabilityReason::Kind::platformNotSupported
                                    ? unsupportedReason(canonical)
                                    : QString();
    setErrorMessage(unsupported.isEmpty() ? unavailabilityLabel(*entry) : unsupported);
    return;
  }

  const VerifiedEngine* engine = catalogueEngine(canonical);
  if (engine && engine->descriptor.requiresDownload && !installedEngineIDs_.contains(canonical)) {
    if (!downloadIfNeeded) return;
    // The wish is recorded before the download starts, and it replaces any engine that was waiting
    // before. If that engine is already downloading, recording the wish is all there is to do.
    setPendingEngineSelectionID(canonical);
    if (isDownloadingEngine(canonical)) return;
    // A refused download leaves nothing waiting for it.
    if (!downloadEngine(*engine, true)) setPendingEngineSelectionID(std::nullopt);
    return;
  }

  if (const auto model = whisperModel(canonical)) {
    // The owner's refusal is already on screen through apply, and nothing has been saved yet.
    if (!apply(*model, profile)) return;
  }
  // A choice that takes effect now overrides one still waiting for its download, which would
  // otherwise remain pending.
  setPendingEngineSelectionID(std::nullopt);
  SelectedEnginePreferences::save(canonical, profile, *dependencies_.defaults);
  setSelectedEngineID(canonical);
  setDownloadFailure(canonical, std::nullopt);

  // The earlier preparation is stopped so that its late failure is not shown against the new
  // choice.
  if (enginePreparation_) enginePreparation_->request_stop();
  auto stop = std::make_shared<std::stop_source>();
  enginePreparation_ = stop;
  QPointer<ModelManagerViewModel> self(this);
  // Queued, so it runs only after this method has returned and selectionInvalidated has been
  // called. The registry is asked for at that point, not captured now.
  QMetaObject::invokeMethod(
      this,
      [self, stop, profile, canonical] {
        // Another choice may have been made between queuing and running; it will have requested a
        // stop on this source.
        if (!self || stop->stop_requested()) return;
        const auto registry = self->callbacks_.engineRegistryProvider();
        if (!registry) return;
        // A model the registry does not hold yet (a Whisper model just chosen) is loaded by the
        // rebuild that the owner starts for the new choice; this registry could only fall back.
        const auto& engines = registry->engines();
        if (std::none_of(engines.begin(), engines.end(), [&](const EngineRegistry::Engine& engine) {
              return EngineIdentifiers::canonical(engine->descriptor().id) == canonical;
            })) {
          return;
        }
        // Passing the manager as context brings the continuation back to its thread, where the
        // error message may be set, and drops it if the manager is destroyed first.
        registry->prepare(profile, canonical, stop->get_token()).then(self.data(), [self, stop](Status<EngineFailure> prepared) {
          // Success and cancellation are both silent; only a real failure of the engine still
          // chosen reaches the screen.
          if (!self || prepared || stop->stop_requested() || prepared.error().isCancellation()) return;
          self->setErrorMessage(prepared.error().localizedDescription());
        });
      },
      Qt::QueuedConnection);

  callbacks_.selectionInvalidated();
}

// The owner's callback does the actual work, and without one every choice fails with a message.
// Success clears the message on screen, failure replaces it, and the status is passed back so that
// the caller can stop.
Status<QString> ModelManagerViewModel::apply(const VerifiedModel& model, const LanguageProfile& profile) {
  const Status<QString> applied =
      callbacks_.applySelection ? callbacks_.applySelection(model, profile)
                                : Status<QString>(unexpected(tr("Models can't be chosen in this build.")));
  if (!applied) {
    setErrorMessage(applied.error());
    return applied;
  }
  setErrorMessage(std::nullopt);
  return applied;
}

Status<QString> ModelManagerViewModel::selectProfile(const LanguageProfile& profile) {
  std::vector<VerifiedModel> installed;
  for (const auto& model : whisperModels_) {
    if (installedModelIDs_.contains(model.id)) installed.push_back(model);
  }
  std::optional<QString> recommended;
  const QString recommendation = ModelRecommendationEngine::recommendedModelID(dependencies_.hardware, profile);
  // A recommendation counts only if this run's catalogue lists that model; otherwise the
  // transition is decided from the saved and installed models alone.
  if (whisperModel(recommendation)) recommended = recommendation;
  const auto chosen = ModelProfileTransition::modelForSelecting(profile, savedModel(), installed, recommended);
  if (!chosen) {
    const QString message = ModelProfileTransition::unavailableMessage(
        profile, dependencies_.languages ? dependencies_.languages->interfaceLanguage() : std::nullopt);
    // The message is both shown and returned, and the current profile and model stay as they were.
    setErrorMessage(message);
    return unexpected(message);
  }
  return apply(*chosen, profile);
}

// Puts the same question as selectProfile but passes no recommendation, and changes neither
// settings nor the message on screen.
bool ModelManagerViewModel::canSelectProfile(const LanguageProfile& profile) const {
  std::vector<VerifiedModel> installed;
  for (const auto& model : whisperModels_) {
    if (installedModelIDs_.contains(model.id)) installed.push_back(model);
  }
  return ModelProfileTransition::modelForSelecting(profile, savedModel(), installed, std::nullopt)
      .has_value();
}

void ModelManagerViewModel::selectEnhancement(VornPolishModelChoice choice) {
  // Saved even when it equals the current choice, which may have been only a loaded default and
  // not a stored value. The signal below is still limited to a real change.
  VornPolishPreferences::save(choice, *dependencies_.defaults);
  if (selectedEnhancement_ == choice) return;
  selectedEnhancement_ = choice;
  emit selectedEnhancementChanged();
}

// Tells which engine the registry would use now for the stored choice. That can differ from
// selectedEngineID_, because the registry may resolve to a fallback, and the id is returned as the
// descriptor gives it, not made canonical.
std::optional<QString> ModelManagerViewModel::activeEngineID() const {
  const auto registry = callbacks_.engineRegistryProvider();
  if (!registry) return std::nullopt;
  const LanguageProfile profile = currentProfile();
  const auto engine = registry->resolve(profile, SelectedEnginePreferences::load(profile, *dependencies_.defaults));
  if (!engine) return std::nullopt;
  return engine->descriptor().id;
}

QString ModelManagerViewModel::activeEngineDisplayName() const {
  const auto registry = callbacks_.engineRegistryProvider();
  if (registry) {
    const LanguageProfile profile = currentProfile();
    if (const auto engine = registry->resolve(profile, SelectedEnginePreferences::load(profile, *dependencies_.defaults))) {
      return engine->descriptor().displayName;
    }
  }
  // Reached both without a registry and when the registry resolves to no engine.
  return tr("Not installed");
}

QString ModelManagerViewModel::unavailabilityLabel(const EngineAvailability& availability) const {
  const QString& name = availability.engine.displayName;
  if (!availability.reason) return tr("%1 is not available.").arg(name);
  using Kind = EngineUnavailabilityReason::Kind;
  // There is no default case, so a compiler with switch warnings on can point out a kind added
  // later without a text. Until it gets one, the general line after the switch answers for it.
  switch (availability.reason->kind()) {
    case Kind::unsupportedLanguage:
      // Both values go in through one arg call, which replaces them in a single pass. With chained
      // calls, a name that itself contained %2 would have the language put inside it.
      return tr("%1 does not support %2.").arg(name, availability.reason->payload());
    case Kind::runtimeNotReady:
      return tr("%1 is not ready on this computer.").arg(name);
    case Kind::requiresDownload:
      return tr("%1 needs its model downloaded first.").arg(name);
    case Kind::requiresInternet:
      return tr("%1 needs an internet connection.").arg(name);
    case Kind::requiresAPIKey:
      return tr("Add an API key below to use %1.").arg(name);
    case Kind::platformNotSupported:
      return tr("%1 is not supported on this computer.").arg(name);
  }
  return tr("%1 is not available.").arg(name);
}

void ModelManagerViewModel::refreshBenchmarks() {
  // A set, because a Whisper model and its engine share an id and should be looked up once.
  QSet<QString> ids;
  for (const auto& model : whisperModels_) ids.insert(model.id);
  for (const auto& engine : engines_) ids.insert(EngineIdentifiers::canonical(engine.descriptor.id));
  QHash<QString, ModelBenchmarkSummary> summaries;
  for (const QString& id : ids) {
    // Ids without a summary are left out, and since the table is built afresh, a result no longer
    // in the store disappears from it too.
    if (auto summary = ModelBenchmarkStore::summary(id, *dependencies_.defaults)) summaries.insert(id, *summary);
  }
  if (summaries == benchmarkSummaries_) return;
  benchmarkSummaries_ = std::move(summaries);
  emit benchmarkSummariesChanged();
}

}  // namespace pellumar::app
