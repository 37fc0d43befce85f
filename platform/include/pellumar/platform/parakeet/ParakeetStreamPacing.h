#pragma once

#include <cstdint>

struct parakeet_capi_stream;

namespace pellumar::parakeetcapi {

// How many times a stream has decoded its audio so far, by its feeds and its finalise: what its
// pacing costs, which no answer shows.
int32_t streamDecodeCount(const parakeet_capi_stream* stream);

}  // namespace pellumar::parakeetcapi
