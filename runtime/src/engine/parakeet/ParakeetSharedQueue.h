#pragma once

#include <QString>
#include <memory>

#include "pellumar/core/concurrency/SerialDispatchQueue.h"

namespace pellumar {

// The serial queue a Parakeet engine shares with the live streams it opens. Whoever lets go of it
// last may be running on it (a stream dropped by a continuation of its own update, after its engine
// went): a thread cannot wait for its own end, so that release hands the queue to a pool thread,
// which waits there for the queue to run what it holds and stop. Any other release waits in place.
std::shared_ptr<SerialDispatchQueue> makeParakeetSharedQueue(QString label);

}  // namespace pellumar
