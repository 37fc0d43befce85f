#include <QProcess>

#include "pellumar/platform/files/PrivilegedRunner.h"

namespace pellumar::platform {
namespace {

// pkexec's own exit statuses: the dialog was dismissed, or authorisation failed for another
// reason (no authentication agent, not permitted).
constexpr int dismissedStatus = 126;

class PkexecRunner final : public PrivilegedRunner {
 public:
  Outcome run(const QStringList& arguments) override {
    QProcess process;
    process.setProgram(QStringLiteral("pkexec"));
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted(-1)) return {Outcome::Kind::notStarted, process.errorString()};
    // The password dialog stays up as long as the user needs: no time limit.
    process.waitForFinished(-1);
    const QString errorOutput = QString::fromUtf8(process.readAllStandardError()).trimmed();
    if (process.exitStatus() != QProcess::NormalExit) return {Outcome::Kind::failed, errorOutput};
    if (process.exitCode() == 0) return {Outcome::Kind::succeeded, errorOutput};
    if (process.exitCode() == dismissedStatus) return {Outcome::Kind::cancelled, errorOutput};
    return {Outcome::Kind::failed, errorOutput};
  }
};

}  // namespace

std::unique_ptr<PrivilegedRunner> createPkexecRunner() { return std::make_unique<PkexecRunner>(); }

}  // namespace pellumar::platform
