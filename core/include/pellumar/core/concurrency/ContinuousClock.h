#pragma once

#include <stop_token>

namespace pellumar::ContinuousClock {

// Sleeps `seconds` on the clock that keeps counting while the machine is suspended, so that a
// deadline set before a suspend has passed after it. Answers true when the time has passed and
// false as soon as `cancellation` is stopped.
//
// Core only declares it: the platform layer defines it over the system's boot-time timer
// (platform/linux/posix/ContinuousClock.cpp), so a program that races deadlines links
// PellumarPlatform. Nothing in PellumarCore's own sources calls it.
bool sleepFor(double seconds, std::stop_token cancellation);

}  // namespace pellumar::ContinuousClock
