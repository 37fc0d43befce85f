#pragma once

#include <cassert>
#include <utility>
#include <variant>

namespace pellumar {

// The error half of an Expected, so that `return unexpected(error);` reads as what it is.
template <typename E>
struct Unexpected {
  E error;
};

template <typename E>
Unexpected<std::decay_t<E>> unexpected(E&& error) {
  return {std::forward<E>(error)};
}

// A result or the error that prevented it. Operations that can fail return this instead of
// throwing, so that failures cross module and thread boundaries as plain values. Dropping one
// unread drops the failure with it, so the compiler refuses that unless the caller says `(void)`.
template <typename T, typename E>
class [[nodiscard]] Expected {
 public:
  Expected(T value) : storage_(std::in_place_index<0>, std::move(value)) {}
  template <typename G>
  Expected(Unexpected<G> failure) : storage_(std::in_place_index<1>, std::move(failure.error)) {}

  bool hasValue() const { return storage_.index() == 0; }
  explicit operator bool() const { return hasValue(); }

  const T& value() const& {
    assert(hasValue());
    return std::get<0>(storage_);
  }
  T& value() & {
    assert(hasValue());
    return std::get<0>(storage_);
  }
  T&& value() && {
    assert(hasValue());
    return std::get<0>(std::move(storage_));
  }
  const E& error() const {
    assert(!hasValue());
    return std::get<1>(storage_);
  }

  const T& operator*() const& { return value(); }
  T& operator*() & { return value(); }
  const T* operator->() const { return &value(); }
  T* operator->() { return &value(); }

  template <typename U>
  T valueOr(U&& fallback) const& {
    return hasValue() ? value() : static_cast<T>(std::forward<U>(fallback));
  }

 private:
  std::variant<T, E> storage_;
};

// Success without a value.
struct Done {
  friend bool operator==(Done, Done) { return true; }
};

template <typename E>
using Status = Expected<Done, E>;

}  // namespace pellumar
