#include "screens/onboarding/OnboardingViewModel.h"

#include "pellumar/core/base/Log.h"

PELLUMAR_LOG_CATEGORY(onboardingLog, "FirstRun")

namespace pellumar::app {

OnboardingViewModel::OnboardingViewModel(bool showAtLaunch, QObject* parent)
    : QObject(parent), isPresented_(showAtLaunch) {}

OnboardingViewModel::~OnboardingViewModel() = default;

void OnboardingViewModel::setPresented(bool presented) {
  if (presented == isPresented_) return;
  isPresented_ = presented;
  emit isPresentedChanged();
}

void OnboardingViewModel::setTestText(const QString& text) {
  if (text == testText_) return;
  testText_ = text;
  emit testTextChanged();
}

void OnboardingViewModel::setTestVisible(bool visible) {
  if (visible == isTestVisible_) return;
  isTestVisible_ = visible;
  emit isTestVisibleChanged();
}

void OnboardingViewModel::setTestError(std::optional<QString> error) {
  if (error == testError_) return;
  testError_ = std::move(error);
  emit testErrorChanged();
}

void OnboardingViewModel::setTestSucceeded(bool succeeded) {
  if (succeeded == testSucceeded_) return;
  testSucceeded_ = succeeded;
  emit testSucceededChanged();
}

void OnboardingViewModel::setPrepared(std::optional<QString> engineID, std::optional<LanguageProfile> profile) {
  if (engineID != preparedEngineID_) {
    preparedEngineID_ = std::move(engineID);
    emit preparedEngineIDChanged();
  }
  if (profile != preparedProfile_) {
    preparedProfile_ = std::move(profile);
    emit preparedProfileChanged();
  }
}

void OnboardingViewModel::setPreparingEngine(bool preparing) {
  if (preparing == isPreparingEngine_) return;
  isPreparingEngine_ = preparing;
  emit isPreparingEngineChanged();
}

void OnboardingViewModel::setPreparationError(std::optional<QString> error) {
  if (error == preparationError_) return;
  preparationError_ = std::move(error);
  emit preparationErrorChanged();
}

QUuid OnboardingViewModel::beginTest() {
  setTestError(std::nullopt);
  setTestText(QString());
  setTestSucceeded(false);
  return session_.begin();
}

bool OnboardingViewModel::receive(const QString& text, const QUuid& sessionID) {
  if (!isTestVisible_ || !session_.accepts(sessionID)) return false;
  session_.end();
  if (!text.trimmed().isEmpty()) {
    // Kept exactly as dictated: the box shows what the dictation would have typed.
    setTestText(text);
    setTestSucceeded(true);
  } else {
    setTestError(tr("No speech was recognized. Check your microphone and try again."));
  }
  return testSucceeded_;
}

void OnboardingViewModel::reportTestError(const QString& message) {
  if (!isTestVisible_) return;
  session_.end();
  setTestError(message);
}

void OnboardingViewModel::hideTest() {
  setTestVisible(false);
  session_.end();
  cancelTest_();
}

void OnboardingViewModel::prepare(const QString& engineID, const LanguageProfile& profile, std::stop_token cancellation,
                                  std::function<void()> done) {
  const QUuid token = QUuid::createUuid();
  preparationID_ = token;
  setPrepared(std::nullopt, std::nullopt);
  setPreparationError(std::nullopt);
  setPreparingEngine(true);
  std::weak_ptr<bool> alive = alive_;
  prepareEngine_(engineID, profile, cancellation,
                 [this, alive, token, engineID, profile, cancellation, done = std::move(done)](PreparationOutcome outcome) {
                   if (!alive.expired()) finishPreparation(token, engineID, profile, cancellation, outcome);
                   if (done) done();
                 });
}

void OnboardingViewModel::finishPreparation(const QUuid& token, const QString& engineID, const LanguageProfile& profile,
                                            const std::stop_token& cancellation, const PreparationOutcome& outcome) {
  const bool current = preparationID_ == token;
  // A newer preparation, or an invalidation, owns the busy flag otherwise.
  if (current) setPreparingEngine(false);
  if (!current || cancellation.stop_requested()) return;
  if (outcome) {
    setPrepared(engineID, profile);
    qCInfo(onboardingLog, "The first run's engine %s is prepared", qUtf8Printable(engineID));
  } else if (!outcome.error().isCancellation()) {
    setPreparationError(outcome.error().localizedDescription());
  }
}

void OnboardingViewModel::invalidatePreparation() {
  preparationID_.reset();
  setPrepared(std::nullopt, std::nullopt);
  setPreparingEngine(false);
  setPreparationError(std::nullopt);
}

}  // namespace pellumar::app
