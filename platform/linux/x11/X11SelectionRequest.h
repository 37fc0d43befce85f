#pragma once

#include <xcb/xcb.h>

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

// A selection read as ICCCM has a requestor do it, on an X connection of its own made for each
// read, so that the main thread's connection (Qt's) never waits on another application: each
// answer is waited for on the connection's socket until the read's deadline, and a large value
// comes in INCR pieces, taken until a cap and no further.
namespace pellumar::platform::x11 {

// What one conversion of the selection to a target came to.
struct SelectionFetch {
  enum class Outcome {
    // `bytes` holds the value.
    bytes,
    // The owner said it cannot give the selection in that target.
    refused,
    // The value is longer than the cap: nothing more of it was taken.
    tooLarge,
    // No whole answer by the deadline: the owner is slow, frozen or gone, or the read was let go.
    unanswered,
  };
  Outcome outcome = Outcome::unanswered;
  QByteArray bytes;
};

class SelectionRequestor {
 public:
  SelectionRequestor(std::int64_t deadline, std::stop_token stop) : deadline_(deadline), stop_(std::move(stop)) {}
  ~SelectionRequestor();
  SelectionRequestor(const SelectionRequestor&) = delete;
  SelectionRequestor& operator=(const SelectionRequestor&) = delete;

  // Connects to $DISPLAY and makes the window the answers come to; false where there is none.
  bool connect();
  xcb_atom_t intern(const QString& name);
  // The atoms' names, in order; an atom the server does not know is left out.
  std::vector<QString> atomNames(const std::vector<xcb_atom_t>& atoms);
  // The window that owns `selection` now (XCB_NONE: nobody).
  xcb_window_t owner(xcb_atom_t selection);
  // The owner's TARGETS: the atoms it says it can convert the selection to.
  std::optional<std::vector<xcb_atom_t>> targets(xcb_atom_t selection);
  // The selection converted to `target`, at most `cap` bytes of it.
  SelectionFetch fetch(xcb_atom_t selection, xcb_atom_t target, qsizetype cap);

 private:
  // The next event, waited for on the socket until the deadline; none once it passed, the stop
  // was asked for or the server closed the connection.
  std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> nextEvent();
  // Reads our property and deletes it: at most `cap` bytes of it. An INCR announcement is
  // refused when the size it announces is past the cap already, and otherwise deleted, which
  // tells the owner to send its first piece.
  SelectionFetch take(qsizetype cap, bool* incremental);

  const std::int64_t deadline_;
  std::stop_token stop_;
  xcb_connection_t* connection_ = nullptr;
  xcb_window_t window_ = XCB_NONE;
  xcb_atom_t targets_ = XCB_NONE;
  xcb_atom_t incr_ = XCB_NONE;
  xcb_atom_t property_ = XCB_NONE;
};

}  // namespace pellumar::platform::x11
