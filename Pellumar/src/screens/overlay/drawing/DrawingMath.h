#pragma once

#include <cmath>

// Small numeric helpers shared by the voice drawing's simulations.
namespace pellumar::app {

inline double clamp01(double t) { return t < 0 ? 0 : (t > 1 ? 1 : t); }

// c² × (3 − 2c) with c = clamp01(t).
inline double smoothstep(double t) {
  const double c = clamp01(t);
  return c * c * (3 - 2 * c);
}

// Modulo whose result always lies in 0…m (m > 0), also for a negative operand: C++'s `%` and
// `fmod` keep the sign of the operand, which turns "the slot before slot 0" into −1.
inline int floorModulo(int value, int m) {
  const int r = value % m;
  return r < 0 ? r + m : r;
}

inline double floorModulo(double value, double m) {
  const double r = value - m * std::floor(value / m);
  // Rounding can land a tiny negative operand exactly on m.
  return r >= m ? 0.0 : r;
}

// The microphone's level and bands are untrusted numbers: a NaN or an infinity is silence, never
// full level.
inline double finiteOrZero(double value) { return std::isfinite(value) ? value : 0.0; }

}  // namespace pellumar::app
