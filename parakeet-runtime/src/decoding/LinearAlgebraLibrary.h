#pragma once

#include <cblas.h>

#include "pellumar/core/base/Expected.h"
#include "pellumar/parakeetruntime/base/ParakeetError.h"

namespace pellumar::parakeetruntime {

// OpenBLAS, loaded by the first CPU decoder that is loaded rather than at every start of every
// program that links the runtimes: its fourteen thousand symbol relocations (with the Fortran
// runtime it needs) took about 2 ms of each start of the command-line program, most of whose runs
// load no decoder of this kind. Once loaded it keeps one thread (see start()).
struct LinearAlgebraLibrary {
  decltype(&cblas_sgemm) sgemm = nullptr;
  decltype(&cblas_sgemv) sgemv = nullptr;

  // Loads the library once per process, from any thread; every later call answers as the first
  // (a failure with what the loader said, so that every decoder's load reports it).
  static Expected<const LinearAlgebraLibrary*, ParakeetFailure> start();

  // The library start() loaded: only for a caller whose own load started it.
  static const LinearAlgebraLibrary& started();
};

}  // namespace pellumar::parakeetruntime
