#pragma once

#include <pulse/context.h>
#include <pulse/thread-mainloop.h>

namespace pellumar::platform {

// Under the loop's lock, once the context is connecting and the loop runs: waits only until the
// connection has reached a server (the socket's connection, which the kernel makes, not the
// server's answer). Its callers are on the main thread, where a server that has stopped answering
// would hold them for libpulse's 30 seconds; no server at all is still told at once. False when
// the connection failed. Needs a state callback that signals the loop.
inline bool waitUntilServerReached(pa_threaded_mainloop* loop, pa_context* context) {
  for (;;) {
    const pa_context_state_t state = pa_context_get_state(context);
    if (!PA_CONTEXT_IS_GOOD(state)) return false;
    if (state != PA_CONTEXT_UNCONNECTED && state != PA_CONTEXT_CONNECTING) return true;
    pa_threaded_mainloop_wait(loop);
  }
}

}  // namespace pellumar::platform
