#include "decoding/LinearAlgebraLibrary.h"

#include <dlfcn.h>

#include <QString>

namespace pellumar::parakeetruntime {

namespace {

struct Loaded {
  LinearAlgebraLibrary library;
  QString failure;  // empty once the library is loaded
};

// The file the build found first (the variant it was built against), then whichever the system
// names by the library's soname.
const char* const candidates[] = {PELLUMAR_OPENBLAS_LIBRARY, "libopenblas.so.0"};

Loaded load() {
  Loaded loaded;
  void* handle = nullptr;
  QString said;
  for (const char* candidate : candidates) {
    handle = ::dlopen(candidate, RTLD_NOW | RTLD_LOCAL);
    if (handle) break;
    if (const char* error = ::dlerror()) said = QString::fromLocal8Bit(error);
  }
  if (!handle) {
    loaded.failure = QStringLiteral("The linear-algebra library (OpenBLAS) could not be loaded: %1").arg(said);
    return loaded;
  }
  using SetThreads = void (*)(int);
  using EndThreads = int (*)();
  auto* sgemm = reinterpret_cast<decltype(&cblas_sgemm)>(::dlsym(handle, "cblas_sgemm"));
  auto* sgemv = reinterpret_cast<decltype(&cblas_sgemv)>(::dlsym(handle, "cblas_sgemv"));
  auto* setThreads = reinterpret_cast<SetThreads>(::dlsym(handle, "openblas_set_num_threads"));
  // OpenBLAS's own way to end its thread pool (it starts it again should a call want threads).
  auto* endThreads = reinterpret_cast<EndThreads>(::dlsym(handle, "blas_thread_shutdown_"));
  // The thread calls are the pooled variants' own: a single-threaded build of the library may
  // lack them, and has no pool to keep small.
  if (!sgemm || !sgemv) {
    loaded.failure = QStringLiteral("The linear-algebra library (OpenBLAS) lacks the functions the decoders use");
    return loaded;
  }
  // The products of one decoder step are too small to share among threads: the hand-off would
  // cost more than the work and keep idle threads spinning. The library starts a thread per
  // processor as it loads when the user gave it a count, each spinning for its work for a while
  // before it sleeps; one thread does all the work here, so the others are ended at once.
  if (setThreads) setThreads(1);
  if (endThreads) endThreads();
  loaded.library.sgemm = sgemm;
  loaded.library.sgemv = sgemv;
  return loaded;
}

const Loaded& once() {
  // Kept for the whole process, as the library is: a decode may run while statics are destroyed.
  static const Loaded* loaded = new Loaded(load());
  return *loaded;
}

}  // namespace

Expected<const LinearAlgebraLibrary*, ParakeetFailure> LinearAlgebraLibrary::start() {
  const Loaded& loaded = once();
  if (!loaded.failure.isEmpty()) return unexpected(ParakeetFailure(ParakeetLibraryError{loaded.failure}));
  return &loaded.library;
}

const LinearAlgebraLibrary& LinearAlgebraLibrary::started() { return once().library; }

}  // namespace pellumar::parakeetruntime
