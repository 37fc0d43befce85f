#include <QDeadlineTimer>
#include <QFile>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "pellumar/core/base/Expected.h"
#include "pellumar/platform/files/PrivilegedRunner.h"

extern char** environ;

namespace pellumar::platform {
namespace {

// pkexec's own exit statuses: the dialog was dismissed, or authorisation failed for another
// reason (no authentication agent, not permitted).
constexpr int dismissedStatus = 126;
// pkexec's own messages are a line or two; a program that writes more is cut short, not kept whole.
constexpr qsizetype errorOutputBound = 64 * 1024;
// How long a stopped pkexec has to end once asked (SIGTERM), then once made to (SIGKILL), before
// the run stops waiting for it.
constexpr int askedToEndMilliseconds = 1000;
constexpr int madeToEndMilliseconds = 1000;
// Without a process descriptor (a kernel before 5.3) the end is looked for this often.
constexpr int endLookMilliseconds = 50;

class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() { reset(); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

QString systemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// pkexec as a child of our own, with its error output read and its end awaited on the calling
// thread, and ended when the run is stopped.
class PkexecRunner final : public PrivilegedRunner {
 public:
  Outcome run(const QStringList& arguments, std::stop_token stop) override {
    if (stop.stop_requested()) return {Outcome::Kind::cancelled, {}};
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return {Outcome::Kind::notStarted, systemError(errno)};
    Descriptor errorOutput(pipeEnds[0]);
    Descriptor errorInput(pipeEnds[1]);
    Descriptor stopped(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!stopped.valid()) return {Outcome::Kind::notStarted, systemError(errno)};
    ::fcntl(errorOutput.get(), F_SETFL, O_NONBLOCK);

    const auto child = spawn(arguments, errorInput.get());
    errorInput.reset();
    if (!child) return {Outcome::Kind::notStarted, systemError(child.error())};
    const pid_t pid = *child;
    // glibc's header for pidfd_open declares it without C linkage: the system call itself.
    Descriptor process(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));

    // Through the process descriptor where there is one: it names this pkexec only, even once it
    // has ended and been waited for.
    const auto sendSignal = [&process, pid](int number) {
      if (process.valid()) {
        (void)::syscall(SYS_pidfd_send_signal, process.get(), number, nullptr, 0);
      } else {
        (void)::kill(pid, number);
      }
    };
    // Ending pkexec is what a dismissal of its dialog comes to, and is safe at any moment. Before
    // the user has answered, nothing has run: polkit's daemon drops the question of a caller that
    // has gone, and pkexec starts the program only after the answer. Once the answer is in,
    // pkexec has become the program itself, running as the administrator, which our signals
    // cannot reach (it is not ours to end any longer): it finishes its one step (a folder made, a
    // link renamed over the old one, a link removed) whole, and its status tells what it did.
    // The first signal goes from the stopping thread itself, so that a quit that ends the
    // process right after its stop still ends pkexec; the run's own thread then waits for the end.
    const std::stop_callback onStop(stop, [&stopped, &sendSignal] {
      sendSignal(SIGTERM);
      const eventfd_t one = 1;
      (void)::eventfd_write(stopped.get(), one);
    });
    QByteArray written;
    std::optional<int> status;
    // Set once stopped: the signal sent last and how long it has to take effect.
    int sent = 0;
    QDeadlineTimer ending = QDeadlineTimer::Forever;
    while (!status) {
      pollfd watched[] = {{process.get(), POLLIN, 0}, {errorOutput.get(), POLLIN, 0}, {sent ? -1 : stopped.get(), POLLIN, 0}};
      int timeout = sent ? static_cast<int>(std::max<qint64>(ending.remainingTime(), 0)) : -1;
      if (!process.valid()) timeout = timeout < 0 ? endLookMilliseconds : std::min(timeout, endLookMilliseconds);
      const int ready = ::poll(watched, 3, timeout);
      // Nothing to wait with: the end can no longer be awaited.
      if (ready < 0 && errno != EINTR) break;
      if (watched[1].revents != 0 && readSome(errorOutput, written) == Read::ended) errorOutput.reset();
      int ended = 0;
      if (::waitpid(pid, &ended, WNOHANG) == pid) {
        status = ended;
        break;
      }
      if (watched[2].revents != 0) {
        sent = SIGTERM;
        ending.setRemainingTime(askedToEndMilliseconds);
      } else if (sent != 0 && ending.hasExpired()) {
        if (sent == SIGKILL) break;
        sendSignal(SIGKILL);
        sent = SIGKILL;
        ending.setRemainingTime(madeToEndMilliseconds);
      }
    }
    // What is already in the pipe; a program pkexec left behind may hold it open for longer.
    while (errorOutput.valid() && readSome(errorOutput, written) == Read::some) {
    }
    const QString errorText = QString::fromUtf8(written).trimmed();
    // Stopped, by the token's state and not only by the loop's own flag: the stop's signal is sent
    // from the stopping thread, and pkexec may die of it and be reaped here before the loop has
    // seen the stop's wake-up.
    const bool stoppedRun = sent != 0 || stop.stop_requested();
    // A child that outlived both bounds is left to the system, which takes it over when this
    // process ends: no one waits for it, and the step counts as cancelled.
    if (!status) return {stoppedRun ? Outcome::Kind::cancelled : Outcome::Kind::failed, errorText};
    if (WIFEXITED(*status) && WEXITSTATUS(*status) == 0) return {Outcome::Kind::succeeded, errorText};
    if (stoppedRun) return {Outcome::Kind::cancelled, errorText};
    if (!WIFEXITED(*status)) return {Outcome::Kind::failed, errorText};
    if (WEXITSTATUS(*status) == dismissedStatus) return {Outcome::Kind::cancelled, errorText};
    return {Outcome::Kind::failed, errorText};
  }

 private:
  // Starts pkexec, found on PATH, with no input, no output and its error output into `errorInput`;
  // its process id, or the error that kept it from starting.
  static Expected<pid_t, int> spawn(const QStringList& arguments, int errorInput) {
    std::vector<QByteArray> words{QByteArrayLiteral("pkexec")};
    for (const QString& argument : arguments) words.push_back(QFile::encodeName(argument));
    std::vector<char*> argv;
    for (QByteArray& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, errorInput, STDERR_FILENO);
    // The application's own handling of signals (a pipe it ignores, the ones that quit it) is not
    // pkexec's: it starts with every signal as the system sets it and none blocked.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (const int signal : {SIGPIPE, SIGTERM, SIGINT, SIGHUP, SIGCHLD}) sigaddset(&defaults, signal);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    const int failure = ::posix_spawnp(&pid, "pkexec", &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (failure != 0) return unexpected(failure);
    return pid;
  }

  enum class Read { some, nothingNow, ended };
  // Adds what the pipe holds now to `written`, up to the bound.
  static Read readSome(const Descriptor& pipe, QByteArray& written) {
    char chunk[4096];
    const ssize_t got = ::read(pipe.get(), chunk, sizeof chunk);
    if (got < 0) return errno == EINTR || errno == EAGAIN ? Read::nothingNow : Read::ended;
    if (got == 0) return Read::ended;
    written.append(chunk, std::min<qsizetype>(got, std::max<qsizetype>(errorOutputBound - written.size(), 0)));
    return Read::some;
  }
};

}  // namespace

std::unique_ptr<PrivilegedRunner> createPkexecRunner() { return std::make_unique<PkexecRunner>(); }

}  // namespace pellumar::platform
