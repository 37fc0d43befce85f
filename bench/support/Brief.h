#pragma once

#include <QtGlobal>

// A brief run (PELLUMAR_BENCH_BRIEF=1, as the suite starts every benchmark): the fewest rounds
// and the shortest spans that still go through every step of a benchmark, so that the suite sees
// each program run to its end in seconds. Its figures mean nothing.
namespace pellumar::bench {

inline bool brief() { return qEnvironmentVariableIntValue("PELLUMAR_BENCH_BRIEF") != 0; }

// `full` in an ordinary run, `fewest` in a brief one.
template <typename T>
T unlessBrief(T full, T fewest) {
  return brief() ? fewest : full;
}

}  // namespace pellumar::bench
