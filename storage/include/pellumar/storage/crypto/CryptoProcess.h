#pragma once

namespace pellumar::storage {

// Starts OpenSSL for the whole process without its clean-up at exit; called first thing in main,
// before any thread uses it. That clean-up removes the hook that frees each thread's random
// generator, so a thread that ends after it (Qt's pool and network threads end while the process
// exits) would leave its generator behind. Without it each thread frees its own as it ends, and
// what OpenSSL keeps for the process goes with the process.
void startCryptoForTheProcess();

}  // namespace pellumar::storage
