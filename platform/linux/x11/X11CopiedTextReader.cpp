// The X11 clipboard read as ICCCM has a requestor do it, on a connection of its own made for each
// read, so that the main thread's connection (Qt's) never waits on another application: the
// owner is asked for its TARGETS, then for the text in one of them, and each answer is waited for
// on the connection's socket until the read's deadline. A large text comes in INCR pieces, read
// until the cap and no further.
#include <xcb/xcb.h>

#include <QByteArray>
#include <cstdlib>
#include <memory>
#include <optional>
#include <poll.h>
#include <vector>

#include "clipboard/CopiedTextThread.h"
#include "x11/X11Insertion.h"

namespace pellumar::platform::x11 {

namespace copiedtext {

using clipboard::nextWaitMilliseconds;

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> owned(T* reply) {
  return Reply<T>(reply, &std::free);
}

// The atoms list of TARGETS, read in one piece: owners offer a few dozen.
constexpr std::uint32_t maximumTargets = 1024;

class ClipboardRequest {
 public:
  ClipboardRequest(const std::set<QString>& privateTypes, std::int64_t deadline, std::stop_token stop)
      : privateTypes_(privateTypes), deadline_(deadline), stop_(std::move(stop)) {}
  ~ClipboardRequest() {
    if (connection_) xcb_disconnect(connection_);
  }
  ClipboardRequest(const ClipboardRequest&) = delete;
  ClipboardRequest& operator=(const ClipboardRequest&) = delete;

  CopiedText run() {
    if (!connect()) return {};
    auto owner = owned(xcb_get_selection_owner_reply(connection_, xcb_get_selection_owner(connection_, clipboard_), nullptr));
    if (!owner || owner->owner == XCB_NONE) return {};
    auto targets = fetch(targetsAtom_, maximumTargets * 4);
    if (!targets) return {};
    const auto choice = chooseCopiedTextType(atomNames(*targets), privateTypes_);
    if (!choice.textType) return {choice.otherwise, {}};
    const xcb_atom_t textAtom = intern(*choice.textType);
    if (textAtom == XCB_NONE) return {};
    bool tooLarge = false;
    auto text = fetch(textAtom, CopiedTextReader::maximumTextBytes, &tooLarge);
    if (tooLarge) return {CopiedText::Kind::tooLarge, {}};
    if (!text) return {};
    return copiedTextOf(*text);
  }

 private:
  bool connect() {
    connection_ = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection_)) return false;
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data;
    if (!screen) return false;
    clipboard_ = intern(QStringLiteral("CLIPBOARD"));
    targetsAtom_ = intern(QStringLiteral("TARGETS"));
    incr_ = intern(QStringLiteral("INCR"));
    property_ = intern(QStringLiteral("PELLUMAR_COPIED_TEXT"));
    if (!clipboard_ || !targetsAtom_ || !incr_ || !property_) return false;
    window_ = xcb_generate_id(connection_);
    // Property changes on our window carry the INCR pieces.
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    return xcb_flush(connection_) > 0;
  }

  xcb_atom_t intern(const QString& name) {
    const QByteArray bytes = name.toUtf8();
    auto reply = owned(xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(bytes.size()), bytes.constData()), nullptr));
    return reply ? reply->atom : XCB_NONE;
  }

  std::vector<QString> atomNames(const QByteArray& list) {
    const auto* atoms = reinterpret_cast<const xcb_atom_t*>(list.constData());
    const auto count = static_cast<std::size_t>(list.size()) / sizeof(xcb_atom_t);
    std::vector<xcb_get_atom_name_cookie_t> cookies;
    for (std::size_t index = 0; index < count; ++index) cookies.push_back(xcb_get_atom_name(connection_, atoms[index]));
    std::vector<QString> names;
    for (const auto cookie : cookies) {
      auto reply = owned(xcb_get_atom_name_reply(connection_, cookie, nullptr));
      if (!reply) continue;
      names.push_back(QString::fromUtf8(xcb_get_atom_name_name(reply.get()), xcb_get_atom_name_name_length(reply.get())));
    }
    return names;
  }

  // The next event, waited for on the socket until the deadline; none once it passed, the stop
  // was asked for or the server closed the connection.
  Reply<xcb_generic_event_t> nextEvent() {
    for (;;) {
      if (auto event = owned(xcb_poll_for_event(connection_))) return event;
      if (xcb_connection_has_error(connection_) || stop_.stop_requested()) return owned<xcb_generic_event_t>(nullptr);
      const int wait = nextWaitMilliseconds(deadline_);
      if (wait == 0) return owned<xcb_generic_event_t>(nullptr);
      pollfd readable{xcb_get_file_descriptor(connection_), POLLIN, 0};
      ::poll(&readable, 1, wait);
    }
  }

  // The selection converted to `target`: its bytes, at most `cap` of them (`tooLarge` set past
  // them); nothing when the owner refused or did not finish in time.
  std::optional<QByteArray> fetch(xcb_atom_t target, qsizetype cap, bool* tooLarge = nullptr) {
    xcb_delete_property(connection_, window_, property_);
    xcb_convert_selection(connection_, window_, clipboard_, target, property_, XCB_CURRENT_TIME);
    xcb_flush(connection_);
    for (;;) {
      auto event = nextEvent();
      if (!event) return std::nullopt;
      if ((event->response_type & 0x7f) != XCB_SELECTION_NOTIFY) continue;
      const auto* notify = reinterpret_cast<const xcb_selection_notify_event_t*>(event.get());
      if (notify->requestor != window_ || notify->selection != clipboard_) continue;
      if (notify->property == XCB_NONE) return std::nullopt;
      break;
    }
    bool incremental = false;
    auto whole = take(cap, &incremental, tooLarge);
    if (!incremental) return whole;
    // Taking the INCR announcement deleted it, which tells the owner to send the first piece.
    QByteArray bytes;
    for (;;) {
      auto event = nextEvent();
      if (!event) return std::nullopt;
      if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) continue;
      const auto* changed = reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
      if (changed->window != window_ || changed->atom != property_ || changed->state != XCB_PROPERTY_NEW_VALUE) continue;
      auto piece = take(cap - bytes.size(), &incremental, tooLarge);
      if (!piece) return std::nullopt;
      if (piece->isEmpty()) return bytes;
      bytes.append(*piece);
    }
  }

  // Reads and deletes our property: at most `cap` bytes of it; `incremental` says it announced
  // an INCR transfer.
  std::optional<QByteArray> take(qsizetype cap, bool* incremental, bool* tooLarge) {
    *incremental = false;
    // One more than the cap, in the 32-bit units the request counts, tells a value past it.
    const auto units = static_cast<std::uint32_t>(cap / 4 + 1);
    auto reply = owned(xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 1, window_, property_, XCB_GET_PROPERTY_TYPE_ANY, 0, units), nullptr));
    if (!reply) return std::nullopt;
    if (reply->type == incr_) {
      *incremental = true;
      return QByteArray();
    }
    const int length = xcb_get_property_value_length(reply.get());
    if (reply->bytes_after > 0 || length > cap) {
      if (tooLarge) *tooLarge = true;
      return std::nullopt;
    }
    return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())), length);
  }

  const std::set<QString>& privateTypes_;
  const std::int64_t deadline_;
  std::stop_token stop_;
  xcb_connection_t* connection_ = nullptr;
  xcb_window_t window_ = XCB_NONE;
  xcb_atom_t clipboard_ = XCB_NONE;
  xcb_atom_t targetsAtom_ = XCB_NONE;
  xcb_atom_t incr_ = XCB_NONE;
  xcb_atom_t property_ = XCB_NONE;
};

}  // namespace copiedtext

std::unique_ptr<CopiedTextReader> makeX11CopiedTextReader() {
  return clipboard::readOnThreadOfItsOwn([](const std::set<QString>& privateTypes, std::int64_t deadline, std::stop_token stop) {
    return copiedtext::ClipboardRequest(privateTypes, deadline, std::move(stop)).run();
  });
}

}  // namespace pellumar::platform::x11
