#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <stop_token>

namespace pellumar::platform {

// Runs one program as the administrator, behind the desktop's own password dialog. The program
// and its arguments travel as a list, never as a line for a shell, so no path needs quoting.
class PrivilegedRunner {
 public:
  struct Outcome {
    enum class Kind {
      succeeded,    // the program ran and exited with status 0
      notStarted,   // the runner itself could not be started (not installed, no agent)
      cancelled,    // the user dismissed the password dialog, or the caller stopped the run
      failed,       // the program, or the authorisation, failed otherwise
    };
    Kind kind = Kind::succeeded;
    // What the program or the runner wrote on its error output, trimmed; may be empty.
    QString errorOutput;
    friend bool operator==(const Outcome&, const Outcome&) = default;
  };

  virtual ~PrivilegedRunner() = default;
  // Blocks until the program has ended, the password dialog included. `arguments` starts with
  // the program's absolute path. A stop ends the run as a dismissal of the dialog would: the run
  // answers `cancelled` within a short bound, and nothing is done that was not done already.
  virtual Outcome run(const QStringList& arguments, std::stop_token stop) = 0;
};

// Polkit's pkexec: it shows the desktop's authentication dialog and starts the program as root.
std::unique_ptr<PrivilegedRunner> createPkexecRunner();

}  // namespace pellumar::platform
