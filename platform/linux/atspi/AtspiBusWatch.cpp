#include "atspi/AtspiBusWatch.h"

#include <QString>

#include "atspi/AtspiSession.h"
#include "pellumar/core/concurrency/SerialDispatchQueue.h"

namespace pellumar::platform::atspi {

namespace {

long long steadyMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

AtspiBusWatch::AtspiBusWatch()
    : state_(std::make_shared<State>()),
      queue_(std::make_shared<SerialDispatchQueue>(QStringLiteral("com.pellumar.app.accessibilityBus"))) {
  askInBackground();
}

AtspiBusWatch::~AtspiBusWatch() = default;

bool AtspiBusWatch::lastAnswer() {
  const bool stale = !state_->answered.load() || steadyMilliseconds() - state_->answeredAt.load() >= freshFor.count();
  if (stale) askInBackground();
  return state_->answers.load();
}

bool AtspiBusWatch::askNow() {
  const bool answers = accessibilityBusAnswers();
  keep(*state_, answers);
  return answers;
}

void AtspiBusWatch::keep(State& state, bool answers) {
  state.answers = answers;
  state.answeredAt = steadyMilliseconds();
  state.answered = true;
}

void AtspiBusWatch::askInBackground() {
  if (state_->asking.exchange(true)) return;
  // The job holds the queue: a watch gone meanwhile leaves the queue to end on its own thread once
  // the question has its answer, instead of waiting for it.
  queue_->post([state = state_, queue = queue_] {
    keep(*state, accessibilityBusAnswers());
    state->asking = false;
  });
}

}  // namespace pellumar::platform::atspi
