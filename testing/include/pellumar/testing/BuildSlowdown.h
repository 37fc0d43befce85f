#pragma once

namespace pellumar::testing {

// How many times longer a whole process of this build may take than one of a plain build. With
// AddressSanitizer every memory access is checked and every allocation kept in quarantine, and at
// exit LeakSanitizer stops the process to scan its whole heap; a bound on how long starting or
// quitting takes is multiplied by this so that it still tells a slow quit from a stuck one in both
// builds, and stays exactly as it was in a plain build.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr int buildSlowdown = 4;
#else
inline constexpr int buildSlowdown = 1;
#endif

// A bound in milliseconds for this build.
constexpr int boundForThisBuild(int plainBuildMs) { return plainBuildMs * buildSlowdown; }

}  // namespace pellumar::testing
