// Time of one frame of the welcome orbit at 420 points on a display of 2 pixels per point (an
// 840 × 840 picture with the shipped artwork): the frame's geometry and its paint into an image,
// during the entrance and while cruising, reported as the median and the 99th percentile of single
// frames. Goal: p99 under 16.7 ms, one frame at 60 Hz. Run it under Xvfb as the application runs.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <chrono>
#include <vector>

#include "shell/app/BrandAssets.h"
#include "screens/onboarding/OnboardingOrbit.h"
#include "screens/onboarding/OnboardingOrbitPainter.h"
#include "support/Percentiles.h"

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
}

}  // namespace

// The argument is the first frame's time in milliseconds: 0 plays the entrance, 5000 cruises.
BENCHMARK(orbitFrame)->ArgName("start_ms")->Arg(0)->Arg(5000)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
