#pragma once

namespace pellumar::app::testing {

// Answers once the window manager has handled everything the X server handed it before this
// call (a map, a move, a desktop switch, a request to activate a window) and what its own answers
// to those brought back, such as the focus it gave: a test that shows that the manager did not do
// something waits for this instead of a fixed time. The calling thread's event loop runs meanwhile.
// False when no display or no manager answers within `timeoutMs`.
bool windowManagerHasCaughtUp(int timeoutMs = 30'000);

}  // namespace pellumar::app::testing
