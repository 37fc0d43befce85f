#include "pellumar/core/concurrency/AsyncDeadline.h"

namespace pellumar {

AsyncDeadline::AsyncDeadline(QString label, std::shared_ptr<const ContinuousClock> clock)
    : clock_(clock),
      operations_(label),
      timer_(label.section(QLatin1Char('.'), -1) + QStringLiteral("-deadline"), std::move(clock)) {}

AsyncDeadline::~AsyncDeadline() {
  // Every open race is answered here; then the timer and the queue are joined as members.
  closing_.request_stop();
}

}  // namespace pellumar
