#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "screens/overlay/RecordingHUDPosition.h"
#include "screens/overlay/RecordingHUDStyle.h"
#include "pellumar/core/audio/MicrophoneSelection.h"
#include "pellumar/core/base/Expected.h"
#include "pellumar/core/language/LanguageProfile.h"
#include "pellumar/core/overlay/VornBarSize.h"
#include "pellumar/core/settings/SettingsStore.h"
#include "pellumar/core/trigger/HoldKeyChoice.h"
#include "pellumar/core/trigger/HotKeyConfiguration.h"
#include "pellumar/core/trigger/MouseTrigger.h"
#include "screens/settings/LaunchAtLogin.h"
#include "pellumar/core/base/RequiredHook.h"
#include "screens/settings/MicrophoneCheck.h"
#include "screens/settings/PermissionStatus.h"
#include "screens/settings/SystemPermissions.h"

namespace pellumar {
class MicrophoneCatalog;
}

namespace pellumar::app {

class OverlayNotifications;

// The one model behind the settings window, the first-run flow and the menu-bar panel's input
// row: the shortcuts, the hold key and the mouse button, the language and its rotation, the
// permissions, the microphones and their check, the overlay choices and launch at login. It owns
// none of the running application's parts: what must reach them goes through the callbacks the
// application installs. Main thread only.
class SettingsViewModel final : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString currentShortcut READ currentShortcutName NOTIFY shortcutsChanged)
  Q_PROPERTY(QString pasteLastShortcut READ pasteLastShortcutName NOTIFY shortcutsChanged)
  Q_PROPERTY(QString editSelectionShortcut READ editSelectionShortcutName NOTIFY shortcutsChanged)
  Q_PROPERTY(QString nextLanguageShortcut READ nextLanguageShortcutName NOTIFY shortcutsChanged)
  Q_PROPERTY(QString shortcutError READ shortcutErrorText NOTIFY shortcutErrorChanged)
  Q_PROPERTY(bool holdToDictateEnabled READ holdToDictateEnabled NOTIFY triggersChanged)
  Q_PROPERTY(QString holdKey READ holdKeyName NOTIFY triggersChanged)
  Q_PROPERTY(bool mouseTriggerEnabled READ mouseTriggerEnabled NOTIFY triggersChanged)
  Q_PROPERTY(int mouseTriggerButton READ mouseTriggerButton NOTIFY triggersChanged)
  Q_PROPERTY(QString languageProfile READ languageProfileName NOTIFY languageChanged)
  Q_PROPERTY(QString languageError READ languageErrorText NOTIFY languageChanged)
  Q_PROPERTY(QStringList displayedLanguageRotation READ displayedLanguageRotationNames NOTIFY languageChanged)
  Q_PROPERTY(QVariantList languageRotationRows READ languageRotationRows NOTIFY languageChanged)
  Q_PROPERTY(QVariantList languageRotationCandidateRows READ languageRotationCandidateRows NOTIFY languageChanged)
  Q_PROPERTY(bool notchPeekEnabled READ notchPeekEnabled CONSTANT)
  Q_PROPERTY(bool notchPeekAvailable READ notchPeekAvailable CONSTANT)
  Q_PROPERTY(QString notchPeekInformation READ notchPeekInformation CONSTANT)
  Q_PROPERTY(bool showsPellumarAtAllTimes READ showsPellumarAtAllTimes WRITE setShowsPellumarAtAllTimes NOTIFY showsPellumarAtAllTimesChanged)
  Q_PROPERTY(QString microphoneStatus READ microphoneStatusName NOTIFY permissionsChanged)
  Q_PROPERTY(QString accessibilityStatus READ accessibilityStatusName NOTIFY permissionsChanged)
  Q_PROPERTY(QString permissionsHint READ permissionsHint NOTIFY permissionsChanged)
  Q_PROPERTY(QVariantList microphones READ microphoneRows NOTIFY microphonesChanged)
  Q_PROPERTY(QString selectedMicrophoneUID READ selectedMicrophoneUIDText NOTIFY microphonesChanged)
  Q_PROPERTY(QString selectedMicrophoneName READ selectedMicrophoneName NOTIFY microphonesChanged)
  Q_PROPERTY(QString microphoneSelectionDescription READ microphoneSelectionDescription NOTIFY microphonesChanged)
  Q_PROPERTY(bool quietSpeechEnabled READ quietSpeechEnabled WRITE setQuietSpeechEnabled NOTIFY quietSpeechEnabledChanged)
  Q_PROPERTY(QString microphoneCheckMessage READ microphoneCheckMessageText NOTIFY microphoneCheckChanged)
  Q_PROPERTY(bool isCheckingMicrophone READ isCheckingMicrophone NOTIFY microphoneCheckChanged)
  Q_PROPERTY(QString lastQuietDevice READ lastQuietDeviceText NOTIFY lastQuietDeviceChanged)
  Q_PROPERTY(bool livePreviewEnabled READ livePreviewEnabled NOTIFY liveDictationChanged)
  Q_PROPERTY(bool commitOnPauseEnabled READ commitOnPauseEnabled WRITE setCommitOnPauseEnabled NOTIFY liveDictationChanged)
  // English dictation whose engine cannot stream streams its live preview with the Nemotron engine.
  Q_PROPERTY(bool nemotronStreamingPreviewEnabled READ nemotronStreamingPreviewEnabled NOTIFY liveDictationChanged)
  Q_PROPERTY(bool voiceCommandsEnabled READ voiceCommandsEnabled NOTIFY voiceCommandsEnabledChanged)
  Q_PROPERTY(QString recordingHUDStyle READ recordingHUDStyleName NOTIFY overlayChanged)
  // The overlay styles the picker offers, in order: name (raw value), displayName, detail.
  Q_PROPERTY(QVariantList recordingHUDStyleChoices READ recordingHUDStyleChoices CONSTANT)
  Q_PROPERTY(QString recordingHUDPosition READ recordingHUDPositionName NOTIFY overlayChanged)
  Q_PROPERTY(double vornBarWidth READ vornBarWidth NOTIFY overlayChanged)
  Q_PROPERTY(double vornBarHeight READ vornBarHeight NOTIFY overlayChanged)
  Q_PROPERTY(bool launchAtLoginEnabled READ launchAtLoginEnabled WRITE setLaunchAtLogin NOTIFY launchAtLoginChanged)
  Q_PROPERTY(QString launchAtLoginError READ launchAtLoginErrorText NOTIFY launchAtLoginChanged)

 public:
  // Installed once by the application; each answers as documented when the application is gone.
  struct Callbacks {
    // Saves the hold key's switch and key, and the mouse button's, and has the watchers follow.
    RequiredHook<void(bool, HoldKeyChoice)> applyHoldToDictate{"SettingsViewModel.Callbacks.applyHoldToDictate"};
    RequiredHook<void(bool, MouseTrigger)> applyMouseTrigger{"SettingsViewModel.Callbacks.applyMouseTrigger"};
    RequiredHook<bool(const LanguageProfile&)> canUseLanguage{"SettingsViewModel.Callbacks.canUseLanguage"};
    RequiredHook<void()> languageRotationChanged{"SettingsViewModel.Callbacks.languageRotationChanged"};
    RequiredHook<void(bool)> applyVornBarPreference{"SettingsViewModel.Callbacks.applyVornBarPreference"};
    // Nothing only when no one answers (an unset hook): the change is refused then.
    RequiredHook<std::optional<Status<QString>>(const LanguageProfile&)> applyLanguageProfile{
        "SettingsViewModel.Callbacks.applyLanguageProfile"};
    RequiredHook<bool()> isDictationActive{"SettingsViewModel.Callbacks.isDictationActive"};
    // Whether the engines hold one for the stored language and engine choice.
    RequiredHook<bool()> isSpeechEngineReady{"SettingsViewModel.Callbacks.isSpeechEngineReady"};
  };

  // What the model reads and asks; every pointer may be empty, which the model treats as a
  // desktop without that service.
  struct Services {
    std::shared_ptr<SettingsStore> defaults;       // the identity store
    std::shared_ptr<SettingsStore> standardStore;  // shortcuts, hold key, mouse trigger
    std::shared_ptr<MicrophoneCatalog> microphones;
    std::shared_ptr<SystemPermissions> permissions;
    OverlayNotifications* overlayNotifications = nullptr;
    std::optional<LaunchAtLogin> launchAtLogin;
    MicrophoneCheck::Services microphoneCheck;
  };

  // What the application's running state says at construction.
  struct Initial {
    HotKeyConfiguration currentShortcut;
    HotKeyConfiguration pasteLastShortcut;
    HotKeyConfiguration editSelectionShortcut;
    HotKeyConfiguration nextLanguageShortcut;
    bool showsPellumarAtAllTimes = false;
  };

  SettingsViewModel(Services services, Initial initial, Callbacks callbacks, QObject* parent = nullptr);
  ~SettingsViewModel() override;

  // Published values.
  const HotKeyConfiguration& currentShortcut() const { return currentShortcut_; }
  const HotKeyConfiguration& pasteLastShortcut() const { return pasteLastShortcut_; }
  const HotKeyConfiguration& editSelectionShortcut() const { return editSelectionShortcut_; }
  const HotKeyConfiguration& nextLanguageShortcut() const { return nextLanguageShortcut_; }
  QString currentShortcutName() const { return currentShortcut_.displayName(); }
  QString pasteLastShortcutName() const { return pasteLastShortcut_.displayName(); }
  QString editSelectionShortcutName() const { return editSelectionShortcut_.displayName(); }
  QString nextLanguageShortcutName() const { return nextLanguageShortcut_.displayName(); }
  const std::optional<QString>& shortcutError() const { return shortcutError_; }
  QString shortcutErrorText() const { return shortcutError_.value_or(QString()); }
  bool holdToDictateEnabled() const { return holdToDictateEnabled_; }
  HoldKeyChoice holdKey() const { return holdKey_; }
  QString holdKeyName() const;
  bool mouseTriggerEnabled() const { return mouseTriggerEnabled_; }
  MouseTrigger mouseTrigger() const { return mouseTrigger_; }
  int mouseTriggerButton() const { return mouseTrigger_.buttonNumber; }
  const LanguageProfile& languageProfile() const { return languageProfile_; }
  QString languageProfileName() const { return languageProfile_.displayName(std::nullopt); }
  const std::optional<QString>& languageError() const { return languageError_; }
  QString languageErrorText() const { return languageError_.value_or(QString()); }
  const std::vector<LanguageProfile>& languageRotation() const { return languageRotation_; }
  std::vector<LanguageProfile> displayedLanguageRotation() const;
  QStringList displayedLanguageRotationNames() const;
  std::vector<LanguageProfile> languageRotationCandidates() const;
  // The same lists for the screens: rows of {id, code, outputMode, name}; a row's id is what the
  // invokables below take.
  QVariantList languageRotationRows() const;
  QVariantList languageRotationCandidateRows() const;
  // There is no notch on this desktop: never on, never offered.
  bool notchPeekEnabled() const { return false; }
  // Whether a screen has a camera housing for the peek at the last dictation, and the peek
  // switch's information text for that answer.
  bool notchPeekAvailable() const;
  QString notchPeekInformation() const;
  bool showsPellumarAtAllTimes() const { return showsPellumarAtAllTimes_; }
  PermissionStatus microphoneStatus() const { return microphoneStatus_; }
  PermissionStatus accessibilityStatus() const { return accessibilityStatus_; }
  QString microphoneStatusName() const { return PermissionStatuses::toString(microphoneStatus_); }
  QString accessibilityStatusName() const { return PermissionStatuses::toString(accessibilityStatus_); }
  // What to turn on where no settings panel could be opened; empty otherwise.
  QString permissionsHint() const { return permissionsHint_; }
  const std::vector<MicrophoneDevice>& microphones() const { return microphones_; }
  QVariantList microphoneRows() const;
  const std::optional<QString>& selectedMicrophoneUID() const { return selectedMicrophoneUID_; }
  QString selectedMicrophoneUIDText() const { return selectedMicrophoneUID_.value_or(QString()); }
  const std::optional<MicrophoneSubstitution>& defaultMicrophoneSubstitution() const { return substitution_; }
  QString selectedMicrophoneName() const;
  QString microphoneSelectionDescription() const;
  bool quietSpeechEnabled() const { return quietSpeechEnabled_; }
  const std::optional<QString>& microphoneCheckMessage() const { return microphoneCheckMessage_; }
  QString microphoneCheckMessageText() const { return microphoneCheckMessage_.value_or(QString()); }
  bool isCheckingMicrophone() const { return isCheckingMicrophone_; }
  // The input device of the last dictation that heard no audible speech; none once the next
  // recording started.
  const std::optional<QString>& lastQuietDevice() const { return lastQuietDevice_; }
  QString lastQuietDeviceText() const { return lastQuietDevice_.value_or(QString()); }
  bool livePreviewEnabled() const { return livePreviewEnabled_; }
  bool commitOnPauseEnabled() const { return commitOnPauseEnabled_; }
  bool nemotronStreamingPreviewEnabled() const { return nemotronStreamingPreviewEnabled_; }
  bool voiceCommandsEnabled() const { return voiceCommandsEnabled_; }
  RecordingHUDStyle recordingHUDStyle() const { return recordingHUDStyle_; }
  RecordingHUDPosition recordingHUDPosition() const { return recordingHUDPosition_; }
  QString recordingHUDStyleName() const { return RecordingHUDStyles::toString(recordingHUDStyle_); }
  static QVariantList recordingHUDStyleChoices();
  QString recordingHUDPositionName() const { return RecordingHUDPositions::toString(recordingHUDPosition_); }
  const VornBarSize& vornBarSize() const { return vornBarSize_; }
  double vornBarWidth() const { return vornBarSize_.width; }
  double vornBarHeight() const { return vornBarSize_.height; }
  bool launchAtLoginEnabled() const { return launchAtLoginEnabled_; }
  const std::optional<QString>& launchAtLoginError() const { return launchAtLoginError_; }
  QString launchAtLoginErrorText() const { return launchAtLoginError_.value_or(QString()); }

  // Operations.
  Q_INVOKABLE void setCommitOnPauseEnabled(bool enabled);
  Q_INVOKABLE void setNemotronStreamingPreviewEnabled(bool enabled);
  // The live transcript's switch: stored through the overlay's preferences, which the overlay and
  // the dictation both read. Ignored while a dictation is under way, which keeps the way it began.
  Q_INVOKABLE void setLivePreviewEnabled(bool enabled);
  // Publishes the spoken-commands switch that the Formatting page has just stored.
  void setVoiceCommandsEnabled(bool enabled);
  void setVornBarSize(const VornBarSize& size);
  Q_INVOKABLE void setVornBarSize(double width, double height) { setVornBarSize(VornBarSize{width, height}); }
  Q_INVOKABLE void resetVornBarSize();
  // Each choice is stored at once and announced once; choosing the current one again stores nothing.
  void setRecordingHUDStyle(RecordingHUDStyle style);
  void setRecordingHUDPosition(RecordingHUDPosition position);
  Q_INVOKABLE void setShowsPellumarAtAllTimes(bool shows);
  Q_INVOKABLE void setQuietSpeechEnabled(bool enabled);
  // Stores the overlay style (by its raw value) and announces it, also when it is the one
  // chosen already; a text that names no style does nothing.
  Q_INVOKABLE void chooseRecordingHUDStyle(const QString& style);
  void setLastQuietDevice(const std::optional<QString>& deviceName);
  void setLanguageProfile(const LanguageProfile& profile);
  void addRotationLanguage(const LanguageProfile& profile);
  void removeRotationLanguage(const LanguageProfile& profile);
  // By a profile's id ("<code>-<output mode>"); an id that names no profile does nothing.
  Q_INVOKABLE void setLanguageProfileById(const QString& id);
  Q_INVOKABLE void addRotationLanguageById(const QString& id);
  Q_INVOKABLE void removeRotationLanguageById(const QString& id);
  Q_INVOKABLE void setLaunchAtLogin(bool enabled);
  Q_INVOKABLE void selectMicrophone(const QString& deviceUID);
  // Reads the microphone list and the default's substitution again.
  Q_INVOKABLE void refreshMicrophones();
  bool canUseLanguage(const LanguageProfile& profile) const;
  Q_INVOKABLE bool isDictationActive() const;
  bool isSpeechEngineReady() const;

  // Permissions.
  Q_INVOKABLE void refreshSystemStatus();
  Q_INVOKABLE void beginWatchingPermissions();
  Q_INVOKABLE void endWatchingPermissions();
  bool isWatchingPermissions() const { return permissionWatch_ != nullptr; }
  Q_INVOKABLE void requestAccessibilityAccess();
  Q_INVOKABLE void requestMicrophoneAccess();
  // What turns the permission ("microphone" or "accessibility") on on this desktop.
  Q_INVOKABLE QString howToAllow(const QString& kind) const;

  // The microphone check.
  Q_INVOKABLE void checkMicrophone();
  Q_INVOKABLE void cancelMicrophoneCheck();

  // What the application pushes after it committed a language profile by another route.
  void languageProfileCommitted(const LanguageProfile& profile);
  // After the application applied a shortcut itself (for example at launch).
  void shortcutsApplied(const Initial& shortcuts);
  // The bar's switch changed by another route (the tray menu).
  void showsPellumarAtAllTimesCommitted(bool shows);
  // A shortcut the application could not install; shown under the shortcut controls.
  void showShortcutError(const QString& message);

  static inline const QString accessibilityRequestedKey = QStringLiteral("Pellumar.permissions.accessibilityRequested");

 signals:
  void shortcutsChanged();
  void shortcutErrorChanged();
  void triggersChanged();
  void languageChanged();
  void showsPellumarAtAllTimesChanged();
  void permissionsChanged();
  void microphonesChanged();
  void quietSpeechEnabledChanged();
  void microphoneCheckChanged();
  void lastQuietDeviceChanged();
  void liveDictationChanged();
  void voiceCommandsEnabledChanged();
  void overlayChanged();
  void launchAtLoginChanged();

 private:
  void storeRecordingHUDStyle(RecordingHUDStyle style);
  void setMicrophoneCheckMessage(const std::optional<QString>& message);
  PermissionStatus currentAccessibilityStatus() const;
  // Takes the trigger settings as the standard store holds them now.
  void rereadTriggers();
  void openPanelOrExplain(SystemPermissions::Panel panel);

  Services services_;
  Callbacks callbacks_;
  HotKeyConfiguration currentShortcut_;
  HotKeyConfiguration pasteLastShortcut_;
  HotKeyConfiguration editSelectionShortcut_;
  HotKeyConfiguration nextLanguageShortcut_;
  std::optional<QString> shortcutError_;
  bool holdToDictateEnabled_ = false;
  HoldKeyChoice holdKey_ = HoldKeyChoices::defaultChoice;
  bool mouseTriggerEnabled_ = false;
  MouseTrigger mouseTrigger_;
  std::vector<LanguageProfile> languageRotation_;
  bool showsPellumarAtAllTimes_ = false;
  PermissionStatus microphoneStatus_ = PermissionStatus::notRequested;
  PermissionStatus accessibilityStatus_ = PermissionStatus::notRequested;
  QString permissionsHint_;
  LanguageProfile languageProfile_;
  std::optional<QString> languageError_;
  std::vector<MicrophoneDevice> microphones_;
  std::optional<QString> selectedMicrophoneUID_;
  std::optional<MicrophoneSubstitution> substitution_;
  bool quietSpeechEnabled_ = false;
  std::optional<QString> microphoneCheckMessage_;
  bool isCheckingMicrophone_ = false;
  std::optional<QString> lastQuietDevice_;
  bool livePreviewEnabled_ = false;
  bool commitOnPauseEnabled_ = false;
  bool nemotronStreamingPreviewEnabled_ = false;
  bool voiceCommandsEnabled_ = false;
  RecordingHUDStyle recordingHUDStyle_ = RecordingHUDStyle::notch;
  RecordingHUDPosition recordingHUDPosition_ = RecordingHUDPosition::bottomMiddle;
  VornBarSize vornBarSize_;
  bool launchAtLoginEnabled_ = false;
  std::optional<QString> launchAtLoginError_;
  std::unique_ptr<QTimer> permissionWatch_;
  std::unique_ptr<MicrophoneCheck> microphoneCheck_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace pellumar::app
