#pragma once

namespace pellumar::WordCheck {

// A closed stretch of the recording, in seconds, that the acoustic model must examine.
struct Window {
  double startSeconds = 0;
  double endSeconds = 0;

  friend bool operator==(const Window&, const Window&) = default;
};

}  // namespace pellumar::WordCheck
