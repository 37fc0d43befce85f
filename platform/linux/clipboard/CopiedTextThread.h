#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <stop_token>

#include "pellumar/platform/insertion/CopiedTextReader.h"

namespace pellumar::platform::clipboard {

// The monotonic clock, in milliseconds, that the reads' deadlines are kept on.
std::int64_t monotonicMilliseconds();
// How long a wait may go on before it looks at the stop token again: a reader let go while the
// owner keeps it waiting ends within this, not at the read's deadline.
constexpr int stopCheckMilliseconds = 50;
// What is left of `deadline` for one wait, at most stopCheckMilliseconds; 0 once it has passed.
int nextWaitMilliseconds(std::int64_t deadline);

// One backend's read, done on the calling thread: it must answer by `deadline` (monotonic
// milliseconds) and may give up as soon as `stop` is requested.
using BlockingCopiedTextRead =
    std::function<CopiedText(const std::set<QString>& privateTypes, std::int64_t deadline, std::stop_token stop)>;

// The same for a whole copy of `selection`, by its own deadline.
using BlockingWholeCopyRead = std::function<WholeCopy(CopySelection selection, std::int64_t deadline, std::stop_token stop)>;

// A reader that runs each read on a serial queue of its own, in turn, each with the whole
// deadline from when it starts. Without `readWhole`, every whole copy is unavailable.
std::unique_ptr<CopiedTextReader> readOnThreadOfItsOwn(BlockingCopiedTextRead read, BlockingWholeCopyRead readWhole = {});

}  // namespace pellumar::platform::clipboard
