#pragma once

#include <QString>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "wayland/SwayIpc.h"

namespace pellumar::platform::wayland {

// sway's windows as its events keep them. A thread of its own holds one connection to sway's
// socket, subscribed to window, workspace and output events, and asks for the whole tree again
// after each burst of them: callers on any thread, the GUI thread among them, get the windows of
// the last tree at once and never wait on sway. Commands go over the same connection without
// waiting for their answers. A sway that does not answer leaves the windows unknown; when its
// socket closes (sway restarted) the watch connects again a moment later.
class SwayIpcWindowWatch {
 public:
  explicit SwayIpcWindowWatch(QString socketPath);
  // Every wait of the thread is cut short by the stop: the join waits on no answer of sway's.
  ~SwayIpcWindowWatch();
  SwayIpcWindowWatch(const SwayIpcWindowWatch&) = delete;
  SwayIpcWindowWatch& operator=(const SwayIpcWindowWatch&) = delete;

  // The windows of the last tree sway gave; nothing once sway has stopped answering or gone.
  // Asked before the first answer of the watch's first connection (a window made and asked at
  // once), it waits for that answer a frame at most, once.
  std::optional<std::vector<SwayWindow>> windows() const;
  // Runs sway commands ("[pid=42] focus") in order, on the watch's connection; one asked while
  // sway cannot be reached is dropped, as a request would have failed.
  void run(const QString& command);

 private:
  class Connection;
  void watch(std::stop_token stop);
  void forget();
  void keep(std::vector<SwayWindow> windows);
  // The first connection has had its answer, or has none to give.
  void settleFirst();
  std::vector<QString> takeCommands();
  // Wakes the thread: a command to send, or the stop.
  void wake() const;

  QString socketPath_;
  int wakeFd_ = -1;
  mutable std::mutex mutex_;
  mutable std::condition_variable firstSettled_;
  mutable bool settled_ = false;
  std::optional<std::vector<SwayWindow>> windows_;
  std::deque<QString> commands_;
  // A connection to sway is open: commands asked meanwhile are sent.
  std::atomic<bool> connected_{false};
  // Last, so that it stops and is joined before what it uses goes.
  std::jthread thread_;
};

}  // namespace pellumar::platform::wayland
