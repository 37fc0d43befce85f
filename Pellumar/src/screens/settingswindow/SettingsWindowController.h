#pragma once

#include "pellumar/core/base/RequiredHook.h"

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QString>
#include <functional>
#include <memory>

#include "pellumar/core/settings/SettingsStore.h"
#include "screens/formatting/FormattingPageModel.h"
#include "screens/audiohistory/AudioHistoryPageModel.h"
#include "screens/historypage/HistoryPageModel.h"
#include "screens/dictationpage/DictationScreen.h"
#include "screens/keyboardpage/KeyboardScreen.h"
#include "screens/aboutpage/AboutScreen.h"
#include "screens/insertionspage/InsertionsScreen.h"
#include "screens/overviewpage/OverviewScreen.h"
#include "screens/insightspage/InsightsScreen.h"
#include "screens/permissionspage/PermissionsScreen.h"
#include "screens/privacypage/PrivacyScreen.h"
#include "flow/commandline/CommandLineToolSection.h"
#include "screens/settingswindow/ModelsPageModel.h"
#include "screens/settingswindow/PageIncubation.h"
#include "screens/settingswindow/SettingsNotifications.h"
#include "screens/settingswindow/SettingsRootModel.h"
#include "screens/settingswindow/SettingsWindowLayout.h"
#include "screens/settingswindow/WindowPresence.h"

class QQmlApplicationEngine;

namespace pellumar::app {

// The settings window: built once, the first time it is shown, and afterwards only hidden. It
// keeps the window inside the screen it is on, fits its minimum size to that screen (and to the
// first-run flow), plays the launch fade and rise, and reloads the pages of dictation data only
// while the window can be seen. While open it is an ordinary window in the taskbar; closing it
// leaves the tray icon running. Main thread only.
class SettingsWindowController final : public QObject {
  Q_OBJECT

 public:
  // What the window asks of the view models the application owns.
  struct Hooks {
    // The settings view model: its permission watch, and a running shortcut capture.
    RequiredHook<void()> beginWatchingPermissions{"SettingsWindowController.Hooks.beginWatchingPermissions"};
    RequiredHook<void()> endWatchingPermissions{"SettingsWindowController.Hooks.endWatchingPermissions"};
    RequiredHook<void()> cancelShortcutCapture{"SettingsWindowController.Hooks.cancelShortcutCapture"};
    // The first-run flow hides its test dictation when the window closes.
    RequiredHook<void()> hideOnboardingTest{"SettingsWindowController.Hooks.hideOnboardingTest"};
    // The pages that show dictation data, refreshed in this order, each as a task of its own.
    RequiredHook<void()> refreshHistory{"SettingsWindowController.Hooks.refreshHistory"};
    RequiredHook<void()> refreshInsights{"SettingsWindowController.Hooks.refreshInsights"};
    RequiredHook<void()> refreshVoiceProfile{"SettingsWindowController.Hooks.refreshVoiceProfile"};
  };

  static inline const QString windowTitle = QStringLiteral("Pellumar");
  static inline const QString windowSource = QStringLiteral("qrc:/qt/qml/Pellumar/Settings/SettingsWindow.qml");

  SettingsWindowController(SettingsStore& standardStore, SettingsNotifications& notifications, Hooks hooks,
                           QObject* parent = nullptr);
  ~SettingsWindowController() override;

  void setHooks(Hooks hooks) { hooks_ = std::move(hooks); }
  const Hooks& hooks() const { return hooks_; }
  // The Models page shows this model manager; the memory mode is saved to `defaults`. Called
  // before the window is first shown; without it the page has only its frame.
  // The Models page over the model manager; its language section writes through `settings`.
  void useModelManager(ModelManagerViewModel& manager, SettingsStore& defaults, SettingsViewModel* settings = nullptr);
  void useModelsPage(std::unique_ptr<ModelsPageModel> page) { modelsPage_ = std::move(page); }
  ModelsPageModel* modelsPage() const { return modelsPage_.get(); }
  // The Personalisation page's Formatting content; built by useModelManager when it has settings.
  void useFormattingPage(std::unique_ptr<FormattingPageModel> page);
  FormattingPageModel* formattingPage() const { return formattingPage_.get(); }
  // The History section's model; without it the section has only its frame. Called before the
  // window is first shown.
  void useHistoryPage(std::unique_ptr<HistoryPageModel> page);
  HistoryPageModel* historyPage() const { return historyPage_.get(); }
  void useAudioHistoryPage(std::unique_ptr<AudioHistoryPageModel> page);
  AudioHistoryPageModel* audioHistoryPage() const { return audioHistoryPage_.get(); }
  // The Dictation page's models; without them the page has only its frame. Called before the
  // window is first shown.
  void useDictationPage(std::unique_ptr<DictationScreen> page) { dictationPage_ = std::move(page); }
  DictationScreen* dictationPage() const { return dictationPage_.get(); }
  // The Keyboard page's activation key, languages and links, and the Permissions page.
  void useKeyboardAndPermissionsPages(std::unique_ptr<KeyboardScreen> keyboard,
                                      std::unique_ptr<PermissionsScreen> permissions) {
    keyboardPage_ = std::move(keyboard);
    permissionsPage_ = std::move(permissions);
    root_->setPages(keyboardPage_.get(), permissionsPage_.get());
  }
  KeyboardScreen* keyboardPage() const { return keyboardPage_.get(); }
  // The Settings section's privacy page, the Insertions page and the About page; each may be
  // absent, and its section then shows only its frame.
  void usePrivacyPages(std::unique_ptr<PrivacyScreen> privacy, std::unique_ptr<InsertionsScreen> insertions,
                       std::unique_ptr<AboutScreen> about) {
    privacyPage_ = std::move(privacy);
    insertionsPage_ = std::move(insertions);
    aboutPage_ = std::move(about);
    root_->setPrivacyPages(privacyPage_.get(), insertionsPage_.get(), aboutPage_.get());
  }
  PrivacyScreen* privacyPage() const { return privacyPage_.get(); }
  InsertionsScreen* insertionsPage() const { return insertionsPage_.get(); }
  AboutScreen* aboutPage() const { return aboutPage_.get(); }
  // The General page's model; its cards lead to the sections they name. Without it the page
  // has only its frame.
  void useOverviewPage(std::unique_ptr<OverviewScreen> page);
  OverviewScreen* overviewPage() const { return overviewPage_.get(); }
  PermissionsScreen* permissionsPage() const { return permissionsPage_.get(); }
  // The Transcribe page's command-line tool section; without it the page leaves it out.
  void useCommandLineToolSection(std::unique_ptr<CommandLineToolSection> section) {
    commandLineTool_ = std::move(section);
    root_->setCommandLineTool(commandLineTool_.get());
  }
  CommandLineToolSection* commandLineToolSection() const { return commandLineTool_.get(); }
  // The Insights page's model; without it the page has only its frame.
  void useInsightsPage(std::unique_ptr<InsightsScreen> page) {
    root_->setInsightsPage(page.get());
    insightsPage_ = std::move(page);
  }
  InsightsScreen* insightsPage() const { return insightsPage_.get(); }
  // While the first-run flow is presented the window shows its screen, over these models, in
  // place of the settings. Called before the window is first shown.
  void useOnboarding(QObject* screenModel, QObject* settings, QObject* shortcuts) {
    onboarding_ = screenModel;
    settings_ = settings;
    shortcuts_ = shortcuts;
  }

  // Shows the window (building it the first time) and brings it to the front; the first show
  // centres it on its screen at its preferred size, later shows keep what the user left.
  void show(bool animatedForLaunch);
  // Shows the window and asks for the section named `sectionName` through
  // "PellumarShowSettingsSection" (a text that names no section only shows the window).
  void openSection(const QString& sectionName);
  void reloadDictationData();
  // After each dictation step that writes to the history: reloads now if the window is seen,
  // else once when it is seen again.
  void dictationDataChanged();
  // The first-run flow was shown or hidden: the minimum height and the window's frame follow.
  void setOnboardingPresented(bool presented);

  // Null until the first show (or when the window's QML failed to load).
  QQuickWindow* window() const { return window_; }
  SettingsRootModel& root() { return *root_; }
  SettingsWindowLayout& layout() { return layout_; }
  WindowPresence& presence() { return presence_; }
  bool dictationDataIsStale() const { return dictationDataIsStale_; }

 private:
  bool buildWindow();
  void updateMinimumWindowSize();
  void fit(QSize preferredFrameSize, bool center);
  void windowWillClose();
  void windowDidChangeScreen();
  void presentLaunch(bool animated);
  void finishLaunch();

  SettingsNotifications& notifications_;
  Hooks hooks_;
  std::unique_ptr<SettingsRootModel> root_;
  std::unique_ptr<ModelsPageModel> modelsPage_;
  std::unique_ptr<FormattingPageModel> formattingPage_;
  std::unique_ptr<HistoryPageModel> historyPage_;
  std::unique_ptr<AudioHistoryPageModel> audioHistoryPage_;
  std::unique_ptr<DictationScreen> dictationPage_;
  std::unique_ptr<KeyboardScreen> keyboardPage_;
  std::unique_ptr<PermissionsScreen> permissionsPage_;
  std::unique_ptr<PrivacyScreen> privacyPage_;
  std::unique_ptr<InsertionsScreen> insertionsPage_;
  std::unique_ptr<AboutScreen> aboutPage_;
  std::unique_ptr<OverviewScreen> overviewPage_;
  std::unique_ptr<CommandLineToolSection> commandLineTool_;
  std::unique_ptr<InsightsScreen> insightsPage_;
  QPointer<QObject> onboarding_;
  QPointer<QObject> settings_;
  QPointer<QObject> shortcuts_;
  SettingsWindowLayout layout_;
  WindowPresence presence_;
  // Declared before the engine, which uses it until the engine is destroyed.
  PageIncubation incubation_;
  std::unique_ptr<QQmlApplicationEngine> engine_;
  QPointer<QQuickWindow> window_;
  bool hasCenteredWindow_ = false;
  bool centresWhenMapped_ = false;
  bool dictationDataIsStale_ = false;
};

}  // namespace pellumar::app
