#include "wayland/SwayIpcWindowWatch.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstring>
#include <map>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace pellumar::platform::wayland {

namespace swaywatch {

Q_LOGGING_CATEGORY(swayWatchLog, "com.pellumar.app.swayWindows")

// As long as one of SwayIpc's requests: a tree not given in that time is no tree.
constexpr int treeAnswerMilliseconds = 2000;
// How long a question asked before the first tree waits for it: a frame, no longer.
constexpr std::chrono::milliseconds firstTreeWait{16};
// The pause before connecting again to a sway that has gone or cannot be reached.
constexpr int reconnectMilliseconds = 1000;
// How often a command held for the tree is made again after sway refused it: a window that its
// tree shows and sway still cannot find is gone again, or the command will not do.
constexpr int heldCommandTries = 10;
const QByteArray subscribedEvents = QByteArrayLiteral(R"(["window","workspace","output"])");

// A connection to the socket, not waiting: a socket that listens takes it at once.
int connectTo(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (name.isEmpty() || static_cast<size_t>(name.size()) >= sizeof address.sun_path) return -1;
  std::memcpy(address.sun_path, name.constData(), static_cast<size_t>(name.size()));
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

int remaining(const QDeadlineTimer& deadline) {
  if (deadline.isForever()) return -1;
  return static_cast<int>(std::max<qint64>(deadline.remainingTime(), 0));
}

}  // namespace swaywatch

std::shared_ptr<SwayIpcWindowWatch> SwayIpcWindowWatch::shared(const QString& socketPath) {
  static std::mutex mutex;
  static std::map<QString, std::weak_ptr<SwayIpcWindowWatch>> watches;
  std::lock_guard lock(mutex);
  std::erase_if(watches, [](const auto& entry) { return entry.second.expired(); });
  if (auto alive = watches[socketPath].lock()) return alive;
  auto made = std::make_shared<SwayIpcWindowWatch>(socketPath);
  watches[socketPath] = made;
  return made;
}

SwayIpcWindowWatch::SwayIpcWindowWatch(QString socketPath)
    : socketPath_(std::move(socketPath)), wakeFd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
  thread_ = std::jthread([this](std::stop_token stop) { watch(std::move(stop)); });
}

SwayIpcWindowWatch::~SwayIpcWindowWatch() {
  thread_.request_stop();
  if (thread_.joinable()) thread_.join();
  if (wakeFd_ >= 0) ::close(wakeFd_);
}

std::optional<SwayTree> SwayIpcWindowWatch::tree() const {
  std::unique_lock lock(mutex_);
  // Once only: a sway that has not answered within the frame is not waited for again.
  if (!firstSettled_.wait_for(lock, swaywatch::firstTreeWait, [this] { return settled_; })) settled_ = true;
  return tree_;
}

std::optional<std::vector<SwayWindow>> SwayIpcWindowWatch::windows() const {
  auto last = tree();
  if (!last) return std::nullopt;
  return std::move(last->windows);
}

void SwayIpcWindowWatch::settleFirst() {
  {
    std::lock_guard lock(mutex_);
    if (settled_) return;
    settled_ = true;
  }
  firstSettled_.notify_all();
}

void SwayIpcWindowWatch::run(const QString& command) {
  // What is asked of a sway that cannot be reached is not done once it is back: a window brought
  // forward for a dictation long over would take the focus from what the user is in.
  {
    std::lock_guard lock(mutex_);
    if (!connected_) return;
    commands_.push_back({command, false});
  }
  wake();
}

void SwayIpcWindowWatch::runOnEveryConnection(const QString& command) {
  {
    std::lock_guard lock(mutex_);
    if (std::find(everyConnection_.begin(), everyConnection_.end(), command) != everyConnection_.end()) return;
    everyConnection_.push_back(command);
    // A connection opening now takes it with the others (under the same lock); one already open
    // gets it next, before any command asked after this.
    if (!connected_) return;
    commands_.push_back({command, true});
  }
  wake();
}

void SwayIpcWindowWatch::runWhenTreeAllows(TreeCommand make) {
  {
    std::lock_guard lock(mutex_);
    held_ = Held{std::move(make), ++heldGenerations_, swaywatch::heldCommandTries, 0, false};
  }
  wake();
}

void SwayIpcWindowWatch::dropHeldCommand() {
  std::lock_guard lock(mutex_);
  held_.reset();
}

std::vector<QString> SwayIpcWindowWatch::connectionOpened() {
  std::lock_guard lock(mutex_);
  connected_ = true;
  return everyConnection_;
}

void SwayIpcWindowWatch::connectionEnded() {
  std::lock_guard lock(mutex_);
  connected_ = false;
  // Asked of the connection that has just ended: not done by the next one.
  commands_.clear();
  // Its answer will not come; the next sway's tree is offered to it.
  if (held_) held_->awaitingAnswer = false;
}

std::optional<SwayIpcWindowWatch::HeldCommand> SwayIpcWindowWatch::takeHeldCommand() {
  std::lock_guard lock(mutex_);
  if (!held_ || held_->awaitingAnswer || !tree_ || held_->madeFromTree == treeCount_) return std::nullopt;
  held_->madeFromTree = treeCount_;
  auto command = held_->make(*tree_);
  if (!command) return std::nullopt;
  held_->awaitingAnswer = true;
  return HeldCommand{std::move(*command), held_->generation};
}

void SwayIpcWindowWatch::heldCommandAnswered(std::uint64_t generation, bool succeeded) {
  std::lock_guard lock(mutex_);
  // A newer one has taken its place: what sway said of the older is no longer anyone's.
  if (!held_ || held_->generation != generation) return;
  held_->awaitingAnswer = false;
  if (succeeded) {
    held_.reset();
  } else if (--held_->triesLeft <= 0) {
    qCWarning(swaywatch::swayWatchLog, "sway refused a command %d times", swaywatch::heldCommandTries);
    held_.reset();
  }
}

void SwayIpcWindowWatch::wake() const {
  if (wakeFd_ >= 0) (void)::eventfd_write(wakeFd_, 1);
}

void SwayIpcWindowWatch::forget() {
  {
    std::lock_guard lock(mutex_);
    tree_.reset();
  }
  settleFirst();
}

void SwayIpcWindowWatch::keep(SwayTree tree) {
  {
    std::lock_guard lock(mutex_);
    tree_ = std::move(tree);
    ++treeCount_;
  }
  settleFirst();
}

std::vector<SwayIpcWindowWatch::Queued> SwayIpcWindowWatch::takeCommands() {
  std::lock_guard lock(mutex_);
  std::vector<Queued> taken(commands_.begin(), commands_.end());
  commands_.clear();
  return taken;
}

// One connection, from its subscription to its end: the commands every connection carries first
// of all, the tree asked for at once and again after each burst of events, the other commands sent
// as they come and the held one when a tree allows it. Returns when sway closes the connection,
// sends what is not sway's, or the watch stops.
class SwayIpcWindowWatch::Connection {
 public:
  Connection(SwayIpcWindowWatch& watch, int fd) : watch_(watch), fd_(fd) {}

  void serve(const std::stop_token& stop) {
    QByteArray out;
    for (const QString& command : watch_.connectionOpened()) queue(out, {command, true});
    out += swayMessage(swaymessage::subscribe, swaywatch::subscribedEvents);
    askForTree(out);
    for (;;) {
      for (const Queued& command : watch_.takeCommands()) queue(out, command);
      if (const auto held = watch_.takeHeldCommand()) {
        out += swayMessage(swaymessage::runCommand, held->command.toUtf8());
        answers_.push_back({held->generation, false});
      }
      if (changed_ && !treeAsked_) askForTree(out);
      pollfd watched[] = {{fd_, static_cast<short>(POLLIN | (out.isEmpty() ? 0 : POLLOUT)), 0},
                          {watch_.wakeFd_, POLLIN, 0}};
      const int ready = ::poll(watched, 2, swaywatch::remaining(treeDeadline_));
      if (ready < 0 && errno != EINTR) return;
      if (stop.stop_requested()) return;
      if (watched[1].revents != 0) {
        eventfd_t woken = 0;
        (void)::eventfd_read(watch_.wakeFd_, &woken);
      }
      if (treeAsked_ && treeDeadline_.hasExpired()) {
        // sway has the request and does not answer: what was known of its windows no longer
        // holds. The answer is still taken if it comes.
        watch_.forget();
        treeDeadline_ = QDeadlineTimer(QDeadlineTimer::Forever);
      }
      if (ready <= 0) continue;
      if ((watched[0].revents & (POLLERR | POLLNVAL)) != 0) return;
      if ((watched[0].revents & POLLOUT) != 0 && !send(out)) return;
      if ((watched[0].revents & (POLLIN | POLLHUP)) != 0 && !receive()) return;
    }
  }

 private:
  // Whose each command's answer is: sway answers a connection's commands in their order.
  struct Awaited {
    // The held command's generation; 0 for a command of the queue.
    std::uint64_t heldGeneration = 0;
    bool mustHold = false;
  };

  void queue(QByteArray& out, const Queued& command) {
    out += swayMessage(swaymessage::runCommand, command.command.toUtf8());
    answers_.push_back({0, command.mustHold});
  }

  void commandAnswered(const QByteArray& payload) {
    if (answers_.empty()) return;
    const Awaited awaited = answers_.front();
    answers_.pop_front();
    const QJsonDocument answer = QJsonDocument::fromJson(payload);
    bool succeeded = answer.isArray() && !answer.array().isEmpty();
    for (const auto& result : answer.array()) {
      succeeded = succeeded && result.toObject().value(QLatin1String("success")).toBool();
    }
    if (awaited.heldGeneration != 0) {
      watch_.heldCommandAnswered(awaited.heldGeneration, succeeded);
    } else if (awaited.mustHold && !succeeded) {
      qCWarning(swaywatch::swayWatchLog, "sway did not take a command every connection gives it: %s", payload.constData());
    }
  }

  void askForTree(QByteArray& out) {
    out += swayMessage(swaymessage::getTree, {});
    treeAsked_ = true;
    changed_ = false;
    treeDeadline_.setRemainingTime(swaywatch::treeAnswerMilliseconds);
  }

  bool send(QByteArray& out) {
    const ssize_t sent = ::send(fd_, out.constData(), static_cast<size_t>(out.size()), MSG_NOSIGNAL);
    if (sent < 0) return errno == EAGAIN || errno == EINTR;
    out.remove(0, sent);
    return true;
  }

  // Reads what the socket holds and takes every whole message in it; false when the connection
  // has ended or carries what is not sway's.
  bool receive() {
    for (;;) {
      char chunk[65536];
      const ssize_t got = ::recv(fd_, chunk, sizeof chunk, 0);
      if (got == 0) return false;
      if (got < 0) {
        if (errno == EINTR) continue;
        if (errno == EAGAIN) break;
        return false;
      }
      in_.insert(in_.end(), chunk, chunk + got);
      if (!takeMessages()) return false;
    }
    return true;
  }

  bool takeMessages() {
    while (static_cast<qsizetype>(in_.size()) >= swaymessage::headerSize) {
      const auto header = swayMessageHeader(in_.data());
      if (!header || header->payloadLength > swaymessage::maximumPayloadBytes) return false;
      const quint32 length = header->payloadLength;
      const quint32 type = header->type;
      const qsizetype whole = swaymessage::headerSize + static_cast<qsizetype>(length);
      if (static_cast<qsizetype>(in_.size()) < whole) return true;
      const QByteArray payload(in_.data() + swaymessage::headerSize, static_cast<qsizetype>(length));
      in_.erase(in_.begin(), in_.begin() + whole);
      if ((type & swaymessage::eventBit) != 0) {
        changed_ = true;
      } else if (type == swaymessage::getTree) {
        treeAsked_ = false;
        treeDeadline_ = QDeadlineTimer(QDeadlineTimer::Forever);
        QJsonParseError error{};
        const QJsonDocument tree = QJsonDocument::fromJson(payload, &error);
        if (error.error == QJsonParseError::NoError && tree.isObject()) {
          watch_.keep(swayTreeFrom(tree.object()));
        } else {
          watch_.forget();
        }
      } else if (type == swaymessage::runCommand) {
        commandAnswered(payload);
      }
      // The answer to the subscription says nothing the watch keeps.
    }
    return true;
  }

  SwayIpcWindowWatch& watch_;
  int fd_;
  // What came in and is not yet a whole message. Not a QByteArray: GCC 12 takes an empty one's
  // shared byte for what the header is read from, and misreports the read (-Warray-bounds).
  std::vector<char> in_;
  std::deque<Awaited> answers_;
  bool treeAsked_ = false;
  // An event came since the tree was last asked for.
  bool changed_ = false;
  QDeadlineTimer treeDeadline_{QDeadlineTimer::Forever};
};

void SwayIpcWindowWatch::watch(std::stop_token stop) {
  // The label's last part, as the serial queues name their threads (at most 15 bytes).
  pthread_setname_np(pthread_self(), "swayWindows");
  const std::stop_callback onStop(stop, [this] { wake(); });
  while (!stop.stop_requested()) {
    const int fd = swaywatch::connectTo(socketPath_);
    if (fd >= 0) {
      Connection(*this, fd).serve(stop);
      connectionEnded();
      ::close(fd);
    }
    forget();
    if (stop.stop_requested()) return;
    // A command or the stop cuts the pause short.
    pollfd woken{wakeFd_, POLLIN, 0};
    if (::poll(&woken, 1, swaywatch::reconnectMilliseconds) > 0) {
      eventfd_t value = 0;
      (void)::eventfd_read(wakeFd_, &value);
    }
  }
}

}  // namespace pellumar::platform::wayland
