#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <memory>
#include <stop_token>

#include "screens/onboarding/OnboardingFlow.h"
#include "pellumar/core/concurrency/OneShotTimer.h"
#include "pellumar/core/language/PreferredLanguages.h"
#include "screens/settings/PillSizeSection.h"

namespace pellumar::app {

class SettingsViewModel;

// What the first-run screen shows and does, over the step machine: the page frame's counter,
// progress and buttons, the permission watch while the permissions step is shown, the language
// step's rows, menu and one-time preselection, and the sizes the welcome and shortcut steps fit
// to the room they get. Every value is derived again when a model it reads changes
// (`sourcesChanged`). Main thread.
class OnboardingScreenModel final : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString step READ stepName NOTIFY changed)
  Q_PROPERTY(int stepNumber READ stepNumber NOTIFY changed)
  Q_PROPERTY(int stepCount READ stepCount CONSTANT)
  Q_PROPERTY(QString counterText READ counterText NOTIFY changed)
  Q_PROPERTY(QString pageLabel READ pageLabel NOTIFY changed)
  Q_PROPERTY(bool canContinue READ canContinue NOTIFY changed)
  Q_PROPERTY(bool showsBack READ showsBack NOTIFY changed)
  Q_PROPERTY(QString continueTitle READ continueTitle NOTIFY changed)
  // Rows of {kind, title, detail, selected}; `chooseLanguage` takes a row's index.
  Q_PROPERTY(QVariantList languageRows READ languageRows NOTIFY changed)
  // Items of {code, title}.
  Q_PROPERTY(QVariantList languageMenu READ languageMenu NOTIFY changed)
  Q_PROPERTY(QString languageError READ languageError NOTIFY changed)
  // The welcome emblem read as one element: how many of its models run on this computer, and
  // their names.
  Q_PROPERTY(QString orbitLabel READ orbitLabel NOTIFY changed)
  Q_PROPERTY(QString orbitValue READ orbitValue NOTIFY changed)
  // The speech-engine step: its heading's detail and cards of {id, icon, glyph, iconSource, hue,
  // title, maker, badge, badgeKind, detail, selected, footer: {kind, label, hasProgress, progress}};
  // a footer of kind "failed" has the failure's sentence as its label, and offers Retry.
  Q_PROPERTY(QString modelDetail READ modelDetail NOTIFY changed)
  Q_PROPERTY(QVariantList engineCards READ engineCards NOTIFY changed)
  Q_PROPERTY(bool isPreparingEngine READ isPreparingEngine NOTIFY changed)
  Q_PROPERTY(QString preparationError READ preparationError NOTIFY changed)
  Q_PROPERTY(QString managerError READ managerError NOTIFY changed)
  // The formatting step's cards, of the same shape with `choice` in place of `id`.
  Q_PROPERTY(QVariantList formattingCards READ formattingCards NOTIFY changed)
  // The overlay step's positions, as {value, title}.
  Q_PROPERTY(QVariantList hudPositions READ hudPositions CONSTANT)
  // The two looks as {value, title, detail}, and the pill's size limits.
  Q_PROPERTY(QVariantMap pillSizeLimits READ pillSizeLimits CONSTANT)
  Q_PROPERTY(QObject* pillSize READ pillSizeObject CONSTANT)
  // A dictation starts, runs or is being finished: the engine cards take no press.
  Q_PROPERTY(bool dictationUnderway READ dictationUnderway NOTIFY changed)
  // The shared first-run state: the test's text (editable), its error.
  Q_PROPERTY(QObject* onboarding READ onboardingObject CONSTANT)
  // The test step.
  Q_PROPERTY(QString testDetail READ testDetail NOTIFY changed)
  Q_PROPERTY(QString testStatus READ testStatus NOTIFY changed)
  Q_PROPERTY(QVariantList summaryTiles READ summaryTiles NOTIFY changed)
  Q_PROPERTY(double microphoneLevel READ microphoneLevel NOTIFY levelChanged)
  Q_PROPERTY(QString microphoneLabel READ microphoneLabel NOTIFY levelChanged)

 public:
  struct Services {
    OnboardingFlow::Sources sources;
    OnboardingViewModel& onboarding;
    SettingsStore& standard;
    SettingsStore& identity;
    SettingsViewModel& settings;
    std::shared_ptr<const PreferredLanguages> languages;
    // Paces the formatting step's re-read of the system model; a timer on the main loop when empty.
    std::shared_ptr<OneShotTimer> systemModelTimer = {};
  };

  // How often the formatting step asks again while the system model is getting ready.
  static constexpr double systemModelWatchSeconds = 5;

  static constexpr int stepCount() { return OnboardingFlow::stepCount; }

  explicit OnboardingScreenModel(Services services, QObject* parent = nullptr);
  ~OnboardingScreenModel() override;

  OnboardingStep step() const { return flow_.step(); }
  QString stepName() const;
  int stepNumber() const { return flow_.stepNumber(); }
  QString counterText() const;
  QString pageLabel() const;
  bool canContinue() const { return flow_.canContinue(); }
  bool showsBack() const { return flow_.showsBack(); }
  QString continueTitle() const;
  QVariantList languageRows() const;
  QVariantList languageMenu() const;
  QString languageError() const;
  QString orbitLabel() const;
  QString orbitValue() const;
  OnboardingFlow& flow() { return flow_; }
  QString modelDetail() const;
  QVariantList engineCards() const;
  bool isPreparingEngine() const { return services_.onboarding.isPreparingEngine(); }
  QString preparationError() const { return services_.onboarding.preparationError().value_or(QString()); }
  // The model manager's last error, unless an engine card shows it as its failed download.
  QString managerError() const;
  QVariantList formattingCards() const;
  QVariantList hudPositions() const;
  QVariantMap pillSizeLimits() const;
  // The overlay step's pill size section.
  PillSizeSection& pillSize() { return pillSize_; }
  QObject* pillSizeObject() { return &pillSize_; }
  bool dictationUnderway() const { return services_.sources.isBusy() || services_.sources.isListening(); }
  QObject* onboardingObject() const { return &services_.onboarding; }
  QString testDetail() const;
  QString testStatus() const;
  QVariantList summaryTiles() const;
  double microphoneLevel() const;
  QString microphoneLabel() const;

  // The screen was put into the window, or taken out of it.
  Q_INVOKABLE void appear();
  Q_INVOKABLE void disappear();
  Q_INVOKABLE void continueForward();
  Q_INVOKABLE void back();
  Q_INVOKABLE void chooseLanguage(int row);
  Q_INVOKABLE void chooseMenuLanguage(const QString& code);
  // The speech-engine step: a card press only chooses; the download button downloads too.
  Q_INVOKABLE void chooseEngine(const QString& id);
  Q_INVOKABLE void downloadEngine(const QString& id);
  Q_INVOKABLE void cancelEngineDownload(const QString& id);
  Q_INVOKABLE void retryPreparation();
  // The formatting step, by a choice's stored raw value.
  Q_INVOKABLE void chooseFormatting(const QString& choice);
  Q_INVOKABLE void downloadFormatting(const QString& choice);
  Q_INVOKABLE void cancelFormattingDownload(const QString& choice);
  // The overlay step, by the stored raw values.
  Q_INVOKABLE void chooseHUDPosition(const QString& position);
  // The microphone level changed.
  void audioLevelChanged() { emit levelChanged(); }
  // A model the screen reads has changed.
  void sourcesChanged();
  void applicationBecameActive();

  // The room the shortcut tiles get under a heading `headingHeight` high in a content area
  // `height` high; never below 0.
  Q_INVOKABLE static double shortcutTilesHeight(double height, double headingHeight);
  // The largest orbit whose welcome column fits `availableHeight`: the column is the orbit and
  // 16 below it, then `restHeight`; 0 (no orbit) when none fits.
  Q_INVOKABLE static int welcomeOrbitSize(double availableHeight, double restHeight);

 signals:
  void changed();
  void levelChanged();

 private:
  QStringList orbitModelsThatRunHere() const;
  void stepDidChange(OnboardingStep from);
  void startPreparationIfNeeded();
  void updateSystemModelWatch();
  void systemModelWatchFired();
  void afterAction();

  Services services_;
  OnboardingFlow flow_;
  PillSizeSection pillSize_;
  bool shown_ = false;
  QString preparationKey_;
  std::unique_ptr<std::stop_source> preparation_;
  std::shared_ptr<OneShotTimer> systemModelTimer_;
};

}  // namespace pellumar::app
