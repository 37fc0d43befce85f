// The seat's clipboard text read through data control on a connection to the compositor made for
// each read, on the reader's thread: nothing of the main thread's connections (Qt's, or the
// pasteboard's) is touched from there. The selection's offer names its types; the text is
// received into a pipe the owner writes, read until the deadline and the cap.
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <vector>
#include <wayland-client.h>

#include "clipboard/CopiedTextThread.h"
#include "wayland/WaylandConnection.h"
#include "wayland/WaylandInsertion.h"
#include "wlr-data-control-unstable-v1-client-protocol.h"

namespace pellumar::platform::wayland {

namespace copiedtext {

using clipboard::nextWaitMilliseconds;

// The offers the compositor introduces and the one that is the selection now.
struct SelectionOffers {
  struct Offer {
    zwlr_data_control_offer_v1* proxy = nullptr;
    std::vector<QString> types;
  };
  std::vector<Offer> offers;
  zwlr_data_control_offer_v1* selected = nullptr;
  bool seen = false;

  const Offer* selection() const {
    for (const auto& offer : offers) {
      if (offer.proxy == selected) return &offer;
    }
    return nullptr;
  }
};

void introduced(void* data, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* proxy) {
  static const zwlr_data_control_offer_v1_listener listener = {[](void* data, zwlr_data_control_offer_v1* proxy, const char* type) {
    for (auto& offer : static_cast<SelectionOffers*>(data)->offers) {
      if (offer.proxy == proxy) offer.types.push_back(QString::fromUtf8(type));
    }
  }};
  auto* offers = static_cast<SelectionOffers*>(data);
  offers->offers.push_back({proxy, {}});
  zwlr_data_control_offer_v1_add_listener(proxy, &listener, data);
}

void selected(void* data, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* proxy) {
  auto* offers = static_cast<SelectionOffers*>(data);
  offers->selected = proxy;
  offers->seen = true;
}

// What the owner writes into `fd` until it closes it: the bytes, tooLarge past the cap, nothing
// once the deadline passed or the stop was asked for.
CopiedText readPipe(int fd, std::int64_t deadline, const std::stop_token& stop) {
  QByteArray bytes;
  for (;;) {
    if (stop.stop_requested()) return {};
    const int wait = nextWaitMilliseconds(deadline);
    if (wait == 0) return {};
    pollfd readable{fd, POLLIN, 0};
    const int ready = ::poll(&readable, 1, wait);
    if (ready < 0 && errno != EINTR) return {};
    if (ready <= 0) continue;
    char chunk[16384];
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got == 0) return copiedTextOf(bytes);
    if (got < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return {};
    }
    bytes.append(chunk, got);
    // Nothing past the cap is kept: a spelling is never that long.
    if (bytes.size() > CopiedTextReader::maximumTextBytes) return {CopiedText::Kind::tooLarge, {}};
  }
}

CopiedText readSelection(const std::set<QString>& privateTypes, std::int64_t deadline, const std::stop_token& stop) {
  auto connection = WaylandConnection::open();
  if (!connection) return {};
  auto* manager = static_cast<zwlr_data_control_manager_v1*>(
      (*connection)->bind(zwlr_data_control_manager_v1_interface, 1));
  if (!manager) return {};
  SelectionOffers offers;
  static const zwlr_data_control_device_v1_listener listener = {
      &introduced, &selected, [](void*, zwlr_data_control_device_v1*) {},
      // Bound at version 1, the device tells nothing of the primary selection.
      [](void*, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1*) {}};
  zwlr_data_control_device_v1* device = zwlr_data_control_manager_v1_get_data_device(manager, (*connection)->seat());
  zwlr_data_control_device_v1_add_listener(device, &listener, &offers);
  CopiedText copied;
  // The selection the seat holds comes with the device, before the compositor's answer to this.
  if ((*connection)->roundtrip() && offers.seen) {
    if (const auto* offer = offers.selection()) {
      const auto choice = chooseCopiedTextType(offer->types, privateTypes);
      copied = {choice.otherwise, {}};
      int ends[2];
      // Only our end waits without blocking: the owner's end is left as owners expect it, and one
      // that met a full pipe at once would stop writing and hand over less than it has.
      if (choice.textType && ::pipe2(ends, O_CLOEXEC) == 0) {
        ::fcntl(ends[0], F_SETFL, O_NONBLOCK);
        zwlr_data_control_offer_v1_receive(offer->proxy, choice.textType->toUtf8().constData(), ends[1]);
        ::close(ends[1]);
        copied = (*connection)->flush() ? readPipe(ends[0], deadline, stop) : CopiedText{};
        ::close(ends[0]);
      }
    }
  }
  for (const auto& offer : offers.offers) zwlr_data_control_offer_v1_destroy(offer.proxy);
  zwlr_data_control_device_v1_destroy(device);
  zwlr_data_control_manager_v1_destroy(manager);
  return copied;
}

}  // namespace copiedtext

Expected<std::unique_ptr<CopiedTextReader>, QString> openDataControlCopiedTextReader() {
  auto connection = WaylandConnection::open();
  if (!connection) return unexpected(connection.error());
  if ((*connection)->versionOf(zwlr_data_control_manager_v1_interface.name) == 0)
    return unexpected(missingProtocolMessage(zwlr_data_control_manager_v1_interface.name));
  return clipboard::readOnThreadOfItsOwn([](const std::set<QString>& privateTypes, std::int64_t deadline, std::stop_token stop) {
    return copiedtext::readSelection(privateTypes, deadline, stop);
  });
}

}  // namespace pellumar::platform::wayland
