// Time to cut a three-hour transcript into subtitle cues and to render it in all four export forms
// (goal: under 50 ms together), and time of one CTC alignment at the largest back-pointer table
// the aligner accepts (100 words, 39,800 frames; goal: under 1 s).

#include <benchmark/benchmark.h>

#include "support/Verdict.h"

#include <QStringList>
#include <cmath>

#include "pellumar/core/filetranscript/CTCWordAlignment.h"
#include "pellumar/core/filetranscript/SubtitleCues.h"
#include "pellumar/core/filetranscript/TranscriptExportFormat.h"

namespace {

using namespace pellumar;

// Three hours of speech at about 150 words a minute: segments of 5 s with timed words, every
// third one without words so that both ways of cutting are measured.
FileTranscript threeHourTranscript() {
  static const QStringList vocabulary{
      QStringLiteral("the"),     QStringLiteral("meeting"), QStringLiteral("started"), QStringLiteral("late"),
      QStringLiteral("because"), QStringLiteral("everyone"), QStringLiteral("wanted"), QStringLiteral("coffee."),
      QStringLiteral("Then"),    QStringLiteral("we"),      QStringLiteral("talked"),  QStringLiteral("budgets?")};
  FileTranscript transcript{QUuid::createUuid(), QStringLiteral("all-hands.m4a"), QStringLiteral("whisper-large-v3-turbo"),
                            LanguageProfile::english(), TranscriptFormattingMode::smart, {}, {}, {}, 3 * 3600.0,
                            QDateTime::currentDateTimeUtc()};
  QStringList texts;
  const int segments = 3 * 3600 / 5;
  int next = 0;
  for (int s = 0; s < segments; ++s) {
    const double start = s * 5.0;
    FileTranscriptSegment segment{{}, start, start + 5.0, {}, std::nullopt};
    QStringList words;
    for (int w = 0; w < 12; ++w) {
      const QString& word = vocabulary[next++ % vocabulary.size()];
      words.push_back(word);
      if (s % 3 != 0) segment.words.push_back(FileTranscriptWord{word, start + w * 0.4, start + w * 0.4 + 0.35});
    }
    segment.text = words.join(QLatin1Char(' '));
    texts.push_back(segment.text);
    transcript.segments.push_back(std::move(segment));
  }
  transcript.rawText = texts.join(QStringLiteral("\n\n"));
  transcript.formattedText = transcript.rawText;
  return transcript;
}

void CuesAndAllExportsOfThreeHours(benchmark::State& state) {
  const FileTranscript transcript = threeHourTranscript();
  pellumar::bench::IterationTimes times;
  for (auto _ : state) {
    times.start();
    benchmark::DoNotOptimize(SubtitleCues::cues(transcript.segments));
    for (const auto format : TranscriptExportFormats::allCases) {
      benchmark::DoNotOptimize(TranscriptExportFormats::render(format, transcript, false));
    }
    times.stop();
  }
  pellumar::bench::verdict("cues and all four exports of three hours, median",
                           pellumar::bench::number("%.1f ms", times.median()), "against the 100 ms a click may take",
                           "under 50 ms", times.median() < 50);
  state.counters["segments"] = static_cast<double>(transcript.segments.size());
}
BENCHMARK(CuesAndAllExportsOfThreeHours)->Unit(benchmark::kMillisecond);

void CTCAlignmentAtTheLargestTable(benchmark::State& state) {
  // "<unk>" at id 0, the words "w0" to "w99" at ids 1 to 100, and "▁w", through which the merges
  // reach every word: 100 one-piece words.
  const QString mark(QChar(0x2581));
  QStringList names;
  QStringList list{QStringLiteral("<unk>")};
  for (int i = 0; i < 100; ++i) {
    names.push_back(QStringLiteral("w%1").arg(i));
    list.push_back(mark + names.back());
  }
  list.push_back(mark + QStringLiteral("w"));
  const WordPieces pieces(list);
  const QString text = names.join(QLatin1Char(' '));
  const long long width = pieces.slotCount() + 1;
  const long long frames = CTCWordAlignment::maximumTableBytes / 201;
  // Each word is likely over its own stretch of 398 frames.
  WordCheckFrames matrix{std::vector<float>(static_cast<size_t>(frames * width), std::log(0.001f)), width, 0.02, 0};
  for (long long t = 0; t < frames; ++t) {
    matrix.logProbabilities[static_cast<size_t>(t * width + 1 + std::min<long long>(t / 398, 99))] = std::log(0.9f);
  }
  pellumar::bench::IterationTimes times;
  for (auto _ : state) {
    times.start();
    auto words = CTCWordAlignment::align(text, matrix, pieces);
    times.stop();
    if (!words) state.SkipWithError("the alignment gave nothing");
    benchmark::DoNotOptimize(words);
  }
  pellumar::bench::verdict("CTC alignment at the largest table, median", pellumar::bench::number("%.0f ms", times.median()),
                           "against the 800 s of audio (39,800 frames) it aligns", "under 1,000 ms",
                           times.median() < 1000);
  state.counters["frames"] = static_cast<double>(frames);
}
BENCHMARK(CTCAlignmentAtTheLargestTable)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
