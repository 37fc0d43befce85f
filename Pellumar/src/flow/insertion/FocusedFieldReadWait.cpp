#include "flow/insertion/FocusedFieldReadWait.h"

#include <QPointer>
#include <memory>

namespace pellumar::app::FocusedFieldReadWait {

void wait(DictationController& controller, DictationClock& clock, double timeoutSeconds, std::function<void()> done) {
  const auto pending = controller.focusedFieldReadCompletion();
  if (!pending || pending->isResolved()) {
    done();
    return;
  }
  auto timeout = std::make_shared<std::unique_ptr<DictationClock::Scheduled>>();
  std::weak_ptr<DictationController::FieldReadCompletion> watched = pending;
  *timeout = clock.schedule(timeoutSeconds, [watched] {
    if (const auto read = watched.lock()) read->resolve(unexpected(CancellationError{}));
  });
  QPointer<DictationController> guarded(&controller);
  pending->whenResolved([guarded, timeout, done = std::move(done)](const auto& outcome) {
    timeout->reset();
    if (!outcome && guarded) guarded->abandonFocusedFieldRead();
    done();
  });
}

}  // namespace pellumar::app::FocusedFieldReadWait
