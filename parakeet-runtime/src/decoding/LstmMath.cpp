/*
 * Sends the matrix products to the OpenBLAS functions held by LinearAlgebraLibrary::started() and
 * does the element-wise work in plain loops. Nothing here checks sizes, so the weights must
 * already have the shapes that the row and column arguments claim.
 */
#include "decoding/LstmMath.h"

#include <cmath>

#include "decoding/LinearAlgebraLibrary.h"

namespace pellumar::parakeetruntime::lstmmath {

namespace lstmcell {
constexpr int kHidden = 640;
constexpr int kGates = 4 * kHidden;

inline float sigmoid(float x) { return 1.0f / (1.0f + std::exp(-x)); }
}  // namespace lstmcell

void multiply(const float* weight, int rows, int columns, const float* x, float beta, float* y) {
  LinearAlgebraLibrary::started().sgemv(CblasRowMajor, CblasNoTrans, rows, columns, 1.0f, weight, columns, x, 1, beta,
                                        y, 1);
}

std::vector<float> inputGates(const std::vector<float>& embed, int tokens, const std::vector<float>& inputWeight,
                              const std::vector<float>& bias) {
  using lstmcell::kGates;
  using lstmcell::kHidden;
  std::vector<float> gates(static_cast<size_t>(tokens) * kGates);
  // With no tokens the product is skipped and the empty table returned. Otherwise embed (tokens ×
  // 640) times the transposed weight (640 × 2560) gives one row of gates per token.
  if (tokens > 0) {
    LinearAlgebraLibrary::started().sgemm(CblasRowMajor, CblasNoTrans, CblasTrans, tokens, kGates, kHidden, 1.0f,
                                          embed.data(), kHidden, inputWeight.data(), kHidden, 0.0f, gates.data(), kGates);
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
    // The new c[k] must be written before h[k], which reads it. Each k touches its own elements
    // alone, so updating h and c in place is sound.
    c[k] = sigmoid(f[k]) * c[k] + sigmoid(i[k]) * candidate;
    h[k] = sigmoid(o[k]) * std::tanh(c[k]);
  }
}

}  // namespace pellumar::parakeetruntime::lstmmath
