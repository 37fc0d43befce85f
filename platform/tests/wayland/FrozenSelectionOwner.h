#pragma once

#include <wayland-client.h>

#include <QByteArray>
#include <QString>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <unistd.h>
#include <vector>

#include "clipboard/PipeWrite.h"
#include "wlr-data-control-unstable-v1-client-protocol.h"

namespace pellumar::platform {

// Another application that put these types on the clipboard and then froze (hung, or stopped in
// a debugger): it never reads the requests for its contents, so each one waits on a pipe whose
// writing end sits unread in its socket.
class FrozenSelectionOwner {
 public:
  // As many types as asked for, named for no real kind of content.
  static std::vector<QString> madeUpTypes(int count) {
    std::vector<QString> types;
    for (int type = 0; type < count; ++type) types.push_back(QStringLiteral("text/x-frozen-%1").arg(type));
    return types;
  }

  explicit FrozenSelectionOwner(const std::vector<QString>& types) : display_(wl_display_connect(nullptr)) {
    if (!display_) return;
    registry_ = wl_display_get_registry(display_);
    static const wl_registry_listener listener{&FrozenSelectionOwner::global, [](void*, wl_registry*, uint32_t) {}};
    wl_registry_add_listener(registry_, &listener, this);
    if (wl_display_roundtrip(display_) < 0 || !seat_ || !manager_) return;
    device_ = zwlr_data_control_manager_v1_get_data_device(manager_, seat_);
    // The compositor offers each new selection to every device, ours too: the offers are kept to
    // be let go with the rest.
    static const zwlr_data_control_device_v1_listener offers{
        [](void* data, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* offer) {
          static_cast<FrozenSelectionOwner*>(data)->offers_.push_back(offer);
        },
        [](void*, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1*) {},
        [](void*, zwlr_data_control_device_v1*) {},
        [](void*, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1*) {},
    };
    zwlr_data_control_device_v1_add_listener(device_, &offers, this);
    source_ = zwlr_data_control_manager_v1_create_data_source(manager_);
    for (const QString& type : types) zwlr_data_control_source_v1_offer(source_, type.toUtf8().constData());
    zwlr_data_control_device_v1_set_selection(device_, source_);
    ready_ = wl_display_roundtrip(display_) >= 0;
  }
  // Thawed on the calling thread at each dispatch(): every request for the contents is handed
  // `bytes`, and then its pipe is kept open without end, as by an owner that never says it is done.
  void answerWithoutEnd(QByteArray bytes) {
    static const zwlr_data_control_source_v1_listener listener{
        [](void* data, zwlr_data_control_source_v1*, const char*, int fd) {
          auto* self = static_cast<FrozenSelectionOwner*>(data);
          for (qsizetype done = 0; done < self->answer_.size();) {
            const ssize_t wrote = ::write(fd, self->answer_.constData() + done, static_cast<size_t>(self->answer_.size() - done));
            if (wrote < 0 && errno == EINTR) continue;
            if (wrote <= 0) break;
            done += wrote;
          }
          self->openEnds_.push_back(fd);
        },
        [](void*, zwlr_data_control_source_v1*) {}};
    answer_ = std::move(bytes);
    zwlr_data_control_source_v1_add_listener(source_, &listener, this);
  }
  // Thawed on the calling thread at each dispatch(), but only to take the requests for the
  // contents: each is held unanswered until answerHeld().
  void holdRequests() {
    static const zwlr_data_control_source_v1_listener listener{
        [](void* data, zwlr_data_control_source_v1*, const char*, int fd) {
          static_cast<FrozenSelectionOwner*>(data)->openEnds_.push_back(fd);
        },
        [](void*, zwlr_data_control_source_v1*) {}};
    zwlr_data_control_source_v1_add_listener(source_, &listener, this);
  }
  // The requests held and not answered yet.
  int heldRequests() const { return static_cast<int>(openEnds_.size()); }
  // Hands each request held so far `bytes`, and closes its end: that type is whole.
  void answerHeld(const QByteArray& bytes) {
    for (const int fd : openEnds_) {
      clipboard::writeWholeCopy(fd, bytes);
      ::close(fd);
    }
    openEnds_.clear();
  }
  // Reads and handles what the compositor sent so far, without waiting for more.
  void dispatch() {
    wl_display_dispatch_pending(display_);
    if (wl_display_prepare_read(display_) != 0) return;
    wl_display_flush(display_);
    pollfd readable{wl_display_get_fd(display_), POLLIN, 0};
    if (::poll(&readable, 1, 0) > 0) wl_display_read_events(display_);
    else wl_display_cancel_read(display_);
    wl_display_dispatch_pending(display_);
  }

  // The proxies are the client's own memory: they go with it, unread requests and all.
  ~FrozenSelectionOwner() {
    for (const int fd : openEnds_) ::close(fd);
    for (zwlr_data_control_offer_v1* offer : offers_) zwlr_data_control_offer_v1_destroy(offer);
    if (source_) zwlr_data_control_source_v1_destroy(source_);
    if (device_) zwlr_data_control_device_v1_destroy(device_);
    if (manager_) zwlr_data_control_manager_v1_destroy(manager_);
    if (seat_) wl_seat_destroy(seat_);
    if (registry_) wl_registry_destroy(registry_);
    if (display_) wl_display_disconnect(display_);
  }
  FrozenSelectionOwner(const FrozenSelectionOwner&) = delete;
  FrozenSelectionOwner& operator=(const FrozenSelectionOwner&) = delete;

  bool ready() const { return ready_; }

 private:
  static void global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    auto* self = static_cast<FrozenSelectionOwner*>(data);
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && !self->seat_) {
      self->seat_ = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    } else if (std::strcmp(interface, zwlr_data_control_manager_v1_interface.name) == 0) {
      self->manager_ = static_cast<zwlr_data_control_manager_v1*>(
          wl_registry_bind(registry, name, &zwlr_data_control_manager_v1_interface, 1));
    }
  }

  wl_display* display_;
  wl_registry* registry_ = nullptr;
  wl_seat* seat_ = nullptr;
  zwlr_data_control_manager_v1* manager_ = nullptr;
  zwlr_data_control_device_v1* device_ = nullptr;
  zwlr_data_control_source_v1* source_ = nullptr;
  std::vector<zwlr_data_control_offer_v1*> offers_;
  bool ready_ = false;
  QByteArray answer_;
  std::vector<int> openEnds_;
};

}  // namespace pellumar::platform
