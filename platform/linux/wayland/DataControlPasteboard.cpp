#include <QCoreApplication>
#include <QLoggingCategory>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <poll.h>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>
#include <wayland-client.h>

#include "clipboard/CopiedTextThread.h"
#include "pellumar/core/base/Log.h"
#include "wayland/WaylandConnection.h"
#include "wayland/WaylandInsertion.h"
#include "wlr-data-control-unstable-v1-client-protocol.h"

PELLUMAR_LOG_CATEGORY(dataControlLog, "WaylandClipboard")

namespace pellumar::platform::wayland {

namespace datacontrol {

using clipboard::monotonicMilliseconds;

// How long another application may take to hand over one type of its clipboard, and all of them
// together: an owner that stopped answering would otherwise cost one wait for every type it
// offered, and some offer dozens.
constexpr int transferMilliseconds = 1500;
constexpr int selectionMilliseconds = 3000;

struct Offer {
  zwlr_data_control_offer_v1* proxy = nullptr;
  std::vector<QString> mimeTypes;
};

// The seat's selection through data control: every change of it reaches us whatever window has
// the focus, and what we put there is served from here to whoever pastes. The compositor's
// events are read on a thread of our own, so that a paste into another application is served
// while the main thread waits for it.
class DataControlPasteboard final : public Pasteboard {
 public:
  DataControlPasteboard(std::unique_ptr<WaylandConnection> connection, zwlr_data_control_manager_v1* manager,
                        Selection selection)
      : connection_(std::move(connection)), manager_(manager), selection_(selection) {
    static const zwlr_data_control_device_v1_listener listener = {&DataControlPasteboard::offered,
                                                                  &DataControlPasteboard::selected,
                                                                  &DataControlPasteboard::finished,
                                                                  &DataControlPasteboard::primarySelected};
    device_ = zwlr_data_control_manager_v1_get_data_device(manager_, connection_->seat());
    zwlr_data_control_device_v1_add_listener(device_, &listener, this);
  }

  // Learns the selection the seat holds now, before we answer anything, then reads the
  // compositor's events from then on; fails when the compositor does not tell it in time.
  Status<WaitFailure> start() {
    if (auto told = connection_->roundtrip(); !told) return told;
    changes_ = 0;
    wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    reader_ = std::thread([this] { readEvents(); });
    return Done{};
  }

  ~DataControlPasteboard() override {
    if (reader_.joinable()) {
      const std::uint64_t one = 1;
      stopping_ = true;
      (void)::write(wake_, &one, sizeof one);
      reader_.join();
      ::close(wake_);
    }
    std::lock_guard lock(mutex_);
    for (const auto& [source, item] : served_) zwlr_data_control_source_v1_destroy(source);
    for (auto& offer : offers_) zwlr_data_control_offer_v1_destroy(offer.proxy);
    if (device_) zwlr_data_control_device_v1_destroy(device_);
    zwlr_data_control_manager_v1_destroy(manager_);
  }

  qint64 changeCount() const override {
    std::lock_guard lock(mutex_);
    return changes_;
  }

  std::vector<Item> items() const override {
    // A compositor that stopped answering may not hold what we wrote: nothing is vouched for.
    if (connection_->lost()) return {};
    std::unique_lock lock(mutex_);
    if (owned_) return owned_->empty() ? std::vector<Item>{} : std::vector<Item>{*owned_};
    const Offer* offer = current();
    if (!offer) return {};
    // The reader thread may take the offer away while we read: only its proxy and a copy of its
    // types are kept across a transfer, and the proxy is used while it is still the selection.
    zwlr_data_control_offer_v1* const proxy = offer->proxy;
    const std::vector<QString> mimeTypes = offer->mimeTypes;
    Item item;
    const std::int64_t selectionDeadline = monotonicMilliseconds() + selectionMilliseconds;
    for (const auto& mime : mimeTypes) {
      if (selected_ != proxy) return {};
      const std::int64_t deadline = std::min(selectionDeadline, monotonicMilliseconds() + transferMilliseconds);
      int ends[2];
      if (::pipe2(ends, O_CLOEXEC) != 0) continue;
      zwlr_data_control_offer_v1_receive(proxy, mime.toUtf8().constData(), ends[1]);
      ::close(ends[1]);
      lock.unlock();
      const bool asked = connection_->flushWhileAnotherThreadReads().hasValue();
      auto bytes = asked ? readAll(ends[0], deadline) : std::nullopt;
      ::close(ends[0]);
      lock.lock();
      // An owner that let one type run out of time is not answering: the types after it would
      // only wait out the rest of the time too.
      if (!bytes) break;
      item[mime] = *bytes;
    }
    // The selection changed while we read: what we read belongs to no one now.
    if (selected_ != proxy || connection_->lost()) return {};
    if (item.empty()) return {};
    return {item};
  }

  void write(const std::vector<Item>& items) override {
    // Nothing more goes to a compositor that stopped answering; items() then holds nothing, so
    // the writer sees its copy did not land.
    if (connection_->lost()) return;
    {
      std::lock_guard lock(mutex_);
      // The compositor took our control away: nothing can be set any more.
      if (!device_) return;
      static const zwlr_data_control_source_v1_listener listener = {&DataControlPasteboard::send,
                                                                    &DataControlPasteboard::cancelled};
      // The source we set before stays until the compositor cancels it: destroying it first would
      // empty the selection for a moment, a change nobody made.
      zwlr_data_control_source_v1* source = nullptr;
      if (!items.empty() && !items.front().empty()) {
        source = zwlr_data_control_manager_v1_create_data_source(manager_);
        zwlr_data_control_source_v1_add_listener(source, &listener, this);
        for (const auto& [mime, bytes] : items.front()) zwlr_data_control_source_v1_offer(source, mime.toUtf8().constData());
        served_[source] = items.front();
      }
      latest_ = source;
      handOuts_.clear();
      if (selection_ == Selection::primary) zwlr_data_control_device_v1_set_primary_selection(device_, source);
      else zwlr_data_control_device_v1_set_selection(device_, source);
      owned_ = items.empty() ? Item{} : items.front();
      // Our own content counts now; the compositor's echo of it does not count again.
      ++changes_;
      ++echoes_;
    }
    (void)connection_->flushWhileAnotherThreadReads();
  }

  std::map<QString, qint64> handOuts() const override {
    std::lock_guard lock(mutex_);
    return handOuts_;
  }

 private:
  const Offer* current() const {
    for (const auto& offer : offers_) {
      if (offer.proxy == selected_) return &offer;
    }
    return nullptr;
  }

  // What the owner writes into `fd` until it closes it, or nothing once `deadline` (monotonic
  // milliseconds) passes first.
  static std::optional<QByteArray> readAll(int fd, std::int64_t deadline) {
    QByteArray bytes;
    for (;;) {
      const std::int64_t left = deadline - monotonicMilliseconds();
      if (left <= 0) return std::nullopt;
      pollfd readable{fd, POLLIN, 0};
      const int ready = ::poll(&readable, 1, static_cast<int>(left));
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) return std::nullopt;
      char chunk[65536];
      const ssize_t got = ::read(fd, chunk, sizeof chunk);
      if (got == 0) return bytes;
      if (got < 0) {
        if (errno == EINTR || errno == EAGAIN) continue;
        return std::nullopt;
      }
      bytes.append(chunk, got);
    }
  }

  void readEvents() {
    // A reader that closes its end early must not end the process: the write fails instead.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
    wl_display* display = connection_->display();
    while (!stopping_) {
      while (wl_display_prepare_read(display) != 0) wl_display_dispatch_pending(display);
      wl_display_flush(display);
      pollfd watched[2] = {{wl_display_get_fd(display), POLLIN, 0}, {wake_, POLLIN, 0}};
      if (::poll(watched, 2, -1) < 0 && errno != EINTR) {
        wl_display_cancel_read(display);
        break;
      }
      if (watched[0].revents & (POLLIN | POLLHUP | POLLERR)) {
        if (wl_display_read_events(display) < 0) {
          qCWarning(dataControlLog, "The compositor closed the connection; the clipboard is no longer seen");
          break;
        }
      } else {
        wl_display_cancel_read(display);
      }
      wl_display_dispatch_pending(display);
    }
  }

  static void offered(void* self, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* proxy) {
    static const zwlr_data_control_offer_v1_listener listener = {&DataControlPasteboard::offerType};
    auto* pasteboard = static_cast<DataControlPasteboard*>(self);
    std::lock_guard lock(pasteboard->mutex_);
    pasteboard->offers_.push_back({proxy, {}});
    zwlr_data_control_offer_v1_add_listener(proxy, &listener, self);
  }

  static void offerType(void* self, zwlr_data_control_offer_v1* proxy, const char* mimeType) {
    auto* pasteboard = static_cast<DataControlPasteboard*>(self);
    std::lock_guard lock(pasteboard->mutex_);
    for (auto& offer : pasteboard->offers_) {
      if (offer.proxy == proxy) offer.mimeTypes.push_back(QString::fromUtf8(mimeType));
    }
  }

  void take(zwlr_data_control_offer_v1* proxy) {
    std::lock_guard lock(mutex_);
    selected_ = proxy;
    if (echoes_ > 0) {
      --echoes_;
    } else {
      ++changes_;
      owned_.reset();
    }
    dropUnused();
  }

  // Offers neither held as our selection nor just introduced for it.
  void dropUnused(zwlr_data_control_offer_v1* alsoDrop = nullptr) {
    std::erase_if(offers_, [&](const Offer& offer) {
      if (offer.proxy != selected_ || offer.proxy == alsoDrop) {
        zwlr_data_control_offer_v1_destroy(offer.proxy);
        return true;
      }
      return false;
    });
  }

  static void selected(void* self, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* proxy) {
    auto* pasteboard = static_cast<DataControlPasteboard*>(self);
    if (pasteboard->selection_ == Selection::clipboard) return pasteboard->take(proxy);
    std::lock_guard lock(pasteboard->mutex_);
    pasteboard->dropOther(proxy);
  }

  static void primarySelected(void* self, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* proxy) {
    auto* pasteboard = static_cast<DataControlPasteboard*>(self);
    if (pasteboard->selection_ == Selection::primary) return pasteboard->take(proxy);
    std::lock_guard lock(pasteboard->mutex_);
    pasteboard->dropOther(proxy);
  }

  // An offer for the other selection than ours.
  void dropOther(zwlr_data_control_offer_v1* proxy) {
    if (!proxy || proxy == selected_) return;
    std::erase_if(offers_, [&](const Offer& offer) {
      if (offer.proxy != proxy) return false;
      zwlr_data_control_offer_v1_destroy(offer.proxy);
      return true;
    });
  }

  static void finished(void* self, zwlr_data_control_device_v1*) {
    auto* pasteboard = static_cast<DataControlPasteboard*>(self);
    std::lock_guard lock(pasteboard->mutex_);
    qCWarning(dataControlLog, "The compositor ended our clipboard control");
    zwlr_data_control_device_v1_destroy(pasteboard->device_);
    pasteboard->device_ = nullptr;
  }

  static void send(void* self, zwlr_data_control_source_v1* source, const char* mimeType, int fd) {
    auto* pasteboard = static_cast<DataControlPasteboard*>(self);
    QByteArray bytes;
    {
      std::lock_guard lock(pasteboard->mutex_);
      const auto served = pasteboard->served_.find(source);
      if (served != pasteboard->served_.end()) {
        const auto found = served->second.find(QString::fromUtf8(mimeType));
        if (found != served->second.end()) {
          bytes = found->second;
          // A source we replaced may still be asked until the compositor cancels it: only what we
          // wrote last counts, and only in a type it offers (a reader's made-up names are handed
          // nothing and are not kept). Our own items() never asks: it answers what we wrote.
          if (source == pasteboard->latest_) ++pasteboard->handOuts_[found->first];
        }
      }
    }
    pasteboard->serve(fd, bytes);
    ::close(fd);
    // A SIGPIPE the failed write left pending on this thread goes with it.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    const timespec none{0, 0};
    while (sigtimedwait(&pipeSignal, nullptr, &none) > 0) {
    }
  }

  // Writes `bytes` into the pipe of an application that pastes them, on the reader's thread. A
  // paster that stops reading would otherwise hold that thread, and with it every later event of
  // the compositor's and the pasteboard's end (a quit that joins it): the write gives up once the
  // paster has taken nothing for transferMilliseconds, or at once when the pasteboard is let go.
  void serve(int fd, const QByteArray& bytes) {
    // Our end of the paster's pipe only: its own end keeps the mode it has.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    std::int64_t deadline = monotonicMilliseconds() + transferMilliseconds;
    for (qsizetype done = 0; done < bytes.size() && !stopping_;) {
      const ssize_t wrote = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
      if (wrote > 0) {
        done += wrote;
        deadline = monotonicMilliseconds() + transferMilliseconds;
        continue;
      }
      if (wrote < 0 && errno == EINTR) continue;
      // The paster went away, or the pipe failed.
      if (wrote == 0 || errno != EAGAIN) return;
      const std::int64_t left = deadline - monotonicMilliseconds();
      if (left <= 0) {
        qCWarning(dataControlLog, "An application pasting our copy stopped reading it; the rest is not sent");
        return;
      }
      pollfd watched[2] = {{fd, POLLOUT, 0}, {wake_, POLLIN, 0}};
      if (::poll(watched, 2, static_cast<int>(left)) < 0 && errno != EINTR) return;
    }
  }

  static void cancelled(void* self, zwlr_data_control_source_v1* source) {
    auto* pasteboard = static_cast<DataControlPasteboard*>(self);
    std::lock_guard lock(pasteboard->mutex_);
    zwlr_data_control_source_v1_destroy(source);
    pasteboard->served_.erase(source);
  }

  std::unique_ptr<WaylandConnection> connection_;
  zwlr_data_control_manager_v1* manager_;
  const Selection selection_;
  zwlr_data_control_device_v1* device_ = nullptr;
  mutable std::mutex mutex_;
  std::vector<Offer> offers_;
  zwlr_data_control_offer_v1* selected_ = nullptr;
  // Our sources the compositor has not cancelled yet, with what each serves.
  std::map<zwlr_data_control_source_v1*, Item> served_;
  // What we put there last, while it is the selection.
  std::optional<Item> owned_;
  // The source we set last (none: we cleared the selection), and how often it was handed out.
  zwlr_data_control_source_v1* latest_ = nullptr;
  std::map<QString, qint64> handOuts_;
  qint64 changes_ = 0;
  int echoes_ = 0;
  int wake_ = -1;
  std::atomic<bool> stopping_{false};
  std::thread reader_;
};

}  // namespace datacontrol

Expected<std::unique_ptr<Pasteboard>, QString> openDataControlPasteboard(Selection selection) {
  auto connection = WaylandConnection::open();
  if (!connection) return unexpected(connection.error());
  const unsigned offered = (*connection)->versionOf(zwlr_data_control_manager_v1_interface.name);
  if (offered == 0) return unexpected(missingProtocolMessage(zwlr_data_control_manager_v1_interface.name));
  if (selection == Selection::primary && offered < 2) {
    return unexpected(QCoreApplication::translate("Wayland", "the compositor's clipboard control has no primary selection"));
  }
  auto* manager = static_cast<zwlr_data_control_manager_v1*>(
      (*connection)->bind(zwlr_data_control_manager_v1_interface, 2));
  auto pasteboard = std::make_unique<datacontrol::DataControlPasteboard>(std::move(*connection), manager, selection);
  if (const auto started = pasteboard->start(); !started) {
    return unexpected(QCoreApplication::translate("Wayland", "the compositor's clipboard control does not answer: %1")
                          .arg(waitFailureMessage(started.error())));
  }
  return std::unique_ptr<Pasteboard>(std::move(pasteboard));
}

}  // namespace pellumar::platform::wayland
