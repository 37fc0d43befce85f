#pragma once

#include <memory>

namespace pellumar {

class SerialDispatchQueue;

// Where the keys' thread of an inserter that has gone finishes the job it is in. That job may be
// waiting on an application that does not answer (an accessibility call waits up to the bus's
// timeout), and an inserter that joined its thread would hold the quit, on the main thread, as
// long. What the thread touches (`keys`, which owns `queue`) is kept here instead, and let go on
// the main thread once the queue has run everything it holds: so that nothing it touches goes
// before it returns, and the services it shares with their owner end on the thread they were
// made on. What is still kept when the application object goes is let go then, in its destructor:
// each queue is joined there, after the windows have gone and before the libraries the jobs call
// are torn down at the process's exit.
namespace EndedInserterKeys {

// Main thread. False when there is no application object to keep them until (none, or one going
// down already), or when asked on another thread: the caller lets go of `keys` at once then.
bool keep(std::shared_ptr<void> keys, SerialDispatchQueue& queue);

}  // namespace EndedInserterKeys

}  // namespace pellumar
