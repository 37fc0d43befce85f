#pragma once

#include <QFuture>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "screens/overlay/panel/RecordingOverlay.h"
#include "screens/overlay/view/LivePreviewOverlayView.h"
#include "pellumar/storage/audioexport/AudioArchiveExportOptions.h"
#include "pellumar/storage/vault/AudioArchiveRecord.h"
#include "shell/ApplicationPlatform.h"
#include "shell/ApplicationStateArea.h"
#include "shell/DictationRoadArea.h"
#include "shell/EnginesArea.h"
#include "shell/FileTranscriptionArea.h"
#include "shell/HistoryArea.h"
#include "shell/LifecycleArea.h"
#include "shell/SettingsWindowArea.h"
#include "shell/TrayAndOverlayArea.h"

namespace pellumar::app {

// The running application's one owner: it builds the state, the recorder, the engine host, the
// history access, the dictation controller, the shortcuts, the tray icon and the link entry
// point, runs the launch steps in their fixed order and the bounded clean-up at quit. The
// pieces that decode, complete and insert a dictation are plugged in from outside; while one is
// absent the controller keeps its own fallback. Main thread only.
// It holds one part per area, each owning its members, in the launch order, so that each part goes
// before the ones it was built on; the assembly and wiring files under shell/ fill them.
class PellumarApplication final : public QObject,
                                  private ApplicationStateArea,
                                  private EnginesArea,
                                  private DictationRoadArea,
                                  private TrayAndOverlayArea,
                                  private LifecycleArea,
                                  private FileTranscriptionArea,
                                  private HistoryArea,
                                  private SettingsWindowArea {
  Q_OBJECT
 public:
  // What the application runs on; the process's own by default (see forThisDesktop()).
  using Platform = ApplicationPlatform;

  static Platform forThisDesktop();

  explicit PellumarApplication(Platform platform, QObject* parent = nullptr);
  ~PellumarApplication() override;

  // The launch sequence; links and files that arrived before it ends are handled at its end.
  void launch();

  // Entry points.
  void openLink(const QString& link);
  // A command of the command-line program (`pellumar toggle`), which obeys no link switch.
  void performCommand(DictationURLAction action);
  // A second start with nothing to hand over: the settings window (or the first run), the way
  // back in on a desktop without a tray.
  void showSettingsWindow();
  void transcribeRecordings(const QList<QUrl>& files);
  // The History screens' retry of a failed dictation; `answer` gets why it could not start.
  void retryHistoryRecord(const storage::DictationRecord& record, std::function<void(Status<HistoryRetryError>)> answer);

  // The privacy controls' full reset: every dictation, recording, correction and Dictionary word,
  // and the history key (the next dictation is sealed under a new one). Refused while a
  // dictation is under way; `answer` gets nothing when done, else what to tell the user.
  static inline const QString eraseWhileDictatingMessage =
      QStringLiteral("Finish or cancel the current dictation before resetting your data.");
  void eraseAllHistory(std::function<void(std::optional<QString> failure)> answer);
  // The audio history's export of chosen archived recordings as one zip at `destination` (from
  // the file panel), with their final transcripts when asked for. It runs on the store's queue,
  // which opens each recording in turn; `answer` gets nothing when done, else what to tell the user.
  void exportAudioArchive(std::vector<storage::AudioArchiveRecord> records, storage::AudioArchiveExportOptions options,
                          QString destination, std::function<void(std::optional<QString> failure)> answer);

  // Quitting: the clean-up runs once and is bounded, then the event loop ends.
  void quit();

  // The overlay's view state over this application's state, with the review and last-dictation
  // buttons wired to their actions; the overlay's window hosts it.
  std::unique_ptr<LivePreviewOverlayView> makeOverlayView(QObject* parent = nullptr);

  AppState& state() { return *state_; }
  // The running identity's settings, for the screens that read their own choices as they draw.
  std::shared_ptr<const SettingsStore> identitySettings() const { return identityDefaults_; }
  // Shows a notice in the overlay for that many seconds; a newer notice replaces it.
  void showHUDNotice(HUDNotice notice, double seconds);
  // Null until the launch has built it, and in a run without a GUI application.
  RecordingOverlay* overlay();
  OverlayWiring* overlayWiring() { return overlayWiring_.get(); }
  OverlayNotifications& overlayNotifications() { return overlayNotifications_; }
  DictationController& controller() { return *controller_; }
  SharedHistoryAccess& history() { return *history_; }
  // Null until the launch has built it.
  FileTranscriptionCoordinator* fileTranscriptions() { return fileTranscriptions_.get(); }
  // Null until the settings window is assembled.
  InsightsViewModel* insights() { return insights_.get(); }
  ShortcutWiring& shortcuts() { return *shortcuts_; }
  StatusItem& statusItem() { return *statusItem_; }
  ApplicationTermination& termination() { return *termination_; }
  SpeechEngineHost& engineHost() { return *engineHost_; }
  LongDictationHost& longDictation() { return *longDictation_; }
  // Null until the launch has built it.
  SettingsWindowController* settingsWindow() { return settingsWindow_.get(); }
  SettingsNotifications& settingsNotifications() { return settingsNotifications_; }
  // The one model manager, for every screen that shows or chooses models.
  ModelManagerViewModel& modelManager() { return *modelManager_; }
  // The one model behind the settings window, built with the application.
  SettingsViewModel& settingsViewModel() { return *settings_; }
  // The one model of the saved dictations, for every screen that lists or changes them; null until
  // the launch has built it with the settings window.
  HistoryViewModel* historyViewModel() { return historyViewModel_.get(); }
  AudioHistoryViewModel* audioHistoryViewModel() { return audioHistoryViewModel_.get(); }
  // The Voice profile page's model; null until the settings window's launch step has built it.
  VoiceProfileViewModel* voiceProfile() { return voiceProfile_.get(); }
  VoiceProfileScreen* voiceProfilePage() { return voiceProfilePage_.get(); }
  WordCheckService& wordCheck() { return *wordCheck_; }
  // The text models of the whole application, over its one local text-model runner.
  const DictationTextModels& textModels() const { return *textModels_; }
  // The one snippet library, the only writer of the stored snippets that every dictation reads,
  // and the Snippets page over it; null until the settings window's launch step has built them.
  SnippetsViewModel* snippets() { return snippets_.get(); }
  SnippetsPage* snippetsPage() { return snippetsPage_.get(); }
  TranscribeScreen* transcribePage() { return transcribePage_.get(); }
  // The one first-run state, shown at launch until the flow has been finished.
  OnboardingViewModel& onboarding() { return *onboarding_; }
  OnboardingScreenModel* onboardingScreen() { return onboardingScreen_.get(); }
  // The updater and the About page's model of it; null until the settings window's launch step.
  AppUpdater* updater() { return updater_.get(); }
  UpdatesViewModel* updatesViewModel() { return updatesViewModel_.get(); }
  // The Insights page's share sheet; null until the settings window's launch step has built it.
  ShareHighlightSheet* shareSheet() { return shareSheet_.get(); }

 private:
  class LinkControls;

  // The construction, one area per step (each in its own file under shell/).
  void assembleTextModels(Platform& platform);
  void assembleEnginesAndModels(Platform& platform);
  void assembleDictationRoad(Platform& platform);
  void assembleTriggers(Platform& platform);
  void assembleMenus();
  void runLaunchStep(const QString& name, const std::function<void()>& step);
  void configureHistoryStorage();
  // The bookkeeping of finished dictations still running, awaited at quit and before models go.
  std::optional<QFuture<void>> historyBookkeeping() const;
  void configureTrayPanel();
  // The recording overlay: built at launch, shown when the visibility rule wants it.
  void configureOverlay();
  void refreshStartStopTitle();
  void refreshLanguageItems();
  // The last dictation again; while a dictation is under way they do nothing.
  void copyLastTranscript();
  void pasteLastTranscript();
  // Null, and said in the log, where nothing can be inserted.
  LastDictationActions* lastDictationActions();
  // Why the tray's auto-paste item is unavailable, or nothing when text can go in.
  std::optional<QString> autoPasteUnavailableReason();
  void showError(const QString& message);
  // The engines are built again from the stored choices, after any configuration under way.
  void reconfigureEngines();
  Status<QString> applyLanguageProfile(const LanguageProfile& profile);
  bool writesWithoutWhisper(const LanguageProfile& profile) const;
  // The history model over the shared store access (shell/wiring/HistoryWiring.cpp).
  void makeHistoryViewModel();
  void makeWordCheck(const ModelManagerViewModel::Dependencies& models, Platform::WordCheckerLoading loadWordChecker);
  void makeVoiceProfile();
  // The snippet library and its page, shown in the settings window (shell/wiring/SnippetsWiring.cpp).
  void makeSnippets();
  // The settings window's History section over the history model.
  void showHistoryInSettingsWindow();
  // The settings window's Settings (privacy), Insertions and About pages (shell/wiring/PrivacyPagesWiring.cpp).
  void showPrivacyPagesInSettingsWindow();
  std::unique_ptr<UsageStatsRetention> makeUsageStatsRetention();
  // The archive of recordings' model over the shared store access, and its page in the History
  // section (shell/wiring/AudioHistoryWiring.cpp).
  void makeAudioHistoryViewModel();
  // The Transcribe page's command-line tool section (shell/wiring/CommandLineToolWiring.cpp).
  void makeCommandLineToolSection();
  // The installed applications' desktop entries, read once for every screen that lists dictations
  // with their target's name or icon.
  std::shared_ptr<const platform::DesktopApplications> desktopApplications();
  // A dictation is under way from its start until the state is back to idle, its bookkeeping
  // included: what a reset of the history must wait for.
  bool isDictationUnderWay() const;
  // History was switched off: the dictation under way, and the one being transcribed, are not kept.
  void handlePrivacyChanged();
  std::vector<LiveSettings::Reaction> liveSettingsReactions();
  std::vector<ApplicationTermination::NamedStep> terminationSteps();
  // The panel under the tray icon, made on the first left click (shell/wiring/TrayPanelWiring.cpp).
  void toggleTrayPanel(const QRect& trayIcon, const QPoint& pointer);
  void closeTrayPanel();
  void trayPanelDictationDataChanged();
  void toggleShowsAtAllTimes();
  // The settings model over the live controllers (shell/wiring/SettingsWiring.cpp).
  void makeSettingsViewModel(SettingsViewModel::Services services);
  // The shortcuts the launch installed, published to the settings model.
  void settingsShortcutsInstalled();
  // The first-run screen's model over the settings, shortcuts, models and state; its window shows it.
  void makeOnboardingScreen();
  // The coordinator of the file transcriptions with its notice, tool tip and erase hook
  // (shell/wiring/FileTranscriptionWiring.cpp).
  void makeFileTranscriptionCoordinator();
  // The file managers' "Transcribe with Pellumar" action, written when missing.
  void installFileManagerActions();
  void fileTranscriptionsChanged();
  // The Transcribe page over the coordinator, with its panels (shell/wiring/TranscribePageWiring.cpp).
  void makeTranscribePage();
  // The Transcribe section is what the user is looking at: no notice is needed.
  bool showsTranscribeSection() const;
  // The open panel of the tray menu's "Transcribe File…": the chosen recordings join the queue.
  void chooseRecordingsToTranscribe();
  // The updater over the system's update service and the About page's model of it (shell/wiring/UpdatesWiring.cpp).
  void makeUpdates();
  // The settings window's callbacks over the running controllers (shell/assembly/SettingsCallbacks.cpp).
  void makeSettingsWindowWiring();
  // The launch step that builds the settings window's models, in their order, and then the window
  // with its pages (shell/assembly/SettingsWindowAssembly.cpp).
  void configureSettingsWindow();
  void configureOnboardingCallbacks();
  void makeInsightsViewModel();
  void makeSettingsWindowController();
  void showAudioHistoryInSettingsWindow();
  // The Insights page's share sheet, after the audio history has its save panels (shell/wiring/ShareSheetWiring.cpp).
  void makeShareSheet();
};

}  // namespace pellumar::app
