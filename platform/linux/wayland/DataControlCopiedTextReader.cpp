// The seat's clipboard read through data control on a connection to the compositor made for each
// read, on the reader's thread: nothing of the main thread's connections (Qt's, or the
// pasteboard's) is touched from there. The selection's offer names its types; each type read is
// received into a pipe of its own that the owner writes, read until the deadline and the cap.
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

// The offers the compositor introduces, and the ones that are the selections now.
struct SelectionOffers {
  struct Offer {
    zwlr_data_control_offer_v1* proxy = nullptr;
    std::vector<QString> types;
  };
  std::vector<Offer> offers;
  zwlr_data_control_offer_v1* selected = nullptr;
  zwlr_data_control_offer_v1* primarySelected = nullptr;
  bool seen = false;
  bool primarySeen = false;

  const Offer* find(zwlr_data_control_offer_v1* proxy) const {
    for (const auto& offer : offers) {
      if (proxy && offer.proxy == proxy) return &offer;
    }
    return nullptr;
  }
  const Offer* selection() const { return find(selected); }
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

// Sent only to a device bound at version 2.
void primarySelected(void* data, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* proxy) {
  auto* offers = static_cast<SelectionOffers*>(data);
  offers->primarySelected = proxy;
  offers->primarySeen = true;
}

// The seat's data device on a connection of its own, with the offers the compositor made it; all
// of it let go with this.
class SelectionDevice {
 public:
  // `version` 2 hears of the primary selection too. A compositor that does not answer by the
  // read's deadline gives none.
  static std::unique_ptr<SelectionDevice> open(unsigned version, std::int64_t deadline) {
    auto connection = WaylandConnection::open(deadline);
    if (!connection) return nullptr;
    auto* manager =
        static_cast<zwlr_data_control_manager_v1*>((*connection)->bind(zwlr_data_control_manager_v1_interface, version));
    if (!manager) return nullptr;
    return std::unique_ptr<SelectionDevice>(new SelectionDevice(std::move(*connection), manager));
  }
  ~SelectionDevice() {
    for (const auto& offer : offers.offers) zwlr_data_control_offer_v1_destroy(offer.proxy);
    zwlr_data_control_device_v1_destroy(device_);
    zwlr_data_control_manager_v1_destroy(manager_);
  }
  SelectionDevice(const SelectionDevice&) = delete;
  SelectionDevice& operator=(const SelectionDevice&) = delete;

  WaylandConnection& connection() { return *connection_; }

  // The owner asked to write the offer's `type` into a pipe of our own: our end, which waits
  // without blocking; -1 when no pipe could be made or the request not sent.
  int receive(const SelectionOffers::Offer& offer, const QString& type) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return -1;
    // Only our end waits without blocking: the owner's end is left as owners expect it, and one
    // that met a full pipe at once would stop writing and hand over less than it has.
    ::fcntl(ends[0], F_SETFL, O_NONBLOCK);
    zwlr_data_control_offer_v1_receive(offer.proxy, type.toUtf8().constData(), ends[1]);
    ::close(ends[1]);
    if (connection_->flush()) return ends[0];
    ::close(ends[0]);
    return -1;
  }

  SelectionOffers offers;

 private:
  SelectionDevice(std::unique_ptr<WaylandConnection> connection, zwlr_data_control_manager_v1* manager)
      : connection_(std::move(connection)), manager_(manager) {
    static const zwlr_data_control_device_v1_listener listener = {&introduced, &selected,
                                                                  [](void*, zwlr_data_control_device_v1*) {},
                                                                  &primarySelected};
    device_ = zwlr_data_control_manager_v1_get_data_device(manager_, connection_->seat());
    zwlr_data_control_device_v1_add_listener(device_, &listener, &offers);
  }

  std::unique_ptr<WaylandConnection> connection_;
  zwlr_data_control_manager_v1* manager_;
  zwlr_data_control_device_v1* device_ = nullptr;
};

// What an owner wrote into a pipe, read until it closed its end.
struct PipeRead {
  enum class Outcome { bytes, tooLarge, unanswered };
  Outcome outcome = Outcome::unanswered;
  QByteArray bytes;
};

// What the owner writes into `fd` until it closes it: the bytes, tooLarge as soon as they pass
// `cap`, unanswered once the deadline passed or the stop was asked for.
PipeRead readPipe(int fd, qsizetype cap, std::int64_t deadline, const std::stop_token& stop) {
  QByteArray bytes;
  for (;;) {
    if (stop.stop_requested()) return {};
    const int wait = nextWaitMilliseconds(deadline);
    if (wait == 0) return {};
    pollfd readable{fd, POLLIN, 0};
    const int ready = ::poll(&readable, 1, wait);
    if (ready < 0 && errno != EINTR) return {};
    if (ready <= 0) continue;
    char chunk[65536];
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got == 0) return {PipeRead::Outcome::bytes, bytes};
    if (got < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return {};
    }
    bytes.append(chunk, got);
    // Nothing past the cap is kept.
    if (bytes.size() > cap) return {PipeRead::Outcome::tooLarge, {}};
  }
}

CopiedText readSelectionText(const std::set<QString>& privateTypes, std::int64_t deadline, const std::stop_token& stop) {
  // Version 1: the text is only ever read from the clipboard.
  auto device = SelectionDevice::open(1, deadline);
  if (!device) return {};
  // The selection the seat holds comes with the device, before the compositor's answer to this.
  if (!device->connection().roundtrip(deadline) || !device->offers.seen) return {};
  const auto* offer = device->offers.selection();
  if (!offer) return {};
  const auto choice = chooseCopiedTextType(offer->types, privateTypes);
  if (!choice.textType) return {choice.otherwise, {}};
  const int fd = device->receive(*offer, *choice.textType);
  if (fd < 0) return {};
  const auto read = readPipe(fd, CopiedTextReader::maximumTextBytes, deadline, stop);
  ::close(fd);
  switch (read.outcome) {
    case PipeRead::Outcome::bytes:
      return copiedTextOf(read.bytes);
    case PipeRead::Outcome::tooLarge:
      return {CopiedText::Kind::tooLarge, {}};
    case PipeRead::Outcome::unanswered:
      break;
  }
  return {};
}

WholeCopy readWholeSelection(CopySelection selection, unsigned managerVersion, std::int64_t deadline,
                             const std::stop_token& stop) {
  const bool primary = selection == CopySelection::primary;
  // Version 1 of data control tells nothing of the primary selection: what it holds is not known,
  // which is not the same as holding nothing.
  if (primary && managerVersion < 2) return {WholeCopy::Kind::unavailable, {}};
  auto device = SelectionDevice::open(primary ? 2 : 1, deadline);
  if (!device) return {WholeCopy::Kind::unavailable, {}};
  const SelectionOffers& offers = device->offers;
  if (!device->connection().roundtrip(deadline) || !(primary ? offers.primarySeen : offers.seen)) return {};
  auto* const chosen = primary ? offers.primarySelected : offers.selected;
  const auto* offer = offers.find(chosen);
  if (!offer) return {WholeCopy::Kind::copy, {}};
  // A copy of its own: the offer's types stay with the device, which the compositor's events below
  // may add to.
  const std::vector<QString> types = offer->types;
  Pasteboard::Item item;
  qsizetype total = 0;
  for (const QString& type : types) {
    if (item.contains(type)) continue;
    const int fd = device->receive(*offer, type);
    if (fd < 0) return {};
    auto read = readPipe(fd, CopiedTextReader::maximumCopyBytes - total, deadline, stop);
    ::close(fd);
    if (read.outcome == PipeRead::Outcome::tooLarge) return {WholeCopy::Kind::tooLarge, {}};
    if (read.outcome != PipeRead::Outcome::bytes) return {};
    total += read.bytes.size();
    item[type] = std::move(read.bytes);
  }
  // Another owner took the selection meanwhile: what was read is part of two copies, neither whole.
  if (!device->connection().roundtrip(deadline) || (primary ? offers.primarySelected : offers.selected) != chosen) return {};
  if (item.empty()) return {WholeCopy::Kind::copy, {}};
  return {WholeCopy::Kind::copy, {item}};
}

}  // namespace copiedtext

Expected<std::unique_ptr<CopiedTextReader>, QString> openDataControlCopiedTextReader() {
  auto connection = WaylandConnection::open();
  if (!connection) return unexpected(connection.error());
  const unsigned managerVersion = (*connection)->versionOf(zwlr_data_control_manager_v1_interface.name);
  if (managerVersion == 0) return unexpected(missingProtocolMessage(zwlr_data_control_manager_v1_interface.name));
  return clipboard::readOnThreadOfItsOwn(
      [](const std::set<QString>& privateTypes, std::int64_t deadline, std::stop_token stop) {
        return copiedtext::readSelectionText(privateTypes, deadline, stop);
      },
      [managerVersion](CopySelection selection, std::int64_t deadline, std::stop_token stop) {
        return copiedtext::readWholeSelection(selection, managerVersion, deadline, stop);
      });
}

}  // namespace pellumar::platform::wayland
