// Every keystroke on the Snippets page works over the whole library: a key in the editor validates
// the working copy against every snippet (twice once Save was pressed), a key in the try-it card
// expands the phrase with every snippet, and a key in the search filters and rebuilds the rows.
// With 200 snippets each should stay well under a frame (16 ms): goal p99 under 8 ms.
#include <benchmark/benchmark.h>

#include <string>

#include "support/Verdict.h"

#include <QUuid>

#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/core/text/snippets/SnippetPreferences.h"
#include "pellumar/testing/InertHooks.h"
#include "screens/snippets/SnippetEditorModel.h"
#include "screens/snippets/SnippetsPage.h"

namespace {

using namespace pellumar;
using namespace pellumar::app;

const QStringList words{"alpha", "bravo", "charlie", "delta", "echo", "foxtrot", "golf", "hotel", "india", "juliet"};

QList<VoiceSnippet> library(int count) {
  QList<VoiceSnippet> snippets;
  for (int i = 0; i < count; ++i) {
    VoiceSnippet snippet;
    snippet.id = QUuid::createUuid();
    snippet.name = QStringLiteral("Snippet %1").arg(i);
    snippet.trigger = QStringLiteral("insert %1 %2 number %3").arg(words[i % 10], words[(i / 10) % 10]).arg(i);
    snippet.aliases = {QStringLiteral("put %1 %2 %3").arg(words[(i + 3) % 10], words[(i / 10) % 10]).arg(i)};
    snippet.content = QStringLiteral("Content of snippet %1,\nwith a second line on {date}.").arg(i);
    snippet.usesDateVariable = i % 4 == 0;
    if (i % 5 == 0) snippet.appBundleIDs = {QStringLiteral("org.example.App%1").arg(i % 3)};
    snippets.append(snippet);
  }
  return snippets;
}

// The library is stored before the model that reads it at construction is made.
struct StoredLibrary {
  explicit StoredLibrary(int count) { (void)SnippetPreferences::save(library(count), defaults); }
  InMemorySettingsStore defaults;
};

// A page with no applications to offer and no file panels.
SnippetsPage::Services bareServices() {
  SnippetsPage::Services services;
  pellumar::testing::setInert(services.installedApps, services.chooseImportFile, services.chooseExportFile);
  return services;
}

struct Page : StoredLibrary {
  explicit Page(int count) : StoredLibrary(count) {}
  SnippetsViewModel model{defaults};
  SnippetsPage page{model, bareServices()};
};

void keystroke(const char* where, double p99) {
  pellumar::bench::verdict(std::string("a key in the ") + where + " with 200 snippets, p99",
                           pellumar::bench::number("%.2f ms", p99), "against a 60 Hz frame's 16.7 ms", "under 8 ms",
                           p99 < 8);
}

void BM_EditorKeystroke(benchmark::State& state) {
  Page rig(static_cast<int>(state.range(0)));
  VoiceSnippet fresh;
  fresh.id = QUuid::createUuid();
  SnippetEditorModel editor(fresh, rig.model.snippets(), true, {}, {});
  editor.setName(QStringLiteral("New one"));
  editor.setContent(QStringLiteral("Some text"));
  editor.save();  // errors are shown from now on
  int key = 0;
  pellumar::bench::IterationTimes times;
  for (auto _ : state) {
    times.start();
    editor.setTrigger(QStringLiteral("insert charlie golf number 1%1").arg(key++ % 10));
    benchmark::DoNotOptimize(editor.warnings());
    benchmark::DoNotOptimize(editor.shownErrors());
    times.stop();
  }
  keystroke("editor", times.p99());
  state.counters["snippets"] = static_cast<double>(rig.model.snippets().size());
}
BENCHMARK(BM_EditorKeystroke)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_TryItKeystroke(benchmark::State& state) {
  Page rig(static_cast<int>(state.range(0)));
  rig.page.setTestBundleID(QStringLiteral("org.example.App1"));
  const QString phrase =
      QStringLiteral("so please insert delta alpha number 3 and then put golf alpha 4 before the end of the day");
  int key = 0;
  pellumar::bench::IterationTimes times;
  for (auto _ : state) {
    times.start();
    rig.page.setTestPhrase(phrase.left(phrase.size() - (key++ % 5)));
    benchmark::DoNotOptimize(rig.page.resultText());
    benchmark::DoNotOptimize(rig.page.matchLabel());
    times.stop();
  }
  keystroke("try-it card", times.p99());
  state.counters["matches"] = rig.page.matchCount();
}
BENCHMARK(BM_TryItKeystroke)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_SearchKeystroke(benchmark::State& state) {
  Page rig(static_cast<int>(state.range(0)));
  const QString search = QStringLiteral("second line");
  int key = 0;
  pellumar::bench::IterationTimes times;
  for (auto _ : state) {
    times.start();
    rig.page.setSearch(search.left(1 + key++ % search.size()));
    benchmark::DoNotOptimize(rig.page.rows());
    benchmark::DoNotOptimize(rig.page.subtitle());
    times.stop();
  }
  keystroke("search", times.p99());
  state.counters["snippets"] = static_cast<double>(rig.model.snippets().size());
}
BENCHMARK(BM_SearchKeystroke)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
