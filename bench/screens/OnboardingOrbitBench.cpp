// Time of one frame of the welcome orbit at 420 points on a display of 2 pixels per point (an
// 840 × 840 picture with the shipped artwork): the frame's geometry and its paint into an image,
// during the entrance and while cruising, reported as the median and the 99th percentile of single
// frames. Goal: p99 under 16.7 ms, one frame at 60 Hz, the display's own period (its peer). Run it
// under Xvfb as the application runs; without a display it says so and fails.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <chrono>
#include <cstdio>
#include <vector>

#include "screens/brand/BrandAssets.h"
#include "screens/onboarding/OnboardingOrbit.h"
#include "screens/onboarding/OnboardingOrbitPainter.h"
#include "pellumar/platform/desktop/DisplayAvailability.h"
#include "support/Brief.h"
#include "support/Percentiles.h"
#include "support/Verdict.h"

namespace {

using namespace pellumar::app;
using pellumar::bench::percentile;

constexpr double size = 420;
constexpr double scale = 2;
constexpr double frameSeconds = 1.0 / 60;

void orbitFrame(benchmark::State& state) {
  BrandAssets::useFolders({QStringLiteral(PELLUMAR_RESOURCES)});
  const auto artwork = OnboardingOrbitPainter::artwork(size, scale);
  if (!artwork.logo || artwork.icons.size() != 9) state.SkipWithError("the orbit's artwork is missing");
  const OnboardingOrbitPainter::Colours colours{QColor(0x3B, 0x82, 0xF6), QColor(255, 255, 255, 31)};
  QImage image(static_cast<int>(size * scale), static_cast<int>(size * scale), QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(scale);
  double elapsed = static_cast<double>(state.range(0)) / 1000;
  std::vector<double> microseconds;
  microseconds.reserve(1 << 16);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    image.fill(Qt::transparent);
    QPainter painter(&image);
    OnboardingOrbitPainter::paint(painter, OnboardingOrbit::frame({size, elapsed, false}), artwork, colours);
    painter.end();
    const auto took = std::chrono::steady_clock::now() - start;
    benchmark::DoNotOptimize(image.constBits());
    if (microseconds.size() < microseconds.capacity())
      microseconds.push_back(std::chrono::duration<double, std::micro>(took).count());
    elapsed += frameSeconds;
    // The entrance case stays within the entrance.
    if (state.range(0) < 1000 && elapsed > 1.2) elapsed = static_cast<double>(state.range(0)) / 1000;
  }
  state.counters["p50_us"] = percentile(microseconds, 0.50);
  state.counters["p99_us"] = percentile(microseconds, 0.99);
  using pellumar::bench::number;
  const double p99 = percentile(microseconds, 0.99) / 1e3;
  pellumar::bench::verdict(state.range(0) < 1000 ? "orbit frame, entrance, p99" : "orbit frame, cruising, p99",
                           number("%.2f ms", p99), number("against a 60 Hz display's frame of %.1f ms", frameSeconds * 1e3),
                           number("under %.1f ms", frameSeconds * 1e3), p99 < frameSeconds * 1e3);
}

}  // namespace

// The argument is the first frame's time in milliseconds: 0 plays the entrance, 5000 cruises.
BENCHMARK(orbitFrame)->ArgName("start_ms")->Arg(0)->Arg(5000)->Unit(benchmark::kMicrosecond)->MinTime(pellumar::bench::unlessBrief(0.5, 0.001));

int main(int argc, char** argv) {
  // Qt aborts without a display, and an abort reads as no result at all.
  if (const auto missing = pellumar::platform::missingX11Display()) {
    std::fprintf(stderr, "OnboardingOrbitBench: cannot measure without a display: %s\n"
                         "Run it under Xvfb: xvfb-run -a -s \"-screen 0 1280x800x24\" %s\n",
                 qPrintable(*missing), argv[0]);
    return 2;
  }
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
