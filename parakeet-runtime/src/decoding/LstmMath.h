#pragma once

#include <vector>

// The arithmetic the CPU decoders share, over OpenBLAS: a row-major matrix times a vector, the
// per-token input gates made once at load, and the LSTM cell. The products need the library
// started (LinearAlgebraLibrary::start()), which every decoder's load does first.
namespace pellumar::parakeetruntime::lstmmath {

// y = W x + beta × y, W rows × columns row-major.
void multiply(const float* weight, int rows, int columns, const float* x, float beta, float* y);

// For every token t: row t of the result = W_ih × embed[t] + bias (rows of 2560). One matrix
// product of the embedding table with W_ih transposed.
std::vector<float> inputGates(const std::vector<float>& embed, int tokens, const std::vector<float>& inputWeight,
                              const std::vector<float>& bias);

// The element-wise sum of two biases.
std::vector<float> summed(const std::vector<float>& a, const std::vector<float>& b);

// One LSTM cell over the 2560 gate pre-activations [i, f, g, o] and the layer's 640 h and c:
// c = σ(f) c + σ(i) tanh(g), h = σ(o) tanh(c). The gates are overwritten.
void cell(float* gates, float* h, float* c);

}  // namespace pellumar::parakeetruntime::lstmmath
