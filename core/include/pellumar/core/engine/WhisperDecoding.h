#pragma once

#include <QString>
#include <QtGlobal>
#include <cstdint>
#include <vector>

// The fixed parameters of a Whisper decode: when beam search is used, how long a decode may run,
// and the silence placed before the audio.
namespace pellumar::WhisperDecoding {

inline constexpr std::int32_t beamSize = 5;
// Beam search costs several decoder passes per token; only models below this size can afford it.
inline constexpr qint64 beamSearchSizeCeilingBytes = 300'000'000;
inline constexpr double decodeTimeoutMultiple = 2.0;
inline constexpr double minimumDecodeTimeoutSeconds = 15.0;
inline constexpr double leadInSilenceSeconds = 0.5;
inline constexpr bool audioContextIsModelDefault = true;

// True exactly for sizes 1 to 299,999,999.
bool usesBeamSearch(qint64 modelFileSizeBytes);

// The larger of twice the audio's length and 15 seconds; 15 seconds for an input that is not a number.
double decodeDeadline(double audioSeconds);

// The lead-in for a model file: none for the Hinglish Prime model decoding a whole recording (it
// was tuned on recordings that start with speech), 0.5 seconds otherwise.
double leadInSilenceSecondsForModel(const QString& modelFilename, bool wholeRecording);

// The samples with seconds × sampleRate zero samples (truncated) in front. Empty input, a duration
// that is not above zero, or a sample count that is not finite, negative or too large to represent
// leaves the samples unchanged.
std::vector<float> withLeadInSilence(const std::vector<float>& samples, double seconds, double sampleRate);
// The same in the given buffer: the samples move back in place when its capacity has room, so a
// recording is never held twice.
std::vector<float> withLeadInSilence(std::vector<float>&& samples, double seconds, double sampleRate);

}  // namespace pellumar::WhisperDecoding
