// insert() from the call until the text is delivered, over the in-memory clipboard and keyboard:
// the inserter's own cost on the paste path, and the typing path with its pause after every key.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "pellumar/runtime/insertion/TextInserter.h"
#include "pellumar/testing/WaitFor.h"
#include "pellumar/testing/fakes/insertion/FakeAccessibility.h"
#include "pellumar/testing/fakes/insertion/FakeKeyboardSynth.h"
#include "pellumar/testing/fakes/insertion/FakePasteboard.h"
#include "pellumar/testing/fakes/insertion/FakeTargetWindow.h"

namespace {

using namespace pellumar;

void insertText(benchmark::State& state, InsertionMethod method) {
  testing::FakePasteboard pasteboard;
  testing::FakeKeyboardSynth keyboard;
  platform::KeyboardLayout layout;
  KeyboardLayoutSnapshot us = KeyboardLayoutSnapshot::us();
  for (char c = 'a'; c <= 'z'; ++c) us.keyStrokes[QString(QChar(c))] = KeyStroke{static_cast<quint16>(c - 'a')};
  layout.replace(us);
  testing::FakeAccessibility accessibility;
  testing::FakeTargetWindow windows;
  windows.active = platform::TargetApplication{42, QStringLiteral("bench"), std::nullopt};
  TextInserter inserter({pasteboard, keyboard, layout, accessibility, windows});
  const InsertionAppRules rules({{QStringLiteral("bench"), QStringLiteral("bench"), method}});
  QString text;
  for (int i = 0; i < state.range(0); ++i) text += QChar(i % 7 == 6 ? ' ' : QChar('a' + i % 26));
  for (auto _ : state) {
    benchmark::DoNotOptimize(pellumar::testing::waitForResult(inserter.insert(text, false, true, rules)));
  }
}

void BM_InsertByPaste(benchmark::State& state) { insertText(state, InsertionMethod::paste); }
void BM_InsertByTyping(benchmark::State& state) { insertText(state, InsertionMethod::type); }

BENCHMARK(BM_InsertByPaste)->Arg(20)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertByTyping)->Arg(20)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
