/*
 * Converts mono float audio to 16 kHz through libswresample functions looked up at run time. The
 * first conversion opens the library and keeps either its function pointers or the reason it could
 * not be used; later conversions share that result. Each conversion then sets up its own context,
 * feeds the whole buffer, drains what the resampler still holds and releases the context on
 * success and failure alike.
 */
#include "parakeet/ParakeetResampler.h"

#include <dlfcn.h>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <limits>
#include <mutex>
#include <string>

namespace pellumar::parakeetcapi {

namespace resampler {

// Two steps are needed: the outer macro expands its argument first, so the library name ends in
// the version number and not in the text LIBSWRESAMPLE_VERSION_MAJOR.
#define PELLUMAR_STRINGIFY_INNER(x) #x
#define PELLUMAR_STRINGIFY(x) PELLUMAR_STRINGIFY_INNER(x)
// The major version the headers were built against: its functions keep these signatures.
constexpr const char* kLibraryName = "libswresample.so." PELLUMAR_STRINGIFY(LIBSWRESAMPLE_VERSION_MAJOR);
#undef PELLUMAR_STRINGIFY
#undef PELLUMAR_STRINGIFY_INNER

// The pointers may be called only while `problem` is empty. decltype reads just the header's
// declarations, so naming the functions here creates no link dependency on the library.
struct Functions {
  decltype(&swr_alloc_set_opts2) allocate = nullptr;
  decltype(&swr_init) initialise = nullptr;
  decltype(&swr_get_out_samples) outputSize = nullptr;
  decltype(&swr_convert) convert = nullptr;
  decltype(&swr_free) release = nullptr;
  std::string problem;
};

template <typename F>
bool bind(void* library, const char* name, F& function) {
  function = reinterpret_cast<F>(dlsym(library, name));
  return function != nullptr;
}

// Built by appending: GCC 12 misreports a chain of + on these strings (-Warray-bounds).
std::string unopenable(const char* reason) {
  std::string problem = "The resampler (";
  problem.append(kLibraryName).append(") cannot be opened: ").append(reason);
  return problem;
}

std::string incomplete() {
  std::string problem = "The resampler (";
  problem.append(kLibraryName).append(") lacks a function it should have.");
  return problem;
}

// Opened once and kept for the life of the process, like any library it links.
const Functions& functions() {
  // A static local is initialised once even when threads race for it. A failure is kept as well:
  // after a failed open, later calls answer the same reason without trying again.
  static const Functions loaded = [] {
    Functions f;
    void* library = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
      const char* reason = dlerror();
      f.problem = unopenable(reason ? reason : "no reason given");
      return f;
    }
    if (!bind(library, "swr_alloc_set_opts2", f.allocate) || !bind(library, "swr_init", f.initialise) ||
        !bind(library, "swr_get_out_samples", f.outputSize) || !bind(library, "swr_convert", f.convert) ||
        !bind(library, "swr_free", f.release)) {
      f.problem = incomplete();
    }
    return f;
  }();
  return loaded;
}

}  // namespace resampler

Expected<std::vector<float>, std::string> resampleTo16kHz(const float* samples, int32_t count, int32_t sampleRate) {
  using namespace resampler;
  const Functions& f = functions();
  if (!f.problem.empty()) return unexpected(f.problem);
  AVChannelLayout mono{};
  mono.order = AV_CHANNEL_ORDER_NATIVE;
  mono.nb_channels = 1;
  mono.u.mask = AV_CH_LAYOUT_MONO;
  SwrContext* context = nullptr;
  if (f.allocate(&context, &mono, AV_SAMPLE_FMT_FLT, 16000, &mono, AV_SAMPLE_FMT_FLT, sampleRate, 0, nullptr) < 0 ||
      f.initialise(context) < 0) {
    // Allocation can fail before there is a context; swr_free accepts a pointer to null, so one
    // release serves both failures.
    f.release(&context);
    return unexpected("The resampler cannot convert " + std::to_string(sampleRate) + " Hz audio to 16 kHz.");
  }
  // Room for the converted samples and the resampler's tail.
  const int capacity = f.outputSize(context, count);
  if (capacity < 0) {
    f.release(&context);
    return unexpected(std::string("The resampler cannot size its output."));
  }
  std::vector<float> out(static_cast<size_t>(capacity) + 64);
  auto* destination = reinterpret_cast<uint8_t*>(out.data());
  const auto* source = reinterpret_cast<const uint8_t*>(samples);
  int written = f.convert(context, &destination, static_cast<int>(out.size()), &source, count);
  if (written >= 0) {
    // Null input tells swr_convert to flush the samples it holds back. They go right behind those
    // already written: with room for 1,064 and 950 written, the tail may take 114.
    destination = reinterpret_cast<uint8_t*>(out.data() + written);
    const int tail = f.convert(context, &destination, static_cast<int>(out.size()) - written, nullptr, 0);
    // A failed flush replaces the count with its negative code, so the one check after the release
    // covers both conversions.
    written = tail < 0 ? tail : written + tail;
  }
  f.release(&context);
  if (written < 0) return unexpected(std::string("The resampler failed to convert the audio."));
  out.resize(static_cast<size_t>(written));
  return out;
}

}  // namespace pellumar::parakeetcapi
