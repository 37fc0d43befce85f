#pragma once

#include <chrono>
#include <cstdio>
#include <vector>
#include <map>
#include <mutex>
#include <string>

#include "support/Percentiles.h"

// What a benchmark's figure is measured against and whether it meets its goal. Each benchmark files
// one verdict per figure as it finishes (a figure measured again replaces its earlier verdict), and
// the verdicts are printed once, after the results table, one line each:
//   <figure>: <value>; <peer or floor>; goal: <goal>: met|missed
namespace pellumar::bench {

class Verdicts {
 public:
  static Verdicts& shared() {
    static Verdicts verdicts;
    return verdicts;
  }
  void file(const std::string& figure, const std::string& line) {
    std::lock_guard guard(lock_);
    lines_[figure] = line;
  }
  ~Verdicts() {
    for (const auto& [figure, line] : lines_) std::printf("%s: %s\n", figure.c_str(), line.c_str());
    std::fflush(stdout);
  }

 private:
  std::mutex lock_;
  std::map<std::string, std::string> lines_;
};

// `value` and `against` as the reader should see them (with units); `met` says whether the value
// is within `goal`.
inline void verdict(const std::string& figure, const std::string& value, const std::string& against,
                    const std::string& goal, bool met) {
  Verdicts::shared().file(figure, value + "; " + against + "; goal: " + goal + ": " + (met ? "met" : "missed"));
}

// The wall time of each iteration of a benchmark's loop, in milliseconds, for its verdict.
class IterationTimes {
 public:
  void start() { begun_ = std::chrono::steady_clock::now(); }
  void stop() {
    samples_.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begun_).count());
  }
  double median() const { return percentile(samples_, 0.5); }
  double p99() const { return percentile(samples_, 0.99); }

 private:
  std::chrono::steady_clock::time_point begun_;
  std::vector<double> samples_;
};

// A figure in a printf format, e.g. number("%.2f ms", 1.5).
template <typename... Values>
std::string number(const char* format, Values... values) {
  char text[128];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

}  // namespace pellumar::bench
