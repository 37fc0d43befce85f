#pragma once

#include <QFuture>
#include <QPromise>
#include <memory>
#include <mutex>
#include <vector>

namespace pellumar::app {

// Counts the decodes that are using the hosted engines right now, so that nothing releases a
// model while a decode still needs it. A decode holds a lease from its start until its result is
// in; the last lease to go wakes everyone waiting for the engines to be idle. Leases may be
// dropped on any thread.
class DecodesInFlight : public std::enable_shared_from_this<DecodesInFlight> {
 public:
  class Lease {
   public:
    explicit Lease(std::shared_ptr<DecodesInFlight> owner) : owner_(std::move(owner)) {}
    ~Lease() { owner_->end(); }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;

   private:
    std::shared_ptr<DecodesInFlight> owner_;
  };

  // Made only as a shared object: the leases keep it alive.
  static std::shared_ptr<DecodesInFlight> make() { return std::shared_ptr<DecodesInFlight>(new DecodesInFlight); }

  std::shared_ptr<Lease> begin();
  int count() const;
  // Finished once no decode is in flight: at once when none is.
  QFuture<void> whenIdle();

 private:
  DecodesInFlight() = default;
  void end();

  mutable std::mutex mutex_;
  int count_ = 0;
  std::vector<std::shared_ptr<QPromise<void>>> waiting_;
};

}  // namespace pellumar::app
