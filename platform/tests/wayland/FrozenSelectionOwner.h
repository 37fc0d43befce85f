#pragma once

#include <wayland-client.h>

#include <QByteArray>
#include <QString>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <unistd.h>
#include <vector>

#include "DataControlTestClient.h"
#include "wlr-data-control-unstable-v1-client-protocol.h"

namespace pellumar::platform {

// Another application that put these types on the clipboard and then froze (hung, or stopped in
// a debugger): it never reads the requests for its contents, so each one waits on a pipe whose
// writing end sits unread in its socket.
class FrozenSelectionOwner : public DataControlTestClient {
 public:
  // As many types as asked for, named for no real kind of content.
  static std::vector<QString> madeUpTypes(int count) {
    std::vector<QString> types;
    for (int type = 0; type < count; ++type) types.push_back(QStringLiteral("text/x-frozen-%1").arg(type));
    return types;
  }

  explicit FrozenSelectionOwner(const std::vector<QString>& types) {
    if (!connected()) return;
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
          writeWhole(fd, self->answer_);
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
      writeWhole(fd, bytes);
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

  ~FrozenSelectionOwner() {
    for (const int fd : openEnds_) ::close(fd);
    if (source_) zwlr_data_control_source_v1_destroy(source_);
  }

  bool ready() const { return ready_; }

 private:
  // Through interruptions and partial writes, up to the first real failure (the reader went away).
  static void writeWhole(int fd, const QByteArray& bytes) {
    for (qsizetype done = 0; done < bytes.size();) {
      const ssize_t wrote = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
      if (wrote < 0 && errno == EINTR) continue;
      if (wrote <= 0) break;
      done += wrote;
    }
  }

  zwlr_data_control_source_v1* source_ = nullptr;
  bool ready_ = false;
  QByteArray answer_;
  std::vector<int> openEnds_;
};

}  // namespace pellumar::platform
