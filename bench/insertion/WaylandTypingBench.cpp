// Typing 1,000 characters of dictated English (capitals, punctuation, digits) into a foot terminal
// on a headless sway, through our virtual keyboard and through wtype, paired: each round runs both,
// the order turned every round. A side's time runs from its start until the terminal has written
// every character to its file. Our side is the synth the application keeps for its lifetime,
// made once before the terminal starts (the seat has no keyboard before it, and a window that
// maps first loses the first keys while it asks for one); it posts the layout's keys one
// character at a time as the inserter's typing does, without the inserter's pause between
// characters. wtype's side is its whole run: the process, its connection, keyboard and keymap.
// Goal: our median at most 1.05 times wtype's, and no run of ours losing a character.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <functional>
#include <unistd.h>
#include <vector>

#include "pellumar/platform/insertion/KeyboardLayout.h"
#include "pellumar/platform/insertion/KeyboardSynth.h"
#include "pellumar/platform/insertion/TargetWindow.h"
#include "support/Brief.h"
#include "support/Percentiles.h"
#include "support/Verdict.h"

namespace {

using namespace pellumar;

constexpr int characters = 1000;
constexpr int arrivalTimeoutMs = 30'000;

QString dictatedText() {
  const QString sentence = QStringLiteral(
      "Send the draft to Maria by Friday, and ask whether the 3 charts still need labels. ");
  QString text;
  while (text.size() < characters) text += sentence;
  return text.left(characters);
}

bool waitUntil(const std::function<bool()>& condition, int timeoutMs) {
  QElapsedTimer timer;
  timer.start();
  while (!condition()) {
    if (timer.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    QThread::usleep(200);
  }
  return true;
}

class Terminal {
 public:
  Terminal() {
    received_ = folder_.filePath(QStringLiteral("received"));
    QFile(received_).open(QIODevice::WriteOnly);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    process_.setProcessEnvironment(environment);
    process_.start(QStringLiteral("foot"), {QStringLiteral("--config=/dev/null"), QStringLiteral("sh"), QStringLiteral("-c"),
                                            QStringLiteral("stty raw -echo; exec cat > '%1'").arg(received_)});
    process_.waitForStarted();
  }
  ~Terminal() {
    process_.kill();
    process_.waitForFinished();
  }
  qint64 pid() const { return process_.processId(); }
  bool running() const { return process_.state() == QProcess::Running; }
  qint64 size() const { return QFileInfo(received_).size(); }
  QByteArray tail(qint64 from) const {
    QFile file(received_);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(from)) return {};
    return file.readAll();
  }

 private:
  QTemporaryDir folder_;
  QString received_;
  QProcess process_;
};

// Our side: the synth as the inserter gets it, then every character's keys.
bool typeOurs(platform::KeyboardSynth& keyboard, const KeyboardLayoutSnapshot& layout, const QString& text) {
  for (const QChar character : text) {
    if (character == QLatin1Char(' ')) {
      if (!keyboard.post({{49, true, 0}, {49, false, 0}})) return false;
      continue;
    }
    const auto stroke = layout.keyStrokes.find(QString(character));
    if (stroke == layout.keyStrokes.end()) return false;
    std::vector<platform::SyntheticKeyEvent> events;
    if (stroke->second.shift) events.push_back({platform::ModifierKeyCodes::shift, true, platform::KeyFlags::shift});
    events.push_back({stroke->second.keyCode, true, 0});
    events.push_back({stroke->second.keyCode, false, 0});
    if (stroke->second.shift) events.push_back({platform::ModifierKeyCodes::shift, false, 0});
    if (!keyboard.post(events)) return false;
  }
  return true;
}

bool typeWtype(const QString& text) {
  QProcess wtype;
  wtype.start(QStringLiteral("wtype"), {QStringLiteral("--"), text});
  return wtype.waitForFinished(arrivalTimeoutMs) && wtype.exitCode() == 0;
}

void BM_TypeThousandCharacters(benchmark::State& state) {
  if (!qEnvironmentVariableIsEmpty("PELLUMAR_NO_SWAY")) {
    state.SkipWithError(qPrintable(qEnvironmentVariable("PELLUMAR_NO_SWAY")));
    return;
  }
  if (QStandardPaths::findExecutable(QStringLiteral("wtype")).isEmpty() ||
      QStandardPaths::findExecutable(QStringLiteral("foot")).isEmpty()) {
    state.SkipWithError("wtype and foot are needed (scripts/setup installs them)");
    return;
  }
  auto keyboard = platform::makeKeyboardSynth();
  if (const auto reason = keyboard->unavailableReason()) {
    state.SkipWithError(qPrintable(*reason));
    return;
  }
  Terminal terminal;
  auto windows = platform::makeTargetWindow();
  if (!waitUntil([&] { return windows->frontmostProcess() == terminal.pid(); }, arrivalTimeoutMs)) {
    state.SkipWithError("the terminal did not take the focus");
    return;
  }
  platform::KeyboardLayout layout;
  layout.refresh(*platform::makeKeyboardLayoutReader());
  const QString text = dictatedText();
  const QByteArray expected = text.toUtf8();

  std::vector<double> ours, theirs;
  int oursLost = 0, theirsLost = 0;
  // One side: its time until the terminal has it all; nothing when characters went missing.
  const auto run = [&](bool oursSide) -> std::optional<double> {
    const qint64 start = terminal.size();
    QElapsedTimer timer;
    timer.start();
    const bool sent = oursSide ? typeOurs(*keyboard, layout.current(), text) : typeWtype(text);
    const bool arrived = sent && waitUntil([&] { return terminal.size() >= start + expected.size(); }, arrivalTimeoutMs);
    const double elapsed = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    // A side that lost characters leaves the terminal short; the next side starts from what is there.
    if (!arrived || terminal.tail(start) != expected) {
      std::fprintf(stderr, "%s lost characters (%s, %lld of %lld bytes after %.0f ms; the terminal %s, %s the focus): %s\n",
                   oursSide ? "ours" : "wtype", sent ? "sent" : "not sent",
                   static_cast<long long>(terminal.size() - start), static_cast<long long>(expected.size()), elapsed,
                   terminal.running() ? "running" : "gone",
                   windows->frontmostProcess() == terminal.pid() ? "with" : "without",
                   terminal.tail(start).left(40).constData());
      return std::nullopt;
    }
    return elapsed;
  };
  int round = 0;
  for (auto _ : state) {
    const bool oursFirst = round++ % 2 == 0;
    for (const bool oursSide : {oursFirst, !oursFirst}) {
      const auto elapsed = run(oursSide);
      if (elapsed) (oursSide ? ours : theirs).push_back(*elapsed);
      else ++(oursSide ? oursLost : theirsLost);
    }
  }
  const double oursMedian = bench::percentile(ours, 0.5);
  const double theirsMedian = bench::percentile(theirs, 0.5);
  const double ratio = theirsMedian > 0 ? oursMedian / theirsMedian : 0;
  state.counters["ours_p50_ms"] = oursMedian;
  state.counters["wtype_p50_ms"] = theirsMedian;
  state.counters["ratio"] = ratio;
  state.counters["ours_lost"] = oursLost;
  state.counters["wtype_lost"] = theirsLost;
  using bench::number;
  bench::verdict("typing 1,000 characters on sway, median",
                 number("%.1f ms (p99 %.1f ms), %d of %d runs lost characters", oursMedian, bench::percentile(ours, 0.99),
                        oursLost, round),
                 number("peer wtype %.1f ms (p99 %.1f ms, %d runs lost characters), ratio %.3f", theirsMedian,
                        bench::percentile(theirs, 0.99), theirsLost, ratio),
                 "at most 1.05 x wtype, no run losing characters",
                 !ours.empty() && !theirs.empty() && ratio <= 1.05 && oursLost == 0);
}

// A brief run types the text twice a side.
BENCHMARK(BM_TypeThousandCharacters)->Iterations(pellumar::bench::unlessBrief(20, 2))->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("PELLUMAR_BENCH_ON_SWAY")) {
    qputenv("PELLUMAR_BENCH_ON_SWAY", "1");
    const char* script = PELLUMAR_WITH_SWAY;
    std::vector<char*> arguments{const_cast<char*>(script)};
    for (int i = 0; i < argc; ++i) arguments.push_back(argv[i]);
    arguments.push_back(nullptr);
    ::execv(script, arguments.data());
    std::perror("cannot start the headless sway");
    return 1;
  }
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
