// Linked into every test program, test host and benchmark: there a call of a hook that nobody set
// stops the program with the hook's name, so that no test passes on a forgotten wire. The programs
// a user runs never link it.
#include "pellumar/core/base/RequiredHook.h"

namespace {
const bool unsetHooksStop = (pellumar::RequiredHooks::setUnsetCallsFatal(true), true);
}  // namespace
