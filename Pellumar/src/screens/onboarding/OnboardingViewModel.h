#pragma once

#include <QObject>
#include <QString>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

#include "pellumar/core/base/Expected.h"
#include "pellumar/core/base/RequiredHook.h"
#include "pellumar/core/engine/EngineFailure.h"
#include "pellumar/core/language/LanguageProfile.h"
#include "pellumar/core/onboarding/OnboardingTestSession.h"

namespace pellumar::app {

// The first-run state the rest of the application shares: whether the flow is shown, how the last
// test dictation ended, and whether the engine the flow chose is prepared for the chosen language.
// Results of a preparation carry the token of the run that started it and are dropped once a newer
// run or an invalidation has taken over, so a slow, superseded preparation never shows. Main thread.
class OnboardingViewModel final : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool isPresented READ isPresented WRITE setPresented NOTIFY isPresentedChanged)
  Q_PROPERTY(QString testText READ testText WRITE setTestText NOTIFY testTextChanged)
  Q_PROPERTY(QString testError READ testErrorText NOTIFY testErrorChanged)
  Q_PROPERTY(bool testSucceeded READ testSucceeded NOTIFY testSucceededChanged)
  Q_PROPERTY(bool isTestVisible READ isTestVisible WRITE setTestVisible NOTIFY isTestVisibleChanged)
  Q_PROPERTY(QString preparedEngineID READ preparedEngineIDText NOTIFY preparedEngineIDChanged)
  Q_PROPERTY(bool isPreparingEngine READ isPreparingEngine NOTIFY isPreparingEngineChanged)
  Q_PROPERTY(QString preparationError READ preparationErrorText NOTIFY preparationErrorChanged)

 public:
  using PreparationOutcome = Status<EngineFailure>;
  // Prepares the engine with this identifier for the profile and answers once, on the main thread.
  using PrepareEngine =
      std::function<void(const QString& engineID, const LanguageProfile& profile, std::stop_token cancellation,
                          std::function<void(PreparationOutcome)> done)>;

  static inline const QString noSpeechMessage =
      QStringLiteral("No speech was recognized. Check your microphone and try again.");

  explicit OnboardingViewModel(bool showAtLaunch, QObject* parent = nullptr);
  ~OnboardingViewModel() override;

  bool isPresented() const { return isPresented_; }
  void setPresented(bool presented);
  const QString& testText() const { return testText_; }
  // The test step's box is editable: the user's edits land here.
  void setTestText(const QString& text);
  const std::optional<QString>& testError() const { return testError_; }
  bool testSucceeded() const { return testSucceeded_; }
  bool isTestVisible() const { return isTestVisible_; }
  void setTestVisible(bool visible);
  const std::optional<QString>& preparedEngineID() const { return preparedEngineID_; }
  const std::optional<LanguageProfile>& preparedProfile() const { return preparedProfile_; }
  bool isPreparingEngine() const { return isPreparingEngine_; }
  const std::optional<QString>& preparationError() const { return preparationError_; }
  // The test dictation now awaited, if any.
  const OnboardingTestSession& session() const { return session_; }

  // Set by the assembly once what they reach is built (the model itself is built before it).
  void setCancelTest(std::function<void()> cancelTest) { cancelTest_ = std::move(cancelTest); }
  void setPrepareEngine(PrepareEngine prepareEngine) { prepareEngine_ = std::move(prepareEngine); }

  // Clears the last outcome and starts awaiting a new test dictation, whose tag it returns.
  QUuid beginTest();
  // The finished text of the test tagged `sessionID`; true when the test took it and it held words.
  bool receive(const QString& text, const QUuid& sessionID);
  void reportTestError(const QString& message);
  Q_INVOKABLE void hideTest();

  // Prepares the engine; `done` runs once the run has ended, whether it published or not.
  void prepare(const QString& engineID, const LanguageProfile& profile, std::stop_token cancellation = {},
               std::function<void()> done = {});
  Q_INVOKABLE void invalidatePreparation();

 signals:
  void isPresentedChanged();
  void testTextChanged();
  void testErrorChanged();
  void testSucceededChanged();
  void isTestVisibleChanged();
  void preparedEngineIDChanged();
  void preparedProfileChanged();
  void isPreparingEngineChanged();
  void preparationErrorChanged();

 private:
  QString testErrorText() const { return testError_.value_or(QString()); }
  QString preparedEngineIDText() const { return preparedEngineID_.value_or(QString()); }
  QString preparationErrorText() const { return preparationError_.value_or(QString()); }
  void setTestError(std::optional<QString> error);
  void setTestSucceeded(bool succeeded);
  void setPrepared(std::optional<QString> engineID, std::optional<LanguageProfile> profile);
  void setPreparingEngine(bool preparing);
  void setPreparationError(std::optional<QString> error);
  void finishPreparation(const QUuid& token, const QString& engineID, const LanguageProfile& profile,
                         const std::stop_token& cancellation, const PreparationOutcome& outcome);

  bool isPresented_;
  QString testText_;
  std::optional<QString> testError_;
  bool testSucceeded_ = false;
  bool isTestVisible_ = false;
  std::optional<QString> preparedEngineID_;
  std::optional<LanguageProfile> preparedProfile_;
  bool isPreparingEngine_ = false;
  std::optional<QString> preparationError_;

  std::optional<QUuid> preparationID_;
  OnboardingTestSession session_;
  // Ends the test dictation under way, if any, when the test step goes.
  RequiredHook<void()> cancelTest_{"OnboardingViewModel.cancelTest"};
  RequiredHook<void(const QString&, const LanguageProfile&, std::stop_token, std::function<void(PreparationOutcome)>)>
      prepareEngine_{"OnboardingViewModel.prepareEngine"};
  // Answers arriving after this model is gone are dropped.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace pellumar::app
