#include "decoding/LstmMath.h"

#include <cblas.h>

// OpenBLAS's own way to end its thread pool (it starts it again should a call want threads).
extern "C" int blas_thread_shutdown_(void);

#include <cmath>
#include <mutex>

namespace pellumar::parakeetruntime::lstmmath {

namespace lstmcell {
constexpr int kHidden = 640;
constexpr int kGates = 4 * kHidden;

inline float sigmoid(float x) { return 1.0f / (1.0f + std::exp(-x)); }
}  // namespace lstmcell

void useOneThread() {
  static std::once_flag once;
  std::call_once(once, [] {
    openblas_set_num_threads(1);
    // The library starts a thread per processor as it loads, and each spins for its work for a
    // while before it sleeps: 1.4 processor-seconds at every start of a program on fifteen
    // processors, taken from the decode that starts with it. One thread does all the work here,
    // so the others are ended.
    blas_thread_shutdown_();
  });
}

namespace {

// At the program's start, while the pool's threads are still spinning, rather than at the first
// decoder's load, long after they have spent that time.
[[maybe_unused]] const bool endedAtStart = (useOneThread(), true);

}  // namespace

void multiply(const float* weight, int rows, int columns, const float* x, float beta, float* y) {
  cblas_sgemv(CblasRowMajor, CblasNoTrans, rows, columns, 1.0f, weight, columns, x, 1, beta, y, 1);
}

std::vector<float> inputGates(const std::vector<float>& embed, int tokens, const std::vector<float>& inputWeight,
                              const std::vector<float>& bias) {
  using lstmcell::kGates;
  using lstmcell::kHidden;
  std::vector<float> gates(static_cast<size_t>(tokens) * kGates);
  if (tokens > 0) {
    cblas_sgemm(CblasRowMajor, CblasNoTrans, CblasTrans, tokens, kGates, kHidden, 1.0f, embed.data(), kHidden,
                inputWeight.data(), kHidden, 0.0f, gates.data(), kGates);
  }
  for (int t = 0; t < tokens; ++t) {
    float* row = gates.data() + static_cast<size_t>(t) * kGates;
    for (int j = 0; j < kGates; ++j) row[j] += bias[static_cast<size_t>(j)];
  }
  return gates;
}

std::vector<float> summed(const std::vector<float>& a, const std::vector<float>& b) {
  std::vector<float> sum(a.size());
  for (size_t i = 0; i < a.size(); ++i) sum[i] = a[i] + b[i];
  return sum;
}

void cell(float* gates, float* h, float* c) {
  using lstmcell::kHidden;
  using lstmcell::sigmoid;
  float* i = gates;
  float* f = gates + kHidden;
  float* g = gates + 2 * kHidden;
  float* o = gates + 3 * kHidden;
  for (int k = 0; k < kHidden; ++k) {
    const float candidate = std::tanh(g[k]);
    c[k] = sigmoid(f[k]) * c[k] + sigmoid(i[k]) * candidate;
    h[k] = sigmoid(o[k]) * std::tanh(c[k]);
  }
}

}  // namespace pellumar::parakeetruntime::lstmmath
