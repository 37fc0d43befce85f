#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <memory>
#include <stop_token>

#include "onboarding/OnboardingFlow.h"
#include "pellumar/core/language/PreferredLanguages.h"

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
  Q_PROPERTY(QString orbitLabel READ orbitLabel CONSTANT)
  Q_PROPERTY(QString orbitValue READ orbitValue CONSTANT)

 public:
  struct Services {
    OnboardingFlow::Sources sources;
    OnboardingViewModel& onboarding;
    SettingsStore& standard;
    SettingsStore& identity;
    SettingsViewModel& settings;
    std::shared_ptr<const PreferredLanguages> languages;
  };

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

  // The screen was put into the window, or taken out of it.
  Q_INVOKABLE void appear();
  Q_INVOKABLE void disappear();
  Q_INVOKABLE void continueForward();
  Q_INVOKABLE void back();
  Q_INVOKABLE void chooseLanguage(int row);
  Q_INVOKABLE void chooseMenuLanguage(const QString& code);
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

 private:
  void stepDidChange(OnboardingStep from);
  void startPreparationIfNeeded();

  Services services_;
  OnboardingFlow flow_;
  bool shown_ = false;
  QString preparationKey_;
  std::unique_ptr<std::stop_source> preparation_;
};

}  // namespace pellumar::app
