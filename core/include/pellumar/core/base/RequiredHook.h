#pragma once

#include <QStringList>
#include <functional>
#include <type_traits>
#include <utility>

namespace pellumar {

// What happens when a hook nobody set is called: a debug build and every test program stop there
// with the hook's name; a program a user runs logs the name once and takes the hook's safe path
// (nothing done, or the answer type's empty value), so that a forgotten wire never crashes a user's
// dictation but never passes a test either.
namespace RequiredHooks {
// Whether a call of an unset hook stops the process. The test mains turn it on.
void setUnsetCallsFatal(bool fatal);
bool unsetCallsAreFatal();
// The names of the hooks alive now that nobody set (a hook moved from does not count: its value
// went on to another). The assembled application's test asks this once everything is built.
QStringList unsetNames();
}  // namespace RequiredHooks

namespace detail {
// One hook's entry in the process-wide list that unsetNames() reads.
class HookRegistration {
 public:
  explicit HookRegistration(const char* name);
  HookRegistration(const HookRegistration& other);
  HookRegistration& operator=(const HookRegistration&) = delete;
  ~HookRegistration();
  const char* name() const { return name_; }
  // Set by the hook: whether it holds a function, and whether its value was moved on.
  void setState(bool set, bool movedFrom);
  [[noreturn]] void failFatally() const;
  void reportUnsetCall();

 private:
  friend QStringList RequiredHooks::unsetNames();
  const char* name_;
  bool set_ = false;
  bool movedFrom_ = false;
  bool reported_ = false;
  HookRegistration* previous_ = nullptr;
  HookRegistration* next_ = nullptr;
};
}  // namespace detail

// A function one part of the application needs from whoever assembles it. It has no default that
// could stand in for the real behaviour: the assembly sets it, and a test that wants a stand-in
// sets one itself. Declared with its owner's name, e.g.
//   RequiredHook<void()> openSettings{"TrayPanelController.openSettings"};
template <typename Signature>
class RequiredHook;

template <typename R, typename... Args>
class RequiredHook<R(Args...)> {
 public:
  using Function = std::function<R(Args...)>;

  explicit RequiredHook(const char* name) : registration_(name) {}
  RequiredHook(const RequiredHook& other) : registration_(other.registration_), function_(other.function_) {
    update();
  }
  RequiredHook(RequiredHook&& other) noexcept
      : registration_(other.registration_), function_(std::move(other.function_)) {
    other.function_ = nullptr;
    other.registration_.setState(false, true);
    update();
  }
  RequiredHook& operator=(const RequiredHook& other) {
    function_ = other.function_;
    update();
    return *this;
  }
  RequiredHook& operator=(RequiredHook&& other) noexcept {
    function_ = std::move(other.function_);
    other.function_ = nullptr;
    other.registration_.setState(false, true);
    update();
    return *this;
  }
  template <typename F, typename = std::enable_if_t<std::is_constructible_v<Function, F&&> &&
                                                    !std::is_same_v<std::decay_t<F>, RequiredHook>>>
  RequiredHook& operator=(F&& function) {
    function_ = Function(std::forward<F>(function));
    update();
    return *this;
  }

  bool isSet() const { return static_cast<bool>(function_); }
  const char* name() const { return registration_.name(); }
  const Function& function() const { return function_; }

  R operator()(Args... arguments) const {
    if (!function_) {
      if (RequiredHooks::unsetCallsAreFatal()) registration_.failFatally();
      registration_.reportUnsetCall();
      if constexpr (std::is_void_v<R>) {
        return;
      } else {
        static_assert(std::is_default_constructible_v<R>,
                      "an unset hook answers its type's empty value: give it a type that has one");
        return R{};
      }
    }
    return function_(std::forward<Args>(arguments)...);
  }

 private:
  void update() { registration_.setState(static_cast<bool>(function_), false); }

  mutable detail::HookRegistration registration_;
  Function function_;
};

}  // namespace pellumar
