#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStandardPaths>
#include <csignal>
#include <execinfo.h>
#include <unistd.h>

// Tests that need an event loop find a QCoreApplication. A test executable started with
// --child=<name> does not run tests: it runs the child body registered under that name, so that
// tests can exercise a second, separate process built from the same code.
#include "pellumar/testing/CaseEnvironment.h"
#include "pellumar/testing/ProcessTemporaryFolder.h"
#include "fixtures/SpeechFixturesDecodeThreads.h"
#include "pellumar/testing/fixtures/ChildProcess.h"
#include "pellumar/runtime/engine/whisper/DecodeThreadWaits.h"
#include "pellumar/storage/crypto/CryptoProcess.h"

// The tests' decodes wait the way the programs' do, and leave the shared processors to the others.
PELLUMAR_DECODE_THREADS_SLEEP_WHILE_WAITING();

namespace {

#if !defined(__SANITIZE_ADDRESS__)
// A crash in a run on another machine leaves only its output: the stack goes there, so that the
// output says where. Only async-signal-safe calls; then the signal's own end, so the exit status
// still tells the crash.
void writeStackAndEnd(int signal) {
  static const char heading[] = "\n*** crashed: the stack follows ***\n";
  (void)!::write(STDERR_FILENO, heading, sizeof heading - 1);
  void* frames[64];
  const int depth = ::backtrace(frames, 64);
  ::backtrace_symbols_fd(frames, depth, STDERR_FILENO);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}
#endif

void writeStackOnCrash() {
#if !defined(__SANITIZE_ADDRESS__)  // the sanitizers' own handlers say more; this one would replace them
  // backtrace() loads its unwinder on first use, which is not safe inside a handler.
  void* warmUp[1];
  (void)::backtrace(warmUp, 1);
  for (const int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) std::signal(signal, writeStackAndEnd);
#endif
}

}  // namespace

int main(int argc, char** argv) {
  pellumar::testing::ProcessTemporaryFolder::takeIfAsked(argc, argv);
  pellumar::testing::setSpeechFixturesDecodeThreads();
  pellumar::testing::CaseEnvironment::takeIfAsked(argc, argv);
  pellumar::storage::startCryptoForTheProcess();
  writeStackOnCrash();
  for (int i = 1; i < argc; ++i) {
    const QString argument = QString::fromLocal8Bit(argv[i]);
    if (argument.startsWith(QStringLiteral("--child="))) {
      QCoreApplication app(argc, argv);
      return pellumar::testing::runChild(argument.mid(8), app.arguments().mid(i + 1));
    }
  }
  ::testing::InitGoogleTest(&argc, argv);
  QCoreApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
