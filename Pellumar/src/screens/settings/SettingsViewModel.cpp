/*
 * Keeps the settings screen's state in fields and moves each change between the settings stores,
 * the callbacks that apply it to the running application, and the signals that announce it. The
 * constructor fills the fields from the stores and from the values handed in. Where a saved value
 * may come out different from the one asked for, the setter reads the store back and publishes
 * what it finds. Language rows go out with a string id, and the methods ending in ById turn that
 * id back into a profile. Permission state comes together in refreshSystemStatus, which also
 * applies the hold and mouse triggers when accessibility becomes allowed.
 */
#include "screens/settings/SettingsViewModel.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QVariantMap>
#include <algorithm>

#include "screens/overlay/OverlayNotifications.h"
#include "screens/overlay/OverlayPreferences.h"
#include "screens/overlay/panel/OverlayScreens.h"
#include "screens/overlay/peek/NotchPeekController.h"
#include "flow/trigger/HotKeyPreferences.h"
#include "pellumar/core/audio/SpeechInputMode.h"
#include "pellumar/core/language/LanguageCatalog.h"
#include "pellumar/core/language/LanguagePreferences.h"
#include "pellumar/core/language/LanguageRotationPreferences.h"
#include "pellumar/core/live/LiveDictationPreferences.h"
#include "pellumar/core/overlay/VornBarPreferences.h"
#include "pellumar/core/text/TranscriptFormattingPreferences.h"
#include "pellumar/core/text/commands/LocalVoiceCommandPreferences.h"
#include "pellumar/platform/audio/MicrophoneCatalog.h"

namespace pellumar::app {

namespace {
// Looks the string up in the "SettingsViewModel" context. Where no translation is found, translate
// returns the source text, so a message made here still says something.
QString text(const char* source) { return QCoreApplication::translate("SettingsViewModel", source); }

// A profile is identified by its language code together with its output mode, the two parts an id
// carries. One language can therefore stand in a list twice, once for each mode.
bool sameProfile(const LanguageProfile& a, const LanguageProfile& b) {
  return a.inputLanguageCode == b.inputLanguageCode && a.outputMode == b.outputMode;
}

// The id in each row is what the view hands back to the ById methods, which split it again in
// profileWithId.
QVariantList profileRows(const std::vector<LanguageProfile>& profiles) {
  QVariantList rows;
  for (const auto& profile : profiles) {
    rows << QVariantMap{{QStringLiteral("id"), profile.id()},
                        {QStringLiteral("code"), profile.inputLanguageCode},
                        {QStringLiteral("outputMode"), TranscriptionOutputModes::toString(profile.outputMode)},
                        {QStringLiteral("name"), profile.displayName(std::nullopt)}};
  }
  return rows;
}

// "<code>-<output mode>": the code may hold hyphens itself, the mode never does.
std::optional<LanguageProfile> profileWithId(const QString& id) {
  // Searching from the end keeps a hyphenated code whole. With "m" standing for a mode, "pt-BR-m"
  // splits at index 5 into "pt-BR" and "m"; the first hyphen would have given "pt" and "BR-m".
  const qsizetype split = id.lastIndexOf(QLatin1Char('-'));
  // Covers two cases: -1 when there is no hyphen at all, and 0 when nothing stands before it, as
  // in "-m", which would give an empty language code.
  if (split <= 0) return std::nullopt;
  const auto mode = TranscriptionOutputModes::fromString(id.mid(split + 1));
  // Only the mode is checked here. The language code is passed on as it was written.
  if (!mode) return std::nullopt;
  return LanguageProfile{id.left(split), *mode};
}

bool containsProfile(const std::vector<LanguageProfile>& list, const LanguageProfile& profile) {
  return std::any_of(list.begin(), list.end(), [&](const LanguageProfile& p) { return sameProfile(p, profile); });
}
}  // namespace

// The shortcuts and the bar's visibility come in through Initial; the other settings are read from
// the stores in the body. Signals emitted while the constructor runs reach no listener, since
// nobody can have connected to this object yet, so a view has to read the properties once when it
// starts.
SettingsViewModel::SettingsViewModel(Services services, Initial initial, Callbacks callbacks, QObject* parent)
    : QObject(parent),
      services_(std::move(services)),
      callbacks_(std::move(callbacks)),
      currentShortcut_(initial.currentShortcut),
      pasteLastShortcut_(initial.pasteLastShortcut),
      editSelectionShortcut_(initial.editSelectionShortcut),
      nextLanguageShortcut_(initial.nextLanguageShortcut),
      showsPellumarAtAllTimes_(initial.showsPellumarAtAllTimes) {
  // Both stores are dereferenced without a check, so the caller must supply them, and they have to
  // outlive the model, which goes back to them in its setters.
  SettingsStore& defaults = *services_.defaults;
  // The trigger settings are the standard store's whatever the identity; the model only reads them.
  const SettingsStore& standard = *services_.standardStore;
  // A key that was never written counts as off, here and for the mouse trigger below.
  holdToDictateEnabled_ = standard.boolValue(HotKeyPreferences::holdToDictateEnabledKey).value_or(false);
  holdKey_ = HotKeyPreferences::loadHoldKey(standard);
  mouseTriggerEnabled_ = standard.boolValue(HotKeyPreferences::mouseTriggerEnabledKey).value_or(false);
  mouseTrigger_ = HotKeyPreferences::loadMouseTrigger(standard);
  languageRotation_ = LanguageRotationPreferences::load(defaults);
  languageProfile_ = LanguagePreferences::load(defaults);
  // The stored mode is narrowed to a switch: quiet is on, and any other mode reads as off.
  quietSpeechEnabled_ = SpeechInputModes::load(defaults) == SpeechInputMode::quiet;
  livePreviewEnabled_ = LiveDictationPreferences::isPreviewEnabled(defaults);
  commitOnPauseEnabled_ = LiveDictationPreferences::isCommitOnPauseEnabled(defaults);
  nemotronStreamingPreviewEnabled_ = LiveDictationPreferences::isNemotronStreamingEnabled(defaults);
  voiceCommandsEnabled_ = LocalVoiceCommandPreferences::isEnabled(defaults);
  recordingHUDStyle_ = OverlayPreferences::loadHUDStyle(defaults);
  recordingHUDPosition_ = OverlayPreferences::loadHUDPosition(defaults);
  vornBarSize_ = VornBarPreferences::size(defaults);
  // Without a login service the switch reads as off; setLaunchAtLogin gives the reason once the
  // user tries it.
  launchAtLoginEnabled_ = services_.launchAtLogin && services_.launchAtLogin->isEnabled();

  microphoneCheck_ = std::make_unique<MicrophoneCheck>(services_.microphoneCheck, this);

  selectedMicrophoneUID_ = MicrophonePreferences::selectedDeviceUID(defaults);
  refreshMicrophones();
  if (services_.microphones) {
    // The catalogue tells on its own thread; the list is read again on the main thread, and the
    // microphone's permission with it: it is whether the list has one (the catalogue's first read
    // of the sound server may come after this model was made).
    QPointer<SettingsViewModel> self(this);
    services_.microphones->setDevicesChangedHandler([self] {
      QMetaObject::invokeMethod(self, [self] {
        if (!self) return;
        self->refreshMicrophones();
        self->refreshSystemStatus();
      }, Qt::QueuedConnection);
    });
  }
  // This can already call the trigger callbacks: if accessibility is found allowed and the field
  // did not say so before, the hold key and mouse button are applied before the constructor
  // returns. The triggers, and whatever the callbacks use, must therefore be ready by this point.
  refreshSystemStatus();
  // Loading the formatting mode runs its one-time migration of the older levels.
  TranscriptFormattingPreferences::load(defaults);
}

SettingsViewModel::~SettingsViewModel() {
  *alive_ = false;
  endWatchingPermissions();
  // Takes out the handler set in the constructor, so that the catalogue stops posting refreshes to
  // a model that is going away.
  if (services_.microphones) services_.microphones->setDevicesChangedHandler(nullptr);
}

// The screens are read again on each call and nothing is cached, so the answer follows a screen
// being connected or removed.
bool SettingsViewModel::notchPeekAvailable() const {
  return NotchPeekController::isAvailable(readOverlayScreens(noScreenCameraHousing));
}

QString SettingsViewModel::notchPeekInformation() const {
  if (!notchPeekAvailable()) return tr("Needs a screen with a camera housing.");
  // The window system here cannot keep a window out of screen captures, so the text makes no
  // promise about sharing.
  return tr("Rest the pointer on the notch while Pellumar is idle to see what you last said, where it went and when, "
            "with Copy and Paste again.");
}

QString SettingsViewModel::holdKeyName() const { return HoldKeyChoices::toString(holdKey_); }

// An empty rotation stands for the current language alone, so this list is never empty. Adding and
// removing both start from it: with an empty rotation and English as the language, adding Hinglish
// saves English and Hinglish, not Hinglish by itself.
std::vector<LanguageProfile> SettingsViewModel::displayedLanguageRotation() const {
  if (!languageRotation_.empty()) return languageRotation_;
  return {languageProfile_};
}

QStringList SettingsViewModel::displayedLanguageRotationNames() const {
  QStringList names;
  for (const auto& profile : displayedLanguageRotation()) names << profile.displayName(std::nullopt);
  return names;
}

// Builds the full list in the order it is offered (the two fixed profiles, the catalogue's
// languages, then automatic detection) and afterwards drops what is already displayed or cannot be
// used. Filtering last keeps that order whatever has been removed.
std::vector<LanguageProfile> SettingsViewModel::languageRotationCandidates() const {
  const auto displayed = displayedLanguageRotation();
  std::vector<LanguageProfile> candidates{LanguageProfile::english(), LanguageProfile::hinglish()};
  for (const auto& language : LanguageCatalog::languages()) {
    // The two profiles placed at the front take the place of these catalogue entries, which would
    // otherwise follow as further rows for the same languages.
    if (language.code == QLatin1String("en") || language.code == QLatin1String("hi")) continue;
    candidates.push_back({language.code, TranscriptionOutputMode::spokenLanguage});
  }
  candidates.push_back({QString(LanguageProfile::automaticCode), TranscriptionOutputMode::spokenLanguage});
  std::vector<LanguageProfile> offered;
  for (const auto& candidate : candidates) {
    // The callback is asked last, so it runs only for profiles that are not in the rotation yet.
    if (!containsProfile(displayed, candidate) && canUseLanguage(candidate)) offered.push_back(candidate);
  }
  return offered;
}

QVariantList SettingsViewModel::languageRotationRows() const { return profileRows(displayedLanguageRotation()); }

QVariantList SettingsViewModel::languageRotationCandidateRows() const { return profileRows(languageRotationCandidates()); }

// An id that cannot be read is dropped without an error or a signal, and the state stays as it
// was. The two methods below treat ids in the same way.
void SettingsViewModel::setLanguageProfileById(const QString& id) {
  if (const auto profile = profileWithId(id)) setLanguageProfile(*profile);
}

void SettingsViewModel::addRotationLanguageById(const QString& id) {
  if (const auto profile = profileWithId(id)) addRotationLanguage(*profile);
}

void SettingsViewModel::removeRotationLanguageById(const QString& id) {
  if (const auto profile = profileWithId(id)) removeRotationLanguage(*profile);
}

void SettingsViewModel::setCommitOnPauseEnabled(bool enabled) {
  LiveDictationPreferences::setCommitOnPauseEnabled(enabled, *services_.defaults);
  // Both flags are read back, not just the one that was set: should storing one switch move the
  // other as well, the two fields still agree with the store.
  livePreviewEnabled_ = LiveDictationPreferences::isPreviewEnabled(*services_.defaults);
  commitOnPauseEnabled_ = LiveDictationPreferences::isCommitOnPauseEnabled(*services_.defaults);
  emit liveDictationChanged();
}

void SettingsViewModel::setNemotronStreamingPreviewEnabled(bool enabled) {
  // Without a store the field keeps its value, and the signal below makes the switch return to it.
  if (services_.defaults) {
    LiveDictationPreferences::setNemotronStreamingEnabled(enabled, *services_.defaults);
    nemotronStreamingPreviewEnabled_ = LiveDictationPreferences::isNemotronStreamingEnabled(*services_.defaults);
  }
  // Also when nothing changed: a switch that was flipped shows the stored value again.
  emit liveDictationChanged();
}

void SettingsViewModel::setVoiceCommandsEnabled(bool enabled) {
  if (voiceCommandsEnabled_ == enabled) return;
  voiceCommandsEnabled_ = enabled;
  emit voiceCommandsEnabledChanged();
}

// The size is clamped before it is compared, so dragging beyond a limit does no repeated work. If
// the greatest width were 100, requests for 120 and then 130 would both become 100, and the second
// would return without saving or showing a preview.
void SettingsViewModel::setVornBarSize(const VornBarSize& size) {
  const VornBarSize clamped = size.clamped();
  if (clamped == vornBarSize_) return;
  VornBarPreferences::setSize(clamped, *services_.defaults);
  vornBarSize_ = clamped;
  emit overlayChanged();
  // The preview is asked for last, when the store and the field both hold the new size, so a
  // listener that reads either one gets the size it is meant to show.
  if (services_.overlayNotifications) services_.overlayNotifications->postSizePreview();
}

// Unlike setVornBarSize, this does not stop when the size is already the standard one: the signal
// and the preview go out on each reset.
void SettingsViewModel::resetVornBarSize() {
  VornBarPreferences::resetSize(*services_.defaults);
  vornBarSize_ = VornBarSize::standard();
  emit overlayChanged();
  if (services_.overlayNotifications) services_.overlayNotifications->postSizePreview();
}

namespace {
// A model built without the overlay's announcer still stores the choice; nobody hears of it.
template <class Save>
void announcing(OverlayNotifications* notifications, Save save) {
  if (notifications) return save(*notifications);
  // Lives only until save returns, so a save function must not keep the reference it is given.
  OverlayNotifications unheard;
  save(unheard);
}
}  // namespace

// Choosing the current style again does nothing here. chooseRecordingHUDStyle goes directly to
// storeRecordingHUDStyle because it has to get past this check.
void SettingsViewModel::setRecordingHUDStyle(RecordingHUDStyle style) {
  if (style == recordingHUDStyle_ || !services_.defaults) return;
  storeRecordingHUDStyle(style);
}

void SettingsViewModel::setRecordingHUDPosition(RecordingHUDPosition position) {
  if (position == recordingHUDPosition_ || !services_.defaults) return;
  // Set before the save, because the save announces the change: a listener that asks this model
  // during the announcement already finds the new position.
  recordingHUDPosition_ = position;
  announcing(services_.overlayNotifications, [&](OverlayNotifications& notifications) {
    OverlayPreferences::saveHUDPosition(position, *services_.defaults, notifications);
  });
  emit overlayChanged();
}

// Sets the field and emits before the callback runs. If the callback reports the same value back
// through showsPellumarAtAllTimesCommitted, that method finds nothing new and stops, so the two do
// not call each other in a circle.
void SettingsViewModel::setShowsPellumarAtAllTimes(bool shows) {
  showsPellumarAtAllTimes_ = shows;
  emit showsPellumarAtAllTimesChanged();
  callbacks_.applyVornBarPreference(shows);
}

void SettingsViewModel::setQuietSpeechEnabled(bool enabled) {
  // While a dictation is running the request is refused, and neither the field nor the store
  // changes.
  if (isDictationActive()) return;
  quietSpeechEnabled_ = enabled;
  emit quietSpeechEnabledChanged();
  SpeechInputModes::save(enabled ? SpeechInputMode::quiet : SpeechInputMode::standard, *services_.defaults);
}

// "name" is the string chooseRecordingHUDStyle accepts back; "displayName" and "detail" are only
// for showing.
QVariantList SettingsViewModel::recordingHUDStyleChoices() {
  QVariantList rows;
  for (const RecordingHUDStyle style : RecordingHUDStyles::allCases) {
    rows << QVariantMap{{QStringLiteral("name"), RecordingHUDStyles::toString(style)},
                        {QStringLiteral("displayName"), RecordingHUDStyles::displayName(style)},
                        {QStringLiteral("detail"), RecordingHUDStyles::detail(style)}};
  }
  return rows;
}

void SettingsViewModel::chooseRecordingHUDStyle(const QString& style) {
  const auto chosen = RecordingHUDStyles::fromString(style);
  // A name that matches no style is ignored and the current style stays.
  if (!chosen || !services_.defaults) return;
  // A pick on a card is announced even when it names the style already shown.
  storeRecordingHUDStyle(*chosen);
}

// Shared end of both ways to set a style. The callers check that there is a store, since it is
// dereferenced here without a test. The field changes before the save for the same reason as the
// position above.
void SettingsViewModel::storeRecordingHUDStyle(RecordingHUDStyle style) {
  recordingHUDStyle_ = style;
  announcing(services_.overlayNotifications, [&](OverlayNotifications& notifications) {
    OverlayPreferences::saveHUDStyle(style, *services_.defaults, notifications);
  });
  emit overlayChanged();
}

void SettingsViewModel::setLivePreviewEnabled(bool enabled) {
  // During a dictation, or without a store, nothing is saved and only the signal at the end goes
  // out.
  if (!isDictationActive() && services_.defaults) {
    announcing(services_.overlayNotifications, [&](OverlayNotifications& notifications) {
      OverlayPreferences::saveLivePreviewEnabled(enabled, *services_.defaults, notifications);
    });
    livePreviewEnabled_ = LiveDictationPreferences::isPreviewEnabled(*services_.defaults);
    commitOnPauseEnabled_ = LiveDictationPreferences::isCommitOnPauseEnabled(*services_.defaults);
  }
  // Also when nothing changed: a switch that was flipped shows the stored value again.
  emit liveDictationChanged();
}

void SettingsViewModel::setLastQuietDevice(const std::optional<QString>& deviceName) {
  // Comparing the optionals covers the empty case too: clearing a name that is already cleared
  // announces nothing.
  if (deviceName == lastQuietDevice_) return;
  lastQuietDevice_ = deviceName;
  emit lastQuietDeviceChanged();
}

void SettingsViewModel::setLanguageProfile(const LanguageProfile& profile) {
  // The callback's result is optional. No result means that nobody took the request, and it is
  // turned into an ordinary error so that the code below has one kind of failure to handle.
  const Status<QString> applied = callbacks_.applyLanguageProfile(profile).value_or(
      Status<QString>(unexpected(text("Pellumar is not configured to change the language."))));
  // On failure the earlier language stays in place. The signal is still needed, both to show the
  // error and to bring a picker back to the language in use.
  if (!applied) {
    languageError_ = applied.error();
    emit languageChanged();
    return;
  }
  // What the store holds now is what a restart will read: publish that, not what was asked for.
  languageProfile_ = LanguagePreferences::load(*services_.defaults);
  languageError_.reset();
  // The request can succeed and the store still give another profile. If a language was asked for
  // and English is read back, English is what gets published, and the error names the language
  // that was not taken.
  if (!sameProfile(languageProfile_, profile)) {
    languageError_ = text("%1 can't be chosen for dictation.").arg(profile.displayName(std::nullopt));
  }
  emit languageChanged();
  refreshSystemStatus();
}

// For a language that has already been applied elsewhere. It takes the profile as given and does
// not call applyLanguageProfile, so the change is not applied a second time; an error left from an
// earlier attempt goes away.
void SettingsViewModel::languageProfileCommitted(const LanguageProfile& profile) {
  languageProfile_ = profile;
  languageError_.reset();
  emit languageChanged();
  refreshSystemStatus();
}

// Takes only the four shortcuts. The bar visibility that Initial also carries is not read here; it
// arrives through showsPellumarAtAllTimesCommitted.
void SettingsViewModel::shortcutsApplied(const Initial& shortcuts) {
  currentShortcut_ = shortcuts.currentShortcut;
  pasteLastShortcut_ = shortcuts.pasteLastShortcut;
  editSelectionShortcut_ = shortcuts.editSelectionShortcut;
  nextLanguageShortcut_ = shortcuts.nextLanguageShortcut;
  emit shortcutsChanged();
}

// Records a choice made elsewhere, so it does not call applyVornBarPreference. The equality check
// also ends the round trip that begins in setShowsPellumarAtAllTimes.
void SettingsViewModel::showsPellumarAtAllTimesCommitted(bool shows) {
  if (shows == showsPellumarAtAllTimes_) return;
  showsPellumarAtAllTimes_ = shows;
  emit showsPellumarAtAllTimesChanged();
}

// The message stays until another replaces it or until refreshSystemStatus clears it, when
// accessibility becomes allowed with a trigger switched on.
void SettingsViewModel::showShortcutError(const QString& message) {
  shortcutError_ = message;
  emit shortcutErrorChanged();
}

void SettingsViewModel::addRotationLanguage(const LanguageProfile& profile) {
  auto displayed = displayedLanguageRotation();
  if (containsProfile(displayed, profile)) return;
  displayed.push_back(profile);
  LanguageRotationPreferences::save(displayed, *services_.defaults);
  // Loaded again instead of keeping the local list, so the field holds what the next start will
  // read.
  languageRotation_ = LanguageRotationPreferences::load(*services_.defaults);
  emit languageChanged();
  callbacks_.languageRotationChanged();
}

// Removing the last entry saves an empty list. Once that loads as empty, displayedLanguageRotation
// falls back to the current language, so the view still has one row to show.
void SettingsViewModel::removeRotationLanguage(const LanguageProfile& profile) {
  auto displayed = displayedLanguageRotation();
  displayed.erase(std::remove_if(displayed.begin(), displayed.end(),
                                 [&](const LanguageProfile& p) { return sameProfile(p, profile); }),
                  displayed.end());
  LanguageRotationPreferences::save(displayed, *services_.defaults);
  languageRotation_ = LanguageRotationPreferences::load(*services_.defaults);
  emit languageChanged();
  callbacks_.languageRotationChanged();
}

void SettingsViewModel::setLaunchAtLogin(bool enabled) {
  if (!services_.launchAtLogin) {
    launchAtLoginEnabled_ = false;
    launchAtLoginError_ = text("Pellumar can't start at login on this system.");
    emit launchAtLoginChanged();
    return;
  }
  const auto changed = services_.launchAtLogin->setEnabled(enabled);
  // The service is asked for the real state after the attempt, whatever the outcome. If switching
  // on fails, the switch goes back to off and the error appears beside it.
  launchAtLoginEnabled_ = services_.launchAtLogin->isEnabled();
  if (changed) {
    launchAtLoginError_.reset();
  } else {
    launchAtLoginError_ = changed.error();
  }
  emit launchAtLoginChanged();
}

void SettingsViewModel::selectMicrophone(const QString& deviceUID) {
  // An empty identifier follows the system's default input again.
  selectedMicrophoneUID_ = deviceUID.isEmpty() ? std::nullopt : std::optional<QString>(deviceUID);
  MicrophonePreferences::save(selectedMicrophoneUID_, *services_.defaults);
  emit microphonesChanged();
}

bool SettingsViewModel::canUseLanguage(const LanguageProfile& profile) const {
  return callbacks_.canUseLanguage(profile);
}

bool SettingsViewModel::isDictationActive() const { return callbacks_.isDictationActive(); }

bool SettingsViewModel::isSpeechEngineReady() const {
  return callbacks_.isSpeechEngineReady();
}

// Permissions.

PermissionStatus SettingsViewModel::currentAccessibilityStatus() const {
  // Derives three states from two facts. Access that is granted is allowed, whatever was stored.
  // Without it, the stored flag tells a user who was already sent to the accessibility panel
  // (denied) from one who was not (notRequested). The flag is kept in the store, so the difference
  // outlasts a restart.
  if (services_.permissions && services_.permissions->isAccessibilityTrusted()) return PermissionStatus::allowed;
  return services_.defaults->boolValue(accessibilityRequestedKey).value_or(false) ? PermissionStatus::denied
                                                                                 : PermissionStatus::notRequested;
}

// Reads both permissions and sends at most one permissionsChanged for the two. It may be called as
// often as wished: the triggers are applied only when accessibility turns to allowed, not while it
// stays so.
void SettingsViewModel::refreshSystemStatus() {
  bool changed = false;
  // Without a permission service the microphone counts as denied.
  const PermissionStatus microphone = services_.permissions ? services_.permissions->microphoneStatus() : PermissionStatus::denied;
  if (microphone != microphoneStatus_) {
    microphoneStatus_ = microphone;
    changed = true;
  }
  // Kept because the field is overwritten just below, while the checks further down still need the
  // old value to recognise the change to allowed.
  const PermissionStatus previous = accessibilityStatus_;
  const PermissionStatus accessibility = currentAccessibilityStatus();
  if (accessibility != previous) {
    accessibilityStatus_ = accessibility;
    changed = true;
  }
  if (accessibility == PermissionStatus::allowed) permissionsHint_.clear();
  if (changed) emit permissionsChanged();
  // The hold key and the mouse button start working as soon as the desktop allows them, as they
  // are stored now: the Shortcuts screen may have changed them since this model read them.
  if (accessibility == PermissionStatus::allowed && previous != PermissionStatus::allowed) rereadTriggers();
  // Must follow rereadTriggers, so that the freshly stored switches and keys are the ones tested
  // and applied. If successive ticks of the watch find denied, allowed, allowed, this block runs
  // on the second tick only.
  if (accessibility == PermissionStatus::allowed && previous != PermissionStatus::allowed &&
      (holdToDictateEnabled_ || mouseTriggerEnabled_)) {
    // The old error is cleared before the triggers are applied; clearing it afterwards would wipe
    // out a new error reported while applying them.
    if (shortcutError_) {
      shortcutError_.reset();
      emit shortcutErrorChanged();
    }
    if (holdToDictateEnabled_) callbacks_.applyHoldToDictate(true, holdKey_);
    if (mouseTriggerEnabled_) callbacks_.applyMouseTrigger(true, mouseTrigger_);
  }
}

// Reads all four values first and replaces the fields together, so triggersChanged goes out once,
// with a consistent set, and not at all when nothing differs.
void SettingsViewModel::rereadTriggers() {
  const SettingsStore& standard = *services_.standardStore;
  const bool holdEnabled = standard.boolValue(HotKeyPreferences::holdToDictateEnabledKey).value_or(false);
  const HoldKeyChoice holdKey = HotKeyPreferences::loadHoldKey(standard);
  const bool mouseEnabled = standard.boolValue(HotKeyPreferences::mouseTriggerEnabledKey).value_or(false);
  const MouseTrigger mouseTrigger = HotKeyPreferences::loadMouseTrigger(standard);
  // Mouse triggers are compared by button number alone.
  if (holdEnabled == holdToDictateEnabled_ && holdKey == holdKey_ && mouseEnabled == mouseTriggerEnabled_ &&
      mouseTrigger.buttonNumber == mouseTrigger_.buttonNumber)
    return;
  holdToDictateEnabled_ = holdEnabled;
  holdKey_ = holdKey;
  mouseTriggerEnabled_ = mouseEnabled;
  mouseTrigger_ = mouseTrigger;
  emit triggersChanged();
}

void SettingsViewModel::beginWatchingPermissions() {
  // Several requests may ask for the watch; a second call leaves the running timer alone.
  if (permissionWatch_) return;
  // Gives the current state at once, as the timer's first tick comes only after a full second.
  refreshSystemStatus();
  permissionWatch_ = std::make_unique<QTimer>();
  permissionWatch_->setInterval(1000);
  // A coarse timer may fire up to 5 % late; the watch needs no better.
  permissionWatch_->setTimerType(Qt::CoarseTimer);
  connect(permissionWatch_.get(), &QTimer::timeout, this, &SettingsViewModel::refreshSystemStatus);
  // Being granted access does not stop the watch. It goes on until endWatchingPermissions or the
  // destructor, so access that is withdrawn meanwhile is noticed too.
  permissionWatch_->start();
}

// Does nothing when no watch is running. Afterwards beginWatchingPermissions can start a new one.
void SettingsViewModel::endWatchingPermissions() { permissionWatch_.reset(); }

void SettingsViewModel::openPanelOrExplain(SystemPermissions::Panel panel) {
  const bool opened = services_.permissions && services_.permissions->openPanel(panel);
  // The hint appears only when the panel could not be opened or there is no permission service. A
  // panel that opens leaves an empty hint, which also removes an earlier one.
  const QString hint =
      opened ? QString()
             : howToAllow(panel == SystemPermissions::Panel::microphone ? QStringLiteral("microphone")
                                                                        : QStringLiteral("accessibility"));
  if (hint != permissionsHint_) {
    permissionsHint_ = hint;
    emit permissionsChanged();
  }
}

// Any kind other than "microphone" is answered as accessibility.
QString SettingsViewModel::howToAllow(const QString& kind) const {
  if (kind == QLatin1String("microphone"))
    return text("Connect a microphone and make sure the sound server (PulseAudio or PipeWire) is running.");
  if (services_.permissions) return services_.permissions->accessibilityRequirement();
  return text("Turn on the desktop's accessibility support (the AT-SPI bus).");
}

void SettingsViewModel::requestAccessibilityAccess() {
  // Access may have been granted since the last look. The refresh then publishes it and applies
  // the triggers, and no prompt or panel is opened.
  if (services_.permissions && services_.permissions->isAccessibilityTrusted()) {
    refreshSystemStatus();
    return;
  }
  // Where the desktop asks the question itself (the remote desktop portal), the card waits for
  // its answer as "not allowed yet" rather than sending the user to the settings.
  if (services_.permissions && services_.permissions->requestAccessibility()) {
    beginWatchingPermissions();
    // beginWatchingPermissions returns early when the watch is already running, so its own refresh
    // cannot be relied on here.
    refreshSystemStatus();
    return;
  }
  // The desktop shows no prompt of its own: the first request is recorded, every request opens
  // the panel that turns accessibility on.
  services_.defaults->setBool(accessibilityRequestedKey, true);
  openPanelOrExplain(SystemPermissions::Panel::accessibility);
  beginWatchingPermissions();
  // The flag is stored by now, so the status becomes denied unless access has been granted in the
  // meantime.
  refreshSystemStatus();
}

void SettingsViewModel::requestMicrophoneAccess() {
  // Decides by the status last published, not by a new reading. In any other state there is no
  // panel to open, and a refresh is enough.
  if (microphoneStatus_ == PermissionStatus::denied) {
    openPanelOrExplain(SystemPermissions::Panel::microphone);
    beginWatchingPermissions();
    return;
  }
  refreshSystemStatus();
}

// Microphones.

void SettingsViewModel::refreshMicrophones() {
  // The devices and the substitution are read in the same pass, so one signal covers both. Without
  // a catalogue the list is empty and there is no substitution.
  microphones_ = services_.microphones ? services_.microphones->devices() : std::vector<MicrophoneDevice>{};
  substitution_ = services_.microphones ? services_.microphones->defaultSubstitution() : std::nullopt;
  // The chosen microphone stays chosen while it is unplugged.
  emit microphonesChanged();
}

// "id" is the value selectMicrophone takes and the one the stored selection is compared with.
QVariantList SettingsViewModel::microphoneRows() const {
  QVariantList rows;
  for (const auto& device : microphones_) {
    rows << QVariantMap{{QStringLiteral("id"), device.id},
                        {QStringLiteral("name"), device.name},
                        {QStringLiteral("isDefault"), device.isDefault},
                        {QStringLiteral("isConnected"), device.isConnected},
                        {QStringLiteral("isInUseByAnotherApplication"), device.isInUseByAnotherApplication},
                        {QStringLiteral("transport"), MicrophoneSelection::toString(device.transport)}};
  }
  return rows;
}

QString SettingsViewModel::selectedMicrophoneName() const {
  if (selectedMicrophoneUID_) {
    for (const auto& device : microphones_) {
      if (device.id == *selectedMicrophoneUID_) return device.name;
    }
    // The chosen device is not in the list now. Only the label says so; the choice itself is kept
    // and its name returns when the device does.
    return text("Disconnected microphone");
  }
  // Nothing is pinned, so the device recording would use is named. The general label remains for
  // when there is no catalogue or it knows of no such device.
  const auto device = services_.microphones ? services_.microphones->defaultRecordingDevice() : std::nullopt;
  return device ? device->name : text("System Default");
}

QString SettingsViewModel::microphoneSelectionDescription() const {
  // A pinned device that is unplugged reads "Pinned to Disconnected microphone", because the name
  // comes from the method above.
  if (selectedMicrophoneUID_) return text("Pinned to ") + selectedMicrophoneName();
  // When another device is used in place of a virtual system default, both are named, so the user
  // can see why the microphone differs from the one chosen in the system.
  if (const auto substitution = services_.microphones ? services_.microphones->defaultSubstitution() : std::nullopt) {
    return text("Using ") + substitution->usedName + text("; the system default ") + substitution->virtualName +
           text(" is a virtual input.");
  }
  return text("Following the system default");
}

// The microphone check.

void SettingsViewModel::setMicrophoneCheckMessage(const std::optional<QString>& message) {
  microphoneCheckMessage_ = message;
  emit microphoneCheckChanged();
}

void SettingsViewModel::checkMicrophone() {
  // A second start, or one during a dictation, is ignored without a message.
  if (isCheckingMicrophone_ || isDictationActive()) return;
  if (microphoneStatus_ != PermissionStatus::allowed) {
    // The check does not carry on by itself once access is given; the message asks the user to
    // start it again.
    setMicrophoneCheckMessage(text("Allow microphone access, then start the check again."));
    requestMicrophoneAccess();
    return;
  }
  // Raised before start, so that a finish reported while start is still running clears the flag
  // instead of being overwritten by it.
  isCheckingMicrophone_ = true;
  emit microphoneCheckChanged();
  // Becomes null when the model is destroyed, so a callback that arrives later finds that out and
  // does nothing.
  QPointer<SettingsViewModel> self(this);
  microphoneCheck_->start(selectedMicrophoneUID_, selectedMicrophoneName(),
                          {[self](const QString& message) {
                             if (self) self->setMicrophoneCheckMessage(message);
                           },
                           [self] {
                             if (!self) return;
                             self->isCheckingMicrophone_ = false;
                             emit self->microphoneCheckChanged();
                           }});
}

// Leaves isCheckingMicrophone_ as it is. The flag is lowered only by the finish callback handed to
// start.
void SettingsViewModel::cancelMicrophoneCheck() { microphoneCheck_->cancel(); }

}  // namespace pellumar::app
