// The Transcribe page's command-line tool section as the running application has it: the
// installer of this copy's `pellumar` program, administrator steps through pkexec, copies through
// the clipboard dictations are pasted with.
#include <QCoreApplication>

#include "pellumar/platform/files/PrivilegedRunner.h"
#include "shell/PellumarApplication.h"

namespace pellumar::app {

void PellumarApplication::makeCommandLineToolSection() {
  if (!settingsWindow_ || settingsWindow_->commandLineToolSection()) return;
  CommandLineToolInstaller installer = commandLineTool_ ? *commandLineTool_
                                                        : CommandLineToolInstaller::forThisApplication(
                                                              std::shared_ptr(platform::createPkexecRunner()));
  platform::Pasteboard* pasteboard = pipeline_ ? &pipeline_->target().pasteboard() : nullptr;
  auto section = std::make_unique<CommandLineToolSection>(std::move(installer), pasteboard, commandLineToolPathCheck_);
  // The event loop's end: a quit whose clean-up overran its bound ends the process without
  // tearing the application down, and pkexec's password dialog must not outlive it.
  if (auto* application = QCoreApplication::instance()) {
    connect(application, &QCoreApplication::aboutToQuit, section.get(), &CommandLineToolSection::endOperations);
  }
  settingsWindow_->useCommandLineToolSection(std::move(section));
}

}  // namespace pellumar::app
