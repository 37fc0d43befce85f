#pragma once

#include <QString>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "wayland/SwayIpc.h"

namespace pellumar::platform::wayland {

// sway's windows as its events keep them. A thread of its own holds one connection to sway's
// socket, subscribed to window, workspace and output events, and asks for the whole tree again
// after each burst of them: callers on any thread, the GUI thread among them, get the last tree at
// once and never wait on sway. Commands go over the same connection without waiting for their
// answers. A sway that does not answer leaves the tree unknown; when its socket closes (sway
// restarted) the watch connects again a moment later.
class SwayIpcWindowWatch {
 public:
  // The one watch of this process on that socket, made when none is alive. The inserter and the
  // overlay ask sway about the same windows: one connection, one thread and one tree after each
  // burst of events serve them all, where a watch each would ask sway for the whole tree as many
  // times for every change.
  static std::shared_ptr<SwayIpcWindowWatch> shared(const QString& socketPath);

  explicit SwayIpcWindowWatch(QString socketPath);
  // Every wait of the thread is cut short by the stop: the join waits on no answer of sway's.
  ~SwayIpcWindowWatch();
  SwayIpcWindowWatch(const SwayIpcWindowWatch&) = delete;
  SwayIpcWindowWatch& operator=(const SwayIpcWindowWatch&) = delete;

  // The last tree sway gave; nothing once sway has stopped answering or gone. Asked before the
  // first answer of the watch's first connection (a window made and asked at once), it waits for
  // that answer a frame at most, once.
  std::optional<SwayTree> tree() const;
  // The windows of the last tree, as tree() gives them.
  std::optional<std::vector<SwayWindow>> windows() const;
  // Runs sway commands ("[pid=42] focus") in order, on the watch's connection; one asked while
  // sway cannot be reached is dropped, as a request would have failed.
  void run(const QString& command);
  // A command sway must hold before anything else it is sent (a window rule): sent first on every
  // connection, so that a sway that comes back has it again, and now when one is open. Asked
  // again, the same command is not added twice.
  void runOnEveryConnection(const QString& command);

  // A command that can only be made from sway's tree (a move to where a window of the tree's
  // outputs should go), or only once the tree shows what it acts on: the next tree, the last one
  // first, is offered to `make` until it gives a command, which is sent once. Refused by sway, it
  // is offered the trees after it again, a few times. One is held at a time: a newer one replaces
  // the one held, sent or not. `make` runs on the watch's thread and must not call the watch.
  using TreeCommand = std::function<std::optional<QString>(const SwayTree&)>;
  void runWhenTreeAllows(TreeCommand make);
  // The held command is no longer wanted (its asker has gone).
  void dropHeldCommand();

 private:
  class Connection;
  // A command waiting for its turn on the connection; sway's refusal of one that must hold is told.
  struct Queued {
    QString command;
    bool mustHold = false;
  };
  struct Held {
    TreeCommand make;
    std::uint64_t generation = 0;
    int triesLeft = 0;
    // The tree it was last made from, and whether sway's answer to that is still to come.
    std::uint64_t madeFromTree = 0;
    bool awaitingAnswer = false;
  };
  struct HeldCommand {
    QString command;
    std::uint64_t generation = 0;
  };

  void watch(std::stop_token stop);
  // A connection has opened: what must be sent before anything else on it.
  std::vector<QString> connectionOpened();
  void connectionEnded();
  void forget();
  void keep(SwayTree tree);
  // The first connection has had its answer, or has none to give.
  void settleFirst();
  std::vector<Queued> takeCommands();
  // The held command, made from the last tree, when that tree allows it and none of it waits for
  // sway's answer.
  std::optional<HeldCommand> takeHeldCommand();
  void heldCommandAnswered(std::uint64_t generation, bool succeeded);
  // Wakes the thread: a command to send, or the stop.
  void wake() const;

  QString socketPath_;
  int wakeFd_ = -1;
  mutable std::mutex mutex_;
  mutable std::condition_variable firstSettled_;
  mutable bool settled_ = false;
  std::optional<SwayTree> tree_;
  // Counts the trees kept, so that a held command is made again only from a newer one.
  std::uint64_t treeCount_ = 0;
  std::deque<Queued> commands_;
  std::vector<QString> everyConnection_;
  std::optional<Held> held_;
  std::uint64_t heldGenerations_ = 0;
  // A connection to sway is open: commands asked meanwhile are sent.
  bool connected_ = false;
  // Last, so that it stops and is joined before what it uses goes.
  std::jthread thread_;
};

}  // namespace pellumar::platform::wayland
