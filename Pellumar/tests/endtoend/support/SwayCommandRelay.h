#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <mutex>
#include <thread>

namespace pellumar::endtoend {

// Runs the command-line program for sway's key bindings. The harness starts sway as another user,
// so a binding's `exec` runs as that user, and the application's socket answers its own user
// only: a binding runs this relay's program instead of `pellumar`, which hands its arguments to
// the test through a FIFO, and the test runs the command-line program with them, in the order
// they came, one at a time.
class SwayCommandRelay {
 public:
  explicit SwayCommandRelay(QString commandLineProgram);
  ~SwayCommandRelay();
  SwayCommandRelay(const SwayCommandRelay&) = delete;
  SwayCommandRelay& operator=(const SwayCommandRelay&) = delete;

  bool ready() const { return reader_.joinable(); }
  // Adds a line of sway's configuration ("bindsym --no-repeat Control_R exec pellumar start") to the running
  // sway, its `pellumar` replaced by the relay's program; false when sway refused it.
  bool bind(const QString& configurationLine);
  // What was run so far, each as "<arguments> -> <exit status>" ("start -> 0").
  QStringList ran() const;

 private:
  void relay(int fifo);

  QString commandLineProgram_;
  QTemporaryDir folder_;
  QString fifoPath_;
  QString programPath_;
  mutable std::mutex mutex_;
  QStringList ran_;
  std::thread reader_;
};

}  // namespace pellumar::endtoend
