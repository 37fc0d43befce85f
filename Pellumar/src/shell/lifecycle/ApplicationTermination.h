#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "flow/dictation/recording/DictationClock.h"

namespace pellumar::app {

// The ordered clean-up before the process ends. Steps run one after the other, each calling its
// `next` when done (later or at once). The clean-up runs once however often quitting is asked
// for: a second request waits for the first. It is bounded: when a step has not finished after
// `boundSeconds` (a stuck model unload, a bookkeeping write that never answers), the remaining
// steps are skipped and the process ends with what was saved so far. Main thread only.
class ApplicationTermination final : public QObject {
 public:
  using Step = std::function<void(std::function<void()> next)>;
  struct NamedStep {
    QString name;
    Step run;
  };

  static constexpr double defaultBoundSeconds = 4.0;

  ApplicationTermination(DictationClock& clock, double boundSeconds = defaultBoundSeconds, QObject* parent = nullptr);
  ~ApplicationTermination() override;

  // Given before the first request; the steps are taken as they are then.
  void setSteps(std::vector<NamedStep> steps) { steps_ = std::move(steps); }

  // Starts the clean-up on the first call; `finished` runs once, when every step has ended or
  // the bound has passed. After the end, `finished` runs at once.
  void request(std::function<void()> finished);

  bool hasStarted() const { return started_; }
  bool hasFinished() const { return finished_; }
  // The step that was still running when the bound passed.
  const std::optional<QString>& abandonedStep() const { return abandonedStep_; }

 private:
  void runStep(std::size_t index);
  void finish();

  DictationClock& clock_;
  double boundSeconds_;
  std::vector<NamedStep> steps_;
  std::vector<std::function<void()>> waiting_;
  std::unique_ptr<DictationClock::Scheduled> deadline_;
  std::size_t current_ = 0;
  bool started_ = false;
  bool finished_ = false;
  std::optional<QString> abandonedStep_;
  // A step that answers after this object is gone, or after the bound, changes nothing.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace pellumar::app
