#pragma once

#include <type_traits>

#include "pellumar/core/base/RequiredHook.h"

namespace pellumar::testing {

// Sets a hook that a test does not exercise to do nothing and answer its type's empty value. A test
// says so hook by hook, so that what it leaves out is written down where it is left out.
template <typename R, typename... Args>
void setInert(RequiredHook<R(Args...)>& hook) {
  hook = [](Args...) -> R {
    if constexpr (!std::is_void_v<R>) return R{};
  };
}

template <typename... Hooks>
void setInert(Hooks&... hooks) {
  (setInert(hooks), ...);
}

}  // namespace pellumar::testing
