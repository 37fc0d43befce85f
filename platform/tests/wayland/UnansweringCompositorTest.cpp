// Our own connections to the compositor against one that takes the connection and then fails us:
// it never answers, answers garbage, closes at once, or answers a few round trips and then stops
// answering or reading. A raw socket speaks its side of the wire (libwayland-server would never
// misbehave so): each message is an object id, then its size << 16 | its opcode, then its words.
// Every user of such a connection comes back with the refusal it has for a missing compositor,
// within its bound, and the process lives; a call still waiting long after its bound ends the
// process with the row's name, so a wait without end shows as a failure rather than as a test
// that never finishes.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFuture>
#include <atomic>
#include <cstring>
#include <functional>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "CallWatchdog.h"
#include "pellumar/platform/insertion/CopiedTextReader.h"
#include "pellumar/testing/CaseEnvironment.h"
#include "pellumar/testing/WaitFor.h"
#include "wayland/WaylandConnection.h"
#include "wayland/WaylandInsertion.h"
#include "wayland/WaylandLayerSurface.h"

namespace pellumar::platform::wayland {
namespace {

// How the compositor fails us once it has answered its share of round trips.
enum class Manner {
  // Reads every request and answers none.
  silent,
  // Answers a round trip with a message that claims more bytes than it ever sends.
  falseLength,
  // Answers a round trip for an object the client never made (libwayland drops such an event).
  unknownObject,
  // Answers with an event the display object does not have (a protocol error on the client).
  unknownEvent,
  // Closes each connection as soon as it takes it.
  closesAtOnce,
  // Stops reading the socket: what the client sends piles up until its socket is full.
  stopsReading,
  // Listens and never takes a connection: one waits in its queue, and the next finds it full.
  neverAccepts,
};

struct Script {
  Manner manner = Manner::silent;
  // Round trips (wl_display.sync) answered on each connection before it fails us; the registry's
  // globals are told only when at least one is.
  int answeredRoundTrips = 0;
};

// One compositor at $XDG_RUNTIME_DIR/$WAYLAND_DISPLAY, on a thread of its own, so that it takes
// connections and requests whatever the test's thread is doing.
class MisbehavingCompositor {
 public:
  explicit MisbehavingCompositor(Script script) : script_(script), stop_(::eventfd(0, EFD_CLOEXEC)) {
    const QByteArray path = qgetenv("XDG_RUNTIME_DIR") + '/' + qgetenv("WAYLAND_DISPLAY");
    ::unlink(path.constData());
    listening_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (static_cast<size_t>(path.size()) >= sizeof address.sun_path) return;
    std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
    const int queue = script_.manner == Manner::neverAccepts ? 0 : 16;
    if (::bind(listening_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listening_, queue) != 0) {
      return;
    }
    path_ = path;
    thread_ = std::thread([this] { serve(); });
  }
  ~MisbehavingCompositor() {
    (void)::eventfd_write(stop_, 1);
    if (thread_.joinable()) thread_.join();
    ::close(listening_);
    ::close(stop_);
    if (!path_.isEmpty()) ::unlink(path_.constData());
  }
  MisbehavingCompositor(const MisbehavingCompositor&) = delete;
  MisbehavingCompositor& operator=(const MisbehavingCompositor&) = delete;

  bool listening() const { return !path_.isEmpty(); }

 private:
  struct Peer {
    int fd = -1;
    QByteArray received;
    int answered = 0;
    bool failing = false;
    bool reading = true;
  };

  void serve() {
    std::vector<Peer> peers;
    for (;;) {
      const short accepting = script_.manner == Manner::neverAccepts ? 0 : POLLIN;
      std::vector<pollfd> watched{{stop_, POLLIN, 0}, {listening_, accepting, 0}};
      for (const Peer& peer : peers) watched.push_back({peer.fd, short(peer.reading ? POLLIN : 0), 0});
      if (::poll(watched.data(), watched.size(), -1) < 0) continue;
      if (watched[0].revents != 0) break;
      for (size_t index = 2; index < watched.size(); ++index) {
        Peer& peer = peers[index - 2];
        const short seen = watched[index].revents;
        if (seen == 0) continue;
        // One that stopped reading still lets go of a client that went away.
        if (!peer.reading && (seen & (POLLHUP | POLLERR)) == 0) continue;
        if (!peer.reading || !take(peer)) {
          ::close(peer.fd);
          peer.fd = -1;
        }
      }
      std::erase_if(peers, [](const Peer& peer) { return peer.fd < 0; });
      if (watched[1].revents != 0) {
        const int fd = ::accept4(listening_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        if (script_.manner == Manner::closesAtOnce) ::close(fd);
        else peers.push_back(Peer{fd, {}, 0, false, true});
      }
    }
    for (const Peer& peer : peers) ::close(peer.fd);
  }

  // Reads what the peer sent and answers it; false once it is gone.
  bool take(Peer& peer) {
    char chunk[65536];
    char control[CMSG_SPACE(sizeof(int) * 28)];
    iovec vector{chunk, sizeof chunk};
    msghdr message{};
    message.msg_iov = &vector;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    const ssize_t got = ::recvmsg(peer.fd, &message, MSG_CMSG_CLOEXEC);
    // A keymap's file or a pipe's end comes with some requests: none is kept.
    for (cmsghdr* header = CMSG_FIRSTHDR(&message); header; header = CMSG_NXTHDR(&message, header)) {
      if (header->cmsg_level != SOL_SOCKET || header->cmsg_type != SCM_RIGHTS) continue;
      const size_t count = (header->cmsg_len - CMSG_LEN(0)) / sizeof(int);
      for (size_t index = 0; index < count; ++index) {
        int fd;
        std::memcpy(&fd, CMSG_DATA(header) + index * sizeof(int), sizeof fd);
        ::close(fd);
      }
    }
    if (got <= 0) return false;
    peer.received.append(chunk, got);
    while (peer.received.size() >= 8) {
      const auto word = [&](int index) {
        uint32_t value;
        std::memcpy(&value, peer.received.constData() + index * 4, 4);
        return value;
      };
      const uint32_t object = word(0);
      const uint32_t size = word(1) >> 16;
      const uint32_t opcode = word(1) & 0xffff;
      if (size < 8 || size % 4 != 0) return false;
      if (static_cast<uint32_t>(peer.received.size()) < size) break;
      // wl_display's requests: sync (0) and get_registry (1), each making an object.
      const uint32_t made = size >= 12 ? word(2) : 0;
      peer.received.remove(0, static_cast<qsizetype>(size));
      if (object != 1) continue;
      if (opcode == 1 && script_.answeredRoundTrips > 0) announceGlobals(peer, made);
      if (opcode == 0) answerRoundTrip(peer, made);
      if (!peer.reading) break;
    }
    return true;
  }

  void answerRoundTrip(Peer& peer, uint32_t callback) {
    if (peer.failing) return;
    if (peer.answered < script_.answeredRoundTrips) {
      ++peer.answered;
      // wl_callback.done, then wl_display.delete_id of the callback.
      send(peer, {callback, (12u << 16) | 0u, 1u});
      send(peer, {1u, (12u << 16) | 1u, callback});
      // One that stops reading does so right after its last answer: what comes next is not a
      // round trip but requests that only fill the socket.
      if (script_.manner == Manner::stopsReading && peer.answered == script_.answeredRoundTrips) {
        peer.failing = true;
        peer.reading = false;
      }
      return;
    }
    peer.failing = true;
    switch (script_.manner) {
      case Manner::silent:
      case Manner::closesAtOnce:
      case Manner::neverAccepts:
        return;
      case Manner::falseLength:
        send(peer, {callback, (64u << 16) | 0u, 1u});
        return;
      case Manner::unknownObject:
        send(peer, {callback + 100, (12u << 16) | 0u, 1u});
        return;
      case Manner::unknownEvent:
        send(peer, {1u, (12u << 16) | 9u, 0u});
        return;
      case Manner::stopsReading:
        peer.reading = false;
        return;
    }
  }

  // Every global one of our users binds, so that each gets as far as its own first round trip.
  void announceGlobals(Peer& peer, uint32_t registry) {
    const struct {
      const char* interface;
      uint32_t version;
    } globals[] = {{"wl_seat", 1},
                   {"wl_compositor", 4},
                   {"wl_shm", 1},
                   {"zwlr_layer_shell_v1", 1},
                   {"zwlr_data_control_manager_v1", 2},
                   {"zwp_virtual_keyboard_manager_v1", 1}};
    uint32_t name = 1;
    for (const auto& global : globals) {
      // wl_registry.global: name, interface (length with its zero, then padded to words), version.
      const auto length = static_cast<uint32_t>(std::strlen(global.interface) + 1);
      std::vector<uint32_t> words{registry, 0u, name++, length};
      std::vector<uint32_t> text((length + 3) / 4, 0u);
      std::memcpy(text.data(), global.interface, length - 1);
      words.insert(words.end(), text.begin(), text.end());
      words.push_back(global.version);
      words[1] = static_cast<uint32_t>(words.size() * 4) << 16;
      send(peer, words);
    }
  }

  static void send(const Peer& peer, const std::vector<uint32_t>& words) {
    (void)::send(peer.fd, words.data(), words.size() * 4, MSG_NOSIGNAL);
  }

  Script script_;
  QByteArray path_;
  int listening_ = -1;
  int stop_ = -1;
  std::thread thread_;
};

// What a user of the compositor did against it; empty when it refused as it should.
using Use = std::function<std::string()>;

std::string connectionStart() {
  const auto opened = WaylandConnection::open();
  return opened ? "a connection opened" : "";
}

// Each start its own connection, as the copied-text reader makes one for every read.
std::string connectionStartAgainAndAgain() {
  for (int start = 0; start < 3; ++start) {
    if (WaylandConnection::open()) return "a connection opened";
  }
  return "";
}

std::string copiedTextRead() {
  auto opened = openDataControlCopiedTextReader();
  // Refused at the start, as without data control.
  if (!opened) return "";
  auto& reader = **opened;
  QFuture<CopiedText> text = reader.read({});
  QFuture<WholeCopy> whole = reader.readWhole(CopySelection::clipboard);
  if (!testing::waitUntil([&] { return text.isFinished() && whole.isFinished(); }, 60'000)) return "the reads never ended";
  if (text.result() != CopiedText{}) return "the text read was not nothing";
  if (whole.result() != WholeCopy{}) return "the whole copy read was not nothing";
  return "";
}

std::string pasteboardOpen() {
  const auto opened = openDataControlPasteboard(Selection::clipboard);
  return opened ? "a pasteboard opened on a compositor that never told the selection" : "";
}

// Copies until the compositor's socket is full: once the compositor did not make room in time,
// no copy is said to have landed, so that an insertion does not paste what nobody holds.
std::string pasteboardWrite() {
  auto opened = openDataControlPasteboard(Selection::clipboard);
  if (!opened) return "no pasteboard: " + opened.error().toStdString();
  auto& pasteboard = **opened;
  const QByteArray text(64, 'x');
  for (int copy = 0; copy < 100'000; ++copy) pasteboard.write({Pasteboard::Item{{QStringLiteral("text/plain"), text}}});
  if (copyPlainText(pasteboard, QStringLiteral("after"))) return "a copy was said to land on a compositor that read none";
  return "";
}

// Said as what it is: the compositor did not answer, not that it refused our keyboard.
std::string keyboardOpen() {
  const auto opened = openVirtualKeyboardSynth();
  if (opened) return "a keyboard opened with no keymap in place";
  if (!opened.error().contains(QLatin1String("answer"))) return "refused as: " + opened.error().toStdString();
  return "";
}

// Types until the compositor's socket is full: the keys then fail, and the keyboard says why.
std::string keyboardKeys() {
  auto opened = openVirtualKeyboardSynth();
  if (!opened) return "no keyboard: " + opened.error().toStdString();
  auto& keyboard = **opened;
  for (int key = 0; key < 1'000'000; ++key) {
    // The keyboard's A, pressed and released.
    if (!keyboard.post({{0, true, 0}, {0, false, 0}})) {
      return keyboard.unavailableReason() ? "" : "the keys failed with the keyboard said to be there";
    }
  }
  return "every key was said to be sent to a compositor that read none";
}

std::string layerSurface() {
  const auto opened = WaylandLayerSurface::open();
  return opened ? "a layer surface opened" : "";
}

struct Row {
  const char* name;
  Script script;
  Use use;
  // The user's bound: what it may take against such a compositor before it refuses.
  int boundMs;
};

// A row is named by its name, in the case's name and its report.
void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

const int roundTrip = WaylandConnection::answerMilliseconds;
const int room = WaylandConnection::roomMilliseconds;

const Row rows[] = {
    {"ConnectionStartNeverAnswered", {Manner::silent, 0}, connectionStart, roundTrip},
    {"ConnectionStartAnsweredWithAFalseLength", {Manner::falseLength, 0}, connectionStart, roundTrip},
    {"ConnectionStartAnsweredForAnUnknownObject", {Manner::unknownObject, 0}, connectionStart, roundTrip},
    {"ConnectionStartAnsweredWithAnUnknownEvent", {Manner::unknownEvent, 0}, connectionStart, roundTrip},
    {"ConnectionStartClosedAtOnce", {Manner::closesAtOnce, 0}, connectionStart, roundTrip},
    {"ConnectionStartsNeverAccepted", {Manner::neverAccepts, 0}, connectionStartAgainAndAgain, 3 * roundTrip},
    {"CopiedTextReadNeverAnswered", {Manner::silent, 0}, copiedTextRead, roundTrip},
    {"CopiedTextReadAfterTheRegistryNeverAnswered", {Manner::silent, 1}, copiedTextRead,
     CopiedTextReader::deadlineMilliseconds + CopiedTextReader::wholeCopyDeadlineMilliseconds},
    {"CopiedTextReadAfterTheRegistryAnsweredWithAFalseLength", {Manner::falseLength, 1}, copiedTextRead,
     CopiedTextReader::deadlineMilliseconds + CopiedTextReader::wholeCopyDeadlineMilliseconds},
    {"CopiedTextReadAfterTheRegistryAnsweredForAnUnknownObject", {Manner::unknownObject, 1}, copiedTextRead,
     CopiedTextReader::deadlineMilliseconds + CopiedTextReader::wholeCopyDeadlineMilliseconds},
    {"CopiedTextReadClosedAtOnce", {Manner::closesAtOnce, 0}, copiedTextRead, roundTrip},
    {"PasteboardOpenNeverAnswered", {Manner::silent, 0}, pasteboardOpen, roundTrip},
    {"PasteboardOpenAfterTheRegistryNeverAnswered", {Manner::silent, 1}, pasteboardOpen, 2 * roundTrip},
    {"PasteboardOpenAfterTheRegistryAnsweredWithAFalseLength", {Manner::falseLength, 1}, pasteboardOpen, 2 * roundTrip},
    {"PasteboardOpenAfterTheRegistryAnsweredForAnUnknownObject", {Manner::unknownObject, 1}, pasteboardOpen, 2 * roundTrip},
    {"PasteboardWriteToACompositorThatStoppedReading", {Manner::stopsReading, 2}, pasteboardWrite, 2 * roundTrip + room},
    {"VirtualKeyboardOpenNeverAnswered", {Manner::silent, 0}, keyboardOpen, roundTrip},
    {"VirtualKeyboardKeymapNeverAnswered", {Manner::silent, 1}, keyboardOpen, 2 * roundTrip},
    {"VirtualKeyboardKeymapAnsweredWithAFalseLength", {Manner::falseLength, 1}, keyboardOpen, 2 * roundTrip},
    {"VirtualKeyboardKeysToACompositorThatStoppedReading", {Manner::stopsReading, 2}, keyboardKeys, 2 * roundTrip + room},
    {"LayerSurfaceNeverAnswered", {Manner::silent, 0}, layerSurface, roundTrip},
    {"LayerSurfaceOutputsNeverAnswered", {Manner::silent, 1}, layerSurface, 2 * roundTrip},
    {"LayerSurfaceOutputsAnsweredForAnUnknownObject", {Manner::unknownObject, 1}, layerSurface, 2 * roundTrip},
    {"LayerSurfaceClosedAtOnce", {Manner::closesAtOnce, 0}, layerSurface, roundTrip},
};

// WaylandConnection reads WAYLAND_DISPLAY before it connects, and glibc's getenv is not safe
// against a setenv while other threads run: each row starts with a runtime folder of its own and
// the compositor's name in it, set by the tests' main while the process has one thread.
PELLUMAR_CASE_STARTS_WITH_OWN_TEMPORARY_FOLDER("Hostile/UnansweringCompositor.*", "XDG_RUNTIME_DIR");
PELLUMAR_CASE_STARTS_WITH("Hostile/UnansweringCompositor.*", "WAYLAND_DISPLAY", "unanswering-compositor");

class UnansweringCompositor : public ::testing::TestWithParam<Row> {
 protected:
  void SetUp() override { PELLUMAR_SKIP_UNLESS_CASE_ENVIRONMENT_GIVEN(); }
};

TEST_P(UnansweringCompositor, EachUserRefusesWithinItsBoundAndTheProcessLives) {
  const Row& row = GetParam();
  MisbehavingCompositor compositor(row.script);
  ASSERT_TRUE(compositor.listening());
  std::string outcome;
  {
    // Far past the bound: only a call that waits without end comes near it.
    CallWatchdog watchdog(row.name, 10 * row.boundMs);
    outcome = row.use();
  }
  EXPECT_EQ(outcome, "");
}

INSTANTIATE_TEST_SUITE_P(Hostile, UnansweringCompositor, ::testing::ValuesIn(rows),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pellumar::platform::wayland
