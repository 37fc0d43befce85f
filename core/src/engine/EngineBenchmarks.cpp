/*
 * Looks up fixed benchmark figures by engine identifier. The rows are turned into a hash on first
 * use, and benchmark brings the identifier to canonical form before searching it. Each entry
 * carries a note on how it was measured, because the figures come from different test runs.
 */
#include "pellumar/core/engine/EngineBenchmarks.h"

#include <algorithm>

#include "pellumar/core/engine/EngineIdentifiers.h"

namespace pellumar {

// A word error rate can exceed 1 when extra words are inserted, so the result is held at 0: a rate
// of 0.071 gives 0.929, and 1.2 gives 0. No rate gives no accuracy, which differs from an accuracy
// of zero.
std::optional<double> EngineBenchmark::wordAccuracy() const {
  if (!wordErrorRate) return std::nullopt;
  return std::max(0.0, 1.0 - *wordErrorRate);
}

namespace EngineBenchmarks {

namespace {

const QString speechBench = QStringLiteral("Pellumar Speech Bench v1 \u00b7 1,382 recordings \u00b7 warm decode on Apple M5");
const QString spontaneousSpeech = QStringLiteral("262 real spontaneous-speech recordings");
const QString testDictations = QStringLiteral("500 test dictations");
// The percentage and the time repeat the qwen3-1.7b-4bit row, where 0.0600158502 gives 94.00% and
// 0.002311626 s gives 2.31 ms. Change text and row together.
const QString qwenRun = QStringLiteral(
    "500 test dictations \u00b7 Qwen3 selected: 94.00% word accuracy, 2.31 ms mean formatting. All used rules; excludes "
    "model loading. Structured test: 11 model requests, 224 ms median including inference. Apple M5, 2026-11-11.");

// An empty optional means that no figure is given. The source is a pointer so that many rows can
// share one note.
struct Row {
  const char* id;
  std::optional<double> wordErrorRate;
  std::optional<double> realTimeMultiple;
  std::optional<double> secondsPerDictation;
  const QString* source;
};

QHash<QString, EngineBenchmark> buildTable() {
  constexpr auto none = std::nullopt;
  // Each row has exactly one speed figure: a real-time multiple for the rows with a speech source,
  // or seconds per dictation for the others. Identifiers must be in canonical form, or benchmark
  // will not find them.
  const Row rows[] = {
      {"tavrino-nimbra-multilingual-coreml", 0.078607743449, 141.414, none, &speechBench},
      {"tavrino-nimbra-multilingual-gguf", 0.078252213172, 79.648, none, &speechBench},
      {"parakeet-tdt-v3", 0.071, 79, none, &spontaneousSpeech},
      {"parakeet-tdt-v3-coreml", 0.067, 92, none, &spontaneousSpeech},
      {"apple-speech", 0.098, 80, none, &spontaneousSpeech},
      {"qwen3-asr-0.6b", 0.08, 30, none, &spontaneousSpeech},
      {"nemotron-speech-multilingual", 0.138, 45, none, &spontaneousSpeech},
      {"whisper-small-multilingual", 0.096, 46, none, &spontaneousSpeech},
      {"whisper-small-q8", 0.094, 43, none, &spontaneousSpeech},
      {"whisper-tiny-en", 0.136, 148, none, &spontaneousSpeech},
      {"hindi2hinglish-prime", none, 5, none, &spontaneousSpeech},
      {"cohere-transcribe", 0.085, 10, none, &spontaneousSpeech},
      {"parakeet-tdt-v2", 0.073, 73, none, &spontaneousSpeech},
      {"whisper-large-v3-turbo", 0.082, 11, none, &spontaneousSpeech},
      {"parakeet-ultra", 0.07, 81, none, &spontaneousSpeech},
      {"parakeet-unified-en", 0.077, 117, none, &spontaneousSpeech},
      {"parakeet-unified-en-coreml", 0.078, 249, none, &spontaneousSpeech},
      {"voxtral-mini-4b-realtime", 0.095, 4, none, &spontaneousSpeech},
      {"omnilingual-asr-1b", 0.152, 8, none, &spontaneousSpeech},
      {"vorn-polish-v22-4bit", 0.0674, none, 0.34, &testDictations},
      {"vorn-polish-v22-lite", 0.055, none, 0.28, &testDictations},
      {"vorn-polish-v32-4bit", 0.0469, none, 0.35, &testDictations},
      {"qwen3-1.7b-4bit", 0.0600158502, none, 0.002311626, &qwenRun},
      {"qwen3.5-2b-4bit", 0.2356, none, 0.35, &testDictations},
      {"velloc-ondrel-1.0", 0.0402, none, 0.0056, &testDictations},
      {"velloc-cavrel-1.0", 0.0406, none, 0.0073, &testDictations},
      {"apple-intelligence", 0.0839, none, 0.55, &testDictations},
  };
  QHash<QString, EngineBenchmark> table;
  for (const Row& row : rows) {
    // Inserting an identifier twice would keep only the later row. The note is copied out of the
    // pointer here, so entries do not depend on the local rows.
    table.insert(QString::fromLatin1(row.id),
                 EngineBenchmark{row.wordErrorRate, row.realTimeMultiple, row.secondsPerDictation, *row.source});
  }
  return table;
}

}  // namespace

const QHash<QString, EngineBenchmark>& table() {
  // Built on the first call and then only read, so returned references stay valid while the
  // program runs.
  static const QHash<QString, EngineBenchmark> built = buildTable();
  return built;
}

// An unknown engine gives an empty result; a known one is returned as a copy.
std::optional<EngineBenchmark> benchmark(const QString& identifier) {
  const auto& rows = table();
  const auto found = rows.constFind(EngineIdentifiers::canonical(identifier));
  if (found == rows.cend()) return std::nullopt;
  return *found;
}

}  // namespace EngineBenchmarks

}  // namespace pellumar
