#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <memory>

#include "screens/historypage/HistoryTabs.h"
#include "pellumar/core/settings/SettingsStore.h"
#include "screens/settingswindow/ModelMismatchToast.h"
#include "screens/settingswindow/SettingsNotifications.h"
#include "screens/settingswindow/SettingsSection.h"

namespace pellumar::app {

// What the settings window's root shows: the sections of the sidebar, which one is selected,
// the History row's badge and the Models page's toast. Other parts of the application open a
// section through "PellumarShowSettingsSection"; the standard store's "PellumarOpenSection" opens
// one when the window first appears. Main thread only.
class SettingsRootModel final : public QObject {
  Q_OBJECT
  // One map per section, in sidebar order: name (raw value and title), symbol, drawnSymbol, pageIcon.
  Q_PROPERTY(QVariantList sections READ sections CONSTANT)
  Q_PROPERTY(QString selection READ selectionName NOTIFY selectionChanged)
  Q_PROPERTY(int selectionIndex READ selectionIndex NOTIFY selectionChanged)
  Q_PROPERTY(int recoveryCount READ recoveryCount NOTIFY recoveryCountChanged)
  Q_PROPERTY(QString historyTab READ historyTab NOTIFY historyTabChanged)
  Q_PROPERTY(bool onboardingPresented READ onboardingPresented NOTIFY onboardingPresentedChanged)
  Q_PROPERTY(pellumar::app::ModelMismatchToast* modelMismatch READ modelMismatch CONSTANT)
  // The model of the Keyboard page's shortcuts, when the application has one.
  Q_PROPERTY(QObject* shortcuts READ shortcuts NOTIFY shortcutsChanged)
  // The model of the Personalisation page's Formatting content, when the application has one.
  Q_PROPERTY(QObject* formatting READ formatting NOTIFY formattingChanged)
  // The Keyboard page's cards beyond the shortcuts, and the Permissions page, when the
  // application has them.
  Q_PROPERTY(QObject* keyboard READ keyboard NOTIFY pagesChanged)
  Q_PROPERTY(QObject* permissions READ permissions NOTIFY pagesChanged)
  // The General page's model (OverviewScreen), when the application has one.
  Q_PROPERTY(QObject* overview READ overview NOTIFY overviewChanged)
  // The model of the History section (HistoryPageModel), when the application has one.
  Q_PROPERTY(QObject* historyPage READ historyPage NOTIFY historyPageChanged)
  // The Settings section's privacy page, the Insertions page and the About page, when the
  // application has them.
  Q_PROPERTY(QObject* privacy READ privacy NOTIFY privacyPagesChanged)
  Q_PROPERTY(QObject* insertions READ insertions NOTIFY privacyPagesChanged)
  Q_PROPERTY(QObject* about READ about NOTIFY privacyPagesChanged)
  // The model of the Snippets page (SnippetsPage), when the application has one.
  Q_PROPERTY(QObject* snippetsPage READ snippetsPage NOTIFY snippetsPageChanged)
  // The model of the Personalisation page's Dictionary content (VoiceProfileScreen), when the
  // application has one.
  Q_PROPERTY(QObject* voiceProfilePage READ voiceProfilePage NOTIFY voiceProfilePageChanged)
  // The model of the History section's Audio tab (AudioHistoryPageModel), when the application has one.
  Q_PROPERTY(QObject* audioHistoryPage READ audioHistoryPage NOTIFY audioHistoryPageChanged)
  // The model of the Transcribe page's command-line tool section (CommandLineToolSection), when
  // the application has one.
  Q_PROPERTY(QObject* commandLineTool READ commandLineTool NOTIFY commandLineToolChanged)
  // The model of the Transcribe page (TranscribeScreen), when the application has one.
  Q_PROPERTY(QObject* transcribePage READ transcribePage NOTIFY transcribePageChanged)
  // The model of the Insights page (InsightsScreen), when the application has one.
  Q_PROPERTY(QObject* insightsPage READ insightsPage NOTIFY insightsPageChanged)

 public:
  static inline const QString openSectionKey = QStringLiteral("PellumarOpenSection");
  static inline const QString dictationsTab = QStringLiteral("dictations");
  static constexpr double initialBrandHeight = 68;
  static constexpr double minimumRowHeight = 34;
  static constexpr double rowSpacing = 2;
  static constexpr double listBottomPadding = 20;

  SettingsRootModel(SettingsStore& standardStore, SettingsNotifications& notifications,
                    std::unique_ptr<ModelMismatchToast> modelMismatch, QObject* parent = nullptr);

  // The identifier of the section on screen ("General" until a window chose another), for
  // whoever must know whether a page is shown without holding the window.
  static QString shownSectionName();

  QVariantList sections() const;
  SettingsSection selection() const { return selection_; }
  QString selectionName() const { return SettingsSections::toString(selection_); }
  int selectionIndex() const;
  int recoveryCount() const { return recoveryCount_; }
  void setRecoveryCount(int count);
  QString historyTab() const;
  bool onboardingPresented() const { return onboardingPresented_; }
  // Until the first-run flow is built the window always shows the settings.
  void setOnboardingPresented(bool presented);
  ModelMismatchToast* modelMismatch() const { return modelMismatch_.get(); }

  // A row of the sidebar was chosen, by its raw value.
  Q_INVOKABLE void select(const QString& sectionName);
  // The home page's destinations ("audio", "models", "history", ...): history always lands on
  // its dictations tab.
  Q_INVOKABLE void navigate(const QString& destination);
  // The settings page's link to the Models page.
  Q_INVOKABLE void openModels();
  // The window appeared: a section named under "PellumarOpenSection" is selected.
  Q_INVOKABLE void windowAppeared();
  // The sidebar's Quit: on a desktop without a tray (stock GNOME, sway) the tray menu's Quit is
  // out of reach, so the window offers the way out too.
  Q_INVOKABLE void quitApplication() { emit quitRequested(); }

  // The height of each of `rowCount` sidebar rows in a sidebar `sidebarHeight` high under a
  // header `brandHeight` high: they share what is left, never below 34.
  Q_INVOKABLE static double rowHeight(double sidebarHeight, double brandHeight, int rowCount);
  // The History badge's text ("3") and what it reads as ("3 items in Recovery Inbox").
  Q_INVOKABLE static QString badgeText(int count);
  Q_INVOKABLE static QString badgeAccessibleName(int count);

 QObject* shortcuts() const { return shortcuts_; }
  void setShortcuts(QObject* shortcuts) {
    if (shortcuts_ == shortcuts) return;
    shortcuts_ = shortcuts;
    emit shortcutsChanged();
  }

  QObject* formatting() const { return formatting_; }
  void setFormatting(QObject* formatting) {
    if (formatting_ == formatting) return;
    formatting_ = formatting;
    emit formattingChanged();
  }

  QObject* keyboard() const { return keyboard_; }
  QObject* permissions() const { return permissions_; }
  void setPages(QObject* keyboard, QObject* permissions) {
    keyboard_ = keyboard;
    permissions_ = permissions;
    emit pagesChanged();
  }

  QObject* overview() const { return overview_; }
  void setOverview(QObject* page) {
    if (overview_ == page) return;
    overview_ = page;
    emit overviewChanged();
  }

  QObject* historyPage() const { return historyPage_; }
  void setHistoryPage(QObject* page) {
    if (historyPage_ == page) return;
    historyPage_ = page;
    emit historyPageChanged();
  }

  QObject* privacy() const { return privacy_; }
  QObject* insertions() const { return insertions_; }
  QObject* about() const { return about_; }
  void setPrivacyPages(QObject* privacy, QObject* insertions, QObject* about) {
    privacy_ = privacy;
    insertions_ = insertions;
    about_ = about;
    emit privacyPagesChanged();
  }

  QObject* snippetsPage() const { return snippetsPage_; }
  void setSnippetsPage(QObject* page) {
    if (snippetsPage_ == page) return;
    snippetsPage_ = page;
    emit snippetsPageChanged();
  }

  QObject* voiceProfilePage() const { return voiceProfilePage_; }
  void setVoiceProfilePage(QObject* page) {
    if (voiceProfilePage_ == page) return;
    voiceProfilePage_ = page;
    emit voiceProfilePageChanged();
  }

  QObject* audioHistoryPage() const { return audioHistoryPage_; }
  void setAudioHistoryPage(QObject* page) {
    if (audioHistoryPage_ == page) return;
    audioHistoryPage_ = page;
    emit audioHistoryPageChanged();
  }

  QObject* commandLineTool() const { return commandLineTool_; }
  void setCommandLineTool(QObject* section) {
    if (commandLineTool_ == section) return;
    commandLineTool_ = section;
    emit commandLineToolChanged();
  }
  QObject* transcribePage() const { return transcribePage_; }
  void setTranscribePage(QObject* page) {
    if (transcribePage_ == page) return;
    transcribePage_ = page;
    emit transcribePageChanged();
  }
  QObject* insightsPage() const { return insightsPage_; }
  void setInsightsPage(QObject* page) {
    if (insightsPage_ == page) return;
    insightsPage_ = page;
    emit insightsPageChanged();
  }

 signals:
  void quitRequested();
  void privacyPagesChanged();
  void overviewChanged();
  void historyPageChanged();
  void snippetsPageChanged();
  void audioHistoryPageChanged();
  void shortcutsChanged();
  void formattingChanged();
  void pagesChanged();
  void selectionChanged();
  void recoveryCountChanged();
  void historyTabChanged();
  void onboardingPresentedChanged();
  void commandLineToolChanged();
  void transcribePageChanged();
  void voiceProfilePageChanged();
  void insightsPageChanged();

 private:
  void showSection(const QVariant& object);
  void setSelection(SettingsSection section);

  SettingsStore& standardStore_;
  QPointer<QObject> shortcuts_;
  QPointer<QObject> formatting_;
  QPointer<QObject> keyboard_;
  QPointer<QObject> permissions_;
  QPointer<QObject> historyPage_;
  QPointer<QObject> privacy_;
  QPointer<QObject> insertions_;
  QPointer<QObject> about_;
  QPointer<QObject> snippetsPage_;
  QPointer<QObject> audioHistoryPage_;
  QPointer<QObject> overview_;
  QPointer<QObject> commandLineTool_;
  QPointer<QObject> transcribePage_;
  QPointer<QObject> voiceProfilePage_;
  QPointer<QObject> insightsPage_;
  std::unique_ptr<ModelMismatchToast> modelMismatch_;
  SettingsSection selection_ = SettingsSection::home;
  int recoveryCount_ = 0;
  bool onboardingPresented_ = false;
};

}  // namespace pellumar::app
