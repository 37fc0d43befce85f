#include "pellumar/runtime/filetranscription/EncoderPassWindows.h"

#include <algorithm>
#include <vector>

#include "pellumar/core/engine/WhisperDecoding.h"
#include "pellumar/runtime/engine/whisper/WhisperTranscriber.h"
#include "pellumar/runtime/filetranscription/StreamingAudioFileReader.h"

namespace pellumar {

std::optional<EncoderPasses> EncoderPasses::of(EngineFamily family) {
  if (family != EngineFamily::whisper) return std::nullopt;
  constexpr double rate = StreamingAudioFileReader::sampleRate;
  return EncoderPasses{static_cast<long long>(WhisperTranscriber::encoderPassSeconds * rate),
                       static_cast<long long>(WhisperDecoding::leadInSilenceSeconds * rate)};
}

long long EncoderPasses::forWindow(long long samples) const {
  if (samples <= 0 || passSamples <= 0) return 0;
  return (samples + leadInSamples + passSamples - 1) / passSamples;
}

long long EncoderPasses::windowLength(long long windowSamples, long long maximumSamples) const {
  if (passSamples <= 0) return maximumSamples;
  const long long allowed = (maximumSamples + leadInSamples) / passSamples;
  if (allowed < 1) return maximumSamples;
  const long long passes = std::clamp(forWindow(windowSamples), 1LL, allowed);
  return passes * passSamples - leadInSamples;
}

namespace EncoderPassWindows {

long long end(std::span<const float> samples, long long latestEnd) {
  latestEnd = std::min(latestEnd, static_cast<long long>(samples.size()));
  const long long frames = std::min(searchSamples, latestEnd) / frameSamples;
  if (frames < 1) return std::max(latestEnd, 1LL);
  // Frame i holds the samples [latestEnd - (i + 1) × frame, latestEnd - i × frame): 0 is the latest.
  std::vector<double> energy(static_cast<size_t>(frames));
  for (long long i = 0; i < frames; ++i) {
    const long long first = latestEnd - (i + 1) * frameSamples;
    double sum = 0;
    for (const float sample : samples.subspan(static_cast<size_t>(first), static_cast<size_t>(frameSamples))) {
      sum += static_cast<double>(sample) * sample;
    }
    energy[static_cast<size_t>(i)] = sum;
  }
  // The latest frame about as quiet as the quietest (the later the cut, the more of the passes it
  // fills), and the frames around it as quiet: one pause, or one gap between words, whose middle
  // is the farthest from the sounds on either side.
  const double quiet =
      2.0 * *std::min_element(energy.begin(), energy.end()) + 1e-9 * static_cast<double>(frameSamples);
  const long long latest =
      std::find_if(energy.begin(), energy.end(), [quiet](double value) { return value <= quiet; }) - energy.begin();
  long long earliest = latest;
  while (earliest + 1 < frames && energy[static_cast<size_t>(earliest + 1)] <= quiet) ++earliest;
  if (latest == 0) return latestEnd;
  const long long from = latestEnd - (earliest + 1) * frameSamples;
  const long long to = latestEnd - latest * frameSamples;
  return from + (to - from) / 2;
}

}  // namespace EncoderPassWindows

}  // namespace pellumar
