// insert() from the call until the text is delivered, over the in-memory clipboard and keyboard:
// the inserter's own cost on the paste path, and the typing path with its pause after every key.
// Each is measured against the other for the same text. Goals (medians): a paste under 20 ms
// whatever the length, typing under 10 ms a character.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QFutureWatcher>
#include <map>

#include "pellumar/runtime/insertion/TextInserter.h"
#include "pellumar/testing/fakes/insertion/FakeAccessibility.h"
#include "pellumar/testing/fakes/insertion/FakeCopiedTextReader.h"
#include "pellumar/testing/fakes/insertion/FakeKeyboardSynth.h"
#include "pellumar/testing/fakes/insertion/FakePasteboard.h"
#include "pellumar/testing/fakes/insertion/FakeTargetWindow.h"
#include "support/Verdict.h"

namespace {

using namespace pellumar;

// The insertion's answer, waited for as the application waits for it: in the event loop, woken by
// the future's own end. A poll with a pause would add up to its pause to each of the inserter's
// hand-backs to the main thread, which the application never pays.
TextInserter::InsertResult delivered(QFuture<TextInserter::InsertResult> future) {
  if (!future.isFinished()) {
    QEventLoop loop;
    QFutureWatcher<TextInserter::InsertResult> watcher;
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(future);
    if (!future.isFinished()) loop.exec();
  }
  return future.result();
}

// The median of each path by length, so that each is reported beside the other.
std::map<int, double> pasteMedians;
std::map<int, double> typingMedians;

void insertText(benchmark::State& state, InsertionMethod method) {
  auto pasteboard = std::make_shared<testing::FakePasteboard>();
  auto keyboard = std::make_shared<testing::FakeKeyboardSynth>();
  platform::KeyboardLayout layout;
  KeyboardLayoutSnapshot us = KeyboardLayoutSnapshot::us();
  for (char c = 'a'; c <= 'z'; ++c) us.keyStrokes[QString(QChar(c))] = KeyStroke{static_cast<quint16>(c - 'a')};
  layout.replace(us);
  auto windows = std::make_shared<testing::FakeTargetWindow>();
  windows->active = platform::TargetApplication{42, QStringLiteral("bench"), std::nullopt};
  testing::FakeCopiedTextReader copies(*pasteboard);
  TextInserter inserter({pasteboard, keyboard, layout, std::make_shared<testing::FakeAccessibility>(), windows, copies});
  const InsertionAppRules rules({{QStringLiteral("bench"), QStringLiteral("bench"), method}});
  QString text;
  for (int i = 0; i < state.range(0); ++i) text += QChar(i % 7 == 6 ? ' ' : QChar('a' + i % 26));
  bench::IterationTimes times;
  for (auto _ : state) {
    times.start();
    benchmark::DoNotOptimize(delivered(inserter.insert(text, false, true, rules)));
    times.stop();
  }
  const int length = static_cast<int>(state.range(0));
  auto& medians = method == InsertionMethod::paste ? pasteMedians : typingMedians;
  medians[length] = times.median();
  if (pasteMedians.count(length) == 0 || typingMedians.count(length) == 0) return;
  using bench::number;
  const double paste = pasteMedians[length];
  const double typing = typingMedians[length];
  bench::verdict(number("paste of %d characters, median", length), number("%.2f ms", paste),
                 number("against typing the same text %.1f ms", typing), "under 20 ms", paste < 20);
  bench::verdict(number("typing %d characters, median per character", length), number("%.2f ms", typing / length),
                 number("against the paste of the same text %.2f ms", paste), "under 10 ms a character",
                 typing / length < 10);
}

void BM_InsertByPaste(benchmark::State& state) { insertText(state, InsertionMethod::paste); }
void BM_InsertByTyping(benchmark::State& state) { insertText(state, InsertionMethod::type); }

BENCHMARK(BM_InsertByPaste)->Arg(20)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertByTyping)->Arg(20)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
