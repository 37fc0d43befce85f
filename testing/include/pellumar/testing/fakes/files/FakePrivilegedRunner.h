#pragma once

#include <QProcess>
#include <QStringList>
#include <vector>

#include "pellumar/platform/files/PrivilegedRunner.h"

namespace pellumar::platform {

// A privileged runner without privileges: it records every argument list it is given and answers
// `outcome`. With `executes` set it also runs the program as the test's own user, so that what a
// successful run would change is really there.
class FakePrivilegedRunner final : public PrivilegedRunner {
 public:
  Outcome run(const QStringList& arguments, std::stop_token) override {
    calls.push_back(arguments);
    if (executes && outcome.kind == Outcome::Kind::succeeded && !arguments.isEmpty()) {
      QProcess process;
      process.start(arguments.first(), arguments.mid(1));
      process.waitForFinished(-1);
      if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {Outcome::Kind::failed, QString::fromUtf8(process.readAllStandardError()).trimmed()};
    }
    return outcome;
  }

  std::vector<QStringList> calls;
  Outcome outcome;
  bool executes = true;
};

}  // namespace pellumar::platform
