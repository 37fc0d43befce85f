#include "x11/X11SelectionRequest.h"

#include <poll.h>

#include "clipboard/CopiedTextThread.h"

namespace pellumar::platform::x11 {

namespace selectionrequest {

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> owned(T* reply) {
  return Reply<T>(reply, &std::free);
}

// The atoms list of TARGETS, read in one piece: owners offer a few dozen.
constexpr std::uint32_t maximumTargets = 1024;

}  // namespace selectionrequest

using selectionrequest::owned;

SelectionRequestor::~SelectionRequestor() {
  if (connection_) xcb_disconnect(connection_);
}

bool SelectionRequestor::connect() {
  connection_ = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection_)) return false;
  const xcb_setup_t* setup = xcb_get_setup(connection_);
  const xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data;
  if (!screen) return false;
  targets_ = intern(QStringLiteral("TARGETS"));
  incr_ = intern(QStringLiteral("INCR"));
  property_ = intern(QStringLiteral("PELLUMAR_COPIED_TEXT"));
  if (!targets_ || !incr_ || !property_) return false;
  window_ = xcb_generate_id(connection_);
  // Property changes on our window carry the INCR pieces.
  const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                    XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
  return xcb_flush(connection_) > 0;
}

xcb_atom_t SelectionRequestor::intern(const QString& name) {
  const QByteArray bytes = name.toUtf8();
  auto reply = owned(xcb_intern_atom_reply(
      connection_, xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(bytes.size()), bytes.constData()), nullptr));
  return reply ? reply->atom : XCB_NONE;
}

std::vector<QString> SelectionRequestor::atomNames(const std::vector<xcb_atom_t>& atoms) {
  std::vector<xcb_get_atom_name_cookie_t> cookies;
  cookies.reserve(atoms.size());
  for (const xcb_atom_t atom : atoms) cookies.push_back(xcb_get_atom_name(connection_, atom));
  std::vector<QString> names;
  for (const auto cookie : cookies) {
    auto reply = owned(xcb_get_atom_name_reply(connection_, cookie, nullptr));
    if (!reply) continue;
    names.push_back(QString::fromUtf8(xcb_get_atom_name_name(reply.get()), xcb_get_atom_name_name_length(reply.get())));
  }
  return names;
}

xcb_window_t SelectionRequestor::owner(xcb_atom_t selection) {
  auto reply = owned(xcb_get_selection_owner_reply(connection_, xcb_get_selection_owner(connection_, selection), nullptr));
  return reply ? reply->owner : XCB_NONE;
}

std::optional<std::vector<xcb_atom_t>> SelectionRequestor::targets(xcb_atom_t selection) {
  const auto list = fetch(selection, targets_, selectionrequest::maximumTargets * sizeof(xcb_atom_t));
  if (list.outcome != SelectionFetch::Outcome::bytes) return std::nullopt;
  const auto* atoms = reinterpret_cast<const xcb_atom_t*>(list.bytes.constData());
  return std::vector<xcb_atom_t>(atoms, atoms + static_cast<std::size_t>(list.bytes.size()) / sizeof(xcb_atom_t));
}

std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> SelectionRequestor::nextEvent() {
  for (;;) {
    if (auto event = owned(xcb_poll_for_event(connection_))) return event;
    if (xcb_connection_has_error(connection_) || stop_.stop_requested()) return owned<xcb_generic_event_t>(nullptr);
    const int wait = clipboard::nextWaitMilliseconds(deadline_);
    if (wait == 0) return owned<xcb_generic_event_t>(nullptr);
    pollfd readable{xcb_get_file_descriptor(connection_), POLLIN, 0};
    ::poll(&readable, 1, wait);
  }
}

SelectionFetch SelectionRequestor::fetch(xcb_atom_t selection, xcb_atom_t target, qsizetype cap) {
  using Outcome = SelectionFetch::Outcome;
  xcb_delete_property(connection_, window_, property_);
  xcb_convert_selection(connection_, window_, selection, target, property_, XCB_CURRENT_TIME);
  xcb_flush(connection_);
  for (;;) {
    auto event = nextEvent();
    if (!event) return {};
    if ((event->response_type & 0x7f) != XCB_SELECTION_NOTIFY) continue;
    const auto* notify = reinterpret_cast<const xcb_selection_notify_event_t*>(event.get());
    if (notify->requestor != window_ || notify->selection != selection) continue;
    if (notify->property == XCB_NONE) return {Outcome::refused, {}};
    break;
  }
  bool incremental = false;
  auto whole = take(cap, &incremental);
  if (!incremental) return whole;
  QByteArray bytes;
  for (;;) {
    auto event = nextEvent();
    if (!event) return {};
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) continue;
    const auto* changed = reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
    if (changed->window != window_ || changed->atom != property_ || changed->state != XCB_PROPERTY_NEW_VALUE) continue;
    auto piece = take(cap - bytes.size(), &incremental);
    if (piece.outcome != Outcome::bytes) return piece;
    // The piece of no bytes ends the transfer.
    if (piece.bytes.isEmpty()) return {Outcome::bytes, bytes};
    bytes.append(piece.bytes);
  }
}

SelectionFetch SelectionRequestor::take(qsizetype cap, bool* incremental) {
  using Outcome = SelectionFetch::Outcome;
  *incremental = false;
  // One more than the cap, in the 32-bit units the request counts, tells a value past it.
  const auto units = static_cast<std::uint32_t>(cap / 4 + 1);
  auto reply = owned(xcb_get_property_reply(
      connection_, xcb_get_property(connection_, 0, window_, property_, XCB_GET_PROPERTY_TYPE_ANY, 0, units), nullptr));
  if (!reply) return {};
  if (reply->type == incr_) {
    // Its value is a lower bound of the size to come: one past the cap is refused before a piece
    // of it is sent, and the announcement is left in place, so the owner sends nothing.
    if (reply->format == 32 && xcb_get_property_value_length(reply.get()) >= 4 &&
        *static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get())) > static_cast<std::uint64_t>(cap))
      return {Outcome::tooLarge, {}};
    *incremental = true;
    xcb_delete_property(connection_, window_, property_);
    xcb_flush(connection_);
    return {Outcome::bytes, {}};
  }
  const int length = xcb_get_property_value_length(reply.get());
  if (reply->bytes_after > 0 || length > cap) return {Outcome::tooLarge, {}};
  QByteArray bytes(static_cast<const char*>(xcb_get_property_value(reply.get())), length);
  // Deleted, as ICCCM asks of a requestor done with it: an INCR owner waits for that.
  xcb_delete_property(connection_, window_, property_);
  xcb_flush(connection_);
  return {Outcome::bytes, bytes};
}

}  // namespace pellumar::platform::x11
