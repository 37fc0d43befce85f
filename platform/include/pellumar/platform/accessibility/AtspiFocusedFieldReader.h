#pragma once

#include <chrono>
#include <memory>

#include "pellumar/platform/accessibility/FocusedFieldReader.h"

namespace pellumar::platform {

// The messaging timeout of every accessibility call: an application that does not answer within
// it is given up for the rest of that read.
inline constexpr std::chrono::milliseconds defaultAccessibilityTimeout{1000};

// The focused-field reader on AT-SPI (libatspi) over the session's accessibility bus. Without a
// bus every read gives the empty snapshot. Offsets that AT-SPI counts in characters are turned
// into the UTF-16 units that snapshots count.
std::unique_ptr<FocusedFieldReader> createAtspiFocusedFieldReader(
    std::chrono::milliseconds timeout = defaultAccessibilityTimeout);

}  // namespace pellumar::platform
